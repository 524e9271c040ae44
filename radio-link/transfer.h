#pragma once
// The transfer core of the read/write link: one read or one write of a radio over a serial
// line, from the job's orders to one outcome value. It knows nothing of files or windows:
// COMM_6347 runs it for the handshake file's orders, the command-line tool runs it
// in-process, and the tests and fuzz targets run it on a line of their own.

#include "joboutcome.h"
#include "models.h"
#include "serialline.h"

#include <QByteArray>
#include <QSerialPort>

namespace radiolink {

// Wait limits in polls of 1 ms.
inline constexpr int kLeadPolls = 50;
inline constexpr int kReplyPolls = 350;
inline constexpr int kReplyPollsAuto = 125;
inline constexpr int kMaxBlock = 255; // block numbers fit the two-byte address
inline constexpr int kSettleMs = 20;  // between a write session's end and the read-back

// The serial line as the core uses it.
class Line {
  public:
    virtual ~Line() = default;
    // Drops what waits in the buffers of `directions`.
    virtual void clear(QSerialPort::Directions directions) = 0;
    virtual void send(const QByteArray& bytes) = 0;
    // Waits until at least `count` bytes were received, within `polls` polls of 1 ms;
    // `justSent` bytes were written right before. False on timeout or a line error.
    virtual bool waitFor(int count, int polls, int justSent) = 0;
    // Everything received so far.
    virtual QByteArray receive() = 0;
    // An error that waiting cannot cure (the line went away).
    virtual bool failed() const = 0;
    virtual void pause(int ms) = 0;
};

// A QSerialPort that is open. `keepWindowsAlive`: the program's windows are served during
// waits and pauses (a visible link), else the thread blocks.
class SerialLine : public Line {
  public:
    SerialLine(QSerialPort& port, bool keepWindowsAlive) : port_(port), alive_(keepWindowsAlive) {}
    void clear(QSerialPort::Directions directions) override;
    void send(const QByteArray& bytes) override;
    bool waitFor(int count, int polls, int justSent) override;
    QByteArray receive() override;
    bool failed() const override;
    void pause(int ms) override;

  private:
    QSerialPort& port_;
    bool alive_;
    serial::Pace pace_;
};

// What the caller hears of a running job, and how it steers it.
class Observer {
  public:
    virtual ~Observer() = default;
    // Progress of the transfer under way (0..100; a write's check starts again at 0).
    virtual void progress(double percent) { (void)percent; }
    // Every frame on the line.
    virtual void trace(bool received, const QByteArray& bytes) {
        (void)received;
        (void)bytes;
    }
    // The radio answered the request to enter programming mode (the first time).
    virtual void answered() {}
    // An auto-repeat job waits for a radio to answer (true) or no longer (false).
    virtual void waitingForRadio(bool waiting) { (void)waiting; }
    // Checked at every block boundary and before every handshake attempt. Cancel: the
    // radio is taken out of programming mode and the job ends. Abort: the job ends at
    // once (the program is ending).
    enum class Stop { Go, Cancel, Abort };
    virtual Stop stop() { return Stop::Go; }
    // Auto repeat: whether to try the handshake once more after no radio answered.
    virtual bool keepTrying() { return false; }
    // Write: the range code read from the radio before the first write frame.
    virtual void radioRange(int code) { (void)code; }
    // Write: the write is done and its blocks are being read back.
    virtual void verifying() {}
};

struct Orders {
    bool read = true;
    long modelCode = 0;
    int seq = 0;              // the last block of the job
    QByteArray image;         // write: the link image to send (kLinkImageSize bytes)
    bool verify = false;      // write: read every written block back and compare
    bool rangeChange = false; // write: data of another range may go into the radio
    bool autoRepeat = false;  // the handshake is repeated while keepTrying() says so
    bool stampDate = true;    // write: today's date as the programming date
};

// Runs one job. The outcome's image is the image read (a read) or the image sent, with
// the identification texts and the date stamp (a write); port and device are left to the
// caller.
jobs::Outcome transfer(const Orders& orders, Line& line, Observer& observer);

} // namespace radiolink
