/*
 * Pairs a test block with its other-language block in the test file, makes their shared alignment
 * values one set, and checks that a file can serve a block. partnerBlock decides whether the other
 * block exists by reading its caption slot. unifyLanguageBlocks relies on it, reads both blocks
 * from one snapshot, collects the slots that differ, and only then writes them all in one batch.
 * checkFile tests existence, kind, readability and the required slots in that order, and returns
 * the first failure it meets.
 */
#include "testblocks.h"

#include "ini.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace config {

namespace testslot {

long partnerBlock(const QString& testFile, long base) {
    const long other = otherLanguageBlock(base);
    const ini::Snapshot snap(testFile);
    // The same default is passed to read and then compared against, which tells an absent caption
    // key apart from one that is present.
    const QString missing = QStringLiteral("\x01");
    return snap.read(QString::fromLatin1(kModel), QString::number(other + Caption), missing, 100) ==
                   missing
               ? 0
               : other;
}

radio::Result unifyLanguageBlocks(const QString& testFile, long base, int* changed) {
    if (changed)
        *changed = 0;
    // For example, base 10000000 is not above 19999999, so its partner is 20000000, and 20000000
    // pairs back with 10000000.
    const long other = partnerBlock(testFile, base);
    if (other == 0)
        return {};
    const ini::Snapshot snap(testFile);
    const QString model = QString::fromLatin1(kModel), missing = QStringLiteral("\x01");
    std::vector<std::pair<QString, QString>> updates;
    // Covers the same slots as sharedByLanguages. A slot that the block in use lacks is skipped,
    // so the other block keeps whatever it holds there.
    for (int n = Default + 1; n <= Current + 24; ++n) {
        const QString mine = snap.read(model, QString::number(base + n), missing, 100);
        if (mine == missing)
            continue;
        if (snap.read(model, QString::number(other + n), missing, 100) != mine)
            updates.emplace_back(QString::number(other + n), mine);
    }
    if (updates.empty())
        return {};
    // All reads are finished before the batch is opened, and every differing slot goes into one
    // commit.
    ini::Batch b(testFile);
    for (const auto& [key, value] : updates)
        b.write(model, key, value);
    if (changed)
        *changed = int(updates.size());
    return b.commitChecked();
}

radio::Result checkFile(const QString& testFile, long base, const QList<int>& required) {
    const QString restore =
        QStringLiteral("Any radio6347 command (for example radio6347 ports) puts the delivered "
                       "file back when it is missing.");
    const QFileInfo info(testFile);
    if (!info.exists())
        return radio::Result::failure(
            QStringLiteral("The test configuration file %1 is missing.").arg(testFile), restore);
    if (!info.isFile())
        return radio::Result::failure(
            QStringLiteral("%1 is not a file, so the test configuration cannot be read.")
                .arg(testFile),
            QStringLiteral("Move it out of the way. ") + restore);
    const ini::Snapshot snap(testFile);
    if (const radio::Result r = snap.status(); !r)
        return r;
    QStringList missing;
    // Keys are the block base plus the slot number. The "0" test applies only to slots past
    // Script.
    for (int n : required) {
        const QString v =
            snap.read(QString::fromLatin1(kModel), QString::number(base + n), QString(), 400)
                .trimmed();
        // A script "0" is the value a missing script reads as.
        if (v.isEmpty() || (n > Script && v == QLatin1String("0")))
            missing << QString::number(base + n);
    }
    if (missing.isEmpty())
        return {};
    return radio::Result::failure(
        QStringLiteral("%1 is damaged or belongs to another radio: section [Model] lacks the "
                       "keys %2 of the test block %3.")
            .arg(testFile, missing.join(QStringLiteral(", ")))
            .arg(base),
        QStringLiteral("Rename the file (keep it to recover its values), then restore the "
                       "delivered file: ") +
            restore);
}

} // namespace testslot

} // namespace config
