/*
 * Finds the real cause of a failure by probing the system directly: a trial write into a folder,
 * stat and access on a file, the outcome of a helper program, the presence of delivered files, and
 * a scan of /proc for processes that hold a serial device open. Each function returns a default
 * Result on success, or a failure with the problem and a fix built from radio::say texts. Several
 * hand file errors to fileio's readFailure or writeFailure. Paths placed in shell commands of a
 * fix are single-quoted by quoted(). The functions share no state.
 */
#include "diagnose.h"

#include "fileio.h"
#include "texts.h"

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

using radio::say;
using radio::Text;

// A uid with no user database entry is shown as its number, for example "1001".
QString userName(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(uid);
}

QString quoted(const QString& path) {
    QString p = path;
    // Each ' becomes '\'' (close, escaped quote, reopen) so the path survives in a shell command:
    // it's becomes 'it'\''s'.
    p.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

} // namespace

radio::Result folderWritable(const QString& folder, int bytes) {
    QByteArray tmpl = QFile::encodeName(QDir(folder).filePath(".probe.XXXXXX"));
    // Messages name a fixed ".probe" file, because the name mkstemp creates is random.
    const QString probe = QDir(folder).filePath(QStringLiteral(".probe"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fileio::writeFailure(probe, errno);
    // Zeros are actually written, so a full disk or quota shows up as a write error and not only
    // as a created file.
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
    // The probe is closed and unlinked before any error is reported, so a failed probe leaves no
    // file behind.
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
    // Both reading and writing are needed. When either is denied, the fix is chown for a file
    // another user owns and chmod for our own.
    if (::access(p.constData(), R_OK | W_OK) == 0)
        return {};
    const QString owner = userName(st.st_uid), me = userName(::geteuid());
    const QString what = say(Text::FileNotYours).arg(file, owner, me);
    if (owner != me)
        return radio::Result::failure(what, say(Text::FixChownFile).arg(me, quoted(file)));
    return radio::Result::failure(what, say(Text::FixChmodFile).arg(quoted(file)));
}

radio::Result program(const QString& path, const QString& resolved, int exitStatus) {
    if (resolved.isEmpty()) {
        // Named as it is installed here: without the ".exe" of the configuration.
        QString where = QFileInfo(path).absoluteFilePath();
        // For example, /data/X.exe gives the name X, the place /data/X and the folder /data.
        if (where.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            where.chop(4);
        const QString name = QFileInfo(where).fileName();
        const QString folder = QFileInfo(where).absolutePath();
        return radio::Result::failure(say(Text::NotInstalled).arg(name, where),
                                      say(Text::FixInstallProgram).arg(folder));
    }
    if (::access(QFile::encodeName(resolved).constData(), X_OK) != 0)
        return radio::Result::failure(say(Text::NotRunnable).arg(resolved),
                                      say(Text::FixChmodProgram).arg(quoted(resolved)));
    // -1 marks an abnormal end. Any other status, a nonzero exit included, counts as success here.
    if (exitStatus == -1)
        return radio::Result::failure(say(Text::ProgramCrashed).arg(resolved),
                                      say(Text::FixTryAgain));
    return {};
}

radio::Result deliveredFiles(const QStringList& files) {
    QStringList missing, unreadable;
    for (const QString& f : files) {
        // checkReadable also succeeds on a missing file, which is why existence is tested first.
        // Missing files share one line, while each unreadable file adds its own message line.
        if (!QFileInfo::exists(f))
            missing << f;
        else if (auto r = fileio::checkReadable(f); !r)
            unreadable << r.what();
    }
    if (missing.isEmpty() && unreadable.isEmpty())
        return {};
    QStringList lines;
    if (!missing.isEmpty())
        lines << say(Text::ConfigMissing).arg(missing.join(QStringLiteral(", ")));
    lines << unreadable;
    // The fix names the folder of the first file. An empty list never gets here, because both
    // lists would be empty.
    const QString folder = QFileInfo(files.value(0)).absolutePath();
    return radio::Result::failure(lines.join(QLatin1Char('\n')),
                                  say(Text::FixRunInstall).arg(folder));
}

radio::Result portUsers(const QString& device) {
    // An empty or unstattable device name gives success, since there is nothing to compare.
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
        // Only numeric /proc entries are processes, and our own process is skipped because it may
        // hold the port itself.
        if (!number || id == qint64(::getpid()))
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        // A process whose fd folder cannot be read gives an empty list and is passed over
        // silently.
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System);
        bool holds = false, master = false;
        for (const QString& fd : fds) {
            struct stat st {};
            // stat follows each fd link to the open object. Matching on the device number catches
            // the port even when it is opened under another name.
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
        // The name comes from comm and is left empty when comm cannot be read. Each holder is
        // shown as "name (pid)".
        const QString name = comm.open(QIODevice::ReadOnly)
                                 ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                 : QString();
        users << QStringLiteral("%1 (%2)").arg(name, pid);
    }
    if (users.isEmpty())
        return {};
    return radio::Result::failure(
        say(Text::PortUsedByProgram).arg(device, users.join(QStringLiteral(", "))),
        say(Text::FixCloseProgram));
}

} // namespace diagnose
