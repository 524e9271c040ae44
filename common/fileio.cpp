#include "fileio.h"

#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

using radio::say;
using radio::Text;

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString cleanAbsolute(const QString& file) {
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

QString folderOf(const QString& file) {
    return QFileInfo(file).absolutePath();
}

// A failed flush of the folder is not a failed write: some file systems cannot flush a
// folder at all, and the rename has happened.
void flushFolder(const QString& folder) {
    const int fd = openRetry(encoded(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file made by the temporary file gets the old file's mode, owner and group; a file
// new to the folder gets the usual mode and, when root makes it in someone's folder, that
// someone as owner.
void takeOverAttributes(int fd, const QByteArray& target, const QString& folder) {
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
        return;
    }
    ::fchmod(fd, 0666 & ~currentUmask());
    struct stat dir {};
    if (::geteuid() == 0 && ::stat(encoded(folder).constData(), &dir) == 0 && dir.st_uid != 0)
        (void)!::fchown(fd, dir.st_uid, dir.st_gid);
}

// One new content written and flushed into a temporary file beside its target.
struct Prepared {
    QString target;
    QByteArray targetPath;
    QByteArray tmp;
    QByteArray backup; // hard link to the old file while a group of renames is under way
    bool existed = false;
};

radio::Result prepare(const QString& file, const QByteArray& bytes, Flush flush, Prepared* p) {
    p->target = writeTarget(file);
    p->targetPath = encoded(p->target);
    const QFileInfo fi(p->target);
    const QString folder = fi.absolutePath();
    p->tmp = encoded(folder + "/." + fi.fileName() + ".XXXXXX");
    const int fd = ::mkstemp(p->tmp.data());
    if (fd < 0) {
        const int err = errno;
        p->tmp.clear();
        return writeFailure(p->target, err);
    }
    takeOverAttributes(fd, p->targetPath, folder);
    bool ok = writeAll(fd, bytes);
    if (ok && flush == Flush::Durable)
        ok = ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(p->tmp.constData());
        p->tmp.clear();
        return writeFailure(p->target, err);
    }
    return {};
}

void discard(Prepared& p) {
    if (!p.tmp.isEmpty())
        ::unlink(p.tmp.constData());
    if (!p.backup.isEmpty())
        ::unlink(p.backup.constData());
    p.tmp.clear();
    p.backup.clear();
}

QString userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

QString me() {
    return userName(::geteuid());
}

QString quoted(const QString& path) {
    QString p = path;
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

QString systemText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The fix for a path that belongs to someone else, or to us without the needed right.
QString ownershipFix(const QString& path, bool folder, const QString& owner) {
    if (owner != me())
        return say(Text::FixChown)
            .arg(folder ? QStringLiteral("-R ") : QString(), me(), quoted(path));
    return say(Text::FixChmod).arg(folder ? QStringLiteral("x") : QString(), quoted(path));
}

} // namespace

QString writeTarget(const QString& file) {
    QString path = cleanAbsolute(file);
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray p = encoded(path);
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.constData(), buf, sizeof buf - 1);
        if (n <= 0)
            break;
        const QString to = QFile::decodeName(QByteArray(buf, n));
        path = QDir::cleanPath(QDir::isAbsolutePath(to) ? to : folderOf(path) + "/" + to);
    }
    return path;
}

// A scratch file is swapped with its new content and the old inode removed after: readers
// see the old or the new bytes as with a rename, but ext4 does not write the new data out
// at once as it does for a rename over a file (a job replaces its hand-over file at every
// percent; the forced write-out was most of the link's CPU time on a disk). Where the swap
// is not supported, or the target is new, a rename. 0 or the error number.
static int swapOrRename(const QByteArray& tmp, const QByteArray& target) {
    if (::renameat2(AT_FDCWD, tmp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) ==
        0) {
        ::unlink(tmp.constData()); // now the old file
        return 0;
    }
    return ::rename(tmp.constData(), target.constData()) == 0 ? 0 : errno;
}

radio::Result replaceFile(const QString& file, const QByteArray& bytes, Flush flush) {
    Prepared p;
    if (auto r = prepare(file, bytes, flush, &p); !r)
        return r;
    int err = 0;
    if (flush == Flush::Scratch)
        err = swapOrRename(p.tmp, p.targetPath);
    else if (::rename(p.tmp.constData(), p.targetPath.constData()) != 0)
        err = errno;
    if (err != 0) {
        discard(p);
        return writeFailure(p.target, err);
    }
    p.tmp.clear();
    if (flush == Flush::Durable)
        flushFolder(folderOf(p.target));
    return {};
}

radio::Result swapInScratch(const QByteArray& targetPath, const QByteArray& bytes,
                            const struct stat& old, int* fd, struct stat* now) {
    *fd = -1;
    const QString target = QFile::decodeName(targetPath);
    // A name of the same pattern as the temporary files of replaceFile; O_EXCL makes a
    // name in use cost one more try.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const int slash = targetPath.lastIndexOf('/');
    const QByteArray stem = targetPath.left(slash + 1) + '.' + targetPath.mid(slash + 1) + '.';
    QByteArray tmp;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        tmp = stem;
        for (int i = 0; i < 6; ++i)
            tmp += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        out = openRetry(tmp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, old.st_mode & 07777);
        if (out < 0 && errno != EEXIST)
            return writeFailure(target, errno);
    }
    if (out < 0)
        return writeFailure(target, EEXIST);
    auto fail = [&](int err) {
        ::unlink(tmp.constData());
        ::close(out);
        return writeFailure(target, err);
    };
    if (!writeAll(out, bytes) || ::fstat(out, now) != 0)
        return fail(errno);
    // The umask may have taken rights away, and a file made by root belongs to root (as
    // in takeOverAttributes, a file that cannot be given back keeps the writer's).
    const bool owner = now->st_uid != old.st_uid || now->st_gid != old.st_gid;
    if (owner)
        (void)!::fchown(out, old.st_uid, old.st_gid);
    if (owner || (now->st_mode & 07777) != (old.st_mode & 07777)) {
        ::fchmod(out, old.st_mode & 07777);
        ::fstat(out, now);
    }
    if (const int err = swapOrRename(tmp, targetPath); err != 0)
        return fail(err);
    *fd = out;
    return {};
}

radio::Result replaceFiles(const std::vector<Replacement>& files) {
    std::vector<Prepared> prepared(files.size());
    auto discardAll = [&] {
        for (Prepared& p : prepared)
            discard(p);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        if (auto r = prepare(files[i].file, files[i].bytes, Flush::Durable, &prepared[i]); !r) {
            discardAll();
            return r;
        }
    }
    // The old files stay reachable under a second name until every rename has happened,
    // so a failed rename can put them back without writing anything.
    for (Prepared& p : prepared) {
        struct stat st {};
        p.existed = ::stat(p.targetPath.constData(), &st) == 0;
        if (!p.existed)
            continue;
        p.backup = p.tmp + ".orig";
        if (::link(p.targetPath.constData(), p.backup.constData()) != 0) {
            const int err = errno;
            p.backup.clear();
            discardAll();
            return writeFailure(p.target, err);
        }
    }
    for (size_t i = 0; i < prepared.size(); ++i) {
        Prepared& p = prepared[i];
        if (::rename(p.tmp.constData(), p.targetPath.constData()) == 0) {
            p.tmp.clear();
            continue;
        }
        const int err = errno;
        for (size_t j = 0; j < i; ++j) {
            Prepared& done = prepared[j];
            if (done.existed) {
                if (::rename(done.backup.constData(), done.targetPath.constData()) == 0)
                    done.backup.clear();
            } else {
                ::unlink(done.targetPath.constData());
            }
        }
        discardAll();
        return writeFailure(p.target, err);
    }
    discardAll();
    QStringList folders;
    for (const Prepared& p : prepared)
        folders << folderOf(p.target);
    folders.removeDuplicates();
    for (const QString& f : folders)
        flushFolder(f);
    return {};
}

// ---- the lock ----

QString Lock::lockFileOf(const QString& file) {
    const QFileInfo fi(writeTarget(file));
    return fi.absolutePath() + "/." + fi.fileName() + ".lock";
}

Lock::Lock(const QString& file) : Lock(QStringList{file}) {}

Lock::Lock(QStringList files) {
    for (QString& f : files)
        f = lockFileOf(f);
    files.sort();
    files.removeDuplicates();
    for (const QString& f : files) {
        const QByteArray p = encoded(f);
        int fd = openRetry(p, O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = openRetry(p, O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Whoever comes later, also another user, must be able to open it for the lock.
            if (fd >= 0)
                ::fchmod(fd, 0666);
            else if (errno == EEXIST)
                fd = openRetry(p, O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            continue;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        fds_.push_back(fd);
    }
}

Lock::~Lock() {
    for (auto it = fds_.rbegin(); it != fds_.rend(); ++it)
        ::close(*it);
}

// ---- messages ----

radio::Result readFailure(const QString& file, int err) {
    const QString path = QDir::toNativeSeparators(file);
    struct stat st {};
    const bool exists = ::stat(encoded(file).constData(), &st) == 0;
    if (err == EISDIR || (exists && S_ISDIR(st.st_mode)))
        return radio::Result::failure(say(Text::ReadIsFolder).arg(path),
                                      say(Text::FixMoveFolderBack));
    if (err == EACCES || err == EPERM) {
        const QString folder = folderOf(file);
        if (::access(encoded(folder).constData(), X_OK) != 0) {
            struct stat ds {};
            ::stat(encoded(folder).constData(), &ds);
            const QString owner = userName(ds.st_uid);
            return radio::Result::failure(
                say(Text::ReadFolderDenied).arg(path, me(), folder, owner),
                ownershipFix(folder, true, owner));
        }
        const QString owner = exists ? userName(st.st_uid) : me();
        return radio::Result::failure(say(Text::ReadDenied).arg(path, owner, me()),
                                      ownershipFix(file, false, owner));
    }
    return radio::Result::failure(say(Text::ReadFailed).arg(path, systemText(err)),
                                  say(Text::FixCheckFile));
}

radio::Result writeFailure(const QString& file, int err) {
    const QString path = QDir::toNativeSeparators(file);
    const QString folder = folderOf(file);
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return radio::Result::failure(say(Text::WriteNoFolder).arg(path, folder),
                                      say(Text::FixInstallData).arg(quoted(folder)));
    case ENOSPC:
    case EDQUOT:
        return radio::Result::failure(say(Text::WriteDiskFull).arg(path),
                                      say(Text::FixFreeSpace).arg(folder, quoted(folder)));
    case EROFS:
        return radio::Result::failure(say(Text::WriteReadOnly).arg(path, folder),
                                      say(Text::FixMountWritable));
    case EISDIR:
        return radio::Result::failure(say(Text::WriteIsFolder).arg(path), say(Text::FixMoveFolder));
    case EACCES:
    case EPERM: {
        struct stat ds {};
        ::stat(encoded(folder).constData(), &ds);
        if (::access(encoded(folder).constData(), W_OK | X_OK) != 0) {
            const QString owner = userName(ds.st_uid);
            return radio::Result::failure(
                say(Text::WriteFolderDenied).arg(path, me(), folder, owner),
                ownershipFix(folder, true, owner));
        }
        struct stat st {};
        const bool exists = ::stat(encoded(file).constData(), &st) == 0;
        const QString owner = exists ? userName(st.st_uid) : me();
        if (exists && owner != me() && (ds.st_mode & S_ISVTX))
            return radio::Result::failure(say(Text::WriteStickyFolder).arg(path, owner),
                                          ownershipFix(file, false, owner));
        return radio::Result::failure(say(Text::WriteImmutable).arg(path),
                                      say(Text::FixChattr).arg(quoted(file)));
    }
    default:
        return radio::Result::failure(say(Text::WriteFailed).arg(path, systemText(err)),
                                      say(Text::FixCheckFolder).arg(folder));
    }
}

radio::Result checkReadable(const QString& file) {
    const QByteArray p = encoded(file);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return errno == ENOENT ? radio::Result() : readFailure(file, errno);
    if (S_ISDIR(st.st_mode))
        return readFailure(file, EISDIR);
    const int fd = openRetry(p, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return readFailure(file, errno);
    ::close(fd);
    return {};
}

int openRetry(const QByteArray& path, int flags, unsigned mode) {
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode_t(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

QByteArray readStart(int fd, int limit) {
    QByteArray text;
    char buf[512];
    ssize_t n;
    off_t at = 0;
    while (text.size() < limit && (n = ::pread(fd, buf, sizeof buf, at)) > 0) {
        text.append(buf, n);
        at += n;
    }
    return text;
}

} // namespace fileio
