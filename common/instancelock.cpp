#include "instancelock.h"

#include "fileio.h"
#include "texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace instance {

using radio::say;
using radio::Text;

namespace {

using fileio::openRetry;

bool sameFile(int fd, const QByteArray& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

QString ownerOf(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return QString();
    if (const passwd* pw = ::getpwuid(st.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(st.st_uid);
}

QString quoted(const QString& path) {
    QString p = path;
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

} // namespace

QString hostName() {
    return QSysInfo::machineHostName();
}

Lock::~Lock() {
    release();
}

void Lock::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Lock::State Lock::take(const QString& path) {
    release();
    problem_ = {};
    otherPid_ = 0;
    const QByteArray p = QFile::encodeName(path);
    // A few rounds: a file that we replace, or that another starting copy replaces, is
    // looked at again.
    for (int round = 0; round < 4; ++round) {
        bool writable = true;
        int fd = openRetry(p, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            const int createErr = errno;
            writable = false;
            fd = openRetry(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 && errno == ENOENT) {
                // No lock file, and the folder lets us create none: the folder is closed
                // to us (not missing, as the second open's error would say).
                problem_ = fileio::writeFailure(path, createErr);
                return state_ = State::Unverified;
            }
        }
        if (fd < 0) {
            const int err = errno;
            // Left by another user and closed to us: nobody of ours can hold it, so it may
            // go when the folder lets us remove it.
            if ((err == EACCES || err == EPERM) && ::unlink(p.constData()) == 0)
                continue;
            if (err == EACCES || err == EPERM) {
                const QString owner = ownerOf(p);
                problem_ = radio::Result::failure(say(Text::LockNotYours).arg(path, owner),
                                                  say(Text::FixRemoveLock).arg(quoted(path)));
            } else {
                problem_ = fileio::writeFailure(path, err);
            }
            return state_ = State::Unverified;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const QByteArray text = fileio::readStart(fd, 4096);
            ::close(fd);
            const QList<QByteArray> lines = text.split('\n');
            const QString host = QString::fromUtf8(lines.value(2).trimmed());
            if (err == EWOULDBLOCK && (host.isEmpty() || host == hostName())) {
                otherPid_ = lines.value(0).trimmed().toLongLong();
                return state_ = State::Running;
            }
            if (err == EWOULDBLOCK) {
                // A network file system passes the lock between hosts; that copy cannot be
                // brought to the front from here.
                problem_ = radio::Result::failure(say(Text::RunsOnHost).arg(host, path),
                                                  say(Text::FixCloseOnHost).arg(host));
                return state_ = State::Unverified;
            }
            problem_ = fileio::writeFailure(path, err);
            return state_ = State::Unverified;
        }
        // Another copy may have replaced the file between our open and our lock.
        if (!sameFile(fd, p)) {
            ::close(fd);
            continue;
        }
        const QList<QByteArray> lines = fileio::readStart(fd, 4096).split('\n');
        if (!writable) {
            // Left by a run as root: replaced by our own file where the folder allows.
            // Otherwise the lock on the file as it is still guards this start.
            if (::unlink(p.constData()) == 0) {
                ::close(fd);
                continue;
            }
        } else {
            const QByteArray text = QByteArray::number(qint64(::getpid())) + "\nPROGMAIN\n" +
                                    hostName().toUtf8() + "\n";
            // The lock is the guard; a record that does not fit (a full disk) costs nothing.
            if (::ftruncate(fd, 0) == 0)
                (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
        }
        const QString lastHost = QString::fromUtf8(lines.value(2).trimmed());
        if (!lastHost.isEmpty() && lastHost != hostName())
            problem_ = radio::Result::failure(say(Text::LockLeftOnHost).arg(path, lastHost),
                                              say(Text::FixCloseOnHostShared).arg(lastHost));
        fd_ = fd;
        return state_ = State::Held;
    }
    problem_ = radio::Result::failure(say(Text::LockKeepsChanging).arg(path),
                                      say(Text::FixCloseOtherCopies));
    return state_ = State::Unverified;
}

} // namespace instance
