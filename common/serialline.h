#pragma once
// Serial helpers shared by every program that talks to the radio: opening COMn with the
// radio's line settings, a plain-language reason when a port cannot be opened, waiting
// for bytes within a budget of polls, and the traffic trace line.

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <array>

namespace serial {

// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control.
inline constexpr qint32 kBaud = 9600;
void applyLineSettings(QSerialPort& port);

// Why COMn could not be opened, for the user: the device and the cause, and for a
// permission problem the fix (membership of the group that owns the device, usually
// "dialout"). In the message language (radio::say). Empty when `error` is NoError.
struct OpenFailure {
    int com = 0;
    QString device; // empty when COMn is mapped to nothing
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    QString message() const;
};

// The advice for a device the user may not open: join `group` when that group may read
// and write it (and is not root); otherwise the device's permissions must change.
QString permissionAdvice(const QString& where, const QString& group, bool groupMayReadWrite);

// Selects COMn (1..16, mapped through SerialPorts.ini) on `port` and opens it for reading
// and writing with the line settings. On failure `why` (optional) says what went wrong.
bool openCom(QSerialPort& port, int com, OpenFailure* why = nullptr);

// The trace line of one frame: "Rx: " or "Tx: " and every byte as two upper-case
// hexadecimal digits followed by one blank ("Tx: 02 50 0A ").
QString traceLine(bool received, const QByteArray& bytes);

// The timing of a radio's answers on one line, kept by the line across its frames: when
// the last frame was handed to the port, and how long the radio takes before it answers
// (learned from its answers, per length of answer: a radio takes longer over some
// requests than others). With it, a blocking wait for a long answer sleeps once until
// the whole answer should be in, instead of waking for its last bytes one by one.
class Pace {
  public:
    void sent();       // a frame has just been handed to the port
    qint64 takeSent(); // when (steady clock, ns), for one wait only; -1: no frame since
    // When the whole answer of `answerBytes` to `sentBytes` sent at `sentAtNs` is due.
    qint64 due(qint64 sentAtNs, qint64 sentBytes, qint64 answerBytes, qint64 byteNs) const;
    // The answer was whole when it was due: the radio may be quicker than learned.
    void whole(qint64 answerBytes);
    // The answer was whole `delayNs` after the wire time of the frame and the answer.
    void late(qint64 answerBytes, qint64 delayNs);

  private:
    static constexpr size_t kSlots = 33; // answers of 0..31 bytes, and longer ones
    static size_t slot(qint64 answerBytes);
    qint64 sentAtNs_ = -1;
    std::array<qint64, kSlots> turnaroundNs_{};
};

// Waits until at least `count` bytes are in the receive buffer. The limit is a budget of
// `polls` polls of 1 ms each, spent as one event-driven wait (no spinning): the wait ends
// as soon as the bytes are there or the budget is gone. With `keepWindowsAlive` the
// program's windows and timers are served during the wait (a local event loop);
// otherwise the thread blocks in the port. `justSent`: bytes written right before the
// wait, which must cross the line before the answer can begin (lets a blocking wait sleep
// through that wire time). `pace` (optional): the line's answer timing, used and updated
// by a blocking wait. Returns false on timeout or when the port reported an error (for
// example the line going away).
bool waitForBytes(QSerialPort& port, qint64 count, int polls, bool keepWindowsAlive,
                  qint64 justSent = 0, Pace* pace = nullptr);

// True when the port reported an error that waiting cannot cure (the line went away, the
// device failed) or is closed: a timeout is no such error.
bool lineFailed(const QSerialPort& port);

} // namespace serial
