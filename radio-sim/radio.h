#pragma once
// The simulated radio's protocol engine, without any input/output: bytes go in with the
// time they arrived, answers come out. The pseudo-terminal, the pacing at a baud rate and
// the thread live in simulator.h.
//
// The radio answers two protocols on one line:
// - the programming mode (entry 02 "PROGRAM", or "QUARVEN" for model 7527; then 02 gives
//   the 8 identification bytes, 06 is acknowledged, "R"/"W" block frames read and write
//   the 2048 bytes of memory, and 45, 64 6F or 00 00 end the session);
// - the command mode of docs/command-mode.md (entry 02 "TESTMODE", identify, test
//   channel, alignment items, leave, "R"/"W" blocks with 06 acknowledgements).
// In the normal state only the entry sequences are answered. A frame whose bytes stop
// before it is complete is dropped after 20 ms without a byte.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace radiosim {

inline constexpr int kMemorySize = 2048;
using Memory = std::array<std::uint8_t, kMemorySize>;

// Faults the radio can inject into its answers, from the answer that follows the
// `afterBlocks`-th answered block frame on (0: from the very first answer).
enum class FaultKind {
    None,
    Silent, // no answer at all
    Wrong,  // a wrong byte (15) comes first, before the real answer ("15 06")
    Short,  // each answer of more than one byte lacks its last byte (block answer: 11)
    Long,   // each answer of more than one byte has one more byte, 00 (block answer: 13)
    Noise,  // three noise bytes (AA 55 AA) come before each answer
    Hangup, // the line goes away instead of the answer
    // One written block is stored with its first byte inverted, yet acknowledged: the
    // write frame that follows `afterBlocks` stored write frames (only that one). The
    // answers are not changed; a read-back shows the damage.
    Corrupt,
};
struct Fault {
    FaultKind kind = FaultKind::None;
    int afterBlocks = 0;
};
// "silent", "wrong", "short", "long", "noise", "hangup", "corrupt", optionally ":N" (after
// block N); "none". False when the text is not one of these.
bool parseFault(const QString& text, Fault* fault);
QString faultName(FaultKind kind);

enum class State { Normal, Idle, Test, Adjust, Programming };

// One frame on the line as the radio saw it (received) or sent it. Times in
// milliseconds of the simulator's clock: for a received frame when its first and its
// last byte were taken from the line (before any pacing), for a sent one when the
// answer was produced.
struct Frame {
    bool fromRadio = false;
    QByteArray bytes;
    double firstMs = 0;
    double lastMs = 0;
};

class Radio {
  public:
    explicit Radio(int model = 6347);

    // One byte from the PC. `arrivedMs` is when its last bit was on the wire (pacing
    // applied); `takenMs` when the simulator took it from the line.
    void onByte(std::uint8_t b, double arrivedMs, double takenMs);
    // Time passing without bytes: drops a stale unfinished frame, answers a lone 02 of
    // the programming mode.
    void onTime(double nowMs);
    // Earliest time onTime() has something to do, or a negative number.
    double nextDeadline() const;

    // Bytes to send, in order; empties the queue.
    QByteArray takeOutput();
    // True once a Hangup fault has fired.
    bool hangupRequested() const { return hangup_; }

    Memory memory;
    Fault fault;

    State state() const { return state_; }
    int testChannel() const { return channel_; }
    int adjustCode() const { return adjustCode_; }
    int adjustRaw() const { return adjustRaw_; }
    bool transmitting() const;
    int blocksAnswered() const { return blocks_; }
    int blocksWritten() const { return writes_; }
    const std::vector<Frame>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    int model() const { return model_; }

  private:
    void startFrame(std::uint8_t b, double at, double taken);
    int frameLength() const; // expected length of pending_, 0 = not known yet
    void complete(double at);
    void handle(const QByteArray& f, double at);
    void handleEntry(const QByteArray& f, double at);
    void handleCommand(const QByteArray& f, double at);
    void handleProgramming(const QByteArray& f, double at);
    void answer(QByteArray bytes, double at, bool blockFrame = false);
    void nak(double at) { answer(QByteArray(1, '\x15'), at); }
    void leaveAdjust();
    QByteArray identification() const;
    QByteArray programEntry() const;
    bool readBlock(int hi, int lo, int count, int limit, QByteArray* out) const;

    int model_;
    State state_ = State::Normal;
    int channel_ = 0;
    int adjustCode_ = 0;
    int adjustRaw_ = 0;
    int blocks_ = 0;
    int writes_ = 0; // write frames stored in programming mode
    bool hangup_ = false;

    QByteArray pending_;      // bytes of the frame being collected
    double pendingFirst_ = 0; // taken time of its first byte
    double lastArrival_ = -1; // arrival of the last byte of pending_
    bool discarding_ = false; // dropping bytes until the 20 ms gap
    double discardSince_ = 0;
    bool loneStx_ = false; // programming mode: 02 waiting to see whether an entry follows
    double loneStxAt_ = 0;

    QByteArray out_;
    std::vector<Frame> log_;
};

// A realistic radio of model 6347, range F1: a few channels with tones and options, the
// test channels, option bytes, model parameter bytes with the range code, MCU version
// and date and the alignment values; every other byte 0xFF.
Memory defaultMemory();

} // namespace radiosim
