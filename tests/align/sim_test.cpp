// TEST_6347 against the simulated radio on a pseudo-terminal at 9600 baud, in a fresh
// WINDIR: in-process through the logic with the shared script engine, and the program
// itself as a process.

#include "alignment.h"
#include "fixture.h"
#include "joblock.h"
#include "process.h"
#include "simulator.h"
#include "testwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace align;
using alignfix::Host;

namespace {

// Frames the radio received, as hexadecimal texts ("56 73 65").
QStringList received(const radiosim::Simulator& sim) {
    QStringList out;
    for (const radiosim::Frame& f : sim.log())
        if (!f.fromRadio)
            out << QString::fromLatin1(f.bytes.toHex(' ').toUpper());
    return out;
}

struct Bench {
    alignfix::Folder folder;
    radiosim::Simulator sim{radiosim::Options{9600, 6347, {}}};
    Host host;
    std::unique_ptr<Alignment> a;

    Bench() {
        folder.fillTable(16);
        EXPECT_TRUE(sim.start());
        EXPECT_TRUE(sim.publish(1));
    }
    void open() {
        a = std::make_unique<Alignment>(host, folder.conf, folder.test);
        ASSERT_TRUE(a->load());
    }
    std::uint8_t mem(int address) const { return sim.memory()[size_t(address)]; }
};

TEST(AlignmentOnRadio, StartReadsTheRadioAndEntersTestModeOnTheFirstChannel) {
    Bench b;
    b.folder.setTable(101001, "-1"); // channel 1 unused: the first used one is 2
    b.open();
    EXPECT_EQ(b.a->channel(), 2);
    b.a->autoStart();
    ASSERT_EQ(b.a->phase(), Alignment::Phase::Idle) << b.host.warnings.join("; ").toStdString();
    EXPECT_EQ(b.sim.state(), radiosim::State::Test);
    EXPECT_EQ(b.sim.testChannel(), 2);
    EXPECT_EQ(b.a->bandCode(), "F1");
    EXPECT_EQ(b.a->current(1), 200);
    EXPECT_EQ(b.a->current(9), 10);
    const QStringList rx = received(b.sim);
    EXPECT_EQ(rx, (QStringList{"02 54 45 53 54 4D 4F 44 45", "49", "52 03 F0 08", "06",
                               "52 03 F8 08", "06", "54 02 FF FF"}));
    EXPECT_TRUE(b.host.lines.contains("Tx: 52 03 F0 08 "));
    EXPECT_TRUE(b.host.lines.contains("Rx: 06 "));
}

TEST(AlignmentOnRadio, SliderStepsCancelAndClose) {
    Bench b;
    b.open();
    b.a->autoStart();
    b.a->gridClick(4); // Lo Power @ High Freq, 100
    ASSERT_EQ(b.a->phase(), Alignment::Phase::Adjusting);
    EXPECT_EQ(b.sim.state(), radiosim::State::Adjust);
    EXPECT_TRUE(b.sim.transmitting());
    b.sim.clearLog();
    QStringList slot;
    for (int v = 101; v <= 103; ++v) {
        b.a->slidAdjust_Change(v);
        slot << b.folder.slot(828);
    }
    EXPECT_EQ(received(b.sim), (QStringList{"56 73 65", "56 73 66", "56 73 67"}));
    EXPECT_EQ(slot, (QStringList{"101", "102", "103"}));
    b.sim.clearLog();
    b.a->cmdCancel_Click();
    EXPECT_EQ(received(b.sim), (QStringList{"56 73 64", "51 01"}));
    EXPECT_EQ(b.mem(0x3FC), 100) << "the radio stored the start value";
    EXPECT_EQ(b.folder.slot(828), "100");
    EXPECT_EQ(b.sim.state(), radiosim::State::Test);
    b.sim.clearLog();
    b.a->closing();
    EXPECT_EQ(received(b.sim), QStringList{"45"});
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
    EXPECT_FALSE(b.a->port().isOpen());
}

// A keyboard user starts an adjustment and changes the value with the arrow keys: the
// started adjustment has put the focus on the slider.
TEST(AlignmentOnRadio, AdjustTakesTheKeyboardToTheSlider) {
    Bench b;
    TestWindow w;
    ASSERT_TRUE(w.load());
    w.logic().autoStart();
    w.showWindow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmdAdjust->setFocus();
    QTest::keyClick(w.cmdAdjust, Qt::Key_Space);
    ASSERT_EQ(w.logic().phase(), Alignment::Phase::Adjusting);
    const int start = w.slidAdjust->value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.slidAdjust->hasFocus(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.slidAdjust->value(), start + 1);
    // Every value sent live disables the window for the exchange; the field being typed in
    // keeps the keyboard across it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 3000));
    w.updownOptAdjust->setFocus();
    for (int step = 2; step <= 3; ++step) {
        QTest::qWait(400); // past the send timer and the exchange
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return w.isEnabled() && w.updownOptAdjust->hasFocus(); }, 3000))
            << step;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(w.slidAdjust->value(), start + step);
    }
    w.logic().cmdOk_Click();
    w.close();
}

// Live values (mode 6, "56 <code> <value>") the radio received, in order.
QList<int> liveValues(const radiosim::Simulator& sim) {
    QList<int> v;
    for (const radiosim::Frame& f : sim.log())
        if (!f.fromRadio && f.bytes.size() == 3 && quint8(f.bytes[0]) == 0x56)
            v << quint8(f.bytes[2]);
    return v;
}

// Keyboard only: Return adjusts the current item, a typed value goes out once complete
// (Return), Return accepts, the keyboard is back on the grid; a burst of arrow keys ends
// with its last value in the radio; Escape leaves test mode, then exits.
TEST(AlignmentOnRadio, KeyboardOnlyAdjustmentAndBursts) {
    Bench b;
    TestWindow w;
    ASSERT_TRUE(w.load());
    w.logic().autoStart();
    w.showWindow();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.vsfgTestOpt->hasFocus(); }, 3000))
        << "test mode entered: the keyboard is on the alignment grid";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w.logic().phase(), Alignment::Phase::Adjusting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 3000));

    // Typing 120 sends nothing until the value is complete.
    w.txtOptValue->setFocus();
    w.txtOptValue->selectAll();
    QTest::keyClicks(w.txtOptValue, "120");
    QTest::qWait(300);
    EXPECT_TRUE(liveValues(b.sim).isEmpty()) << "no 1 and 12 sent on the way";
    QTest::keyClick(w.txtOptValue, Qt::Key_Return); // completes the value and accepts
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.logic().phase() == Alignment::Phase::Idle; }, 5000));
    EXPECT_EQ(liveValues(b.sim), QList<int>{120});
    EXPECT_EQ(w.logic().current(1), 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.vsfgTestOpt->hasFocus(); }, 3000))
        << "after the adjustment the keyboard is back on the grid";

    // A burst of arrow keys: nothing lost, the last value ends in the radio.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w.logic().phase(), Alignment::Phase::Adjusting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled() && w.slidAdjust->hasFocus(); }, 3000));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(w.slidAdjust, Qt::Key_Right);
    EXPECT_EQ(w.slidAdjust->value(), 130);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveValues(b.sim).last() == 130; }, 5000));
    QTest::keyClick(w.slidAdjust, Qt::Key_Escape); // cancels: the start value goes back
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.logic().phase() == Alignment::Phase::Idle; }, 5000));
    EXPECT_EQ(liveValues(b.sim).last(), 120);

    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled() && w.vsfgTestOpt->hasFocus(); }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // leaves test mode
    EXPECT_EQ(w.logic().phase(), Alignment::Phase::TestOff);
    bool finished = false;
    QObject::connect(&w, &TestWindow::finished, [&] { finished = true; });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                    Qt::Key_Escape); // exits
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
}

TEST(AlignmentOnRadio, BatchWriteOfDefaultsByteForByte) {
    Bench b;
    b.folder.setSlot(807, "12");
    b.folder.setSlot(808, "0");
    b.folder.setSlot(809, "30");
    b.open();
    b.a->autoStart();
    b.a->cmdWriteDefOpt_Click();
    ASSERT_TRUE(b.host.warnings.isEmpty()) << b.host.warnings.join("; ").toStdString();
    const std::uint8_t want[16] = {19,   31,   1,   200, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 195, 190, 100,  95,   90,   0xFF};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.mem(0x3F0 + i), want[i]) << "address " << std::hex << 0x3F0 + i;
}

TEST(AlignmentOnRadio, SilentRadioWarnsAndEnds) {
    Bench b;
    b.sim.setFault({radiosim::FaultKind::Silent, 0});
    b.open();
    b.a->autoStart();
    EXPECT_EQ(b.host.warnings, QStringList{"Notice: " + b.a->params().slot(876)});
    EXPECT_EQ(b.host.ended, 1);
    EXPECT_FALSE(b.a->port().isOpen());
    // Four attempts, each beginning with the entry sequence.
    int entries = 0;
    for (const QString& f : received(b.sim))
        entries += f.startsWith("02 54");
    EXPECT_EQ(entries, 4);
}

TEST(AlignmentOnRadio, AnswerLostDuringAdjustmentEndsCleanly) {
    Bench b;
    b.open();
    b.a->autoStart();
    b.a->gridClick(8);
    b.sim.setFault({radiosim::FaultKind::Wrong, 0});
    b.a->slidAdjust_Change(13);
    // Every answer now starts with a wrong byte, but the radio acts on each command: the
    // one attempt to stop and leave takes it out of test mode, unconfirmed.
    ASSERT_EQ(b.host.warnings.size(), 1);
    EXPECT_TRUE(b.host.warnings[0].startsWith("Notice: " + b.a->params().slot(877)));
    EXPECT_TRUE(b.host.warnings[0].contains("switch it off"));
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
    EXPECT_TRUE(b.a->ended());
    EXPECT_FALSE(b.a->port().isOpen());
    b.a->closing();
    b.a->tmrComTime_Timer();
    EXPECT_EQ(b.host.ended, 1);
}

// The tool's session is a radio job on its port like any other: while another program's
// job holds the port the tool is refused naming that program and sends nothing; while the
// tool holds it another job is refused naming the tool; closing the tool frees it.
TEST(AlignmentOnRadio, ThePortIsOneJobsAtATime) {
    Bench b;
    const QString lockFile = joblock::portLockPath(b.sim.devicePath());
    ASSERT_FALSE(lockFile.isEmpty());
    {
        joblock::Lock other;
        ASSERT_TRUE(other.tryTake(lockFile, QStringLiteral("PROGMAIN")));
        b.a = std::make_unique<Alignment>(b.host, b.folder.conf, b.folder.test);
        EXPECT_FALSE(b.a->load());
        ASSERT_FALSE(b.host.warnings.isEmpty());
        EXPECT_TRUE(b.host.warnings[0].contains(
            QStringLiteral("is in use by a radio job of PROGMAIN (process %1)")
                .arg(QCoreApplication::applicationPid())))
            << b.host.warnings[0].toStdString();
        EXPECT_EQ(b.host.ended, 1);
        EXPECT_FALSE(b.a->port().isOpen());
        EXPECT_TRUE(received(b.sim).isEmpty()) << "nothing went to the radio";
    }
    b.host.warnings.clear();
    b.host.ended = -1;
    b.open();
    b.a->autoStart();
    ASSERT_EQ(b.sim.state(), radiosim::State::Test) << b.host.warnings.join("; ").toStdString();
    joblock::Lock second;
    EXPECT_FALSE(second.tryTake(lockFile, QStringLiteral("radio6347")));
    EXPECT_EQ(second.holder().program, "TEST_6347");
    EXPECT_EQ(second.holder().pid, QCoreApplication::applicationPid());
    b.a->closing();
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
    EXPECT_TRUE(second.tryTake(lockFile, QStringLiteral("radio6347"))) << "free once closed";
}

// ---------------------------------------------------------------- the program

struct Program {
    QProcess p;
    // `boxMs`: how long a warning box stays before it closes itself.
    explicit Program(int boxMs = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("RADIO_AUTOCLOSE_MS", QString::number(boxMs));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RADIO_BIN_DIR "/TEST_6347"), {});
    }
    ~Program() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

using testsupport::waitUntil;

TEST(TestProgram, EntersTestModeAndLeavesItWhenClosed) {
    Bench b;
    Program prog;
    ASSERT_TRUE(waitUntil([&] { return b.sim.state() == radiosim::State::Test; }, 15000))
        << prog.p.readAllStandardError().toStdString();
    EXPECT_EQ(b.sim.testChannel(), 1);
    prog.p.terminate(); // closes the window like its close box
    ASSERT_TRUE(prog.p.waitForFinished(10000));
    EXPECT_EQ(prog.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(prog.p.exitCode(), 0);
    EXPECT_EQ(received(b.sim).last(), "45") << "mode 18 on closing";
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
}

// A warning during the start-up read (the second block of the alignment read comes back
// short) is shown before the window exists; its closing does not end the program. The
// retry then puts the radio into test mode, and the end of the program takes it out.
TEST(TestProgram, AWarningBeforeTheWindowDoesNotEndTheProgram) {
    Bench b;
    b.sim.setFault({radiosim::FaultKind::Short, 1});
    Program prog(1500);
    QString err;
    ASSERT_TRUE(waitUntil(
        [&] {
            err += QString::fromUtf8(prog.p.readAllStandardError());
            return err.contains("Notice:");
        },
        15000));
    b.sim.setFault({});
    ASSERT_TRUE(waitUntil([&] { return b.sim.state() == radiosim::State::Test; }, 15000))
        << err.toStdString();
    waitUntil([] { return false; }, 2500); // the box has closed meanwhile
    ASSERT_EQ(prog.p.state(), QProcess::Running) << "ended with the box";
    prog.p.terminate();
    ASSERT_TRUE(prog.p.waitForFinished(10000));
    EXPECT_EQ(prog.p.exitCode(), 0);
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal) << "left test mode at the end";
}

// A job of the command-line tool on the port the running tool has is refused with one line
// naming it.
TEST(TestProgram, AnotherJobOnItsPortIsRefusedNamingIt) {
    Bench b;
    Program prog;
    ASSERT_TRUE(waitUntil([&] { return b.sim.state() == radiosim::State::Test; }, 15000))
        << prog.p.readAllStandardError().toStdString();
    const testsupport::Run r =
        testsupport::run(testsupport::builtProgram("radio6347"), {"info", "--port", "COM1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("is in use by a radio job of TEST_6347 (process %1)")
                                   .arg(prog.p.processId())))
        << r.err.toStdString();
    EXPECT_EQ(b.sim.state(), radiosim::State::Test) << "the tool's session went on";
    prog.p.terminate();
    ASSERT_TRUE(prog.p.waitForFinished(10000));
    EXPECT_EQ(b.sim.state(), radiosim::State::Normal);
}

TEST(TestProgram, SilentRadioShowsTheWarningAndEnds) {
    Bench b;
    b.sim.setFault({radiosim::FaultKind::Silent, 0});
    Program prog;
    ASSERT_TRUE(prog.p.waitForFinished(15000));
    EXPECT_EQ(prog.p.exitCode(), 1) << "a failed start";
    const QString err = QString::fromUtf8(prog.p.readAllStandardError());
    EXPECT_TRUE(err.contains(b.folder.slot(876))) << err.toStdString();
}

TEST(TestProgram, NoPortEndsAfterThePortDialog) {
    alignfix::Folder f(std::map<QString, QString>{{"COM", "9"}});
    for (int n = 1; n <= 16; ++n)
        ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts",
                   QStringLiteral("COM%1").arg(n), "/dev/nonexistent");
    Program prog;
    ASSERT_TRUE(prog.p.waitForFinished(15000));
    EXPECT_NE(prog.p.exitCode(), 0);
    const QString err = QString::fromUtf8(prog.p.readAllStandardError());
    EXPECT_TRUE(err.contains("Open Port Occur error!")) << err.toStdString();
}

} // namespace
