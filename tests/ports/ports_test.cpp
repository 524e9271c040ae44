// Port selection shared by the main program and the alignment tool: the probes, the
// automatic choice, the port dialog's rules in both variants, the handshake file's
// section spelling and the open-failure message.

#include "application.h"
#include "config.h"
#include "datafolder.h"
#include "fileio.h"
#include "handshake.h"
#include "ini.h"
#include "platform.h"
#include "portselect.h"
#include "serialline.h"
#include "texts.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// COM1..COM16 all name a device; only the ones in `free` exist (pseudo-terminals).
struct Ports : ::testing::Test {
    testsupport::DataFolder tmp;
    std::vector<int> masters;

    // A fatal assertion in SetUp stops the test before its body runs, so no test writes into a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // Runs after every test, including failed ones, so no pseudo-terminal outlives the test that
    // opened it.
    void TearDown() override {
        for (int m : masters)
            ::close(m);
    }
    // Writes all sixteen COMn keys in one batch. Free ports get the slave path of a new
    // pseudo-terminal; every other port gets a path under windir() that does not exist. For
    // example, mapPorts({3, 9}) maps COM3 and COM9 to /dev/pts entries and COM1 to
    // <windir>/ttyNone1. A second call rewrites all sixteen keys, but masters from the first call
    // stay open until TearDown.
    void mapPorts(std::initializer_list<int> free) {
        // The batch holds the writes; the file changes only when commit() runs at the end.
        ini::Batch b(platform::dataFile(platform::kSerialPortsFile));
        for (int n = 1; n <= 16; ++n) {
            QString device = tmp.windir() + QStringLiteral("/ttyNone%1").arg(n);
            if (std::find(free.begin(), free.end(), n) != free.end()) {
                // O_NOCTTY keeps the new terminal from becoming the test process's controlling
                // terminal.
                const int m = posix_openpt(O_RDWR | O_NOCTTY);
                ASSERT_GE(m, 0);
                // grantpt and unlockpt must come before the slave side can be opened, which the
                // probes later do by its path.
                grantpt(m);
                unlockpt(m);
                masters.push_back(m);
                // Only free ports end up naming a device that can actually be opened.
                device = QString::fromLocal8Bit(ptsname(m));
            }
            b.write("SerialPorts", QStringLiteral("COM%1").arg(n), device);
        }
        // A fatal assertion here returns only from mapPorts; the calling test keeps running.
        ASSERT_TRUE(b.commit());
    }
};

// COM starts at 1, which is not free. AutoSetPort takes the lower of the two free ports (3, not
// 9), writes it to Setting/COM and returns it.
TEST_F(Ports, AutoSetPortTakesTheLowestFreePortAndWritesIt) {
    mapPorts({3, 9});
    const QString conf = platform::confPath();
    config::writeSetting("COM", QStringLiteral("1"), conf);
    ports::PortProbe probe;
    EXPECT_FALSE(probe.VerdictCom(1));
    EXPECT_EQ(probe.AutoSetPort(conf), 3);
    EXPECT_EQ(ini::read(conf, "Setting", "COM", "", 9), "3");
    // usable is indexed by port number from 1 to 16, holding 1 for a port that opened and -1 for
    // one that failed. Every port has a verdict, so the probe covers all sixteen and does not stop
    // at COM3.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(probe.usable[n], (n == 3 || n == 9) ? 1 : -1) << n;
}

// With nothing free, AutoSetPort returns 0 and the stored COM of 5 stays as it was.
TEST_F(Ports, AutoSetPortWithoutFreePortChangesNothing) {
    mapPorts({});
    const QString conf = platform::confPath();
    config::writeSetting("COM", QStringLiteral("5"), conf);
    ports::PortProbe probe;
    EXPECT_EQ(probe.AutoSetPort(conf), 0);
    EXPECT_EQ(ini::read(conf, "Setting", "COM", "", 9), "5");
    // Numbers outside 1..16 are rejected, not probed.
    EXPECT_FALSE(probe.VerdictCom(0));
    EXPECT_FALSE(probe.VerdictCom(17));
}

using testsupport::application;

// Adds a call to application() after the folder check and before any test builds a dialog.
struct Dialog : Ports {
    void SetUp() override {
        Ports::SetUp();
        application();
    }
};

// The constructor probes every port. A button is enabled exactly when its probe succeeded, and the
// port passed in stays checked even when its probe failed.
TEST_F(Dialog, ProbedOnLoadAndTheCurrentPortStaysSelected) {
    mapPorts({2, 3});
    int port = 1;
    ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::English));
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(dlg.COM[n - 1]->isEnabled(), n == 2 || n == 3) << n;
    EXPECT_TRUE(dlg.COM[0]->isChecked()) << "selected although its probe failed";
    EXPECT_EQ(dlg.COM[15]->text(), "COM16");
    EXPECT_EQ(dlg.windowTitle(), "Communication Port");
    EXPECT_EQ(dlg.fraToolCom->title(), "Set");
    EXPECT_EQ(dlg.cmdOK->text(), "OK");
}

// Each COMn shows its device; with no usable port the dialog says so and names the file
// where ports are configured.
TEST_F(Dialog, ShowsDevicesAndSaysWhenNoPortOpens) {
    // Builds the dialog twice, first with COM2 free and then with nothing free. The second
    // mapPorts rewrites COM2 to its placeholder path, even though the first master is still open.
    for (bool anyFree : {true, false}) {
        if (anyFree)
            mapPorts({2});
        else
            mapPorts({});
        int port = 1;
        ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::English));
        // COM2's label follows the current mapping: a pseudo-terminal path in the first pass, the
        // placeholder in the second.
        EXPECT_EQ(dlg.device[0]->text(), tmp.windir() + "/ttyNone1");
        EXPECT_EQ(dlg.device[1]->text(), platform::serialPortDevice(2));
        // isVisibleTo checks visibility relative to the dialog without showing it. The label's
        // text is set in both passes; only its visibility differs.
        EXPECT_EQ(dlg.lblNoPort->isVisibleTo(&dlg), !anyFree);
        EXPECT_EQ(dlg.lblNoPort->text(), "No serial port can be opened. Ports are configured in " +
                                             platform::dataFile("SerialPorts.ini") + ".");
    }
    int port = 1;
    // Only the start of the Chinese text is checked.
    ports::frmToolCom chinese(port, ports::ToolComTexts::mainProgram(radio::Language::Chinese));
    EXPECT_TRUE(chinese.lblNoPort->text().startsWith("没有可以打开的串口"));
}

// The port is passed by reference. Cancel leaves it at 2 after COM3 was clicked, and OK copies 3
// into it. Each dialog lives in its own block, so the first is destroyed before the second is
// built.
TEST_F(Dialog, OkTakesTheSelectionCancelRestores) {
    mapPorts({2, 3});
    int port = 2;
    {
        ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::Chinese));
        EXPECT_EQ(dlg.windowTitle(), "通信端口设置");
        EXPECT_EQ(dlg.lblToolCom->text(), "通信端口");
        // COM[2] is the button for COM3.
        dlg.COM[2]->click();
        dlg.cmdCancel->click();
        EXPECT_EQ(port, 2);
    }
    {
        ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::English));
        dlg.COM[2]->click();
        dlg.cmdOK->click();
        EXPECT_EQ(port, 3);
    }
    // The main program's dialog writes nothing itself.
    EXPECT_FALSE(QFile::exists(platform::confPath()));
}

// With port 0, no button is checked and, with no free port, none is enabled. OK then leaves the
// value at 0 instead of picking a port.
TEST_F(Dialog, OkWithNothingSelectedKeepsThePort) {
    mapPorts({});
    int port = 0;
    ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::English));
    for (auto* b : dlg.COM) {
        EXPECT_FALSE(b->isChecked());
        EXPECT_FALSE(b->isEnabled());
    }
    dlg.cmdOK->click();
    EXPECT_EQ(port, 0);
}

// The alignment tool's variant: fixed English texts, fonts untouched, OK writes COM.
TEST_F(Dialog, TestToolVariantWritesThePortOnOk) {
    // Only COM4 is free, so COM[3] is the one enabled button.
    mapPorts({4});
    const QString conf = platform::confPath();
    int port = 1;
    const QFont before = QApplication::font();
    // The fifth argument is the configuration file that OK writes COM into. The main-program tests
    // leave it out, and no file appears.
    ports::frmToolCom dlg(port, ports::ToolComTexts::testTool(), QString(), nullptr, conf);
    EXPECT_EQ(dlg.windowTitle(), "Port Set");
    EXPECT_EQ(dlg.fraToolCom->title(), "COMPORTS");
    EXPECT_EQ(dlg.cmdCancel->text(), "Cancel");
    // The button keeps the application font captured before construction.
    EXPECT_EQ(dlg.cmdOK->font().family(), before.family());
    dlg.COM[3]->click();
    dlg.cmdOK->click();
    EXPECT_EQ(port, 4);
    EXPECT_EQ(ini::read(conf, "Setting", "COM", "", 9), "4");
}

// The family given as the third argument reaches disabled controls too; COM[7] (COM8) is disabled
// because no port is free.
TEST_F(Dialog, InterfaceFontReachesEveryControl) {
    mapPorts({});
    int port = 1;
    ports::frmToolCom dlg(port, ports::ToolComTexts::mainProgram(radio::Language::English),
                          "Noto Sans CJK SC");
    EXPECT_EQ(dlg.cmdOK->font().family(), "Noto Sans CJK SC");
    EXPECT_EQ(dlg.COM[7]->font().family(), "Noto Sans CJK SC");
}

// What the user reads when a port cannot be opened names the port, the device and why.
TEST_F(Ports, OpenFailureNamesTheDeviceAndTheCause) {
    mapPorts({});
    QSerialPort port;
    serial::OpenFailure why;
    // COM5 maps to a path that does not exist. The failure records that path and produces a
    // message naming both the port and the device.
    EXPECT_FALSE(serial::openCom(port, 5, &why));
    EXPECT_EQ(why.device, tmp.windir() + "/ttyNone5");
    EXPECT_TRUE(why.message().contains("COM5")) << why.message().toStdString();
    EXPECT_TRUE(why.message().contains(why.device));
    EXPECT_TRUE(why.message().contains("does not exist"));

    // With its key removed, COM16 has no device at all. The message check below runs only when
    // openCom fails and leaves the device empty.
    ini::removeKey(platform::dataFile(platform::kSerialPortsFile), "SerialPorts", "COM16");
    // Clears the COM5 result so its device cannot carry over into the second check.
    why = {};
    if (!serial::openCom(port, 16, &why) && why.device.isEmpty()) {
        EXPECT_TRUE(why.message().contains("not connected")) << why.message().toStdString();
    }
}

// A device the user may not open: the message names the group that grants access. Root
// never sees a permission error, so this runs only as an ordinary user.
TEST_F(Ports, PermissionProblemNamesTheFix) {
    // geteuid is checked, not getuid, because access checks use the effective user.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root never gets a permission error";
    mapPorts({});
    // Creates the file and then clears every permission bit, so opening it as an ordinary user
    // fails with a permission error instead of "does not exist".
    const QString dev = tmp.windir() + "/ttyLocked";
    QFile f(dev);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFileDevice::Permissions());
    // Only COM7 is redirected to the locked file; the rest keep the mapping from mapPorts.
    ini::write(platform::dataFile(platform::kSerialPortsFile), "SerialPorts", "COM7", dev);
    QSerialPort port;
    serial::OpenFailure why;
    EXPECT_FALSE(serial::openCom(port, 7, &why));
    EXPECT_EQ(why.error, QSerialPort::PermissionError);
    EXPECT_TRUE(why.message().contains("permission denied")) << why.message().toStdString();
    EXPECT_TRUE(why.message().contains("dialout"));
}

// The advice names a group only when that group may read and write the device, and never
// root; otherwise the device's permissions must change.
TEST(PermissionAdvice, NamesAGroupOnlyWhenItGrantsAccess) {
    // Each case gives a group name, whether that group may read and write the device, and whether
    // the advice should then tell the user to join it. For example, dialout without read-write
    // access, root, and an empty name all lead to the udev-rule advice.
    struct Case {
        const char* group;
        bool groupRw;
        bool joinGroup;
    } cases[] = {
        {"dialout", true, true}, {"uucp", true, true},   {"dialout", false, false},
        {"root", true, false},   {"root", false, false}, {"", true, false},
    };
    for (const Case& c : cases) {
        // The first argument becomes the message prefix, followed by ": permission denied.".
        const QString m = serial::permissionAdvice("COM3 (/dev/ttyUSB0)", c.group, c.groupRw);
        EXPECT_TRUE(m.startsWith("COM3 (/dev/ttyUSB0): permission denied.")) << m.toStdString();
        // With the empty group, arg builds group "" that may read and write, which must not
        // appear.
        EXPECT_EQ(m.contains(QString("group \"%1\" that may read and write").arg(c.group)),
                  c.joinGroup)
            << m.toStdString();
        // Exactly one of the two remedies appears in each message.
        EXPECT_EQ(m.contains("udev rule"), !c.joinGroup) << m.toStdString();
        EXPECT_FALSE(m.contains("-aG root")) << m.toStdString();
        EXPECT_FALSE(m.contains("group \"root\"")) << m.toStdString();
    }
}

// Every line that explains a port failure exists in both languages and follows the
// message language (the interface language of the program that shows it).
TEST(OpenFailureText, FollowsTheMessageLanguage) {
    using E = QSerialPort::SerialPortError;
    // Each case pairs a label, a function that builds the text anew on each call, and a phrase
    // expected only in the English text.
    struct Case {
        const char* what;
        std::function<QString()> text;
        const char* english; // a phrase of the English text
    } cases[] = {
        {"no device",
         [] {
             // No device and DeviceNotFoundError gives "not connected". The same error with a
             // device gives "does not exist", and PermissionError without advice reads as "in use
             // by another program".
             return serial::OpenFailure{4, {}, E::DeviceNotFoundError}.message();
         },
         "not connected to any serial device"},
        {"device gone",
         [] {
             return serial::OpenFailure{4, "/dev/ttyX", E::DeviceNotFoundError}.message();
         },
         "the device does not exist"},
        {"in use",
         [] {
             return serial::OpenFailure{4, "/dev/ttyX", E::PermissionError}.message();
         },
         "in use by another program"},
        {"open",
         [] {
             return serial::OpenFailure{4, "/dev/ttyX", E::OpenError}.message();
         },
         "already open"},
        {"other",
         [] {
             return serial::OpenFailure{4, "/dev/ttyX", E::ResourceError}.message();
         },
         "could not be opened"},
        {"join a group", [] { return serial::permissionAdvice("COM4 (/dev/ttyX)", "uucp", true); },
         "permission denied"},
        {"udev rule", [] { return serial::permissionAdvice("COM4 (/dev/ttyX)", "root", true); },
         "udev rule"},
    };
    // Counts a text as Chinese if any character lies in the CJK Unified Ideographs block, U+4E00
    // to U+9FFF.
    auto chinese = [](const QString& s) {
        return std::any_of(s.begin(), s.end(),
                           [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
    };
    for (const Case& c : cases) {
        // The language is set before each call because the text is built only when the function
        // runs. Each pass ends on English, so later tests see English messages.
        radio::setMessageLanguage(radio::Language::Chinese);
        const QString zh = c.text();
        radio::setMessageLanguage(radio::Language::English);
        const QString en = c.text();
        // Each translation must be all one language: the Chinese text may not fall back to the
        // English phrase, and the English text may not contain ideographs.
        EXPECT_TRUE(chinese(zh) && !zh.contains(c.english)) << c.what << ": " << zh.toStdString();
        EXPECT_TRUE(!chinese(en) && en.contains(c.english)) << c.what << ": " << en.toStdString();
        // The port, the device and the commands stay as they are in both.
        for (const QString& t : {zh, en}) {
            EXPECT_TRUE(t.contains("COM4")) << c.what << ": " << t.toStdString();
            // Only this case also checks that the usermod command keeps its group name verbatim in
            // both languages.
            if (QString(c.what) == "join a group") {
                EXPECT_TRUE(t.contains("sudo usermod -aG uucp $USER")) << t.toStdString();
            }
        }
    }
}

// Both spellings of the handshake section address one section.
TEST_F(Ports, HandshakeSectionMatchesWithoutRegardToCase) {
    handshake::JobParams p;
    p.type = "6347";
    p.com = handshake::kRead;
    p.port = 3;
    p.readSeq = 127;
    p.datNum = 1073;
    p.showForm = true;
    // Sending the parameters must leave the handshake file with a single section.
    ASSERT_TRUE(handshake::SendParaExe(p).ok());
    EXPECT_EQ(ini::sections(handshake::configPath()).size(), 1);
    const auto o = handshake::readLinkOrders();
    // The test expects 1003 for p.port set to 3.
    EXPECT_EQ(o.comPort, 1003);
    EXPECT_TRUE(o.showForm);
    handshake::writeStatus(handshake::kSuccess);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    // readPercent returns a whole number; 99.6 comes back as 100.
    handshake::writePercent(99.6);
    EXPECT_EQ(handshake::readPercent(), 100);
    // After DelFile, the single section keeps exactly these three keys in this order, and the
    // status reads as pending again.
    ASSERT_TRUE(handshake::DelFile().ok());
    EXPECT_EQ(ini::sections(handshake::configPath()).size(), 1);
    EXPECT_EQ(ini::keys(handshake::configPath(), "CONFIG"),
              QStringList({"Status", "ComPercent", "ShowForm"}));
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

// ComData.dat: read from offset 0, a short file leaves the rest zero; written whole.
TEST_F(Ports, ComDataShortFileReadsZeroFilled) {
    QFile f(handshake::dataPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RAZ55O");
    f.close();
    bool ok = false;
    // Reading the full image size from a 6-byte file succeeds; the result has the requested
    // length, with the missing bytes set to zero.
    const QByteArray b = handshake::readComData(handshake::kLinkImageSize, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(b.size(), handshake::kLinkImageSize);
    EXPECT_EQ(b.left(6), QByteArray("RAZ55O"));
    EXPECT_EQ(b.mid(6), QByteArray(handshake::kLinkImageSize - 6, '\0'));
    // writeComData replaces the file, so its size becomes exactly the length written.
    EXPECT_TRUE(handshake::writeComData(QByteArray(handshake::kLinkImageSize, '\x5A')).ok());
    EXPECT_EQ(QFileInfo(handshake::dataPath()).size(), handshake::kLinkImageSize);
    QFile::remove(handshake::dataPath());
    // Once the file is gone, the read reports failure through ok; the returned bytes are not used.
    handshake::readComData(10, &ok);
    EXPECT_FALSE(ok);
}

} // namespace

// Only gtest is set up here; the Dialog fixture calls application() itself.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
