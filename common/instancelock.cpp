#include "instancelock.h"

#include "fileio.h"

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
namespace {

int openRetry(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QByteArray readText(int fd) {
    QByteArray text;
    char buf[512];
    ssize_t n;
    off_t at = 0;
    while ((n = ::pread(fd, buf, sizeof buf, at)) > 0 && text.size() < 4096) {
        text.append(buf, n);
        at += n;
    }
    return text;
}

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
                problem_ = radio::Result::failure(
                    fileio::pick(
                        QStringLiteral("无法检查单实例锁 %1: 它属于 %2,您无权读取或删除它。")
                            .arg(path, owner),
                        QStringLiteral("Cannot check the single-instance lock %1: it belongs to "
                                       "%2 and you may neither read nor remove it.")
                            .arg(path, owner)),
                    fileio::pick(QStringLiteral("确认没有别的副本在运行后删除它: sudo rm %1")
                                     .arg(quoted(path)),
                                 QStringLiteral("Make sure no other copy runs, then remove it: "
                                                "sudo rm %1")
                                     .arg(quoted(path))));
            } else {
                problem_ = fileio::writeFailure(path, err);
            }
            return state_ = State::Unverified;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            const QByteArray text = readText(fd);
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
                problem_ = radio::Result::failure(
                    fileio::pick(QStringLiteral("程序正在主机 %1 上使用同一个数据文件夹 (%2)。")
                                     .arg(host, path),
                                 QStringLiteral("The program runs on the host %1 with the same "
                                                "data folder (%2).")
                                     .arg(host, path)),
                    fileio::pick(QStringLiteral("请先关闭 %1 上的程序。").arg(host),
                                 QStringLiteral("Close the program on %1 first.").arg(host)));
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
        const QList<QByteArray> lines = readText(fd).split('\n');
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
            problem_ = radio::Result::failure(
                fileio::pick(QStringLiteral("单实例锁 %1 是主机 %2 上的副本留下的: 数据文件夹"
                                            "被两台计算机共用。")
                                 .arg(path, lastHost),
                             QStringLiteral("The single-instance lock %1 was left by a copy on "
                                            "the host %2: the data folder is shared by two "
                                            "computers.")
                                 .arg(path, lastHost)),
                fileio::pick(QStringLiteral("请先关闭 %1 上的程序;两台计算机同时使用一个数据文件"
                                            "夹会互相覆盖数据。")
                                 .arg(lastHost),
                             QStringLiteral("Close the program on %1 first: two computers "
                                            "working in one data folder overwrite each "
                                            "other's data.")
                                 .arg(lastHost)));
        fd_ = fd;
        return state_ = State::Held;
    }
    problem_ = radio::Result::failure(
        fileio::pick(QStringLiteral("无法取得单实例锁 %1: 它不断被替换。").arg(path),
                     QStringLiteral("Cannot take the single-instance lock %1: it keeps being "
                                    "replaced.")
                         .arg(path)),
        fileio::pick(QStringLiteral("请关闭其他副本后再启动。"),
                     QStringLiteral("Close the other copies and start again.")));
    return state_ = State::Unverified;
}

} // namespace instance
