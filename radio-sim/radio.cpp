/*
 * Implements the simulated radio's byte-level protocol engine, along with fault parsing and a
 * default memory image. Each byte given to onByte either extends the pending frame or starts one
 * through startFrame. frameLength says when that frame is whole, and complete then passes it to
 * handle, which sends entry frames to handleEntry and all other frames, by state, to
 * handleProgramming or handleCommand. Every reply goes through answer, which applies the injected
 * fault, counts answered block frames and queues the bytes for takeOutput. onTime and nextDeadline
 * drive the silence timeouts between bytes.
 */
#include "radio.h"

#include "image.h"

#include <QStringList>

namespace radiosim {
namespace {

constexpr double kGapMs = 20.0;    // an unfinished frame is dropped after this silence
// Within this time a following 'P' or 'T' turns the 02 into an entry sequence; otherwise the 02 is
// answered with the identification, stamped at the 02's own arrival.
constexpr double kLoneStxMs = 5.0; // programming mode: a 02 with nothing after it is alone

constexpr std::uint8_t STX = 0x02, ACK = 0x06, NAK = 0x15;
constexpr std::uint8_t OP_R = 0x52, OP_W = 0x57, OP_E = 0x45, OP_I = 0x49, OP_T = 0x54, OP_A = 0x41,
                       OP_V = 0x56, OP_Q = 0x51;
// With kBlock 8, the last full block command mode can read starts at 0x3F8, since 0x3F8 + 8 =
// 0x400.
constexpr int kCommandLimit = 0x400; // command mode reaches radio addresses below 0x400
constexpr int kBlock = 8;

const QByteArray kTestEntry = QByteArray("\x02TESTMODE", 9);
const QByteArray kProgEntry = QByteArray("\x02PROGRAM", 8);
const QByteArray kQuarven = QByteArray("QUARVEN", 7);

int addr(int index) {
    return image::addressOf(index);
}

// Radio address of the alignment byte of an item code, or -1.
int alignmentAddress(int code) {
    const int base = addr(image::kAlignment.first); // 0x3F0
    // An A frame is accepted only with one of these nine codes; handleCommand answers NAK for any
    // other, so the later Q frame never looks up -1.
    switch (code) {
    case 0x37:
        return base + 0x0; // item 7
    case 0x38:
        return base + 0x1; // item 8
    case 0x39:
        return base + 0x2; // item 9
    case 0x53:
        return base + 0x3; // item 1
    case 0x52:
        return base + 0xA; // item 2
    case 0x50:
        return base + 0xB; // item 3
    case 0x73:
        return base + 0xC; // item 4
    case 0x72:
        return base + 0xD; // item 5
    case 0x70:
        return base + 0xE; // item 6
    default:
        return -1;
    }
}

// Packs the two lowest decimal digits into one byte: 63 gives (6 << 4) | 3 = 0x63, and any
// hundreds are lost through % 10.
std::uint8_t bcd(int v) {
    return std::uint8_t(((v / 10) % 10) << 4 | (v % 10));
}

} // namespace

bool parseFault(const QString& text, Fault* fault) {
    // "corrupt:3" splits into two parts and gives Corrupt with afterBlocks 3; a text with a second
    // colon has three parts and is refused.
    const QStringList parts = text.trimmed().toLower().split(':');
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    static const std::pair<const char*, FaultKind> names[] = {
        {"none", FaultKind::None},     {"silent", FaultKind::Silent},   {"wrong", FaultKind::Wrong},
        {"short", FaultKind::Short},   {"long", FaultKind::Long},       {"noise", FaultKind::Noise},
        {"hangup", FaultKind::Hangup}, {"corrupt", FaultKind::Corrupt},
    };
    Fault f;
    bool found = false;
    // Every name is compared; an empty or unknown first part leaves found false.
    for (const auto& [name, kind] : names)
        if (parts[0] == QLatin1String(name)) {
            f.kind = kind;
            found = true;
        }
    if (!found)
        return false;
    // Without ":N", afterBlocks stays 0, so the fault acts from the first answer; *fault is only
    // written once the whole text is accepted, so on failure the caller's value is left as it was.
    if (parts.size() == 2) {
        bool ok = false;
        f.afterBlocks = parts[1].toInt(&ok);
        if (!ok || f.afterBlocks < 0)
            return false;
    }
    *fault = f;
    return true;
}

QString faultName(FaultKind kind) {
    switch (kind) {
    case FaultKind::None:
        return QStringLiteral("none");
    case FaultKind::Silent:
        return QStringLiteral("silent");
    case FaultKind::Wrong:
        return QStringLiteral("wrong");
    case FaultKind::Short:
        return QStringLiteral("short");
    case FaultKind::Long:
        return QStringLiteral("long");
    case FaultKind::Noise:
        return QStringLiteral("noise");
    case FaultKind::Hangup:
        return QStringLiteral("hangup");
    case FaultKind::Corrupt:
        return QStringLiteral("corrupt");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

Radio::Radio(int model) : model_(model) {
    // Memory starts as all 0xFF, the same value defaultMemory leaves in every byte it does not
    // set.
    memory.fill(0xFF);
}

bool Radio::transmitting() const {
    // Only the Adjust state can transmit; in Idle and Test this is always false.
    if (state_ != State::Adjust)
        return false;
    // Power items and the deviation transmit; squelch and battery level receive.
    return adjustCode_ != 0x37 && adjustCode_ != 0x39;
}

QByteArray Radio::programEntry() const {
    return model_ == 7527 ? kQuarven : kProgEntry;
}

QByteArray Radio::identification() const {
    // For model 6347 the bytes are 49, bcd(63) = 0x63, bcd(47) = 0x47, the two MCU version bytes,
    // the channel and test-channel counts, and finally the range code byte read straight from
    // memory.
    QByteArray id(8, '\0');
    id[0] = char(OP_I);
    id[1] = char(bcd(model_ / 100));
    id[2] = char(bcd(model_ % 100));
    id[3] = char(memory[addr(image::kMcuVersionMajor)]);
    id[4] = char(memory[addr(image::kMcuVersionMinor)]);
    id[5] = char(image::kChannelCount);
    id[6] = char(image::kTestChannelCount);
    id[7] = char(memory[image::kRangeCodeAddress]);
    return id;
}

void Radio::onTime(double nowMs) {
    // A waiting lone 02 is settled first, and the method returns right after; its log entry
    // carries the taken time of the 02, and its identification answer is stamped at the 02's
    // arrival.
    if (loneStx_ && nowMs - loneStxAt_ >= kLoneStxMs) {
        loneStx_ = false;
        pending_.clear();
        log_.push_back({false, QByteArray(1, char(STX)), pendingFirst_, pendingFirst_});
        answer(identification(), loneStxAt_);
        return;
    }
    // The gap must be strictly longer than 20 ms.
    if (!pending_.isEmpty() && nowMs - lastArrival_ > kGapMs)
        pending_.clear();
    if (discarding_ && nowMs - discardSince_ > kGapMs)
        discarding_ = false;
}

double Radio::nextDeadline() const {
    if (loneStx_)
        return loneStxAt_ + kLoneStxMs;
    // The 0.01 ms margin puts the deadline just past the strict > test in onTime, so a call at
    // that time does drop the frame.
    if (!pending_.isEmpty())
        return lastArrival_ + kGapMs + 0.01;
    if (discarding_)
        return discardSince_ + kGapMs + 0.01;
    return -1;
}

void Radio::onByte(std::uint8_t b, double arrivedMs, double takenMs) {
    // Once a Hangup fault has fired, every byte is ignored.
    if (hangup_)
        return;
    // The byte after a lone 02 decides what it was: 'P' or 'T' continues an entry frame, which
    // frameLength then measures; any other byte first gets the 02 answered with the identification
    // and is then handled below as a fresh byte.
    if (loneStx_) {
        loneStx_ = false;
        if (b == 'P' || b == 'T') {
            pending_.append(char(b));
            lastArrival_ = arrivedMs;
            return;
        }
        pending_.clear();
        log_.push_back({false, QByteArray(1, char(STX)), pendingFirst_, pendingFirst_});
        answer(identification(), loneStxAt_);
    }
    // While discarding, each byte that comes within 20 ms of the previous one moves the window on,
    // so a steady stream is dropped whole; the first byte after a longer gap is processed
    // normally.
    if (discarding_) {
        if (arrivedMs - discardSince_ <= kGapMs) {
            discardSince_ = arrivedMs;
            return;
        }
        discarding_ = false;
    }
    // A gap of more than 20 ms inside a frame abandons it, and this byte starts a new frame.
    if (!pending_.isEmpty() && arrivedMs - lastArrival_ > kGapMs)
        pending_.clear();
    if (pending_.isEmpty()) {
        startFrame(b, arrivedMs, takenMs);
        return;
    }
    pending_.append(char(b));
    lastArrival_ = arrivedMs;
    const int len = frameLength();
    if (len < 0) { // 02 followed by something that is no entry: ignored to the gap
        pending_.clear();
        discarding_ = true;
        discardSince_ = arrivedMs;
        return;
    }
    // The frame is logged from the taken time of its first byte to that of this byte, before
    // complete clears pending_.
    if (len > 0 && pending_.size() >= len) {
        log_.push_back({false, pending_, pendingFirst_, takenMs});
        complete(arrivedMs);
    }
}

void Radio::startFrame(std::uint8_t b, double at, double taken) {
    pendingFirst_ = taken;
    lastArrival_ = at;
    // 'Q' is 0x51, the same value as OP_Q, so for model 7527 it opens the QUARVEN entry only in
    // the Normal and Programming states.
    const bool command = state_ == State::Idle || state_ == State::Test || state_ == State::Adjust;
    bool starts = false;
    if (b == STX || (b == 'Q' && model_ == 7527 && !command)) {
        starts = true;
    } else if (command) {
        starts = b == OP_I || b == OP_T || b == OP_A || b == OP_V || b == OP_Q || b == OP_E ||
                 b == OP_R || b == OP_W || b == ACK;
    } else if (state_ == State::Programming) {
        starts = b == ACK || b == OP_R || b == OP_W || b == OP_E || b == 0x64 || b == 0x00;
    }
    // In Normal an unknown byte is dropped without a word; in the other states it is logged and
    // answered with NAK, and the following bytes are discarded until a 20 ms gap.
    if (!starts) {
        if (state_ == State::Normal)
            return; // dropped without an answer
        log_.push_back({false, QByteArray(1, char(b)), taken, taken});
        nak(at);
        discarding_ = true;
        discardSince_ = at;
        return;
    }
    pending_ = QByteArray(1, char(b));
    // In programming mode a 02 on its own asks for the identification, but it may also open an
    // entry; loneStx_ puts off the decision until the next byte comes or kLoneStxMs has passed.
    if (b == STX && state_ == State::Programming) {
        loneStx_ = true;
        loneStxAt_ = at;
        return;
    }
    // One-byte frames such as 06 or 49 complete at once.
    const int len = frameLength();
    if (len > 0 && pending_.size() >= len) {
        log_.push_back({false, pending_, taken, taken});
        complete(at);
    }
}

int Radio::frameLength() const {
    const auto b0 = std::uint8_t(pending_[0]);
    // 0 means the length is not known yet, because only the 02 has been seen; -1 refuses a 02
    // whose second byte is neither 'T' nor, for models other than 7527, 'P'.
    if (b0 == STX) {
        if (pending_.size() < 2)
            return 0;
        const auto b1 = std::uint8_t(pending_[1]);
        if (b1 == 'T')
            return int(kTestEntry.size());
        if (b1 == 'P' && model_ != 7527)
            return int(kProgEntry.size());
        return -1;
    }
    if (b0 == 'Q' && model_ == 7527 && state_ != State::Idle && state_ != State::Test &&
        state_ != State::Adjust)
        return int(kQuarven.size());
    switch (b0) {
    case ACK:
        return 1;
    // R is opcode, high address, low address and count; W adds the 8 data bytes, so 4 + 8 = 12.
    case OP_R:
        return 4;
    case OP_W:
        return 12;
    case OP_E:
        return 1;
    case OP_I:
        return 1;
    case OP_T:
        return 4;
    case OP_A:
        return 4;
    case OP_V:
        return 3;
    case OP_Q:
        return 2;
    case 0x64:
        return 2;
    case 0x00:
        return 2;
    default:
        return 1;
    }
}

void Radio::complete(double at) {
    // pending_ is copied and cleared before handle, so every answer and state change starts with
    // an empty collector.
    const QByteArray f = pending_;
    pending_.clear();
    handle(f, at);
}

void Radio::handle(const QByteArray& f, double at) {
    const auto b0 = std::uint8_t(f[0]);
    // The 7527 test needs the full 7-byte size, so the 2-byte OP_Q frame of the command states,
    // which also begins with 'Q', still goes to handleCommand.
    if (b0 == STX || (model_ == 7527 && b0 == 'Q' && f.size() == kQuarven.size())) {
        handleEntry(f, at);
        return;
    }
    // Normal answers nothing but entries; Idle, Test and Adjust all share the command handler.
    switch (state_) {
    case State::Normal:
        return;
    case State::Programming:
        handleProgramming(f, at);
        return;
    default:
        handleCommand(f, at);
        return;
    }
}

void Radio::leaveAdjust() {
    adjustCode_ = 0;
    adjustRaw_ = 0;
}

void Radio::handleEntry(const QByteArray& f, double at) {
    // Either entry works from any state, clears the test channel and any open alignment item, and
    // is acknowledged with 06.
    if (f == kTestEntry) {
        leaveAdjust();
        channel_ = 0;
        state_ = State::Idle;
        answer(QByteArray(1, char(ACK)), at);
    } else if (f == programEntry()) {
        leaveAdjust();
        channel_ = 0;
        state_ = State::Programming;
        answer(QByteArray(1, char(ACK)), at);
    }
    // any other 02 frame: ignored
}

bool Radio::readBlock(int hi, int lo, int count, int limit, QByteArray* out) const {
    // Example: hi 0x07 and lo 0xF8 give 2040, and 2040 + 8 = 2048 fits kMemorySize, while 0x07F9
    // would run past the end and is refused. The count must be exactly 8. The answer repeats the
    // request header with W as its opcode, followed by the 8 bytes.
    const int a = hi * 256 + lo;
    if (count != kBlock || a + kBlock > limit)
        return false;
    QByteArray r(4, '\0');
    r[0] = char(OP_W);
    r[1] = char(hi);
    r[2] = char(lo);
    r[3] = char(kBlock);
    for (int i = 0; i < kBlock; ++i)
        r.append(char(memory[a + i]));
    *out = r;
    return true;
}

void Radio::handleProgramming(const QByteArray& f, double at) {
    const auto b = [&](int i) { return int(std::uint8_t(f[i])); };
    switch (b(0)) {
    case ACK:
        answer(QByteArray(1, char(ACK)), at);
        return;
    case OP_R: {
        QByteArray r;
        if (!readBlock(b(1), b(2), b(3), kMemorySize, &r))
            return nak(at);
        answer(r, at, true);
        return;
    }
    case OP_W: {
        const int a = b(1) * 256 + b(2);
        // Any 8-byte block that lies wholly inside memory can be written, including blocks with
        // unaligned starts.
        if (b(3) != kBlock || a + kBlock > kMemorySize)
            return nak(at);
        for (int i = 0; i < kBlock; ++i)
            memory[a + i] = std::uint8_t(b(4 + i));
        // Corrupt fires on exactly one write, the one that arrives while writes_ equals
        // afterBlocks; the inverted first byte is stored, yet the ACK still goes out, so only a
        // read-back shows the damage.
        if (fault.kind == FaultKind::Corrupt && writes_ == fault.afterBlocks)
            memory[a] = std::uint8_t(~memory[a]);
        ++writes_;
        answer(QByteArray(1, char(ACK)), at, true);
        return;
    }
    // The frames that end a session get no answer; a 64 or a 00 followed by any other byte is
    // silently ignored and leaves the state unchanged.
    case OP_E:
        state_ = State::Normal;
        return; // end of a 06/45 session
    case 0x64:
        if (b(1) == 0x6F)
            state_ = State::Normal;
        return; // "do"
    case 0x00:
        if (b(1) == 0x00)
            state_ = State::Normal;
        return;
    default:
        nak(at);
        return;
    }
}

void Radio::handleCommand(const QByteArray& f, double at) {
    const auto b = [&](int i) { return int(std::uint8_t(f[i])); };
    const auto ack = [&] { answer(QByteArray(1, char(ACK)), at); };
    switch (b(0)) {
    case ACK:
        ack();
        return;
    case OP_I:
        answer(identification(), at);
        return;
    case OP_T:
        // A test channel must be 1..16 and cannot be chosen while an alignment item is open.
        if (state_ == State::Adjust || b(1) < 1 || b(1) > 16)
            return nak(at);
        channel_ = b(1);
        state_ = State::Test;
        return ack();
    case OP_A:
        // Entering Adjust records the item code and its starting raw value; memory is not changed
        // until Q.
        if (state_ == State::Adjust || b(1) < 1 || b(1) > 16 || alignmentAddress(b(2)) < 0)
            return nak(at);
        channel_ = b(1);
        adjustCode_ = b(2);
        adjustRaw_ = b(3);
        state_ = State::Adjust;
        return ack();
    case OP_V:
        // V only changes the raw value of the open item, and it must name that item's code.
        if (state_ != State::Adjust || b(1) != adjustCode_)
            return nak(at);
        adjustRaw_ = b(2);
        return ack();
    case OP_Q:
        // Q stores the raw value at the item's alignment address (code 0x53, for example, goes to
        // base + 3), then returns to Test on the channel given.
        if (state_ != State::Adjust || b(1) < 1 || b(1) > 16)
            return nak(at);
        memory[alignmentAddress(adjustCode_)] = std::uint8_t(adjustRaw_);
        leaveAdjust();
        channel_ = b(1);
        state_ = State::Test;
        return ack();
    case OP_E:
        // The 06 is queued before the state drops to Normal.
        ack();
        leaveAdjust();
        channel_ = 0;
        state_ = State::Normal;
        return;
    case OP_R: {
        QByteArray r;
        // Command mode reads only below 0x400, so 0x3F8 is the last full block it can read.
        if (!readBlock(b(1), b(2), b(3), kCommandLimit, &r))
            return nak(at);
        answer(r, at, true);
        return;
    }
    case OP_W: {
        const int a = b(1) * 256 + b(2);
        const int first = addr(image::kAlignment.first);
        // With base 0x3F0 and the 0x400 limit, only starts from 0x3F0 to 0x3F8 pass; these writes
        // do not count toward writes_, so they cannot set off the Corrupt fault.
        if (b(3) != kBlock || a < first || a + kBlock > kCommandLimit)
            return nak(at);
        for (int i = 0; i < kBlock; ++i)
            memory[a + i] = std::uint8_t(b(4 + i));
        answer(QByteArray(1, char(ACK)), at, true);
        return;
    }
    default:
        nak(at);
        return;
    }
}

void Radio::answer(QByteArray bytes, double at, bool blockFrame) {
    // A fault holds from the answer that follows afterBlocks answered block frames; short:2, for
    // example, leaves the first two block answers whole and shortens the third.
    if (fault.kind != FaultKind::None && blocks_ >= fault.afterBlocks) {
        switch (fault.kind) {
        case FaultKind::None:
        case FaultKind::Corrupt: // spoils the memory, not the answers
            break;
        case FaultKind::Silent:
            bytes.clear();
            break;
        case FaultKind::Wrong:
            bytes.prepend(char(NAK));
            break;
        case FaultKind::Short:
            // Single-byte answers such as 06 stay as they are; a 12-byte block answer becomes 11
            // bytes.
            if (bytes.size() > 1)
                bytes.chop(1);
            break;
        case FaultKind::Long:
            if (bytes.size() > 1)
                bytes.append('\0');
            break;
        case FaultKind::Noise:
            bytes.prepend("\xAA\x55\xAA", 3);
            break;
        case FaultKind::Hangup:
            hangup_ = true;
            bytes.clear();
            break;
        }
    }
    // The count is taken after the fault is applied, so a silenced or hung-up answer does not
    // advance blocks_.
    if (blockFrame && !bytes.isEmpty())
        ++blocks_;
    if (bytes.isEmpty())
        return;
    // Answers pile up in out_ until takeOutput, and each is logged at the time of the frame that
    // caused it.
    out_.append(bytes);
    log_.push_back({true, bytes, at, at});
}

QByteArray Radio::takeOutput() {
    QByteArray o;
    // The swap hands over the queue and leaves out_ empty in a single step.
    o.swap(out_);
    return o;
}

Memory defaultMemory() {
    Memory m;
    m.fill(0xFF);
    // put writes the listed bytes to consecutive radio addresses, starting at the address of the
    // image index.
    auto put = [&](int index, std::initializer_list<int> bytes) {
        int a = image::addressOf(index);
        for (int v : bytes)
            m[a++] = std::uint8_t(v);
    };
    // A channel block at image index `at`: frequencies in 10 Hz units, codes as hex text.
    auto channel = [&](int at, long rx, long tx, image::Code dec, image::Code enc, int opt) {
        std::uint8_t* blk = &m[image::addressOf(at)];
        image::encodeFreq(blk + image::field::RxFreq, rx);
        // A channel with no transmit frequency gets 0xFF in all four frequency bytes and in both
        // transmit code bytes; its receive code is still stored.
        if (tx == image::kFreqNone) {
            for (int i = 0; i < 4; ++i)
                blk[image::field::TxFreq + i] = 0xFF;
            blk[image::field::TxCode] = blk[image::field::TxCode + 1] = 0xFF;
        } else {
            image::encodeFreq(blk + image::field::TxFreq, tx);
            image::storeCode(blk + image::field::TxCode, enc);
        }
        image::storeCode(blk + image::field::RxCode, dec);
        // The upper seven bits stay set, and only bit 0 carries opt.
        blk[image::field::ChannelOption] = std::uint8_t(0xFE | (opt & 1));
        blk[image::field::RxStep] = image::stepFlag(rx);
        blk[image::field::TxStep] = image::stepFlag(tx);
    };
    const image::Code none{0x00, 0x00}, ct885{0x08, 0x85}, ct1000{0x10, 0x00}, ct1318{0x13, 0x18},
        dcs072{0x80, 0x72};
    // Frequencies are in 10 Hz units, so 14652000 is 146.52 MHz; channel 5 has no transmit
    // frequency and only receives.
    channel(image::channelBlock(1), 14652000, 14652000, none, none, 0);
    channel(image::channelBlock(2), 14550000, 14550000, ct885, ct885, 1);
    channel(image::channelBlock(3), 15562500, 15622500, ct1000, ct1318, 0);
    channel(image::channelBlock(4), 16200000, 16200000, dcs072, dcs072, 1);
    channel(image::channelBlock(5), 16255000, image::kFreqNone, none, none, 0);
    // Test channels 1..16: 136.05 MHz + 2.5 MHz steps, receive = transmit.
    for (int t = 1; t <= image::kTestChannelCount; ++t) {
        // For t = 16 this gives 13605000 + 250000 * 15 = 17355000, which is 173.55 MHz.
        const long f = 13605000 + 250000L * (t - 1);
        std::uint8_t* blk = &m[image::addressOf(image::testChannelBlock(t))];
        image::encodeFreq(blk + image::field::RxFreq, f);
        image::encodeFreq(blk + image::field::TxFreq, f);
        blk[image::field::RxStep] = image::stepFlag(f);
        blk[image::field::TxStep] = image::stepFlag(f);
    }
    put(image::kMcuVersion.first, {0x01, 0x00, 0x1A, 0x0B, 0x14});  // firmware 1.0, 2026-11-20
    put(image::kOptionFlags.first, {0x1F, 0x05, 0x01, 0x02, 0x00}); // option defaults
    put(image::kModelParams.first, {0x63, 0x47, 0xF1, 0x10, 0x01, 0x36, 0x01, 0x74});
    put(image::kAlignment.first, {0x10, 0x13, 0x15, 0xC8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC3,
                                  0xBE, 0x64, 0x5F, 0x5A, 0xFF});
    return m;
}

} // namespace radiosim
