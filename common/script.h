#pragma once
// The command-script engine: the one interpreter of the command scripts that the
// alignment tool (TEST_6347) and the command-mode link (OCOM_6347) run against a radio in
// command mode.
//
// ---- The language ----
// A script is cut into two-character tokens from the left (an odd length ends with a
// one-character token). Keywords, case-sensitive: "TX", "RX", "VA", "EN", "RF", "WF";
// every other token is a hexadecimal byte ("00".."FF", either case; not hex counts as 0).
//
//   TX t1 .. tk [RX r1 .. rj]   one exchange: send t1..tk, expect r1..rj. "VA" sends the
//                               variable byte under the cursor / stores the received byte
//                               there; either way the cursor advances. The transmit part
//                               ends at "RX" or "EN", the answer at "TX", "EN", "RF", "WF".
//   RF hh ll nn                 read nn blocks of 8 bytes from hh*256+ll into the memory
//   WF hh ll nn                 write nn blocks of 8 bytes from the memory to hh*256+ll
//   EN                          end (the end of the text acts as EN)
//
// A token that is no command where a command is due ends the run (Outcome::NotACommand).
// An empty or blank script sends nothing and ends the same way (like the "0" of a script
// slot that is missing). At most 200 tokens; a longer text is not run at all.
//
// ---- Use ----
//   script::SerialLine line(port, keepWindowsAlive);   // or a fake Line in tests
//   script::Engine engine(line, policy);
//   const script::Outcome o = engine.run(text);        // or run(compile(text))
//   o.completed()      -> the run reached EN (the link then reports success)
//   engine.error()     -> the error flag (the alignment tool's callers read it)
//   engine.noAnswer()  -> no awaited answer arrived during the run (the link's port scan)
//
// ---- Policy: where the two users differ ----
// - Where "VA" lives (Policy::variables): the alignment tool passes its 30 variable bytes
//   V1..V30; the link passes its transfer buffer from index 1 to its end (indexes
//   1..2097), so the n-th "VA" of a run uses index n. The cursor starts at the first byte
//   of the span at every run. A segment whose "VA"s would pass the end of the span is a
//   script error: nothing of it is sent.
// - Which buffer RF/WF use and its size (Policy::memory): radio address A at index A + 50.
//   The alignment tool: its 3001-byte image buffer; the link: its 2098-byte transfer
//   buffer (the same array as its variables). RF stores with the storing rule of
//   frames::storeBlock (never past the end); a WF block whose 8 bytes are not all inside
//   the buffer, or an RF/WF whose addresses would step past 0xFFFF, fails the command
//   before anything is sent.
// - Empty TX/RX parts (Policy::skipEmptyParts): the link sends a segment only when it has
//   a byte and awaits an answer only when it has an item, skipping empty parts without
//   error. The alignment tool (false) requires an expected answer: a segment without one
//   is a script error (nothing sent, error flag, run ends); an empty transmit part sends
//   nothing and still awaits the answer.
// - What a failure does (Policy::onFailure): every failure sets the error flag and ends
//   the run. The link passes no handler: failures stay silent. The alignment tool passes
//   a handler that shows its warning and, where its table says so, ends the program. The
//   handler is called only when a message is due: for a TX exchange only while the quiet
//   flag is clear; for RF, WF and script errors always (they ignore the quiet flag).
//   Failure::problem says which warning: NoAnswer (876), WrongAnswer (877), BadScript
//   (the alignment tool shows 877 for it: a block outside the buffer or a segment that
//   cannot be sent).
// - The poll budget (Policy::polls): 125 polls of 1 ms for the alignment tool, 50 for
//   the link and while the alignment tool reads the radio information. Each wait is one
//   event-driven wait for the whole budget (serial::waitForBytes), no spinning.
//
// ---- Traffic ----
// Policy::log receives one line per frame sent ("Tx: 52 03 F0 08 ") and per answer read
// ("Rx: 06 "); operationLine() formats the alignment tool's operation lines.

#include "frames.h"
#include "serialline.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QSerialPort;

namespace script {

inline constexpr int kMaxTokens = 200; // the token array
inline constexpr int kMaxItems = 31;   // bytes of one transmit part, items of one answer
inline constexpr int kToolPolls = 125;
inline constexpr int kQuietPolls = 50; // the alignment tool's radio information read
inline constexpr int kLinkPolls = 50;

// ---- the script as the interpreter reads it ----

struct Item {
    bool va = false;
    std::uint8_t value = 0; // the byte when not "VA"
    friend bool operator==(const Item&, const Item&) = default;
};

enum class Kind { Tx, Rf, Wf };

struct Command {
    Kind kind = Kind::Tx;
    std::vector<Item> tx; // TX: transmit part
    std::vector<Item> rx; // TX: expected answer
    frames::Address at;   // RF/WF: first address
    int blocks = 0;       // RF/WF: number of 8-byte blocks
    bool bad = false;     // cannot run: a part of more than 31 items, or RF/WF without
                          // its three parameters; reaching it is a script error
    int vaCount() const;
};

enum class End {
    En,          // "EN" (or the end of the text)
    NotACommand, // a token that is no command, or an empty script
    BadCommand,  // the last command is `bad`
    TooLong,     // more than kMaxTokens tokens: nothing runs
};

struct Program {
    std::vector<Command> commands; // in order, up to the end
    End end = End::NotACommand;
    // The first place where the text leaves the strict grammar that delivered scripts
    // keep (complete two-character tokens, hexadecimal bytes, RF/WF with three byte
    // parameters, exactly one "EN" at the very end, no part over 31 items); empty when
    // there is none. The interpreter runs lenient texts all the same, as described above.
    QString problem;
};

std::vector<QString> tokens(QStringView text);
Program compile(QStringView text);

// The stricter checks of a delivered script for its user: `problem` of compile() and,
// for the alignment tool (`testTool`), every TX segment needs a byte and an expected
// answer. Empty when the script is fine.
QString check(QStringView text, bool testTool);

// ---- the line ----

// The port as the engine uses it. SerialLine is the real one; tests script a fake.
class Line {
  public:
    virtual ~Line() = default;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    // Sends `bytes` in one write.
    virtual void send(const QByteArray& bytes) = 0;
    // Waits until at least `count` bytes have arrived, within a budget of `polls` polls
    // of 1 ms; `justSent` bytes were written right before. False on timeout or line error.
    virtual bool waitFor(int count, int polls, int justSent) = 0;
    // Every byte that has arrived.
    virtual QByteArray readAll() = 0;
};

class SerialLine : public Line {
  public:
    // `keepWindowsAlive`: serve the program's windows and timers while waiting (a visible
    // window); otherwise the thread sleeps in the port.
    SerialLine(QSerialPort& port, bool keepWindowsAlive);
    void clearInput() override;
    void clearOutput() override;
    void send(const QByteArray& bytes) override;
    bool waitFor(int count, int polls, int justSent) override;
    QByteArray readAll() override;
    void setKeepWindowsAlive(bool on) { alive_ = on; }

  private:
    QSerialPort& port_;
    bool alive_;
    serial::Pace pace_;
};

// ---- the interpreter ----

enum class Problem { NoAnswer, WrongAnswer, BadScript };

struct Failure {
    Kind command = Kind::Tx;
    Problem problem = Problem::NoAnswer;
};

struct Policy {
    std::span<std::uint8_t> variables; // where "VA" lives; the cursor starts at its first byte
    std::span<std::uint8_t> memory;    // RF/WF buffer, radio address A at index A + 50
    bool skipEmptyParts = false;       // true: the link; false: the alignment tool
    int polls = kToolPolls;
    bool quiet = false;                            // TX failures call no handler
    std::function<void(const Failure&)> onFailure; // empty: silent
    std::function<void(const QString&)> log;       // traffic lines; empty: none
};

struct Outcome {
    End end = End::NotACommand; // how the run ended when no failure stopped it
    bool failed = false;        // a command failed (the error flag is set)
    Failure failure;            // which, when failed
    bool completed() const { return !failed && end == End::En; }
};

class Engine {
  public:
    Engine(Line& line, Policy policy);

    Outcome run(QStringView text);
    Outcome run(const Program& program);

    bool error() const { return error_; }
    // True when no awaited answer arrived during the last run.
    bool noAnswer() const { return noAnswer_; }
    Policy& policy() { return policy_; }
    // Index into Policy::variables where the next "VA" goes.
    int cursor() const { return cursor_; }

  private:
    bool exchange(const Command& c);
    bool blocks(const Command& c);
    bool fail(Kind command, Problem problem);
    void send(const QByteArray& bytes);
    bool await(int count, int justSent);
    QByteArray receive();

    Line& line_;
    Policy policy_;
    bool error_ = false;
    bool noAnswer_ = true;
    int cursor_ = 0;
    Failure failure_;
};

// "*********" + text + 56 asterisks: an operation line of the alignment tool's log.
QString operationLine(const QString& text);

} // namespace script
