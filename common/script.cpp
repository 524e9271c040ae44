/*
 * Scripts become commands in compile(), and Engine::run() walks them in order: exchange() runs TX
 * segments and blocks() runs RF/WF transfers, both through a Line. SerialLine adapts a QSerialPort
 * to that Line. Each failing step goes through fail(), which records the failure and sets the
 * error flag, and run() stops at the first one. The cursor, error flag and no-answer flag are
 * reset at the start of every run.
 */
#include "script.h"

#include "image.h"
#include "serialline.h"

#include <QSerialPort>

namespace script {

namespace {

const QString kTx = QStringLiteral("TX");
const QString kRx = QStringLiteral("RX");
const QString kVa = QStringLiteral("VA");
const QString kEn = QStringLiteral("EN");
const QString kRf = QStringLiteral("RF");
const QString kWf = QStringLiteral("WF");

// A -1 lets byteOf reject the whole token.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The byte of a token; a token that is not a hexadecimal number counts as 0. `strict`
// tells whether it was a proper two-digit byte.
std::uint8_t byteOf(const QString& t, bool* strict) {
    // "1f" gives 31 and is strict; "F" gives 15 and is not strict; "G0" and an empty token give 0
    // and are not strict.
    int v = 0;
    bool ok = !t.isEmpty();
    for (QChar c : t) {
        const int d = hexDigit(c);
        if (d < 0) {
            ok = false;
            break;
        }
        v = v * 16 + d;
    }
    *strict = ok && t.size() == 2;
    return ok ? std::uint8_t(v) : 0;
}

} // namespace

// exchange() checks this total against the variable span before sending anything.
int Command::vaCount() const {
    int n = 0;
    for (const Item& i : tx)
        n += i.va;
    for (const Item& i : rx)
        n += i.va;
    return n;
}

std::vector<QString> tokens(QStringView text) {
    std::vector<QString> out;
    out.reserve(size_t(text.size() + 1) / 2);
    // "TX0" is cut into "TX" and "0".
    for (qsizetype i = 0; i < text.size(); i += 2)
        out.push_back(text.mid(i, 2).toString());
    return out;
}

Program compile(QStringView text) {
    Program pr;
    // Only the first deviation is kept; later ones are dropped.
    auto note = [&](const QString& what) {
        if (pr.problem.isEmpty())
            pr.problem = what;
    };
    // A blank script yields no commands, so a run sends nothing.
    if (text.trimmed().isEmpty()) {
        pr.end = End::NotACommand;
        note(QStringLiteral("empty script"));
        return pr;
    }
    const std::vector<QString> tok = tokens(text);
    const size_t n = tok.size();
    // A text that is too long yields no commands at all, and run() returns at once.
    if (n > size_t(kMaxTokens)) {
        pr.end = End::TooLong;
        note(QStringLiteral("more than %1 tokens").arg(kMaxTokens));
        return pr;
    }
    // An odd length is only noted; the short token still takes part.
    if (text.size() % 2)
        note(QStringLiteral("odd length: the last token has one character"));
    auto item = [&](const QString& t) {
        Item it;
        if (t == kVa) {
            it.va = true;
            return it;
        }
        bool strict = false;
        it.value = byteOf(t, &strict);
        if (!strict)
            note(QStringLiteral("not a byte: \"%1\"").arg(t));
        return it;
    };
    size_t p = 0;
    for (;;) {
        // The end of the text counts as EN, but it is noted.
        if (p >= n) {
            pr.end = End::En;
            note(QStringLiteral("does not end with EN"));
            return pr;
        }
        const QString& t = tok[p];
        if (t == kEn) {
            pr.end = End::En;
            // Tokens after EN are ignored.
            if (p != n - 1)
                note(QStringLiteral("tokens after EN"));
            return pr;
        }
        if (t == kTx) {
            Command c;
            c.kind = Kind::Tx;
            ++p;
            // Inside the transmit part, "TX", "RF" and "WF" are not keywords; they become byte 0,
            // with a note.
            while (p < n && tok[p] != kRx && tok[p] != kEn)
                c.tx.push_back(item(tok[p++]));
            if (p < n && tok[p] == kRx) {
                ++p;
                // The answer part is optional. Inside it, "RX" becomes byte 0, and "VA" stays a
                // variable item.
                while (p < n && tok[p] != kTx && tok[p] != kEn && tok[p] != kRf && tok[p] != kWf)
                    c.rx.push_back(item(tok[p++]));
            }
            // An oversized part is kept as a bad command, so the commands before it still run, and
            // BadScript is raised when the run reaches it.
            if (c.tx.size() > size_t(kMaxItems) || c.rx.size() > size_t(kMaxItems)) {
                c.bad = true;
                note(QStringLiteral("a TX segment of more than %1 items").arg(kMaxItems));
                pr.commands.push_back(std::move(c));
                pr.end = End::BadCommand;
                return pr;
            }
            pr.commands.push_back(std::move(c));
            continue;
        }
        if (t == kRf || t == kWf) {
            Command c;
            c.kind = t == kRf ? Kind::Rf : Kind::Wf;
            // All three parameters tok[p+1..p+3] must exist: "RF 01 02" at the end of the text
            // fails here.
            if (p + 3 >= n) {
                c.bad = true;
                note(QStringLiteral("%1 without its three parameters").arg(t));
                pr.commands.push_back(std::move(c));
                pr.end = End::BadCommand;
                return pr;
            }
            // Parameters are not checked for keywords, so "RF EN 00 01" reads EN as 0 and goes on.
            int v[3];
            for (int k = 0; k < 3; ++k) {
                bool strict = false;
                v[k] = byteOf(tok[p + 1 + size_t(k)], &strict);
                if (!strict)
                    note(QStringLiteral("not a byte: \"%1\"").arg(tok[p + 1 + size_t(k)]));
            }
            c.at = frames::Address{v[0], v[1]};
            c.blocks = v[2];
            pr.commands.push_back(std::move(c));
            p += 4;
            continue;
        }
        // An unknown token stops compiling, and only the commands before it run.
        pr.end = End::NotACommand;
        note(QStringLiteral("not a command: \"%1\"").arg(t));
        return pr;
    }
}

// The grammar problem comes first; the alignment tool's rule is checked only when there is none.
QString check(QStringView text, bool testTool) {
    const Program pr = compile(text);
    if (!pr.problem.isEmpty())
        return pr.problem;
    if (testTool)
        for (const Command& c : pr.commands)
            if (c.kind == Kind::Tx && (c.tx.empty() || c.rx.empty()))
                return QStringLiteral("a TX segment without bytes or expected answer");
    return QString();
}

// ---------------------------------------------------------------- line

SerialLine::SerialLine(QSerialPort& port, bool keepWindowsAlive)
    : port_(port), alive_(keepWindowsAlive) {}

void SerialLine::clearInput() {
    port_.clear(QSerialPort::Input);
}

void SerialLine::clearOutput() {
    port_.clear(QSerialPort::Output);
}

// A closed port sends nothing. The write is flushed and given up to 100 ms; pace_ notes the send,
// and waitFor hands it to serial::waitForBytes.
void SerialLine::send(const QByteArray& bytes) {
    if (!port_.isOpen())
        return;
    port_.write(bytes);
    port_.flush();
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(100);
    pace_.sent();
}

bool SerialLine::waitFor(int count, int polls, int justSent) {
    return serial::waitForBytes(port_, count, polls, alive_, justSent, &pace_);
}

QByteArray SerialLine::readAll() {
    return port_.readAll();
}

// ---------------------------------------------------------------- interpreter

Engine::Engine(Line& line, Policy policy) : line_(line), policy_(std::move(policy)) {}

// The text is compiled again on every call.
Outcome Engine::run(QStringView text) {
    return run(compile(text));
}

// The cursor, error flag and no-answer flag are reset, so each run starts at the first variable
// byte.
Outcome Engine::run(const Program& program) {
    Outcome o;
    o.end = program.end;
    cursor_ = 0;
    error_ = false;
    noAnswer_ = true;
    if (program.end == End::TooLong)
        return o;
    // A bad command fails with BadScript when it is reached. The run stops at the first failure;
    // otherwise o.end keeps how compiling ended.
    for (const Command& c : program.commands) {
        const bool ok = c.bad ? fail(c.kind, Problem::BadScript)
                              : (c.kind == Kind::Tx ? exchange(c) : blocks(c));
        if (!ok || error_) {
            o.failed = true;
            o.failure = failure_;
            return o;
        }
    }
    return o;
}

// TX failures reach the handler only while quiet is clear; RF and WF failures always do. Returning
// false lets callers write "return fail(...)".
bool Engine::fail(Kind command, Problem problem) {
    error_ = true;
    failure_ = Failure{command, problem};
    if (policy_.onFailure && (command != Kind::Tx || !policy_.quiet))
        policy_.onFailure(failure_);
    return false;
}

void Engine::send(const QByteArray& bytes) {
    if (policy_.log)
        policy_.log(serial::traceLine(false, bytes));
    line_.send(bytes);
}

// Any successful wait clears noAnswer_ for the rest of the run.
bool Engine::await(int count, int justSent) {
    if (!line_.waitFor(count, policy_.polls, justSent))
        return false;
    noAnswer_ = false;
    return true;
}

QByteArray Engine::receive() {
    const QByteArray r = line_.readAll();
    if (policy_.log)
        policy_.log(serial::traceLine(true, r));
    return r;
}

bool Engine::exchange(const Command& c) {
    error_ = false;
    // VAs of both parts are counted up front: with the cursor at 28, three VAs and a 30-byte span,
    // 31 > 30 fails before anything is sent.
    if (cursor_ + c.vaCount() > int(policy_.variables.size()))
        return fail(Kind::Tx, Problem::BadScript);
    // Without skipEmptyParts, a segment with no expected answer is a script error.
    if (c.rx.empty() && !policy_.skipEmptyParts)
        return fail(Kind::Tx, Problem::BadScript);
    QByteArray frame;
    frame.reserve(qsizetype(c.tx.size()));
    for (const Item& i : c.tx)
        frame.append(char(i.va ? policy_.variables[size_t(cursor_++)] : i.value));
    // Stale bytes are dropped before sending so they cannot count toward the answer.
    line_.clearOutput();
    line_.clearInput();
    // An empty transmit part sends nothing but still awaits the answer.
    if (!frame.isEmpty())
        send(frame);
    if (c.rx.empty())
        return true;
    const int want = int(c.rx.size());
    if (!await(want, int(frame.size())))
        return fail(Kind::Tx, Problem::NoAnswer);
    const QByteArray r = receive();
    if (r.size() < want) // the line lost bytes between the wait and the read
        return fail(Kind::Tx, Problem::NoAnswer);
    // Only the first `want` bytes are compared, and extra bytes are ignored. VA bytes stored
    // before a mismatch stay stored.
    for (int k = 0; k < want; ++k) {
        const Item& i = c.rx[size_t(k)];
        const auto b = std::uint8_t(r[k]);
        if (i.va)
            policy_.variables[size_t(cursor_++)] = b;
        else if (b != i.value)
            return fail(Kind::Tx, Problem::WrongAnswer);
    }
    return true;
}

bool Engine::blocks(const Command& c) {
    error_ = false;
    const bool write = c.kind == Kind::Wf;
    // Every block must be addressable (and, for a write, inside the buffer) before the
    // first byte goes out: a half-done write cannot be taken back.
    std::vector<frames::Address> at;
    at.reserve(size_t(c.blocks));
    std::optional<frames::Address> a = c.at;
    // Every address is checked before any traffic. frames::step gives nothing past the last
    // address, so the command fails before its first block.
    for (int k = 0; k < c.blocks; ++k) {
        if (!a)
            return fail(c.kind, Problem::WrongAnswer);
        // A write block must lie wholly inside the buffer: all eight of its bytes from its index.
        if (write &&
            image::indexOf(a->value()) + frames::kBlockBytes > qsizetype(policy_.memory.size()))
            return fail(c.kind, Problem::WrongAnswer);
        at.push_back(*a);
        a = frames::step(*a);
    }
    const QByteArray ack(1, frames::kAck);
    for (const frames::Address& addr : at) {
        // Input is cleared before the frame goes out, not after: a quick radio's answer
        // would otherwise be thrown away.
        line_.clearOutput();
        line_.clearInput();
        // A write sends one frame with the block's eight buffer bytes and expects a single ack
        // byte back.
        if (write) {
            const auto* from = policy_.memory.data() + image::indexOf(addr.value());
            const QByteArray frame = frames::writeFrame(
                addr, QByteArrayView(reinterpret_cast<const char*>(from), frames::kBlockBytes));
            send(frame);
            if (!await(1, int(frame.size())))
                return fail(c.kind, Problem::NoAnswer);
            if (!frames::isAck(receive()))
                return fail(c.kind, Problem::WrongAnswer);
            continue;
        }
        // A read sends a request, awaits a full write-size frame, checks it and stores the block,
        // then acknowledges it and awaits the radio's own ack.
        const QByteArray request = frames::readRequest(addr);
        send(request);
        if (!await(frames::kWriteSize, int(request.size())))
            return fail(c.kind, Problem::NoAnswer);
        const QByteArray r = receive();
        if (!frames::parseWriteFrame(r))
            return fail(c.kind, Problem::WrongAnswer);
        frames::storeBlock(r, policy_.memory);
        // The line is cleared again so leftover bytes of the block frame are not taken as the
        // reply to the ack.
        line_.clearOutput();
        line_.clearInput();
        send(ack);
        if (!await(1, int(ack.size())))
            return fail(c.kind, Problem::NoAnswer);
        if (!frames::isAck(receive()))
            return fail(c.kind, Problem::WrongAnswer);
    }
    return true;
}

// "ABC" gives 9 + 3 + 56 = 68 characters.
QString operationLine(const QString& text) {
    return QString(9, QLatin1Char('*')) + text + QString(56, QLatin1Char('*'));
}

} // namespace script
