// OCOM_6347 as its callers run it: parameters in OCOM_6347.ini, bytes in the transfer
// file, the real program against simulated radios on pseudo-terminals.

#include "fixture.h"
#include "ocomfiles.h"

#include <QDir>
#include <QThread>

#include <unistd.h>

namespace {

using radiosim::Fault;
using radiosim::FaultKind;

class Ocom : public CommandModeFixture {
  protected:
    void call(int mode, int com) {
        setOcom("ComResult", "0");
        setOcom("NowComMode", QString::number(mode));
        setOcom("COM", QString::number(com));
        setOcom("ShowForm", "0");
    }
    static QByteArray pattern() {
        QByteArray b(image::kLinkSize, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 7 + 3) & 0xFF);
        return b;
    }
};

// The version read before anything else ran: no transfer file yet. The radio's version
// bytes and its identification land in the file, written whole.
TEST_F(Ocom, VersionReadLeavesTheRadiosBytes) {
    auto& r = radio(1);
    QFile::remove(transferPath());
    call(100, 1);
    const auto run = this->run("OCOM_6347");
    ASSERT_TRUE(run.endedByItself);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(comResult(), "1");
    const QByteArray t = fileBytes(transferPath());
    ASSERT_EQ(t.size(), image::kLinkSize);
    EXPECT_EQ(t.mid(image::kVersionBytes.first, image::kVersionBytes.size),
              memoryBytes(r, 0x3B8, 8));
    EXPECT_EQ(t.mid(1, 5), memoryBytes(r, 0x3B8, 2) + QByteArray("\x10\x10", 2) +
                               memoryBytes(r, image::kRangeCodeAddress, 1))
        << "identify answer at indexes 1 to 5";
    EXPECT_EQ(r.state(), radiosim::State::Normal) << "the script leaves command mode";
}

TEST_F(Ocom, BatchWriteCarriesTheAlignmentBlock) {
    auto& r = radio(2);
    QByteArray t = pattern();
    putFile(transferPath(), t);
    call(2, 2);
    const auto run = this->run("OCOM_6347");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(comResult(), "1");
    EXPECT_EQ(memoryBytes(r, 0x3F0, 16), t.mid(image::kAlignment.first, 16));
}

// Silence: four runs on the configured port, no other usable port, failure; the
// transfer file keeps what the caller put there.
TEST_F(Ocom, SilentRadioFailsAfterFourRuns) {
    auto& r = radio(1, Fault{FaultKind::Silent, 0});
    putFile(transferPath(), pattern());
    call(100, 1);
    const auto run = this->run("OCOM_6347");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(comResult(), "0");
    EXPECT_EQ(entries(r), 4);
    EXPECT_EQ(fileBytes(transferPath()), pattern());
}

// COM3 cannot be opened: COM1 gets one run, then COM2, where the radio is.
TEST_F(Ocom, PortScanFindsTheRadioOnALaterPort) {
    auto& silent = radio(1, Fault{FaultKind::Silent, 0});
    auto& good = radio(2);
    call(100, 3);
    const auto run = this->run("OCOM_6347");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(comResult(), "1");
    EXPECT_EQ(entries(silent), 1) << "one run on each further port";
    EXPECT_EQ(entries(good), 1);
    EXPECT_EQ(ocom::readUsedPort(), 2) << "the result names the port the radio was found on";
}

// Data go only into the radio on the chosen port: a script that writes blocks is never
// run on another port, whether the chosen one is silent or cannot be opened.
TEST_F(Ocom, WriteGoesOnlyToTheChosenPort) {
    for (int chosen : {1, 3}) {
        SCOPED_TRACE(chosen);
        auto& silent = radio(1, Fault{FaultKind::Silent, 0});
        auto& other = radio(2);
        const QByteArray before = memoryBytes(other, 0, image::kRadioSize);
        putFile(transferPath(), pattern());
        call(2, chosen);
        const auto run = this->run("OCOM_6347");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(comResult(), "0");
        EXPECT_EQ(entries(silent), chosen == 1 ? 4 : 0);
        EXPECT_EQ(entries(other), 0);
        EXPECT_EQ(memoryBytes(other, 0, image::kRadioSize), before);
        EXPECT_EQ(ocom::readUsedPort(), 0);
        for (auto& [com, r] : radios)
            r->stop();
        radios.clear();
    }
}

// Orders the link refuses before any traffic: a transfer file outside the data folder
// (it is neither read nor written) and a script that ends in half a byte (the
// interpreter would send the half byte as a whole one).
TEST_F(Ocom, RefusedOrdersSendNothing) {
    const QString outside = QDir::tempPath() + "/ocom-outside-" + QString::number(getpid());
    putFile(outside, pattern());
    QFile::link(outside, platform::dataFile("link.dat"));
    const QString script100 = ini::read(ocomIni(), "Protocol", "100", "", 200);
    ASSERT_TRUE(script100.endsWith("EN"));
    ini::write(ocomIni(), "Protocol", "77", script100.chopped(1));       // "...E"
    ini::write(ocomIni(), "Protocol", "78", script100.chopped(2) + "0"); // "...0"
    const struct {
        const char* name;
        int mode;
        QString transfer;
    } rows[] = {
        {"a path up and out", 100, "../../ocom-outside.dat"},
        {"an absolute path", 100, outside},
        {"a link in the data folder leading out", 100, "link.dat"},
        {"a script ending in half a byte (E)", 77, "OCOM_COMM.dat"},
        {"a script ending in half a byte (0)", 78, "OCOM_COMM.dat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& r = radio(1);
        call(row.mode, 1);
        setOcom("TransferData", row.transfer);
        const auto run = this->run("OCOM_6347");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(comResult(), "0");
        EXPECT_EQ(entries(r), 0);
        EXPECT_EQ(fileBytes(outside), pattern()) << "the file outside is left alone";
        r.stop();
        radios.clear();
    }
    QFile::remove(outside);
}

// A radio that answers wrongly is on this port: no other port is tried.
TEST_F(Ocom, WrongAnswerIsNotRetriedElsewhere) {
    auto& wrong = radio(1, Fault{FaultKind::Wrong, 0});
    auto& good = radio(2);
    call(100, 1);
    const auto run = this->run("OCOM_6347");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(comResult(), "0");
    EXPECT_EQ(entries(wrong), 4);
    EXPECT_EQ(entries(good), 0);
}

TEST_F(Ocom, TwoDigitPort) {
    radio(12);
    radio(1, Fault{FaultKind::Silent, 0});
    call(100, 12);
    EXPECT_EQ(run("OCOM_6347").exitCode, 0);
    EXPECT_EQ(entries(*radios[1]), 0) << "COM12 is opened first, not COM1";
}

// Ends at once with failure, no traffic: a mode without a script, and a run whose result
// cannot be stored (the transfer file's folder does not exist).
TEST_F(Ocom, FailuresWithoutSuccess) {
    const struct {
        const char* name;
        int mode;
        const char* transfer;
        int entries;
    } rows[] = {
        {"no such script", 77, "OCOM_COMM.dat", 0},
        {"transfer file cannot be written", 100, "missing/OCOM_COMM.dat", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& r = radio(1);
        call(row.mode, 1);
        setOcom("TransferData", row.transfer);
        const auto run = this->run("OCOM_6347");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(comResult(), "0");
        EXPECT_EQ(entries(r), row.entries);
        r.stop();
        radios.clear();
    }
}

// With the window shown and "Auto Close" not ticked the caller keeps waiting, while the
// result is already final.
TEST_F(Ocom, ShownWindowWaitsForAutoClose) {
    radio(1);
    call(100, 1);
    setOcom("ShowForm", "1");
    const auto run = this->run("OCOM_6347", 1500);
    EXPECT_FALSE(run.endedByItself);
    EXPECT_EQ(comResult(), "1");
    EXPECT_EQ(fileBytes(transferPath()).size(), image::kLinkSize);
}

} // namespace
