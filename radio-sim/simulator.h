#pragma once
// The simulated radio on a pseudo-terminal. The radio's side is the pty master; programs
// open the slave (its path goes into SerialPorts.ini) as an ordinary serial port. A
// thread of its own serves the line, so the simulator works inside any process (tests,
// the benchmark, the radio-sim program) without an event loop.
//
// Pacing: at a baud rate (8N1: 10 bits per byte) the radio takes each byte from the PC
// only when it would have finished arriving on the wire, and delivers each of its own
// bytes when it would have finished leaving; both directions run independently, as on a
// real line. Baud 0 passes bytes without delay.

#include "radio.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace radiosim {

struct Options {
    int baud = 9600; // 0: no pacing
    int model = 6347;
    Fault fault;
};

class Simulator {
  public:
    explicit Simulator(const Options& options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts serving it. False (with `error`) on failure.
    bool start(QString* error = nullptr);
    // Stops serving and closes the line. Also done by the destructor.
    void stop();

    // Path of the pty slave, e.g. /dev/pts/7.
    QString devicePath() const { return slave_; }
    // Writes the slave's path into SerialPorts.ini of the data folder as key COMn.
    bool publish(int com) const;
    // Removes key COMn again when it still names this simulator's device.
    void unpublish(int com) const;

    Memory memory() const;
    void setMemory(const Memory& m);
    void setFault(const Fault& f);
    State state() const;
    int testChannel() const;
    int adjustCode() const;
    bool transmitting() const;
    std::vector<Frame> log() const;
    void clearLog();
    // Bytes taken from / sent to the line so far.
    long bytesIn() const { return in_.load(); }
    long bytesOut() const { return out_.load(); }
    // True once the line went away (Hangup fault); the thread has ended then.
    bool lineGone() const { return gone_.load(); }
    // Milliseconds of the simulator's clock (the time base of the log).
    static double nowMs();

  private:
    void run();
    void closeLine();

    Options opt_;
    mutable std::mutex mu_;
    Radio radio_;
    int master_ = -1;
    int slaveHold_ = -1; // keeps the slave open so the master never sees a hang-up
    int wake_ = -1;      // eventfd that interrupts the thread's wait
    QString slave_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> gone_{false};
    std::atomic<long> in_{0};
    std::atomic<long> out_{0};
};

// The memory file of the radio-sim program: the 2048 bytes of radio memory, byte a at
// offset a. A missing file gives the default radio; a short file leaves the rest 0xFF.
bool loadMemory(const QString& path, Memory* m, QString* error = nullptr);
bool saveMemory(const QString& path, const Memory& m);

} // namespace radiosim
