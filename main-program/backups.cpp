#include "backups.h"

#include "fileio.h"
#include "image.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
const QRegularExpression& backupName() {
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}_[a-z]+_[0-9A-F]+(-\\d+)?\\.dat$"));
    return re;
}
} // namespace

Backups::Backups(const QString& mainFolder)
    : folder_(QDir(mainFolder).filePath(QLatin1String(kFolder))) {}

QString Backups::rangeText(const QByteArray& image) {
    const int i = image::kRangeCode;
    const int code = i < image.size() ? quint8(image[i]) : 0xFF;
    return QString::number(code, 16).toUpper();
}

radio::Result Backups::store(const QByteArray& image, const QString& kind, int keep, QString* path,
                             const QDateTime& when) const {
    if (const QFileInfo at(folder_); at.exists() && !at.isDir())
        return notAFolder();
    if (!QDir().mkpath(folder_))
        return fileio::writeFailure(folder_, EACCES);
    const QString stem = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss_")) + kind +
                         QLatin1Char('_') + rangeText(image);
    QDir dir(folder_);
    QString file = dir.filePath(stem + QStringLiteral(".dat"));
    // Two backups within one second (a fast series) both stay.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(stem + QStringLiteral("-%1.dat").arg(n));
    // A read leaves the radio as it was, and its image is stored again, flushed, before
    // any write: a flush here would only slow every read.
    const fileio::Flush flush =
        kind == QLatin1String("read") ? fileio::Flush::Scratch : fileio::Flush::Durable;
    if (radio::Result r = fileio::replaceFile(file, image, flush); !r)
        return r;
    if (path)
        *path = file;
    prune(keep < 1 ? kDefaultKeep : keep, file);
    return {};
}

QStringList Backups::list() const {
    QStringList out;
    const QStringList names =
        QDir(folder_).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString& n : names)
        if (backupName().match(n).hasMatch())
            out << QDir(folder_).filePath(n);
    return out;
}

void Backups::prune(int keep, const QString& justStored) const {
    // The names sort by time; a "-2" of the same second sorts after its first. A name says
    // the time of the clock that wrote it: after a clock change or a move to another time
    // zone an older file can carry a later name, so the backup just stored and the one
    // written last (by the file system's time) are never removed, whatever the names say.
    QStringList all = list();
    QString newest;
    QDateTime newestTime;
    for (const QString& f : all)
        if (const QDateTime t = QFileInfo(f).lastModified(); newest.isEmpty() || t > newestTime)
            newest = f, newestTime = t;
    all.removeAll(justStored);
    all.removeAll(newest);
    keep -= int(QFileInfo::exists(justStored)) + int(newest != justStored && !newest.isEmpty());
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        const QString fa = QFileInfo(a).fileName(), fb = QFileInfo(b).fileName();
        const QString ta = fa.left(17), tb = fb.left(17);
        if (ta != tb)
            return ta < tb;
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
    });
    for (int i = 0; i + std::max(keep, 0) < all.size(); ++i)
        QFile::remove(all[i]);
}

radio::Result Backups::notAFolder() const {
    return radio::Result::failure(say(Text::BackupFolderIsFile).arg(folder_),
                                  say(Text::FixMoveBackupFile));
}

} // namespace progmain
