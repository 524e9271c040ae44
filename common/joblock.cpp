/*
 * Guards a job with exclusive, non-blocking `flock` locks: one lock file per set of handshake
 * files and one per serial port, each holding the holder's process id and program name for
 * messages. holdJob takes the port lock first without waiting, then polls for the files lock and
 * frees the port lock if that wait fails. A Lock keeps its descriptor, whether it holds the lock,
 * and the last holder it read, across tryTake, take and release. Port lock files sit in a folder
 * every user can reach and are named from device numbers, so different paths to one device meet in
 * one file.
 */
#include "joblock.h"

#include "fileio.h"
#include "platform.h"
#include "texts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace joblock {

using fileio::openRetry;
using radio::say;
using radio::Text;

namespace {

// Signal 0 only tests whether the process exists; EPERM means it exists but belongs to another
// user, so it still counts as alive.
bool alive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The record is the pid on line one and the program on line two; a pid that is not a live process
// resets the whole holder, so a stale record reads as an unnamed other program.
Holder parse(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    Holder h;
    h.pid = lines.value(0).trimmed().toLongLong();
    h.program = QString::fromUtf8(lines.value(1).trimmed());
    if (!alive(h.pid))
        h = Holder();
    return h;
}

QString ownName() {
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QCoreApplication::applicationName();
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed())
                                          : QString();
}

// Where port locks of every user meet.
QString portLockFolder() {
    // Tests run side by side and reuse the numbers of their pseudo-terminals: each test
    // process names a folder of its own, which the programs it starts inherit.
    if (const QString own = qEnvironmentVariable("RADIO_PORT_LOCK_DIR"); !own.isEmpty())
        return own;
    // The first folder this process may create files in wins; /tmp is also the fallback when none
    // qualifies.
    for (const char* dir : {"/run/lock", "/var/lock", "/tmp"})
        if (::access(dir, W_OK | X_OK) == 0)
            return QString::fromLatin1(dir);
    return QStringLiteral("/tmp");
}

} // namespace

QString Holder::text() const {
    if (pid <= 0)
        return say(Text::AnotherProgram);
    const QString name = program.isEmpty() ? say(Text::AProgram) : program;
    return say(Text::ProgramWithPid).arg(name).arg(pid);
}

QString lockPath(Files files) {
    return platform::dataFile(files == Files::Link ? QStringLiteral(".ComConfig.ini.job")
                                                   : QStringLiteral(".OCOM_6347.ini.job"));
}

QString filesName(Files files) {
    return files == Files::Link ? QStringLiteral("ComConfig.ini") : QStringLiteral("OCOM_6347.ini");
}

QString portLockPath(const QString& device) {
    struct stat st {};
    if (device.isEmpty() || ::stat(QFile::encodeName(device).constData(), &st) != 0)
        return QString();
    // A character device is named by its device number, so a symlink and the real node give the
    // same file; for example device 4,64 gives radio6347-port-4.64.lock. Any other file is named
    // by its inode.
    const dev_t id = S_ISCHR(st.st_mode) ? st.st_rdev : st.st_ino;
    return QStringLiteral("%1/radio6347-port-%2.%3.lock")
        .arg(portLockFolder())
        .arg(major(id))
        .arg(minor(id));
}

Lock::~Lock() {
    release();
}

void Lock::release() {
    if (fd_ >= 0) {
        // Nobody is named as holder once it is free.
        if (held_)
            (void)!::ftruncate(fd_, 0);
        ::close(fd_);
    }
    fd_ = -1;
    held_ = false;
}

bool Lock::tryTake(const QString& path, const QString& program) {
    // A held lock returns true at once, whatever path is passed.
    if (held_)
        return true;
    release();
    holder_ = Holder();
    const QByteArray p = QFile::encodeName(path);
    bool writable = true;
    int fd = openRetry(p, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        // Another user's lock in a shared folder: a read-only descriptor locks as well.
        writable = false;
        fd = openRetry(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    // With no descriptor the job goes ahead as if it held the lock; fd_ stays -1, so release
    // closes nothing.
    if (fd < 0) {
        // Nothing to lock with; the job's own file writes say what is wrong.
        held_ = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        holder_ = parse(fileio::readStart(fd, 1024));
        ::close(fd);
        return false;
    }
    struct stat st {};
    // Other users may take a port's lock in the shared folder too.
    if (writable && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid())
        (void)::fchmod(fd, 0666);
    if (writable) {
        const QString name = program.isEmpty() ? ownName() : program;
        const QByteArray text =
            QByteArray::number(qint64(::getpid())) + '\n' + name.toUtf8() + '\n';
        // Truncating first keeps a shorter record from leaving the tail of a longer earlier one.
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
    }
    fd_ = fd;
    held_ = true;
    return true;
}

bool Lock::take(const QString& path, const std::function<void(const Holder&)>& waiting,
                const std::function<bool()>& cancelled, int limitMs, int pollMs,
                const QString& program) {
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    Holder shown;
    for (;;) {
        if (tryTake(path, program))
            return true;
        // waiting is called on the first failure and again only when the holder's pid changes, not
        // at every poll.
        if (!told || holder_.pid != shown.pid) {
            told = true;
            shown = holder_;
            if (waiting)
                waiting(holder_);
        }
        // A negative limit waits until cancelled; the check follows the first attempt, so a limit
        // of 0 tries exactly once.
        if ((cancelled && cancelled()) || (limitMs >= 0 && clock.elapsed() >= limitMs))
            return false;
        platform::DelayNms(pollMs);
    }
}

// Reads the record without taking the lock, so the holder shown may already be gone.
Holder holderOf(const QString& path) {
    const int fd = openRetry(QFile::encodeName(path), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Holder();
    const Holder h = parse(fileio::readStart(fd, 1024));
    ::close(fd);
    return h;
}

radio::Result holdJob(Files files, int com, Lock* filesLock, Lock* portLock,
                      const std::function<void(const Holder&)>& waiting, int limitMs,
                      const QString& program) {
    const QString device = platform::serialPortDevice(com);
    // A device that cannot be stat'ed gives an empty path; its open then fails and tryTake lets
    // the job go ahead unguarded by a port lock.
    if (!portLock->tryTake(portLockPath(device), program))
        return portBusy(com, device, portLock->holder());
    if (!filesLock->take(lockPath(files), waiting, nullptr, limitMs, 50, program)) {
        portLock->release();
        return filesBusy(files, filesLock->holder());
    }
    return {};
}

QString waitingText(const Holder& h) {
    return say(Text::WaitingFor).arg(h.text());
}

radio::Result filesBusy(Files files, const Holder& h) {
    return radio::Result::failure(say(Text::HandshakeInUse).arg(filesName(files), h.text()),
                                  say(Text::FixWaitForJob));
}

radio::Result portBusy(int com, const QString& device, const Holder& h) {
    return radio::Result::failure(say(Text::PortInUseByJob).arg(com).arg(device, h.text()),
                                  say(Text::FixWaitOrOtherPort));
}

} // namespace joblock
