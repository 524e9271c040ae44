// The command-mode core on scripted lines: which ports a call uses, how often it runs,
// what it refuses and what it leaves in the transfer bytes. The end-to-end tests of
// OCOM_6347 (ocom_test.cpp) prove the file contract over the same core.

#include "../script/fakeline.h"
#include "commandcore.h"
#include "image.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Sixteen ports: each absent, present but not opening, or a scripted radio.
class FakePorts : public ocom::Ports {
  public:
    struct Port {
        bool opens = true;
        QByteArray reply; // the answer to every frame; empty: silence
        FakeLine line;
        int opened = 0;
    };
    std::map<int, Port> ports;
    QList<int> probed;
    int pauses = 0;

    script::Line* open(int com) override {
        auto it = ports.find(com);
        if (it == ports.end() || !it->second.opens)
            return nullptr;
        ++it->second.opened;
        // Every frame gets the port's answer.
        it->second.line.replies.assign(64, it->second.reply);
        return &it->second.line;
    }
    void close() override {}
    bool usable(int com) override {
        probed << com;
        const auto it = ports.find(com);
        return it != ports.end() && it->second.opens;
    }
    void pause(int) override { ++pauses; }

    int framesTo(int com) { return ports.count(com) ? int(ports[com].line.sent.size()) : 0; }
};

// Reads one byte into variable byte 1 (transfer index 1): "TX 02 AA", answer 06 and VA.
const char* kRead = "TX02AARX06VAEN";
// The same exchange, then one block written to radio address 0.
const char* kWrite = "TX02AARX06VAWF000001EN";
const QByteArray kRadio("\x06\x42", 2);
const QByteArray kWrong("\x15\x00", 2);

TEST(CommandCore, PortsAndRunsFollowTheRules) {
    struct Case {
        const char* name;
        const char* script;
        int chosen;
        std::map<int, std::pair<bool, QByteArray>> ports; // com -> opens, answer
        bool ok;
        int used;
        std::map<int, int> frames; // frames each port got
        int pauses;                // between runs on one port
    };
    const QByteArray none;
    const Case cases[] = {
        {"the radio on the chosen port",
         kRead,
         3,
         {{3, {true, kRadio}}, {5, {true, kRadio}}},
         true,
         3,
         {{3, 1}, {5, 0}},
         0},
        {"silent chosen port: four runs there, then the next port that opens",
         kRead,
         3,
         {{2, {false, none}}, {3, {true, none}}, {4, {true, kRadio}}, {6, {true, kRadio}}},
         true,
         4,
         {{3, 4}, {4, 1}, {6, 0}},
         3},
        {"a chosen port that does not open gives way to the next",
         kRead,
         3,
         {{3, {false, none}}, {7, {true, kRadio}}},
         true,
         7,
         {{7, 1}},
         0},
        {"a port outside COM1..16 takes the first usable one",
         kRead,
         0,
         {{9, {true, kRadio}}},
         true,
         9,
         {{9, 1}},
         0},
        {"a wrong answer is a radio: no other port is tried",
         kRead,
         3,
         {{3, {true, kWrong}}, {4, {true, kRadio}}},
         false,
         0,
         {{3, 4}, {4, 0}},
         3},
        {"a script that writes stays on the silent chosen port",
         kWrite,
         3,
         {{3, {true, none}}, {4, {true, kRadio}}},
         false,
         0,
         {{3, 4}, {4, 0}},
         3},
        {"a script that writes never moves on from a port that does not open",
         kWrite,
         3,
         {{3, {false, none}}, {4, {true, kRadio}}},
         false,
         0,
         {{4, 0}},
         0},
        {"a script that writes, on the chosen port",
         kWrite,
         3,
         {{3, {true, kRadio}}},
         true,
         3,
         {{3, 2}},
         0},
        {"nothing answers anywhere",
         kRead,
         1,
         {{1, {true, none}}, {2, {true, none}}},
         false,
         0,
         {{1, 4}, {2, 1}},
         3},
        {"half a byte at the end is not run",
         "TX02AARX06VAEN0",
         3,
         {{3, {true, kRadio}}},
         false,
         0,
         {{3, 0}},
         0},
        {"a token that is no command ends the call after one run",
         "ZZTX02AA",
         3,
         {{3, {true, kRadio}}, {4, {true, kRadio}}},
         false,
         0,
         {{3, 0}, {4, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts ports;
        for (const auto& [com, p] : c.ports) {
            ports.ports[com].opens = p.first;
            ports.ports[com].reply = p.second;
        }
        ocom::Call call;
        call.com = c.chosen;
        call.script = QString::fromLatin1(c.script);
        call.transfer = QByteArray(image::kLinkSize, '\0');
        QList<int> shown;
        call.onPort = [&](int com) { shown << com; };
        const ocom::CallOutcome out = ocom::runCall(call, ports);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.usedCom, c.used);
        for (const auto& [com, n] : c.frames)
            EXPECT_EQ(ports.framesTo(com), n) << "COM" << com;
        EXPECT_EQ(ports.pauses, c.pauses);
        EXPECT_EQ(out.transfer.size(), image::kLinkSize);
        if (c.ok) {
            EXPECT_EQ(quint8(out.transfer[1]), 0x42) << "the byte the radio gave";
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.last(), c.used) << "the port is told before its run";
        }
    }
}

// The write script sends the memory block as it stands in the transfer bytes, and a
// script too long for the interpreter sends nothing.
TEST(CommandCore, WritesTheTransferBytesAndRefusesTooLongScripts) {
    FakePorts ports;
    ports.ports[3].reply = kRadio;
    ocom::Call call;
    call.com = 3;
    call.script = QString::fromLatin1(kWrite);
    call.transfer = QByteArray(image::kLinkSize, '\0');
    for (int i = 0; i < 8; ++i)
        call.transfer[image::indexOf(0) + i] = char(0xA0 + i);
    QStringList lines;
    call.log = [&](const QString& l) { lines << l; };
    const ocom::CallOutcome out = ocom::runCall(call, ports);
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(ports.ports[3].line.sent.size(), 2);
    EXPECT_TRUE(
        ports.ports[3].line.sent[1].contains(QByteArray("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7")))
        << ports.ports[3].line.sent[1].toHex(' ').toStdString();
    EXPECT_TRUE(lines.first().startsWith("Tx: 02 AA")) << "the traffic is told";

    call.script = QString::fromLatin1("TX") + QString(2 * script::kMaxTokens, QLatin1Char('0'));
    FakePorts other;
    other.ports[3].reply = kRadio;
    const ocom::CallOutcome refused = ocom::runCall(call, other);
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(other.ports[3].opened, 0);
}

} // namespace
