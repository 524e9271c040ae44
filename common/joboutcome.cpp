/*
 * Turns a jobs::Outcome into the message and the fix a user reads. explain() checks the cases in a
 * fixed order: cancellation, refused range, a failure after all blocks were written, no answer, a
 * broken read, and finally a broken write. It builds the text from radio::say in the context's
 * language. portName(), describeBlocks() and rangeStatement() supply the port, the parts a check
 * found different, and the range question.
 */
#include "joboutcome.h"

#include "image.h"
#include "texts.h"

#include <QStringList>

#include <cmath>

namespace jobs {

using radio::say;
using radio::Text;

namespace {

QString numbers(const QList<int>& v) {
    QStringList s;
    for (int n : v)
        s << QString::number(n);
    return s.join(QStringLiteral(", "));
}

QString hex(int code) {
    // The code is upper-case hexadecimal without padding: 241 gives F1.
    return QString::number(code, 16).toUpper();
}

} // namespace

QString portName(const Outcome& o) {
    const QString com = QStringLiteral("COM%1").arg(o.com);
    return o.device.isEmpty() ? com : QStringLiteral("%1 (%2)").arg(com, o.device);
}

// Each link block covers kLinkBlockSize indexes from image::linkBlock(b). An index in the channel
// or test-channel area maps to a number counted from 1 in kBlockSize steps, so kChannels.first + 2
// * kBlockSize is channel 3. Numbers keep their first-seen order without repeats. A block touching
// neither area marks other settings, and that text then lists every block given.
QString describeBlocks(const QList<int>& blocks, radio::Language language) {
    QList<int> channels, tests;
    bool other = false;
    for (int b : blocks) {
        bool hit = false;
        for (int i = image::linkBlock(b); i < image::linkBlock(b) + image::kLinkBlockSize; ++i) {
            if (image::kChannels.contains(i)) {
                const int c = (i - image::kChannels.first) / image::kBlockSize + 1;
                if (!channels.contains(c))
                    channels << c;
                hit = true;
            } else if (image::kTestChannels.contains(i)) {
                const int t = (i - image::kTestChannels.first) / image::kBlockSize + 1;
                if (!tests.contains(t))
                    tests << t;
                hit = true;
            }
        }
        other = other || !hit;
    }
    QStringList parts;
    if (!channels.isEmpty())
        parts << say(Text::ChannelWord, language) + numbers(channels);
    if (!tests.isEmpty())
        parts << say(Text::TestChannelWord, language) + numbers(tests);
    if (other)
        parts << say(Text::OtherSettingsBlock, language).arg(numbers(blocks));
    return parts.join(QStringLiteral("; "));
}

QString rangeStatement(const Outcome& o, const Context& c) {
    // Without a rangeName from the front end, the code is shown in hexadecimal.
    auto name = [&](int code) { return c.rangeName ? c.rangeName(code) : hex(code); };
    return say(Text::RangeStatement, c.language)
        .arg(portName(o), name(o.radioRange), name(o.dataRange));
}

radio::Result explain(const Outcome& o, const Context& c) {
    if (o.ok)
        return {};
    const QString port = portName(o);
    // Progress is clamped to 0–100 and rounded, so 99.6 gives 100 and -3 gives 0.
    const int percent = int(std::lround(std::clamp(o.percent, 0.0, 100.0)));
    auto backupLine = [&] {
        if (!c.backup.isEmpty())
            return say(Text::BackupKept, c.language).arg(c.backup);
        return say(Text::NoBackup, c.language);
    };

    // What to do after a write that may have left the radio partly written.
    auto restoreLine = [&] {
        if (c.backup.isEmpty())
            return say(Text::FixCheckWriteAgain, c.language);
        const QString how =
            c.restoreHow.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(c.restoreHow);
        return say(Text::FixWriteOrRestore, c.language).arg(how);
    };

    // A cancelled read says so alone. A cancelled write is told by how far it got: nothing sent,
    // all blocks sent with the check stopped, or part sent, which adds the backup and restore
    // advice.
    if (o.cancelled) {
        if (o.read)
            return radio::Result::failure(say(Text::ReadCancelled, c.language));
        if (!o.partlyWritten() && !o.written)
            return radio::Result::failure(say(Text::WriteCancelledEarly, c.language));
        if (o.written)
            return radio::Result::failure(say(Text::CheckCancelled, c.language),
                                          say(Text::FixWriteToCheck, c.language));
        return radio::Result::failure(say(Text::WriteCancelledPartly, c.language).arg(percent) +
                                          QLatin1Char(' ') + backupLine(),
                                      restoreLine());
    }
    // A refused write wrote nothing. Its fix is the front end's own way to allow the range change.
    if (o.refused)
        return radio::Result::failure(rangeStatement(o, c) + say(Text::NothingWritten, c.language),
                                      c.allowRangeChange);
    if (o.written) {
        // Once every block was written, a difference list means the check found blocks that read
        // back otherwise. An empty list means the check itself broke off.
        if (!o.verifyDiff.isEmpty())
            return radio::Result::failure(
                say(Text::VerifyDiffers, c.language)
                    .arg(port, describeBlocks(o.verifyDiff, c.language), numbers(o.verifyDiff)),
                say(Text::FixVerifyDiffers, c.language));
        return radio::Result::failure(say(Text::VerifyBrokeOff, c.language).arg(port).arg(percent),
                                      say(Text::FixCheckCableVerify, c.language));
    }
    // This case is reached only after the cases above. No answer to programming mode means the
    // radio was never reached.
    if (!o.answered)
        return radio::Result::failure(say(Text::NoAnswer, c.language).arg(port),
                                      say(Text::FixSwitchOn, c.language));
    if (o.read)
        return radio::Result::failure(say(Text::ReadBrokeOff, c.language).arg(percent).arg(port),
                                      say(Text::FixReadAgain, c.language));
    // A broken write with no progress left the radio as it was, so writing again is enough. With
    // progress, the radio may hold part of the new data.
    if (!o.partlyWritten())
        return radio::Result::failure(say(Text::WriteBrokeOffEarly, c.language).arg(port),
                                      say(Text::FixWriteAgain, c.language));
    return radio::Result::failure(
        say(Text::WriteBrokeOffPartly, c.language).arg(percent).arg(port) + QLatin1Char(' ') +
            backupLine(),
        restoreLine());
}

} // namespace jobs
