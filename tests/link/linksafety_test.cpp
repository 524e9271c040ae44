// The link's safety: serial errors, bounded runs, a transfer file that is too short, the
// starting program going away, cancelling, the range check before a write and the
// read-back after it. Against the simulated radio on a pseudo-terminal, through the
// handshake file.

#include "fixture.h"

#include "application.h"

#include "image.h"
#include "linkwindow.h"
#include "platform.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLink = QStringLiteral(RADIO_BIN_DIR "/COMM_6347");

class Safety : public LinkFixture {
  protected:
    int count(const QByteArray& frame) const {
        const auto f = pcFrames();
        return int(std::count(f.begin(), f.end(), frame));
    }
    // Frames the PC sent after the last block frame ("R" or "W").
    std::vector<QByteArray> tailAfterBlocks() const {
        const auto f = pcFrames();
        auto last = std::find_if(f.rbegin(), f.rend(), [](const QByteArray& x) {
            return x.size() >= 4 && (x[0] == 'R' || x[0] == 'W');
        });
        return std::vector<QByteArray>(last.base(), f.end());
    }
};

// A port error during the handshake fails the job at once, also in auto-repeat mode where
// the attempts otherwise go on while AutoRw stays "yes"; hidden or visible.
TEST_F(Safety, SerialErrorInTheHandshakeFailsAtOnce) {
    for (bool show : {false, true}) {
        startRadio(0, 6347, Fault{FaultKind::Hangup, 0});
        prepare("6347", kRead, 20, show);
        setKey("AutoRw", "yes");
        const auto run = runLink(5000);
        EXPECT_TRUE(run.endedByItself) << (show ? "visible" : "hidden");
        EXPECT_LT(run.ms, 3000);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(handshake::readStatus(), handshake::kPending);
        sim->stop();
    }
}

// A write job never sends a transfer file shorter than the part it writes: the missing
// bytes would reach the radio as zeros. The part ends with the last block written, which
// for model 6347 with WriteSeq 70 is block 117 (the skip continues after the gap).
TEST_F(Safety, TransferFileShorterThanThePartWrittenIsRefused) {
    struct Case {
        int size;
        int seq;
        bool written;
    };
    const Case cases[] = {
        {1000, 127, false},
        {image::linkBlock(127) + 7, 127, false},
        {image::linkBlock(127) + 8, 127, true},
        {image::linkBlock(117) + 7, 70, false},
        {image::linkBlock(117) + 8, 70, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, WriteSeq " << c.seq);
        startRadio(0);
        putFile(handshake::dataPath(), patternImage().left(c.size));
        prepare("6347", kWrite, c.seq);
        const auto run = runLink(10000);
        EXPECT_TRUE(run.endedByItself);
        if (c.written) {
            EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
        } else {
            EXPECT_NE(run.exitCode, 0);
            QThread::msleep(30);
            EXPECT_EQ(sim->bytesIn(), 0) << "no traffic at all";
            EXPECT_EQ(handshake::readStatus(), handshake::kPending);
        }
        sim->stop();
    }
}

// An auto-repeat link keeps retrying while AutoRw is "yes"; when the program that started
// it is gone (killed), nobody will ever switch AutoRw off: the link ends and frees the port.
TEST_F(Safety, AutoRepeatLinkEndsWhenItsStarterIsGone) {
    startRadio(0, 6347, Fault{FaultKind::Silent, 0});
    prepare("6347", kRead, 20);
    setKey("AutoRw", "yes");
    QProcess starter; // stands in for the main program: starts the link and waits
    starter.setProgram("/bin/sh");
    starter.setArguments({"-c", "\"$0\" & echo $!; wait", kLink});
    starter.start();
    ASSERT_TRUE(starter.waitForReadyRead(10000));
    const pid_t link = pid_t(starter.readLine().trimmed().toLong());
    ASSERT_GT(link, 0);
    QElapsedTimer t;
    t.start();
    while (count(kProgram) < 3 && t.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_GE(count(kProgram), 3) << "the link retries its handshake";
    ::kill(pid_t(starter.processId()), SIGKILL);
    starter.waitForFinished(5000);
    auto running = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(link));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = stat.readAll();
        const int close = s.lastIndexOf(')');
        return close > 0 && s.size() > close + 2 && s[close + 2] != 'Z';
    };
    t.restart();
    while (running() && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(running()) << "the link still runs " << t.elapsed() << " ms after its starter";
    EXPECT_LT(t.elapsed(), 1500);
    if (running())
        ::kill(link, SIGKILL);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

// Every job starts by writing Status 3865; when that write fails, a success code left
// by an earlier job would stand for this one, so the job does nothing at all.
TEST_F(Safety, JobThatCannotResetStatusDoesNothing) {
    startRadio(0);
    prepare("6347", kRead, 20);
    handshake::writeStatus(handshake::kSuccess); // an earlier job's result
    const QString folder = platform::dataFolder();
    // A folder nobody may create files in; as root only the immutable flag does that.
    bool locked = false;
    if (::geteuid() == 0)
        locked = QProcess::execute("chattr", {"+i", folder}) == 0;
    else
        locked = ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
    const bool writable = ini::write(folder + "probe.ini", "a", "b", "c");
    if (!locked || writable) {
        if (locked && ::geteuid() == 0)
            QProcess::execute("chattr", {"-i", folder});
        GTEST_SKIP() << "cannot make the data folder read-only here";
    }
    const auto run = runLink(10000);
    if (::geteuid() == 0)
        QProcess::execute("chattr", {"-i", folder});
    else
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_NE(run.exitCode, 0);
    QThread::msleep(30);
    EXPECT_EQ(sim->bytesIn(), 0) << "no traffic without a pending Status";
}

// ---------------------------------------------------------------- cancel

struct CancelCase {
    int com;
    int percent;
};
class Cancel : public Safety, public ::testing::WithParamInterface<CancelCase> {};

// Cancel at a point of the transfer: the link stops at the next block boundary, sends the
// model's end sequence (the radio leaves programming mode) and ends without the success
// code within one block's wire time plus 100 ms; the radio answers the next job.
TEST_P(Cancel, StopsAtTheNextBlockAndLeavesProgrammingMode) {
    const CancelCase c = GetParam();
    startRadio(9600);
    const auto before = sim->memory();
    const QByteArray file = patternImage();
    putFile(handshake::dataPath(), file);
    prepare("6347", c.com, 127);
    setKey("Cancel", "no");

    QProcess p;
    p.setProgram(kLink);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (handshake::readPercent() < c.percent && p.state() == QProcess::Running &&
           t.elapsed() < 20000)
        QThread::usleep(500);
    ASSERT_EQ(p.state(), QProcess::Running) << "the job ended before " << c.percent << " %";
    const char op = c.com == kRead ? 'R' : 'W';
    const size_t blocksAtCancel = blocks(op).size();
    QElapsedTimer latency;
    latency.start();
    setKey("Cancel", "yes");
    ASSERT_TRUE(p.waitForFinished(5000));
    const qint64 ms = latency.elapsed();
    // One block at 9600 baud: 18 bytes for a read (06 / 06, R, the answer), 13 for a
    // write; the end sequence (06 / 06, 45) and the process end come on top.
    const double blockMs = (c.com == kRead ? 18 : 13) * 10000.0 / 9600;
    EXPECT_LE(ms, blockMs + 100) << "cancel latency";
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_LE(blocks(op).size(), blocksAtCancel + 1) << "at most the block under way";
    EXPECT_LT(blocks(op).size(), 79u);
    QThread::msleep(30); // the last byte's wire time
    EXPECT_EQ(tailAfterBlocks(), (std::vector<QByteArray>{"\x06", "E"})) << "the end sequence";
    EXPECT_EQ(sim->state(), radiosim::State::Normal);
    if (c.com == kRead)
        EXPECT_EQ(fileBytes(handshake::dataPath()), file) << "a cancelled read writes no image";
    else
        EXPECT_NE(sim->memory(), before) << "a cancelled write leaves the radio partly written";

    // The radio answers the next job.
    prepare("6347", kRead, 127);
    setKey("Cancel", "no");
    EXPECT_TRUE(runLink(10000).endedByItself);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Points, Cancel,
                         ::testing::Values(CancelCase{kRead, 10}, CancelCase{kRead, 50},
                                           CancelCase{kRead, 90}, CancelCase{kWrite, 10},
                                           CancelCase{kWrite, 50}, CancelCase{kWrite, 90}),
                         [](const auto& info) {
                             return std::string(info.param.com == kRead ? "Read" : "Write") +
                                    std::to_string(info.param.percent);
                         });

// A cancel that is already there when the link starts stops it before any block.
TEST_F(Safety, CancelBeforeTheFirstBlock) {
    startRadio(0);
    prepare("6347", kRead, 127);
    setKey("Cancel", "yes");
    const auto run = runLink(10000);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(blocks('R').empty());
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

// ---------------------------------------------------------------- range check

// Before the first write frame the link reads the block with the radio's range code and
// reports the code (RadioRange). Data of another range are written only when the caller
// said so (RangeChange = "yes"); otherwise nothing is written, the radio leaves
// programming mode and the job fails.
TEST_F(Safety, WriteChecksTheRadiosRangeFirst) {
    struct Case {
        int radioRange;
        int dataRange;
        const char* rangeChange;
        bool written;
    };
    // clang-format off
    const Case cases[] = {
        {0xF1, 0xF1, "", true},
        {0xF3, 0xF1, "", false},
        {0xF3, 0xF1, "no", false},
        {0xF3, 0xF1, "yes", true},
        {0xFF, 0xF1, "", true}, // a blank radio (erased memory) has no range to lose
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "radio " << c.radioRange << " data "
                                        << c.dataRange << " RangeChange " << c.rangeChange);
        startRadio(0);
        auto mem = sim->memory();
        mem[image::kRangeCodeAddress] = std::uint8_t(c.radioRange);
        sim->setMemory(mem);
        QByteArray file = patternImage();
        file[image::kRangeCode] = char(c.dataRange);
        putFile(handshake::dataPath(), file);
        prepare("6347", kWrite, 127);
        setKey("RangeChange", c.rangeChange);
        EXPECT_TRUE(runLink(10000).endedByItself);
        const auto frames = pcFrames();
        const auto firstW = std::find_if(frames.begin(), frames.end(),
                                         [](const QByteArray& f) { return f.startsWith('W'); });
        if (c.written) {
            EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
            EXPECT_EQ(sim->memory()[image::kRangeCodeAddress], std::uint8_t(c.dataRange));
        } else {
            EXPECT_EQ(handshake::readStatus(), handshake::kPending);
            EXPECT_EQ(firstW, frames.end()) << "nothing is written";
            EXPECT_EQ(sim->memory(), mem);
            QThread::msleep(30);
            EXPECT_EQ(tailAfterBlocks(), (std::vector<QByteArray>{"\x06", "E"}));
            EXPECT_EQ(sim->state(), radiosim::State::Normal);
        }
        if (QLatin1String(c.rangeChange) != QLatin1String("yes")) {
            EXPECT_EQ(key("RadioRange"), QString::number(c.radioRange, 16).toUpper());
            // The range block is read before the first write frame.
            const auto firstR = std::find_if(frames.begin(), frames.end(), [](const QByteArray& f) {
                return f == QByteArray::fromHex("5203D008"); // block 122
            });
            EXPECT_NE(firstR, frames.end());
            EXPECT_LT(firstR - frames.begin(), firstW - frames.begin());
        }
        sim->stop();
    }
}

// A write that does not reach the range code's block cannot change the range: no check.
TEST_F(Safety, WriteBelowTheRangeBlockIsNotChecked) {
    startRadio(0);
    auto mem = sim->memory();
    mem[image::kRangeCodeAddress] = 0xF3;
    sim->setMemory(mem);
    putFile(handshake::dataPath(), patternImage());
    prepare("6347", kWrite, 60);
    runLink(10000);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_TRUE(blocks('R').empty());
}

// ---------------------------------------------------------------- verify

// With Verify = "yes" a write reads every written block back in a new session and
// compares it with what was sent, programming date included; success only when equal.
TEST_F(Safety, VerifyReadsEveryWrittenBlockBack) {
    startRadio(9600);
    const QByteArray file = patternImage();
    putFile(handshake::dataPath(), file);
    prepare("6347", kWrite, 127);
    setKey("Verify", "yes");
    const auto run = runLink(20000);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_EQ(key("VerifyDiff"), QString());
    EXPECT_EQ(key("Verifying"), "yes");
    const auto written = blocks('W');
    auto readBack = blocks('R');
    ASSERT_FALSE(readBack.empty());
    EXPECT_EQ(readBack.front(), 122) << "the range check comes first";
    readBack.erase(readBack.begin());
    EXPECT_EQ(readBack, written) << "every written block, once";
    // A second session: end of the write, a new entry, the read-back, the read end.
    EXPECT_EQ(count(kProgram), 2);
    QThread::msleep(30);
    EXPECT_EQ(tailAfterBlocks(), (std::vector<QByteArray>{"\x06", "E"}));
    EXPECT_EQ(sim->state(), radiosim::State::Normal);
    EXPECT_EQ(fileBytes(handshake::dataPath()), file) << "the transfer file is not rewritten";
}

// A block the radio stored wrongly (yet acknowledged) fails the job and is named.
TEST_F(Safety, VerifyNamesTheBlockThatDiffers) {
    // Blocks 0..67 are the first 68 writes; the 70th is block 118.
    startRadio(0, 6347, Fault{FaultKind::Corrupt, 69});
    putFile(handshake::dataPath(), patternImage());
    prepare("6347", kWrite, 127);
    setKey("Verify", "yes");
    const auto run = runLink(20000);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_EQ(key("VerifyDiff"), "118");
    EXPECT_EQ(sim->state(), radiosim::State::Normal);

    // Without Verify the same fault goes unnoticed: that is what the read-back is for.
    sim->stop();
    startRadio(0, 6347, Fault{FaultKind::Corrupt, 69});
    prepare("6347", kWrite, 127);
    setKey("Verify", "no");
    runLink(20000);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_NE(sim->memory()[118 * 8], std::uint8_t(patternImage()[image::linkBlock(118)]));
}

// ---------------------------------------------------------------- bounded runs

using testsupport::application;

// A hidden link is bounded like a visible one: its watchdog ends an auto-repeat run that
// no radio answers even though nothing serves the event loop during its waits.
TEST_F(Safety, HiddenLinkIsBoundedByItsWatchdog) {
    application();
    startRadio(0, 6347, Fault{FaultKind::Silent, 0});
    prepare("6347", kRead, 20, /*show=*/false);
    setKey("AutoRw", "yes");
    radiolink::LinkWindow w;
    radiolink::Link link(&w);
    w.endsOnClose(link);
    link.setWatchdog(600);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&link, &radiolink::Link::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    link.start();
    if (!done)
        loop.exec();
    EXPECT_TRUE(done);
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_NE(link.exitCode(), 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

} // namespace
