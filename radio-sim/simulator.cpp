/*
 * Runs a simulated radio behind a pseudo-terminal. start() opens the master and a held-open slave,
 * then a worker thread loops in run(). The loop hands bytes read from the master to the Radio at
 * their paced arrival times, queues the Radio's answers at paced departure times and writes them
 * back to the master. The Radio is shared between that thread and the public accessors, and every
 * access to it takes mu_. stop() sets stop_, wakes the thread through the eventfd, joins it and
 * closes the descriptors; the destructor calls it too. loadMemory and saveMemory handle the raw
 * memory file.
 */
#include "simulator.h"

#include "ini.h"
#include "platform.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace radiosim {

// Uses the steady clock, so the values never jump with wall-clock changes. The same time base
// stamps input bytes, output deadlines and the Radio's log.
double Simulator::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The radio starts with the default memory and the fault from the options; setMemory and setFault
// can replace both later.
Simulator::Simulator(const Options& options) : opt_(options), radio_(options.model) {
    radio_.memory = defaultMemory();
    radio_.fault = options.fault;
}

Simulator::~Simulator() {
    stop();
}

// The steps run in order: the slave name needs a granted, unlocked master, and the eventfd comes
// last. A failure at any step therefore leaves wake_ at -1. The fail lambda reads errno at once
// and closes whatever line descriptors were already opened.
bool Simulator::start(QString* error) {
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(errno)));
        closeLine();
        return false;
    };
    // O_NOCTTY keeps the pty from becoming this process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("unlockpt");
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0)
        return fail("ptsname");
    slave_ = QString::fromLocal8Bit(name);
    // The slave is opened here so the master does not see a hang-up while no program has the port
    // open.
    slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveHold_ < 0)
        return fail("open slave");
    // Raw mode passes every byte through unchanged, with no echo, line editing or CR/LF
    // translation. If tcgetattr fails, the line keeps its default mode.
    termios t{};
    if (::tcgetattr(slaveHold_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slaveHold_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0)
        return fail("eventfd");
    // Reset so that a start() after a stop() runs the loop again.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// stop_ is set before the eventfd write so the woken thread sees it and leaves the loop. After a
// hang-up the thread has already returned but is still joinable, so it is joined here. A second
// call finds nothing left to close, because closeLine and this method reset the descriptors to -1.
void Simulator::stop() {
    if (thread_.joinable()) {
        stop_ = true;
        const uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    closeLine();
    if (wake_ >= 0)
        ::close(wake_);
    wake_ = -1;
}

// Resetting both descriptors to -1 makes repeated calls harmless, both from stop() and after a
// hang-up inside run().
void Simulator::closeLine() {
    if (master_ >= 0)
        ::close(master_);
    if (slaveHold_ >= 0)
        ::close(slaveHold_);
    master_ = slaveHold_ = -1;
}

bool Simulator::publish(int com) const {
    return ini::write(platform::dataFile(platform::kSerialPortsFile), "SerialPorts",
                      QStringLiteral("COM%1").arg(com), slave_);
}

void Simulator::unpublish(int com) const {
    const QString file = platform::dataFile(platform::kSerialPortsFile);
    const QString key = QStringLiteral("COM%1").arg(com);
    // The key is removed only when it still holds this simulator's slave path. A key that another
    // simulator has since rewritten stays in place.
    if (ini::read(file, "SerialPorts", key, QString(), 4096) == slave_)
        ini::removeKey(file, "SerialPorts", key);
}

// Each accessor below takes mu_ because the worker thread changes radio_ under the same lock.
Memory Simulator::memory() const {
    std::lock_guard l(mu_);
    return radio_.memory;
}
void Simulator::setMemory(const Memory& m) {
    std::lock_guard l(mu_);
    radio_.memory = m;
}
void Simulator::setFault(const Fault& f) {
    std::lock_guard l(mu_);
    radio_.fault = f;
}
State Simulator::state() const {
    std::lock_guard l(mu_);
    return radio_.state();
}
int Simulator::testChannel() const {
    std::lock_guard l(mu_);
    return radio_.testChannel();
}
int Simulator::adjustCode() const {
    std::lock_guard l(mu_);
    return radio_.adjustCode();
}
bool Simulator::transmitting() const {
    std::lock_guard l(mu_);
    return radio_.transmitting();
}
std::vector<Frame> Simulator::log() const {
    std::lock_guard l(mu_);
    return radio_.log();
}
void Simulator::clearLog() {
    std::lock_guard l(mu_);
    radio_.clearLog();
}

// Each pass feeds arrived input to the radio, queues its output, writes the bytes that are due,
// then sleeps in ppoll until the next deadline, input or a wake-up.
void Simulator::run() {
    constexpr double kExclusiveClearMs = 20;
    struct In {
        std::uint8_t b;
        double taken;
        double arrives;
    };
    struct Out {
        std::uint8_t b;
        double due;
    };
    std::deque<In> inq;
    std::deque<Out> outq;
    // A byte takes 10 bits (8N1). At 9600 baud that is 10000 / 9600 ≈ 1.04 ms per byte.
    const double byteMs = opt_.baud > 0 ? 10000.0 / opt_.baud : 0.0;
    // The times at which the last queued byte finishes arriving or leaving, so consecutive bytes
    // follow each other back to back.
    double lastIn = 0, lastOut = 0;
    std::uint8_t buf[4096];

    while (!stop_) {
        double now = nowMs();
        bool hangup = false;
        {
            std::lock_guard l(mu_);
            // Answers are scheduled from the moment their frame arrived on the wire, not
            // from when this thread got round to it, so a late wake-up costs no line time.
            double answerAt = now;
            // Bytes reach the radio only once their paced arrival time has passed.
            while (!inq.empty() && inq.front().arrives <= now) {
                radio_.onByte(inq.front().b, inq.front().arrives, inq.front().taken);
                answerAt = inq.front().arrives;
                inq.pop_front();
            }
            // Output produced by the input bytes is taken before onTime() runs, so answers and
            // timer-driven output are scheduled from different start times.
            QByteArray o = radio_.takeOutput();
            radio_.onTime(now);
            const QByteArray late = radio_.takeOutput();
            for (char c : o) {
                // For example, with byteMs 1, answerAt 100 and lastOut 90, three answer bytes fall
                // due at 101, 102 and 103. If lastOut were 105, they would follow at 106, 107 and
                // 108 instead.
                lastOut = std::max(answerAt, lastOut) + byteMs;
                outq.push_back({std::uint8_t(c), lastOut});
            }
            for (char c : late) {
                lastOut = std::max(now, lastOut) + byteMs;
                outq.push_back({std::uint8_t(c), lastOut});
            }
            hangup = radio_.hangupRequested();
        }
        // The whole line is closed, so the program on the slave loses the port. wake_ stays open
        // for stop(), which still joins the returned thread.
        if (hangup) {
            closeLine();
            gone_ = true;
            return;
        }
        // Deliver the bytes that have finished leaving.
        int n = 0;
        // Only bytes that are already due are written, and no more than buf holds (4096).
        while (n < int(outq.size()) && n < int(sizeof buf) && outq[n].due <= now) {
            buf[n] = outq[n].b;
            ++n;
        }
        if (n > 0) {
            // Counted before the write, so whoever sees the bytes also sees them counted.
            out_ += long(n);
            const ssize_t w = ::write(master_, buf, size_t(n));
            // If the write falls short, the count is reduced by the bytes not taken. A failed
            // write (-1) undoes all n.
            out_ -= long(n) - long(std::max<ssize_t>(w, 0));
            if (w > 0)
                outq.erase(outq.begin(), outq.begin() + w);
        }
        // Sleep until the next thing to do.
        double next = -1;
        // A negative time means "no deadline" and is ignored. Otherwise the earliest time wins.
        auto consider = [&](double t) {
            if (t >= 0 && (next < 0 || t < next))
                next = t;
        };
        if (!inq.empty())
            consider(inq.front().arrives);
        if (!outq.empty())
            consider(outq.front().due);
        {
            std::lock_guard l(mu_);
            consider(radio_.nextDeadline());
        }
        // A cable has no "exclusive" mode. A program that opens the port sets it on the
        // pseudo-terminal, and one that is killed cannot take it back; as this thread keeps
        // the other end open the mark would outlive the program and refuse every later
        // open by an ordinary user ("in use"). So the mark is taken off while the line is
        // quiet (the programs' own port lock keeps two jobs apart, not this mark).
        if (inq.empty() && outq.empty() && now - std::max(lastIn, lastOut) >= kExclusiveClearMs)
            ::ioctl(slaveHold_, TIOCNXCL);
        // This guarantees a wake-up at least every 20 ms, so the exclusive mark is cleared even on
        // an idle line. It also means next is never negative here, so ppoll always gets a timeout.
        consider(now + kExclusiveClearMs);
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        timespec ts{};
        timespec* tsp = nullptr;
        if (next >= 0) {
            // The clock is read again because the work above took time since now was read.
            double wait = std::max(0.0, next - nowMs());
            // A byte the master could not take yet is retried after a millisecond.
            if (n > 0 && !outq.empty() && outq.front().due <= now)
                wait = 1.0;
            // The wait in milliseconds is split into seconds and nanoseconds: 1500.5 ms becomes
            // tv_sec 1 and tv_nsec 500500000.
            ts.tv_sec = time_t(wait / 1000.0);
            ts.tv_nsec = long((wait - ts.tv_sec * 1000.0) * 1e6);
            tsp = &ts;
        }
        const int r = ::ppoll(fds, 2, tsp, nullptr);
        // An interrupted ppoll (EINTR) simply starts another pass. Any other failure ends the line
        // as a hang-up does.
        if (r < 0 && errno != EINTR) {
            closeLine();
            gone_ = true;
            return;
        }
        // Reading the eventfd resets its counter. Without this read it would stay readable and
        // ppoll would return at once on every pass.
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] auto x = ::read(wake_, &v, sizeof v);
        }
        if (fds[0].revents & POLLIN) {
            // The master is non-blocking, so a read with nothing to give returns -1 and the loop
            // below adds nothing.
            const ssize_t got = ::read(master_, buf, sizeof buf);
            const double taken = nowMs();
            for (ssize_t i = 0; i < got; ++i) {
                // A read batch is spread over the wire time: three bytes read at 200 with byteMs 1
                // arrive at 201, 202 and 203. At baud 0, each byte arrives when it was read.
                lastIn = std::max(taken, lastIn) + byteMs;
                inq.push_back({buf[i], taken, byteMs > 0 ? lastIn : taken});
            }
            if (got > 0)
                in_ += long(got);
        }
    }
}

// A missing file gives the default memory. A short file leaves the rest 0xFF, and a longer file
// contributes only its first kMemorySize bytes. m must point to a Memory; error may be null.
bool loadMemory(const QString& path, Memory* m, QString* error) {
    QFile f(path);
    if (!f.exists()) {
        *m = defaultMemory();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    m->fill(0xFF);
    const QByteArray bytes = f.read(kMemorySize);
    std::memcpy(m->data(), bytes.constData(), size_t(bytes.size()));
    return true;
}

// QSaveFile writes to a temporary file, and commit() replaces the target only if writing
// succeeded. A failed save therefore leaves the old file intact.
bool saveMemory(const QString& path, const Memory& m) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(reinterpret_cast<const char*>(m.data()), kMemorySize);
    return f.commit();
}

} // namespace radiosim
