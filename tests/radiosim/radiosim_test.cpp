// The simulated radio: its answers in the normal state, programming mode and command
// mode, the framing, the faults, the pacing on a real pseudo-terminal and the program.

#include "datafolder.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "process.h"
#include "simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using radiosim::Fault;
using radiosim::FaultKind;
using radiosim::Radio;
using radiosim::State;

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Feeds frames to the engine the way a line delivers them: bytes back to back, 1 ms each,
// frames `gapMs` apart.
struct Feeder {
    Radio& r;
    double t = 0;
    QByteArray send(const QByteArray& frame, double gapMs = 30) {
        t += gapMs;
        for (char c : frame) {
            t += 1;
            r.onByte(std::uint8_t(c), t, t);
        }
        r.onTime(t);
        return r.takeOutput();
    }
};

TEST(RadioEngine, NormalStateAnswersOnlyTheEntrySequences) {
    Radio r;
    Feeder f{r};
    EXPECT_TRUE(f.send(hex("52000008")).isEmpty());
    EXPECT_TRUE(f.send(hex("06")).isEmpty());
    EXPECT_TRUE(f.send(hex("02414243")).isEmpty()) << "02 that begins no entry";
    EXPECT_EQ(r.state(), State::Normal);
    EXPECT_EQ(f.send(QByteArray("\x02PROGRAM", 8)), hex("06"));
    EXPECT_EQ(r.state(), State::Programming);
}

TEST(RadioEngine, ProgrammingSession) {
    Radio r;
    r.memory = radiosim::defaultMemory();
    Feeder f{r};
    ASSERT_EQ(f.send(QByteArray("\x02PROGRAM", 8)), hex("06"));
    // A lone 02 gives the identification once nothing follows it for a while.
    EXPECT_EQ(f.send(hex("02")), QByteArray());
    r.onTime(f.t + 6);
    EXPECT_EQ(r.takeOutput(), hex("4963470100"
                                  "1010F1"));
    EXPECT_EQ(f.send(hex("06")), hex("06"));
    // Block 119 holds the version bytes and the programming date.
    EXPECT_EQ(f.send(hex("5203B808")), hex("5703B808"
                                           "01001A0B14FFFFFF"));
    EXPECT_EQ(f.send(hex("5703B808"
                         "0102030405060708")),
              hex("06"));
    EXPECT_EQ(r.memory[0x3B8], 0x01);
    EXPECT_EQ(r.memory[0x3BF], 0x08);
    // The whole 2048 bytes are reachable; beyond them the request is refused.
    EXPECT_EQ(f.send(hex("5207F808")).size(), 12);
    EXPECT_EQ(f.send(hex("52080008")), hex("15"));
    EXPECT_EQ(r.blocksAnswered(), 3);
    // A new entry sequence right after 02 starts again without leaving the mode.
    EXPECT_EQ(f.send(QByteArray("\x02PROGRAM", 8)), hex("06"));
    f.send(hex("45"));
    EXPECT_EQ(r.state(), State::Normal);
}

TEST(RadioEngine, ProgrammingEndSequences) {
    for (const QByteArray& end : {hex("45"), hex("646F"), hex("0000")}) {
        Radio r;
        Feeder f{r};
        f.send(QByteArray("\x02PROGRAM", 8));
        EXPECT_TRUE(f.send(end).isEmpty());
        EXPECT_EQ(r.state(), State::Normal) << end.toHex().toStdString();
    }
    Radio q(7527);
    Feeder f{q};
    EXPECT_TRUE(f.send(QByteArray("\x02PROGRAM", 8)).isEmpty());
    EXPECT_EQ(f.send("QUARVEN"), hex("06"));
}

// The command set of docs/command-mode.md, one exchange per row, in session order.
struct Exchange {
    const char* send;
    const char* answer;
    State state;
};

TEST(RadioEngine, CommandModeSession) {
    Radio r;
    r.memory = radiosim::defaultMemory();
    Feeder f{r};
    const Exchange session[] = {
        {"02544553544D4F4445", "06", State::Idle},
        {"49",
         "4963470100"
         "1010F1",
         State::Idle},
        {"5203F008",
         "5703F008"
         "101315C8FFFFFFFF",
         State::Idle},
        {"06", "06", State::Idle},
        {"5400FFFF", "15", State::Idle}, // channel 0
        {"5401FFFF", "06", State::Test},
        {"56520A", "15", State::Test}, // no adjustment running
        {"5101", "15", State::Test},
        {"410152C8", "06", State::Adjust},
        {"5402FFFF", "15", State::Adjust}, // stop the adjustment first
        {"565300", "15", State::Adjust},   // not the running item
        {"5652C9", "06", State::Adjust},
        {"5101", "06", State::Test}, // stores C9 at 0x3FA
        {"5703F008"
         "0102030405060708",
         "06", State::Test},
        {"57037008"
         "0000000000000000",
         "15", State::Test},             // only the alignment block
        {"5203FC08", "15", State::Test}, // beyond 0x3FF
        {"5A", "15", State::Test},
        {"45", "06", State::Normal},
    };
    for (const auto& x : session) {
        EXPECT_EQ(f.send(QByteArray::fromHex(x.send)), QByteArray::fromHex(x.answer)) << x.send;
        EXPECT_EQ(r.state(), x.state) << x.send;
    }
    EXPECT_EQ(r.memory[0x3F0], 0x01);
    EXPECT_EQ(r.memory[0x3F7], 0x08);
    EXPECT_EQ(r.memory[0x3FA], 0xC9) << "stored by the stop";
}

TEST(RadioEngine, StopStoresTheLastValueAndTransmitsByItem) {
    Radio r;
    Feeder f{r};
    f.send(hex("02544553544D4F4445"));
    f.send(hex("410152C8"));
    EXPECT_TRUE(r.transmitting()); // power items transmit
    f.send(hex("5652C9"));
    f.send(hex("5103"));
    EXPECT_EQ(r.memory[0x3FA], 0xC9);
    EXPECT_EQ(r.testChannel(), 3);
    EXPECT_FALSE(r.transmitting());
    f.send(hex("4102370F")); // squelch: receives
    EXPECT_FALSE(r.transmitting());
    f.send(hex("5102"));
    EXPECT_EQ(r.memory[0x3F0], 0x0F);
    // Entering command mode again drops an unfinished adjustment.
    f.send(hex("41013814"));
    f.send(hex("02544553544D4F4445"));
    EXPECT_EQ(r.state(), State::Idle);
    EXPECT_NE(r.memory[0x3F1], 0x14);
}

TEST(RadioEngine, UnfinishedFramesAndRefusedOpcodes) {
    Radio r;
    Feeder f{r};
    f.send(hex("02544553544D4F4445"));
    // Half a read request, then silence: dropped; the next frame stands on its own.
    EXPECT_TRUE(f.send(hex("5203")).isEmpty());
    r.onTime(f.t + 25);
    EXPECT_EQ(f.send(hex("06")), hex("06"));
    // A refused opcode discards what follows up to the 20 ms gap.
    EXPECT_EQ(f.send(hex("5A")), hex("15"));
    EXPECT_TRUE(f.send(hex("06"), 5).isEmpty());
    EXPECT_EQ(f.send(hex("06"), 25), hex("06"));
}

struct FaultCase {
    FaultKind kind;
    const char* ack;   // what 06 is answered with
    const char* block; // what a read of 0x3F0 is answered with
};

TEST(RadioEngine, FaultsChangeTheAnswersFromTheirBlockOn) {
    const FaultCase cases[] = {
        {FaultKind::Silent, "", ""},
        {FaultKind::Wrong, "1506",
         "15"
         "5703F008101315C8FFFFFFFF"},
        {FaultKind::Short, "06", "5703F008101315C8FFFFFF"},
        {FaultKind::Long, "06", "5703F008101315C8FFFFFFFF00"},
        {FaultKind::Noise, "AA55AA06",
         "AA55AA"
         "5703F008101315C8FFFFFFFF"},
        {FaultKind::Hangup, "", ""},
    };
    for (const auto& c : cases) {
        Radio r;
        r.memory = radiosim::defaultMemory();
        r.fault = Fault{c.kind, 1};
        Feeder f{r};
        f.send(QByteArray("\x02PROGRAM", 8));
        // Block 1 is answered normally, the fault starts after it.
        EXPECT_EQ(f.send(hex("5203F008")).size(), 12) << radiosim::faultName(c.kind).toStdString();
        EXPECT_EQ(f.send(hex("06")), QByteArray::fromHex(c.ack));
        EXPECT_EQ(f.send(hex("5203F008")), QByteArray::fromHex(c.block));
        EXPECT_EQ(r.hangupRequested(), c.kind == FaultKind::Hangup);
    }
}

// corrupt:N spoils exactly the write that follows N stored writes, and still says 06.
TEST(RadioEngine, CorruptSpoilsOneWrittenBlock) {
    Radio r;
    r.fault = Fault{FaultKind::Corrupt, 1};
    Feeder f{r};
    f.send(QByteArray("\x02PROGRAM", 8));
    for (const char* frame :
         {"570000081122334455667788", "570008081122334455667788", "570010081122334455667788"})
        EXPECT_EQ(f.send(hex(frame)), hex("06"));
    EXPECT_EQ(r.memory[0x00], 0x11);
    EXPECT_EQ(r.memory[0x08], 0xEE) << "the second block is stored with its first byte inverted";
    EXPECT_EQ(r.memory[0x09], 0x22);
    EXPECT_EQ(r.memory[0x10], 0x11);
    EXPECT_EQ(r.blocksWritten(), 3);
    EXPECT_EQ(f.send(hex("52000808")), hex("57000808EE22334455667788"));
}

TEST(RadioEngine, FaultNames) {
    Fault f;
    EXPECT_TRUE(radiosim::parseFault("silent:5", &f));
    EXPECT_EQ(f.kind, FaultKind::Silent);
    EXPECT_EQ(f.afterBlocks, 5);
    EXPECT_TRUE(radiosim::parseFault("Noise", &f));
    EXPECT_EQ(f.afterBlocks, 0);
    EXPECT_TRUE(radiosim::parseFault("corrupt:3", &f));
    EXPECT_EQ(f.kind, FaultKind::Corrupt);
    EXPECT_FALSE(radiosim::parseFault("loud", &f));
    EXPECT_FALSE(radiosim::parseFault("short:-1", &f));
    EXPECT_FALSE(radiosim::parseFault("short:x", &f));
}

TEST(RadioEngine, DefaultMemoryIsARealisticF1Radio) {
    const auto m = radiosim::defaultMemory();
    using namespace image;
    EXPECT_EQ(m[kRangeCodeAddress], 0xF1);
    // Channel 2: 145.500 MHz, CTCSS 88.5 both ways, channel option on.
    const std::uint8_t* ch2 = &m[addressOf(channelBlock(2))];
    EXPECT_EQ(decodeFreq(ch2 + field::RxFreq), 14550000);
    EXPECT_EQ(loadCode(ch2 + field::RxCode).high, 0x08);
    EXPECT_EQ(loadCode(ch2 + field::RxCode).low, 0x85);
    EXPECT_EQ(ch2[field::ChannelOption] & kChannelOptionBit, 1);
    // Channel 5 has no transmit frequency; channel 6 is empty.
    EXPECT_FALSE(freqPresent(m[addressOf(channelBlock(5)) + field::TxFreq + 3]));
    EXPECT_FALSE(freqPresent(m[addressOf(channelBlock(6)) + field::RxFreq + 3]));
    EXPECT_EQ(decodeFreq(&m[addressOf(testChannelBlock(16))]), 13605000 + 15 * 250000);
    EXPECT_EQ(m[addressOf(kAlignment.first) + 3], 200); // item 1
}

// ---- on a real pseudo-terminal ----

struct Line : ::testing::Test {
    testsupport::DataFolder win;
    void SetUp() override { ASSERT_TRUE(win.isValid()); }
    static QByteArray exchange(QSerialPort& p, const QByteArray& out, int want, int limitMs) {
        p.write(out);
        p.flush();
        QByteArray in;
        QElapsedTimer t;
        t.start();
        while (in.size() < want && t.elapsed() < limitMs)
            if (p.waitForReadyRead(10))
                in += p.readAll();
        return in;
    }
};

TEST_F(Line, PacedAnswersTakeTheirWireTime) {
    radiosim::Simulator sim({9600, 6347, {}});
    ASSERT_TRUE(sim.start());
    ASSERT_TRUE(sim.publish(4));
    EXPECT_EQ(platform::serialPortDevice(4), sim.devicePath());
    QSerialPort p(sim.devicePath());
    ASSERT_TRUE(p.open(QIODevice::ReadWrite));
    ASSERT_EQ(exchange(p, QByteArray("\x02PROGRAM", 8), 1, 500), hex("06"));
    QElapsedTimer t;
    t.start();
    const QByteArray r = exchange(p, hex("52037808"), 12, 500);
    const double ms = t.nsecsElapsed() / 1e6;
    EXPECT_EQ(r.size(), 12);
    // 4 bytes out and 12 back at 960 bytes per second: 16.7 ms at the least.
    EXPECT_GE(ms, 16.0);
    EXPECT_LT(ms, 200.0);
    EXPECT_EQ(sim.bytesIn(), 12);
    EXPECT_EQ(sim.bytesOut(), 13);
    p.close();
    sim.stop();
    sim.unpublish(4);
    EXPECT_TRUE(platform::serialPortDevice(4).isEmpty() ||
                platform::serialPortDevice(4) != sim.devicePath());
}

TEST_F(Line, HangupTakesTheLineAway) {
    radiosim::Simulator sim({0, 6347, Fault{FaultKind::Hangup, 0}});
    ASSERT_TRUE(sim.start());
    QSerialPort p(sim.devicePath());
    ASSERT_TRUE(p.open(QIODevice::ReadWrite));
    exchange(p, QByteArray("\x02PROGRAM", 8), 1, 300);
    QElapsedTimer t;
    t.start();
    while (!sim.lineGone() && t.elapsed() < 2000)
        QThread::msleep(5);
    EXPECT_TRUE(sim.lineGone());
    p.waitForReadyRead(200);
    EXPECT_NE(p.error(), QSerialPort::NoError);
}

// The program: publishes its port, answers, saves its memory and removes the key on
// SIGTERM.
TEST_F(Line, ProgramPublishesAnswersAndSavesOnExit) {
    const QString image = win.windir() + "/radio.img";
    QProcess sim;
    sim.setProgram(QStringLiteral(RADIO_BIN_DIR "/radio-sim"));
    sim.setArguments({"--com", "2", "--image", image, "--baud", "0"});
    sim.start();
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    EXPECT_EQ(platform::serialPortDevice(2), device);
    {
        QSerialPort p(device);
        ASSERT_TRUE(p.open(QIODevice::ReadWrite));
        ASSERT_EQ(exchange(p, QByteArray("\x02PROGRAM", 8), 1, 1000), hex("06"));
        ASSERT_EQ(exchange(p,
                           hex("57001008"
                               "1122334455667788"),
                           1, 1000),
                  hex("06"));
        exchange(p, hex("45"), 0, 0);
    }
    ::kill(pid_t(sim.processId()), SIGTERM);
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(
        ini::read(platform::dataFile(platform::kSerialPortsFile), "SerialPorts", "COM2", "", 100)
            .isEmpty());
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray mem = f.readAll();
    ASSERT_EQ(mem.size(), radiosim::kMemorySize);
    EXPECT_EQ(mem.mid(0x10, 8), hex("1122334455667788"));
    EXPECT_EQ(quint8(mem[image::kRangeCodeAddress]), 0xF1) << "the default radio, then saved";
}

TEST(RadioSimProgram, RefusesBadArguments) {
    for (const QStringList& args :
         {QStringList{"--com", "17"}, QStringList{"--fault", "loud"}, QStringList{"--baud", "x"}}) {
        const testsupport::Run r =
            testsupport::run(testsupport::builtProgram("radio-sim"), args, 5000);
        ASSERT_TRUE(r.endedByItself);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
    }
}

} // namespace
