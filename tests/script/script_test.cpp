// The command-script engine against a scripted port: one table of scripts, each with the
// radio's replies, the frames that must go out and what the run leaves behind.

#include "fakeline.h"

#include "image.h"
#include "script.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using script::End;
using script::Kind;
using script::Problem;

// Qt's fromHex skips characters that are not hex digits, so the spaces in the tables below only
// group bytes for reading, and "06 77 88 99" gives four bytes.
QByteArray hex(const char* s) {
    return QByteArray::fromHex(QByteArray(s));
}

// Tool is the alignment tool and Link is the read/write link; each sets up the engine with its own
// buffers, limits and poll count.
enum class User { Tool, Link };

// The two users' buffers, laid out as each program keeps them.
struct Buffers {
    // These are fresh zero-filled buffers for each test run, so whatever a script stores can be
    // checked against zero.
    std::array<std::uint8_t, 30> v{};    // the alignment tool's V1..V30
    std::vector<std::uint8_t> toolImage; // its 3001-byte image buffer
    std::vector<std::uint8_t> transfer;  // the link's 2098-byte transfer buffer
    Buffers() : toolImage(3001, 0), transfer(image::kLinkSize, 0) {}

    // Builds the engine's policy over these buffers, so every variable or memory write the engine
    // makes lands here, where the test can read it back.
    script::Policy policy(User u) {
        script::Policy p;
        if (u == User::Tool) {
            p.variables = v;
            p.memory = toolImage;
            p.polls = script::kToolPolls;
        } else {
            // The link's variables start at transfer index 1, so its variable n is transfer[n] and
            // transfer[0] is never a variable; VA on the link still reads and writes the buffer
            // that RF and WF use.
            p.variables = std::span(transfer).subspan(1);
            p.memory = transfer;
            p.skipEmptyParts = true;
            p.polls = script::kLinkPolls;
        }
        return p;
    }
    // Variable n (1-based) as the user sees it: V n, or transfer index n.
    std::uint8_t& var(User u, int n) {
        return u == User::Tool ? v[size_t(n - 1)] : transfer[size_t(n)];
    }
    std::vector<std::uint8_t>& memory(User u) { return u == User::Tool ? toolImage : transfer; }
};

// The defaults describe a run that neither completed nor failed; kind and problem are compared
// only when failed is set.
struct Expect {
    bool completed;
    End end = End::En;
    bool failed = false;
    Kind kind = Kind::Tx;
    Problem problem = Problem::NoAnswer;
};
const Expect kDone{true};
// A failure expected at command kind k with problem p; completed stays false.
Expect failed(Kind k, Problem p) {
    return Expect{false, End::En, true, k, p};
}
// A run stopped by end condition e without failing, such as a token that is no command or a script
// that is too long.
Expect ended(End e) {
    return Expect{false, e};
}

// One row of the table. The replies are queued on the FakeLine and one is used per frame sent, so
// their order has to match the order of the sent list.
struct Case {
    const char* name;
    User user;
    const char* script;
    std::vector<std::pair<int, int>> varsBefore; // variable n = value
    std::vector<const char*> replies;            // one per frame sent ("" = silence)
    std::vector<const char*> sent;               // every frame that must go out
    Expect expect;
    std::vector<std::pair<int, int>> varsAfter = {};
    std::vector<std::pair<int, int>> memoryAfter = {}; // image index = value
};

// The same command-mode entry frame that the simulator's command-mode session starts with.
const char* const kEnter = "02544553544D4F4445";

const std::vector<Case>& cases() {
    // A static vector built once, because ValuesIn needs a container that outlives the
    // instantiation. Memory indexes in the rows are the block address plus 50: a block answered
    // for 0x03F0 (1008) lands at indexes 1058 to 1065, and an answer for 0x0000 lands at 50.
    static const std::vector<Case> c{
        {"fixed bytes, no VA", User::Tool, "TX5A0102RX06EN", {}, {"06"}, {"5A0102"}, kDone},
        {"VA sent and stored",
         User::Tool,
         "TX01VAVARXVAVAEN",
         {{1, 3}, {2, 9}},
         {"AABB"},
         {"010309"},
         kDone,
         {{1, 3}, {2, 9}, {3, 0xAA}, {4, 0xBB}}},
        {"link VA uses transfer indexes",
         User::Link,
         "TXVAVARXVAEN",
         {{1, 0x11}, {2, 0x22}},
         {"5C"},
         {"1122"},
         kDone,
         {{3, 0x5C}}},
        {"RF of two blocks with acknowledgements",
         User::Tool,
         "RF03F002EN",
         {},
         {"5703F00801020304050607 08", "06", "5703F808 1112131415161718", "06"},
         {"5203F008", "06", "5203F808", "06"},
         kDone,
         {},
         {{1058, 1}, {1065, 8}, {1066, 0x11}, {1073, 0x18}}},
        {"RF steps from low byte F8 to the next high byte",
         User::Link,
         "RF01F802EN",
         {},
         {"5701F808 0000000000000000", "06", "57020008 0000000000000000", "06"},
         {"5201F808", "06", "52020008", "06"},
         kDone},
        {"RF stores at the answer's address",
         User::Link,
         "RF03B801EN",
         {},
         {"57000008 0102030405060708", "06"},
         {"5203B808", "06"},
         kDone,
         {},
         {{50, 1}, {57, 8}, {1002, 0}}},
        {"RF does not store a block at 0x8000 or above",
         User::Link,
         "RF03B801EN",
         {},
         {"57800008 0102030405060708", "06"},
         {"5203B808", "06"},
         kDone,
         {},
         {{50, 0}}},
        {"RF answer that is no W frame",
         User::Tool,
         "RF03F001EN",
         {},
         {"15 00000000000000000000 00"},
         {"5203F008"},
         failed(Kind::Rf, Problem::WrongAnswer)},
        {"RF acknowledgement unanswered",
         User::Link,
         "RF03F001EN",
         {},
         {"5703F008 0000000000000000", ""},
         {"5203F008", "06"},
         failed(Kind::Rf, Problem::NoAnswer)},
        {"WF sends the buffer and wants 06",
         User::Tool,
         "WF03F002EN",
         {},
         {"06", "06"},
         {"5703F008 A0A1A2A3A4A5A6A7", "5703F808 A8A9AAABACADAEAF"},
         kDone},
        {"WF refused",
         User::Link,
         "WF03F002EN",
         {},
         {"15"},
         {"5703F008 A0A1A2A3A4A5A6A7"},
         failed(Kind::Wf, Problem::WrongAnswer)},
        {"extra answer bytes are dropped",
         User::Tool,
         "TX5ARX06VAEN",
         {},
         {"06 77 88 99"},
         {"5A"},
         kDone,
         {{1, 0x77}, {2, 0}}},
        {"wrong byte",
         User::Tool,
         "TX5ARX06TX5BRX06EN",
         {},
         {"15"},
         {"5A"},
         failed(Kind::Tx, Problem::WrongAnswer)},
        {"short answer times out",
         User::Link,
         "TX49RX4963VAEN",
         {},
         {"4963"},
         {"49"},
         failed(Kind::Tx, Problem::NoAnswer)},
        {"missing script slot", User::Tool, "0", {}, {}, {}, ended(End::NotACommand)},
        {"empty script", User::Link, "", {}, {}, {}, ended(End::NotACommand)},
        {"blank script", User::Link, "    ", {}, {}, {}, ended(End::NotACommand)},
        {"token that is no command ends the run",
         User::Link,
         "WF03F00106EN",
         {},
         {"06"},
         {"5703F008 A0A1A2A3A4A5A6A7"},
         ended(End::NotACommand)},
        {"TX and RF inside a transmit part are bytes",
         User::Link,
         "TX45TXRF4601RX06EN",
         {},
         {"06"},
         {"4500004601"},
         kDone},
        {"the end of the text acts as EN", User::Link, "TX45RX06", {}, {"06"}, {"45"}, kDone},
        {"nothing after EN runs", User::Link, "ENTX45RX06", {}, {}, {}, kDone},
        {"not hex counts as 0", User::Tool, "TX5GRX06EN", {}, {"06"}, {"00"}, kDone},
        {"link skips an empty answer", User::Link, "TX45EN", {}, {}, {"45"}, kDone},
        {"link skips an empty transmit part",
         User::Link,
         "TXRX06EN",
         {},
         {},
         {},
         failed(Kind::Tx, Problem::NoAnswer)},
        {"tool needs an expected answer",
         User::Tool,
         "TX45EN",
         {},
         {},
         {},
         failed(Kind::Tx, Problem::BadScript)},
        {"31 bytes are sent",
         User::Link,
         "TX0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FRX06EN",
         {},
         {"06"},
         {"0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"},
         kDone},
        {"32 bytes are a script error, earlier segments ran",
         User::Link,
         "TX45RX06TX0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20RX06EN",
         {},
         {"06"},
         {"45"},
         failed(Kind::Tx, Problem::BadScript)},
        {"32 answer items are a script error",
         User::Tool,
         "TX45RX0606060606060606060606060606060606060606060606060606060606060606EN",
         {},
         {},
         {},
         failed(Kind::Tx, Problem::BadScript)},
        {"VA past V30 sends nothing",
         User::Tool,
         "TX01RXVAVAVAVAVAVAVAVAVAVAVAVAVAVAVATXVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVARX06EN",
         {},
         {"000102030405060708090A0B0C0D0E"},
         {"01"},
         failed(Kind::Tx, Problem::BadScript)},
        {"WF outside the buffer sends nothing",
         User::Link,
         "WF07F802EN",
         {},
         {},
         {},
         failed(Kind::Wf, Problem::WrongAnswer)},
        {"WF of the buffer's last block",
         User::Link,
         "WF07F801EN",
         {},
         {"06"},
         {"5707F808 0000000000000000"},
         kDone},
        {"RF stepping past 0xFFFF sends nothing",
         User::Link,
         "RFFFF802EN",
         {},
         {},
         {},
         failed(Kind::Rf, Problem::WrongAnswer)},
        {"RF without parameters",
         User::Link,
         "TX45RX06RF03F0",
         {},
         {"06"},
         {"45"},
         failed(Kind::Rf, Problem::BadScript)},
        {"script of over 200 tokens does not run",
         User::Link,
         "TX45RX06"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000",
         {},
         {},
         {},
         ended(End::TooLong)},
        {"delivered version read",
         User::Link,
         "TX02544553544D4F4445RX06TX49RX496347VAVAVAVAVARF03B801TX45RX06EN",
         {},
         {"06", "4963470106101 0F1", "5703B808 01061A0B14 1A0C09", "06", "06"},
         {kEnter, "49", "5203B808", "06", "45"},
         kDone,
         {{1, 1}, {2, 6}, {3, 0x10}, {4, 0x10}, {5, 0xF1}},
         {{1002, 1}, {1003, 6}, {1004, 0x1A}, {1009, 9}}},
    };
    return c;
}

// Without this, googletest would print each Case parameter as raw bytes in failure messages; the
// script text identifies the row.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.script;
}

class Scripts : public ::testing::TestWithParam<Case> {};

TEST_P(Scripts, Run) {
    const Case& c = GetParam();
    Buffers b;
    // The WF rows expect A0..A7 in the frame for 0x03F0 and A8..AF in the frame for 0x03F8, which
    // are these 16 seeded bytes.
    for (int i = 0; i < 16; ++i) // a recognisable alignment block for WF
        b.memory(c.user)[size_t(image::kAlignment.first + i)] = std::uint8_t(0xA0 + i);
    for (auto [n, v] : c.varsBefore)
        b.var(c.user, n) = std::uint8_t(v);
    FakeLine line;
    for (const char* r : c.replies)
        line.replies.push_back(hex(r));
    std::vector<script::Failure> reported;
    QStringList log;
    script::Policy p = b.policy(c.user);
    p.log = [&](const QString& s) { log << s; };
    // Only the tool installs a failure handler, so for link rows reported stays empty and the
    // checks at 858 and 863 apply to the tool alone.
    if (c.user == User::Tool)
        p.onFailure = [&](const script::Failure& f) { reported.push_back(f); };
    script::Engine e(line, p);

    // run takes the whole script text; the Latin-1 conversion keeps the table's byte strings one
    // character per byte.
    const script::Outcome o = e.run(QString::fromLatin1(c.script));

    QList<QByteArray> want;
    for (const char* s : c.sent)
        want << hex(s);
    // This compares the exact frame sequence, so a frame that should not have been sent fails here
    // even when the outcome matches.
    EXPECT_EQ(line.sent, want);
    EXPECT_EQ(o.completed(), c.expect.completed);
    EXPECT_EQ(o.failed, c.expect.failed);
    // error() has to agree with the outcome's failed flag after every run.
    EXPECT_EQ(e.error(), c.expect.failed);
    if (c.expect.failed) {
        EXPECT_EQ(o.failure.command, c.expect.kind);
        EXPECT_EQ(o.failure.problem, c.expect.problem);
        if (c.user == User::Tool) {
            ASSERT_EQ(reported.size(), 1u) << "the alignment tool's handler hears of it";
            EXPECT_EQ(reported[0].problem, c.expect.problem);
        }
    } else {
        // end is compared only for runs that did not fail, so kDone also checks that the run
        // reached End::En.
        EXPECT_EQ(o.end, c.expect.end);
        EXPECT_TRUE(reported.empty());
    }
    for (auto [n, v] : c.varsAfter)
        EXPECT_EQ(b.var(c.user, n), v) << "variable " << n;
    for (auto [i, v] : c.memoryAfter)
        EXPECT_EQ(b.memory(c.user)[size_t(i)], v) << "index " << i;
    // Every frame sent and every answer read is one traffic line.
    int tx = 0;
    for (const QString& l : log)
        tx += l.startsWith(QLatin1String("Tx: "));
    EXPECT_EQ(tx, line.sent.size());
    // This runs only when the engine waited at least once; the poll count it passed must be the
    // user's own, 125 for the tool and 50 for the link.
    for (int w = 0; w < line.waits; ++w)
        EXPECT_EQ(line.lastPolls, c.user == User::Tool ? 125 : 50);
}

INSTANTIATE_TEST_SUITE_P(Table, Scripts, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_'. For example, "wrong byte" becomes
                             // wrong_byte.
                             std::string n;
                             for (const char* s = i.param.name; *s; ++s)
                                 n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return n;
                         });

// Each traffic line spells every byte as two hex digits followed by a space, so a three-byte frame
// gives "Tx: 5A 01 02 ".
TEST(ScriptEngine, TrafficLinesSpellEveryByte) {
    FakeLine line;
    line.replies = {hex("06")};
    Buffers b;
    QStringList log;
    script::Policy p = b.policy(User::Tool);
    p.log = [&](const QString& s) { log << s; };
    script::Engine e(line, p);
    ASSERT_TRUE(e.run(u"TX5A0102RX06EN").completed());
    EXPECT_EQ(log, QStringList({"Tx: 5A 01 02 ", "Rx: 06 "}));
    // An operation line is nine stars, the name, and then 56 stars; for "Enter" that is 70
    // characters in all.
    EXPECT_EQ(script::operationLine("Enter"),
              QString("*********Enter") + QString(56, QLatin1Char('*')));
}

// The quiet flag silences failed exchanges only; block commands still report.
TEST(ScriptEngine, QuietFlagSilencesExchangesOnly) {
    Buffers b;
    // Both scripts fail for lack of an answer because the line has no replies queued. With quiet
    // set, the TX/RX failure reaches the handler 0 times, while the RF failure reaches it once.
    for (auto [text, reports] : {std::pair{"TX49RX49EN", 0}, std::pair{"RF03F001EN", 1}}) {
        FakeLine line;
        int heard = 0;
        script::Policy p = b.policy(User::Tool);
        p.quiet = true;
        p.onFailure = [&](const script::Failure&) { ++heard; };
        script::Engine e(line, p);
        const auto o = e.run(QString::fromLatin1(text));
        EXPECT_TRUE(o.failed) << text;
        EXPECT_TRUE(e.error()) << text;
        EXPECT_EQ(heard, reports) << text;
    }
}

// The no-answer flag (the link's port scan) is clear as soon as one answer came, right
// or wrong; each run starts over with a fresh cursor, tokens and flags.
TEST(ScriptEngine, FlagsAndCursorStartOverEveryRun) {
    // One engine serves all four runs here, so anything a run left behind would show up in the
    // next one.
    Buffers b;
    FakeLine line;
    script::Engine e(line, b.policy(User::Link));
    line.replies = {hex("15")};
    // The single reply 15 is one byte where RXVAVA wants two, so the run fails and noAnswer stays
    // set.
    EXPECT_TRUE(e.run(u"TXVARXVAVAEN").failed);
    EXPECT_TRUE(e.noAnswer()) << "one byte of two is no answer";
    // The first run left unread bytes in the input; clearing them keeps that stale byte from
    // answering the next frame.
    line.input.clear();
    line.replies = {hex("15")};
    EXPECT_TRUE(e.run(u"TX45RX06EN").failed);
    EXPECT_FALSE(e.noAnswer()) << "a wrong answer is still an answer";
    // The first run's VA moved the cursor past index 1. Sending 33 here shows that the cursor was
    // reset to index 1 rather than continuing from where it stopped.
    b.transfer[1] = 0x33;
    line.replies = {hex("06")};
    EXPECT_TRUE(e.run(u"TXVARX06EN").completed());
    EXPECT_EQ(line.sent.back(), hex("33")) << "the cursor starts at index 1 again";
    EXPECT_FALSE(e.error());
    const auto before = line.sent.size();
    // An empty script ends without completing and sends nothing; in particular, the previous
    // script is not sent again.
    EXPECT_FALSE(e.run(u"").completed());
    EXPECT_EQ(line.sent.size(), before) << "an empty script does not rerun the last one";
}

// Delivered scripts must keep the strict grammar; the interpreter itself is lenient.
TEST(ScriptCheck, StrictGrammar) {
    // A row is ok when check returns an empty result. The tool flag makes a TX without a following
    // RX an error, which is why TX45EN passes for the link but not for the tool.
    const struct {
        const char* script;
        bool tool;
        bool ok;
    } rows[] = {
        {"TX5A0102RX06EN", true, true},
        {"TX01VAVARXVAVAEN", true, true},
        {"RF03F002EN", true, true},
        {"EN", true, true},
        {"TX45EN", false, true},
        {"TX45EN", true, false},
        {"", true, false},
        {"TX5A0102RX06", true, false},
        {"TX5A01G2RX06EN", true, false},
        {"TX5A0102RX06ENEN", true, false},
        {"TX5A0102RX06E", true, false},
        {"RF03F0EN", true, false},
        {"XX06EN", true, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(script::check(QString::fromLatin1(r.script), r.tool).isEmpty(), r.ok)
            << r.script << (r.tool ? " (tool)" : " (link)");
}

} // namespace
