#include "diagnose.h"

#include "fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace diagnose {
namespace {

using fileio::pick;

QString userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

QString quoted(const QString& path) {
    QString p = path;
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

} // namespace

radio::Result folderWritable(const QString& folder, int bytes) {
    QByteArray tmpl = QFile::encodeName(QDir(folder).filePath(".probe.XXXXXX"));
    const QString probe = QDir(folder).filePath(QStringLiteral(".probe"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fileio::writeFailure(probe, errno);
    const QByteArray block(bytes, '\0');
    qsizetype done = 0;
    int err = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        done += n;
    }
    ::close(fd);
    ::unlink(tmpl.constData());
    if (err)
        return fileio::writeFailure(probe, err);
    return {};
}

radio::Result fileUsable(const QString& file) {
    const QByteArray p = QFile::encodeName(file);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return errno == ENOENT ? radio::Result() : fileio::readFailure(file, errno);
    if (S_ISDIR(st.st_mode))
        return fileio::readFailure(file, EISDIR);
    if (::access(p.constData(), R_OK | W_OK) == 0)
        return {};
    const QString owner = userName(st.st_uid), me = userName(::geteuid());
    const QString what =
        pick(QStringLiteral("%1 属于 %2,您(用户 %3)不能读写它。").arg(file, owner, me),
             QStringLiteral("%1 belongs to %2; you (user %3) may not read and write it.")
                 .arg(file, owner, me));
    if (owner != me)
        return radio::Result::failure(
            what,
            pick(QStringLiteral("请把它归还给您的用户: sudo chown %1 %2").arg(me, quoted(file)),
                 QStringLiteral("Give it back to your user: sudo chown %1 %2")
                     .arg(me, quoted(file))));
    return radio::Result::failure(
        what,
        pick(QStringLiteral("请给自己读写权限: chmod u+rw %1").arg(quoted(file)),
             QStringLiteral("Give yourself the right to it: chmod u+rw %1").arg(quoted(file))));
}

radio::Result program(const QString& path, const QString& resolved, int exitStatus) {
    if (resolved.isEmpty()) {
        // Named as it is installed here: without the ".exe" of the configuration.
        QString where = QFileInfo(path).absoluteFilePath();
        if (where.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            where.chop(4);
        const QString name = QFileInfo(where).fileName();
        const QString folder = QFileInfo(where).absolutePath();
        return radio::Result::failure(
            pick(QStringLiteral("%1 未安装 (%2)。").arg(name, where),
                 QStringLiteral("%1 is not installed (%2).").arg(name, where)),
            pick(QStringLiteral("请重新安装本软件,或把该程序安装到 %1。").arg(folder),
                 QStringLiteral("Install the software again, or install the program into %1.")
                     .arg(folder)));
    }
    if (::access(QFile::encodeName(resolved).constData(), X_OK) != 0)
        return radio::Result::failure(
            pick(QStringLiteral("程序 %1 不能执行。").arg(resolved),
                 QStringLiteral("The program %1 cannot be run.").arg(resolved)),
            pick(QStringLiteral("请允许执行它: chmod +x %1,或重新安装本软件。")
                     .arg(quoted(resolved)),
                 QStringLiteral("Make it executable (chmod +x %1) or install the software "
                                "again.")
                     .arg(quoted(resolved))));
    if (exitStatus == -1)
        return radio::Result::failure(
            pick(QStringLiteral("程序 %1 没有正常结束(崩溃或无法启动)。").arg(resolved),
                 QStringLiteral("The program %1 did not end normally (it crashed or could not "
                                "start).")
                     .arg(resolved)),
            pick(QStringLiteral("请再试一次;如果再次发生,请重新安装本软件。"),
                 QStringLiteral("Try again; if it happens again, install the software "
                                "again.")));
    return {};
}

radio::Result deliveredFiles(const QStringList& files) {
    QStringList missing, unreadable;
    for (const QString& f : files) {
        if (!QFileInfo::exists(f))
            missing << f;
        else if (auto r = fileio::checkReadable(f); !r)
            unreadable << r.what();
    }
    if (missing.isEmpty() && unreadable.isEmpty())
        return {};
    QStringList lines;
    if (!missing.isEmpty())
        lines << pick(QStringLiteral("缺少配置文件: %1").arg(missing.join(QStringLiteral(", "))),
                      QStringLiteral("Configuration files are missing: %1")
                          .arg(missing.join(QStringLiteral(", "))));
    lines << unreadable;
    const QString folder = QFileInfo(files.value(0)).absolutePath();
    return radio::Result::failure(
        lines.join(QLatin1Char('\n')),
        pick(QStringLiteral("请重新运行安装,它会把缺少的随附文件复制到 %1;无法读取的文件请按上面的"
                            "提示修复。")
                 .arg(folder),
             QStringLiteral("Run the installation again: it copies the delivered files that are "
                            "missing into %1. Repair the unreadable ones as said above.")
                 .arg(folder)));
}

radio::Result portUsers(const QString& device) {
    if (device.isEmpty())
        return {};
    struct stat dev {};
    if (::stat(QFile::encodeName(device).constData(), &dev) != 0)
        return {};
    QStringList users;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number || id == qint64(::getpid()))
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System);
        bool holds = false, master = false;
        for (const QString& fd : fds) {
            struct stat st {};
            if (::stat(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), &st) != 0)
                continue;
            if (S_ISCHR(st.st_mode) && st.st_rdev == dev.st_rdev)
                holds = true;
            // The pseudo-terminal multiplexer: a process with the master side of a pty
            // and its slave is the far end of the line (a simulated radio), no rival.
            if (S_ISCHR(st.st_mode) && major(st.st_rdev) == 5 && minor(st.st_rdev) == 2)
                master = true;
        }
        if (!holds || master)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        const QString name = comm.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                 : QString();
        users << QStringLiteral("%1 (%2)").arg(name, pid);
    }
    if (users.isEmpty())
        return {};
    return radio::Result::failure(
        pick(QStringLiteral("串口 %1 正被其他程序使用: %2。")
                 .arg(device, users.join(QStringLiteral(", "))),
             QStringLiteral("The serial port %1 is in use by another program: %2.")
                 .arg(device, users.join(QStringLiteral(", ")))),
        pick(QStringLiteral("请关闭该程序后再试。"),
             QStringLiteral("Close that program and try again.")));
}

} // namespace diagnose
