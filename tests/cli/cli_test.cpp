// radio6347 as a process against the simulated radio on a pseudo-terminal, in a fresh data
// folder: what a dealer's script sees (files, exit status, the one line on stderr).

#include "csvexchange.h"
#include "datafolder.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "process.h"
#include "simradio.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

// Gives each test its own data folder and, once startRadio is called, a simulated radio on a
// pseudo-terminal. TearDown stops a started simulator, and tests that never start one leave sim
// null.
class CliTest : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    std::unique_ptr<radiosim::Simulator> sim;

    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override {
        if (sim)
            sim->stop();
    }

    // Callers append file names to this directly, so the returned path is expected to end with a
    // separator.
    QString dataFolder() const { return folder.data(); }
    QString path(const char* name) const { return folder.windir() + "/" + name; }

    // Publishes the simulated radio under COM<com> (COM3 by default) with an optional fault,
    // replacing any earlier simulator held in sim.
    void startRadio(radiosim::Fault fault = {}, int com = 3) {
        radiosim::Options o;
        o.baud = 0;
        o.fault = fault;
        sim = testsupport::startRadio(o, com);
    }

    // Runs the tool; `asUser` runs it as that user through runuser (the caller is root).
    static testsupport::Run tool(const QStringList& args, const QString& asUser = QString()) {
        // Every run gets a 60-second limit. When run as another user, env passes this process's
        // WINDIR to the tool, so it works in the same data folder.
        const QString exe = testsupport::builtProgram("radio6347");
        if (asUser.isEmpty())
            return testsupport::run(exe, args, 60000);
        return testsupport::run(QStringLiteral("runuser"),
                                QStringList{"-u", asUser, "--", "env",
                                            "WINDIR=" + qEnvironmentVariable("WINDIR"), exe} +
                                    args,
                                60000);
    }

    // The radio's memory as image bytes (index = address + 50).
    QByteArray radioImage() const {
        // Copies kRadioSize bytes of the simulator's memory into a byte array, so tests can
        // compare it with data files.
        const radiosim::Memory m = sim->memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()), image::kRadioSize);
    }
};

// On failure, prints the tool's stderr, which holds the one line naming the cause.
#define EXPECT_RUN_OK(r) EXPECT_EQ((r).exitCode, 0) << (r).err.toStdString()

// ---------------------------------------------------------------- read and write

TEST_F(CliTest, ReadBringsTheRadioMemoryIntoADataFileTheSizeOfTheModelsImage) {
    startRadio();
    const testsupport::Run r = tool({"read", "--port", "COM3", "-o", path("radio.dat")});
    EXPECT_RUN_OK(r);
    EXPECT_TRUE(r.out.isEmpty()) << "a read prints nothing on standard output";
    const QByteArray file = fileBytes(path("radio.dat"));
    // The data file is kSize bytes, larger than the radio's memory. A file made by hand is built
    // as kLeadSize zero bytes followed by the radio's bytes.
    ASSERT_EQ(file.size(), image::kSize);
    // Every block the link transfers for this model (68..116 are skipped: no data there).
    const QByteArray radio = radioImage();
    for (int n = 0; n < image::kLinkBlockCount; ++n)
        if (n < 68 || n > 116) {
            // Link block n is the 8 bytes at 8 × n in the radio's memory, and linkBlock(n) gives
            // where those bytes sit in the file.
            EXPECT_EQ(file.mid(image::linkBlock(n), 8), radio.mid(8 * n, 8)) << "block " << n;
        }
    EXPECT_EQ(file.left(6), QByteArray("RAZ55O")); // the link's identification text
    // The job keys are cleaned afterwards, as after a job of the main program.
    EXPECT_TRUE(ini::read(dataFolder() + "ComConfig.ini", "config", "Com", "", 9).isEmpty());
}

TEST_F(CliTest, ReadByDevicePathEntersTheDeviceUnderAFreeComNumber) {
    // The first read goes by device path while COM3 already maps the device. After unpublish(3),
    // the second read has to enter the device under a free number, and both reads must give
    // identical files.
    startRadio({}, 3);
    // COM3 already names the device: it is reused, nothing new is entered.
    testsupport::Run r =
        tool({"read", "--port", sim->devicePath(), "-o", path("a.dat"), "--quiet"});
    EXPECT_RUN_OK(r);
    EXPECT_TRUE(r.err.isEmpty()) << "--quiet: nothing on stderr after success";
    sim->unpublish(3);
    r = tool({"read", "--port", sim->devicePath(), "-o", path("b.dat")});
    EXPECT_RUN_OK(r);
    EXPECT_EQ(fileBytes(path("a.dat")), fileBytes(path("b.dat")));
    // The tool changed SerialPorts.ini in another process. Clearing the cache makes the loop below
    // read the file as it now is on disk.
    ini::clearCache();
    bool named = false;
    // Looks through COM1..COM16 for any entry naming the device path.
    for (int n = 1; n <= 16; ++n)
        named |= ini::read(dataFolder() + "SerialPorts.ini", "SerialPorts",
                           QStringLiteral("COM%1").arg(n), "", 4096) == sim->devicePath();
    EXPECT_TRUE(named);
    EXPECT_TRUE(r.err.contains(sim->devicePath())) << "the new entry is mentioned";
}

TEST_F(CliTest, WriteThenReadGivesTheSameImageApartFromTheProgrammingDate) {
    startRadio();
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("first.dat")}).exitCode, 0);
    // Change channel 1's receive frequency in the file, as an edited data file would.
    QByteArray edited = fileBytes(path("first.dat"));
    ASSERT_EQ(edited.size(), image::kSize);
    // 14612500 is 146.125 MHz in units of 10 Hz, written into channel 1's block of the file.
    image::encodeFreq(reinterpret_cast<image::Byte*>(edited.data()) + image::channelBlock(1),
                      14612500);
    putFile(path("edited.dat"), edited);

    // The write is verified by reading the radio back; --no-verify leaves that out. Every
    // write session reads the one block holding the radio's range code before it writes.
    const auto readFrames = [this] {
        int n = 0;
        for (const auto& f : sim->log())
            n += (!f.fromRadio && f.bytes.size() == 4 && f.bytes[0] == 'R' && f.bytes[3] == 8);
        sim->clearLog();
        return n;
    };
    // Discards the frames left from the earlier read.
    readFrames();
    EXPECT_RUN_OK(tool({"write", "--port", "COM3", "--no-verify", path("edited.dat")}));
    // With --no-verify the only read is the one that fetches the range code.
    EXPECT_LE(readFrames(), 1);
    const testsupport::Run w = tool({"write", "--port", "COM3", path("edited.dat")});
    EXPECT_RUN_OK(w);
    EXPECT_GT(readFrames(), 1);
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("second.dat")}).exitCode, 0);
    const QByteArray second = fileBytes(path("second.dat"));
    ASSERT_EQ(second.size(), image::kSize);

    const QDate today = QDate::currentDate();
    const auto date = image::kProgDate.first;
    // The programming date is stored as year modulo 100, month and day. Both copies then have
    // those bytes zeroed, so the comparison ignores only the date.
    EXPECT_EQ(quint8(second[date]), today.year() % 100);
    EXPECT_EQ(quint8(second[date + 1]), today.month());
    EXPECT_EQ(quint8(second[date + 2]), today.day());
    QByteArray a = edited, b = second;
    a.replace(date, image::kProgDate.size, QByteArray(image::kProgDate.size, '\0'));
    b.replace(date, image::kProgDate.size, QByteArray(image::kProgDate.size, '\0'));
    // The blocks past the model's last written block (the alignment values) stay the
    // radio's own; everything else is what was written.
    EXPECT_EQ(a, b);
}

// The link checks the radio's range before it writes: a radio of another range is not
// written unless --force; a block the radio stores wrongly is named by the check.
TEST_F(CliTest, WriteRefusesAnotherRangeUnlessForcedAndNamesABadBlock) {
    startRadio();
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("radio.dat")}).exitCode, 0);
    QByteArray other = fileBytes(path("radio.dat"));
    const int radioCode = quint8(other[image::kRangeCode]);
    // Swaps the range code between 0xF3 and 0xF1, so the file belongs to the other range from the
    // radio.
    other[image::kRangeCode] = char(radioCode == 0xF3 ? 0xF1 : 0xF3);
    putFile(path("other.dat"), other);
    const radiosim::Memory before = sim->memory();
    testsupport::Run r = tool({"write", "--port", "COM3", path("other.dat")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Nothing was written") && r.err.contains("--force"))
        << r.err.toStdString();
    // A refused write must leave the radio's memory byte for byte as it was.
    EXPECT_EQ(sim->memory(), before);
    r = tool({"write", "--port", "COM3", "--force", path("other.dat")});
    EXPECT_RUN_OK(r);
    // addressOf turns the file offset into the radio address, so the forced write is shown to have
    // carried the file's range code into the radio.
    EXPECT_EQ(int(sim->memory()[image::addressOf(image::kRangeCode)]),
              quint8(other[image::kRangeCode]));

    sim.reset(); // a radio that stores its fourth written block wrongly
    // The fault's number counts written blocks from 0, so 3 is the fourth block.
    startRadio(radiosim::Fault{radiosim::FaultKind::Corrupt, 3});
    r = tool({"write", "--port", "COM3", path("radio.dat"), "--force"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("completed, but the check after it read back other data than was "
                               "written, in"))
        << r.err.toStdString();
}

TEST_F(CliTest, InfoShowsTheVersionAndTheDateOfTheLastWrite) {
    startRadio();
    testsupport::Run r = tool({"info", "--port", "COM3"});
    EXPECT_RUN_OK(r);
    EXPECT_TRUE(r.out.contains("MCU version: 1.0\n")) << r.out.toStdString();
    // Dates as every command writes a day.
    EXPECT_TRUE(r.out.contains("MCU date: 2026-11-20\n")) << r.out.toStdString();

    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("r.dat")}).exitCode, 0);
    ASSERT_EQ(tool({"write", "--port", "COM3", path("r.dat")}).exitCode, 0);
    r = tool({"info", "--port", "COM3", "--verbose"});
    EXPECT_RUN_OK(r);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(r.out.contains("Last programming date: " + today + "\n")) << r.out.toStdString();
    // The file written carries the same day in the same form.
    EXPECT_TRUE(tool({"read", "--port", "COM3", "-o", path("r2.dat")}).exitCode == 0);
    EXPECT_TRUE(tool({"dump", path("r2.dat")}).out.contains("Programming date " + today + "\n"));
    // Each log line starts with the UTC date and time, then the program name and the port.
    const testsupport::Run log = tool({"log"});
    EXPECT_TRUE(log.out.contains(
        QRegularExpression("^" + QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd") +
                               " \\d\\d:\\d\\d:\\d\\d UTC  radio6347  COM3 ",
                           QRegularExpression::MultilineOption)))
        << log.out.toStdString();
    EXPECT_TRUE(r.err.contains("Tx: 02 54 45 53 54 4D 4F 44 45")) << "--verbose traces the frames";
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    const char* name;
    const char* expect; // a word the one line must contain
};

TEST_F(CliTest, EveryFailureIsANonZeroExitAndOneLineNamingTheCause) {
    // The simulator on COM4 never answers, so every command that reaches it fails with "did not
    // answer".
    startRadio({radiosim::FaultKind::Silent, 0}, 4);
    QDir().mkpath(dataFolder());
    // A file of the wrong size, refused before any port is opened.
    putFile(path("short.dat"), QByteArray(100, '\xFF'));
    // A genuine data file of the model: only such a file gets as far as the radio.
    const radiosim::Memory m = radiosim::defaultMemory();
    // A zeroed lead followed by the simulator's default memory gives a file with the genuine
    // layout and size.
    putFile(path("whole.dat"),
            QByteArray(image::kLeadSize, '\0') +
                QByteArray(reinterpret_cast<const char*>(m.data()), image::kRadioSize));
    struct Case {
        QStringList args;
        const char* cause;
    };
    const Case cases[] = {
        {{"read", "--port", "COM9", "-o", path("x.dat")}, "not connected to any serial device"},
        {{"read", "--port", "/dev/radio6347-none", "-o", path("x.dat")}, "does not exist"},
        {{"read", "--port", "COM4", "-o", path("x.dat")}, "did not answer"},
        {{"read", "--port", "4", "-o", path("x.dat")}, "COM4 (/dev/"}, // a bare number is COMn
        {{"read", "--port", "/dev/null", "-o", path("x.dat")}, "/dev/null is not a serial port"},
        {{"read", "--port", "COM4", "-o", path("no-such-folder/x.dat")}, "does not exist"},
        {{"write", "--port", "COM4", path("whole.dat")}, "did not answer"},
        {{"write", "--port", "COM4", path("short.dat")}, "holds 100 bytes"},
        {{"write", "--port", "COM4", path("missing.dat")}, "Cannot read"},
        {{"dump", path("short.dat")}, "holds 100 bytes"},
        {{"info", "--port", "COM4"}, "did not answer in command mode"},
        {{"info", "--port", "COM9"}, "not connected to any serial device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const testsupport::Run r = tool(c.args);
        // Every failure at run time exits with 1. Errors in the command line exit with 2 instead.
        EXPECT_EQ(r.exitCode, 1);
        ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
        // The one line on stderr begins with the program name and the command.
        EXPECT_TRUE(r.errLines()[0].startsWith("radio6347 " + c.args[0] + ": "));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.cause))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Several cases aim at x.dat, and none may leave it behind.
    EXPECT_FALSE(QFile::exists(path("x.dat"))) << "a failed read leaves no file";
    // /dev/null opens but is not a serial port, so it must not be entered in the port list.
    EXPECT_FALSE(fileBytes(platform::dataFile("SerialPorts.ini")).contains("/dev/null"))
        << "only a device that opened as a serial port is entered";
}

// Only a genuine data file of the model reaches a radio or a dump: random bytes with a
// known range code, text and a file of a range the model does not have are refused, with
// --force too, before a byte goes to the radio; a data file of another range of the model
// is dumped, and written only with --force.
TEST_F(CliTest, OnlyGenuineDataFilesOfTheModelAreWrittenOrDumped) {
    startRadio();
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("radio.dat")}).exitCode, 0);
    const QByteArray genuine = fileBytes(path("radio.dat"));
    ASSERT_EQ(genuine.size(), image::kSize);
    QByteArray random(image::kSize, '\0');
    // A fixed seed gives the same random bytes on every run. The genuine range code is copied in,
    // so the model code check is what refuses the file.
    QRandomGenerator rng(22);
    for (char& b : random)
        b = char(rng.bounded(256));
    random[image::kRangeCode] = genuine[image::kRangeCode];
    QByteArray text;
    while (text.size() < image::kSize)
        text += "Channel 1: 145.025 MHz, tone 88.5\n";
    text.resize(image::kSize);
    QByteArray noRange = genuine;
    noRange[image::kRangeCode] = char(0x77);
    QByteArray other = genuine;
    other[image::kRangeCode] = char(quint8(genuine[image::kRangeCode]) == 0xF3 ? 0xF1 : 0xF3);
    putFile(path("random.dat"), random);
    putFile(path("text.dat"), text);
    putFile(path("norange.dat"), noRange);
    putFile(path("other.dat"), other);

    const radiosim::Memory before = sim->memory();
    // This count, together with the memory snapshot, shows that no refused command sent anything
    // to the radio.
    const long taken = sim->bytesIn();
    const struct {
        const char* file;
        const char* cause;
    } refused[] = {
        {"random.dat", "model code"},
        {"text.dat", "model code"},
        {"norange.dat", "range code 77, which is no range"},
    };
    // Each refused file is tried three ways: as a plain write, a forced write and a dump. Every
    // attempt must fail with the same cause and print no channels.
    for (const auto& c : refused)
        for (const QStringList& args :
             {QStringList{"write", "--port", "COM3", path(c.file)},
              QStringList{"write", "--port", "COM3", "--force", path(c.file)},
              QStringList{"dump", path(c.file)}}) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const testsupport::Run r = tool(args);
            EXPECT_EQ(r.exitCode, 1);
            ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.cause))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << "no invented channels";
        }
    EXPECT_EQ(sim->bytesIn(), taken) << "nothing went to the radio";
    EXPECT_EQ(sim->memory(), before);

    // A file of the model's other range is dumped, refused for writing without --force, and
    // written with it.
    EXPECT_RUN_OK(tool({"dump", path("other.dat")}));
    const testsupport::Run w = tool({"write", "--port", "COM3", path("other.dat")});
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_TRUE(w.err.contains("Nothing was written")) << w.err.toStdString();
    EXPECT_RUN_OK(tool({"write", "--port", "COM3", "--force", path("other.dat")}));
    EXPECT_EQ(int(sim->memory()[image::addressOf(image::kRangeCode)]),
              quint8(other[image::kRangeCode]));
}

TEST_F(CliTest, AFailedReadKeepsTheOldFile) {
    // The simulator falls silent partway through the read, so the read breaks off. The old file's
    // contents show the output is replaced only after a complete read.
    startRadio({radiosim::FaultKind::Silent, 20});
    putFile(path("old.dat"), QByteArray("old contents"));
    const testsupport::Run r = tool({"read", "--port", "COM3", "-o", path("old.dat")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("broke off")) << r.err.toStdString();
    EXPECT_EQ(fileBytes(path("old.dat")), QByteArray("old contents"));
}

TEST_F(CliTest, WrongCommandLinesExitWithTwo) {
    startRadio();
    const radiosim::Memory m = radiosim::defaultMemory();
    putFile(path("whole.dat"),
            QByteArray(image::kLeadSize, '\0') +
                QByteArray(reinterpret_cast<const char*>(m.data()), image::kRadioSize));
    // The port list and the radio's byte count are taken first, so the test can show that no wrong
    // command line touched either.
    const QByteArray ports = fileBytes(platform::dataFile("SerialPorts.ini"));
    const long taken = sim->bytesIn();
    struct Case {
        QStringList args;
        const char* cause; // a word of the one line
    };
    const Case cases[] = {
        {{"frobnicate"}, "unknown command"},
        {{"read", "--bogus"}, "unknown option --bogus"},
        {{"write"}, "usage"},
        {{"dump", "a.dat", "b.dat"}, "usage"},
        {{"read", "--port"}, "needs a value"},
        {{}, "Usage"},
        {{"read", "--no-verify", "-o", path("x.dat")}, "unknown option"},
        // Values the command does not take are wrong command lines too, found before the
        // radio or any file is touched.
        {{"read", "--port", "COM4"}, "No output file"},
        {{"read", "--port", "COM17", "-o", path("x.dat")}, "COM17 is not a port"},
        {{"read", "--port", "0", "-o", path("x.dat")}, "0 is not a port"},
        {{"read", "--port=", "-o", path("x.dat")}, "needs a port"},
        {{"write", "--port", "com99", path("whole.dat")}, "com99 is not a port"},
        {{"info", "--port", "COM0"}, "COM0 is not a port"},
        {{"diff", path("whole.dat"), "radio", "--port", "COM17"}, "COM17 is not a port"},
        {{"dump", path("whole.dat"), "--format", "xml"}, "--format takes text, csv, json"},
        {{"diff", path("whole.dat"), path("whole.dat"), "--format", "csv"}, "not \"csv\""},
        {{"log", "--format", "xml"}, "--format takes"},
        {{"log", "--since", "2026-13-01"}, "is not a day"},
        {{"log", "--since", "yesterday"}, "YYYY-MM-DD"},
        {{"log", "--result", "fine"}, "--result takes ok, failed, cancelled"},
        {{"factory-code", "remove", "first"}, "is no number"},
        {{"factory-code", "list", "--label", "x"}, "only with add"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const testsupport::Run r = tool(c.args);
        // Wrong command lines exit with 2, separate from the 1 for failures at run time.
        EXPECT_EQ(r.exitCode, 2);
        if (!c.args.isEmpty()) { // (without a command: the tool's help)
            EXPECT_EQ(r.errLines().size(), 1) << r.err.toStdString();
        }
        EXPECT_TRUE(r.err.contains(QLatin1String(c.cause))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(sim->bytesIn(), taken) << "nothing went to the radio";
    EXPECT_EQ(fileBytes(platform::dataFile("SerialPorts.ini")), ports);
    EXPECT_FALSE(QFile::exists(path("x.dat")));
}

TEST_F(CliTest, EveryCommandHasHelp) {
    // Each listed command must print its own usage on standard output, mention both --quiet and
    // --verbose, and exit with 0.
    for (const char* c : {"read", "write", "dump", "info", "ports", "gui"}) {
        const testsupport::Run r = tool({c, "--help"});
        EXPECT_EQ(r.exitCode, 0) << c;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: radio6347 %1").arg(c))) << c;
        EXPECT_TRUE(r.out.contains("--quiet") && r.out.contains("--verbose")) << c;
    }
}

// A user without access to the device is told which group to join. The pty belongs to
// whoever opened it: as root the tool runs as "nobody"; as another user the device's
// permissions are taken away.
TEST_F(CliTest, PermissionRefusedNamesTheGroupToJoin) {
    startRadio();
    QString user;
    // As root, refusal is reached by running as "nobody" through runuser, with the data folder
    // opened to all users. Otherwise the device's permissions are cleared to 0.
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable("runuser").isEmpty())
            GTEST_SKIP() << "running as root without runuser: no way to be refused";
        user = QStringLiteral("nobody");
        // The other user must reach the data folder.
        QProcess::execute("chmod", {"-R", "a+rwX", folder.windir()});
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(sim->devicePath()).constData(), 0), 0);
    }
    const testsupport::Run r = tool({"read", "--port", "COM3", "-o", path("x.dat")}, user);
    // Exit code -1 means runuser itself could not start the tool, so nothing about the tool can be
    // judged.
    if (r.exitCode == -1 && user.size())
        GTEST_SKIP() << "runuser did not run the tool";
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("permission denied")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("usermod -aG")) << r.err.toStdString();

    const testsupport::Run ports = tool({"ports"}, user);
    EXPECT_EQ(ports.exitCode, 0);
    // The ports list, run as the same user, has to show the device under COM3 and mark it as
    // refused.
    const QString line = ports.out.split('\n').filter(sim->devicePath()).value(0);
    EXPECT_TRUE(line.contains("COM3") && line.contains("permission denied")) << line.toStdString();
}

// ---------------------------------------------------------------- ports and dump

TEST_F(CliTest, PortsListsTheMappedPortAndMarksTheMainProgramsPort) {
    // The simulator is published as COM5. Its line names the port list file as the source and ends
    // in "ok".
    startRadio({}, 5);
    const testsupport::Run r = tool({"ports"});
    EXPECT_RUN_OK(r);
    const QString line = r.out.split('\n').filter(sim->devicePath()).value(0);
    EXPECT_TRUE(line.contains("COM5")) << r.out.toStdString();
    EXPECT_TRUE(line.contains("SerialPorts.ini"));
    EXPECT_TRUE(line.trimmed().endsWith("ok")) << line.toStdString();
    EXPECT_FALSE(line.startsWith('*')) << "the main program's port is COM1";
    // The '*' marks the port set under Setting/COM in CONF_6347.ini. Setting it to 5 marks this
    // device's line.
    ini::write(dataFolder() + "CONF_6347.ini", "Setting", "COM", "5");
    EXPECT_TRUE(tool({"ports"}).out.split('\n').filter(sim->devicePath()).value(0).startsWith('*'));
}

TEST_F(CliTest, DumpShowsTheChannelsOfTheFileInEveryFormat) {
    startRadio();
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("r.dat")}).exitCode, 0);
    QByteArray img = fileBytes(path("r.dat"));
    auto* b = reinterpret_cast<image::Byte*>(img.data());
    // Channel 2 receives 155.625 MHz and transmits 156.225 MHz, in units of 10 Hz, at the block's
    // TxFreq offset.
    image::encodeFreq(b + image::channelBlock(2), 15562500);
    image::encodeFreq(b + image::channelBlock(2) + image::field::TxFreq, 15622500);
    // Filling channel 16's 16 bytes with the blank value makes it an empty channel.
    std::fill(b + image::channelBlock(16), b + image::channelBlock(16) + 16, image::kBlank);
    // Channel 2 narrow, channel 3 wide; the time-out timer at its fourth step (120 s), the
    // squelch at 7; programmed on 2026-02-28.
    b[image::channelBlock(2) + image::field::ChannelOption] |= image::kChannelOptionBit;
    b[image::channelBlock(3) + image::field::ChannelOption] &= ~image::kChannelOptionBit;
    b[image::kOptionValues.first + 2] = 4;
    b[image::kOptionValues.first + 0] = 7;
    image::stampProgDate(std::span<image::Byte>(b, size_t(img.size())), {2026, 2, 28});
    putFile(path("r.dat"), img);

    // Items, options and the range in the words of the model, not as numbers.
    const testsupport::Run text = tool({"dump", path("r.dat")});
    EXPECT_RUN_OK(text);
    // The model list's entry of the file's range: name (+1), band (+2), code (+5).
    const QString code = QString::number(quint8(img[image::kRangeCode]), 16).toUpper();
    const auto entry = [&](int key) {
        return ini::read(dataFolder() + "CONF_6347.ini", "Model", QString::number(key), "", 40);
    };
    int r = 0;
    // Model list entries sit at 200000 + 10 × r + k. The loop looks through up to 10 entries for
    // the code at k = 5. For r = 1 that is key 200015, with the name at 200011 and the band at
    // 200012.
    while (r < 10 && entry(200000 + r * 10 + 5) != code)
        ++r;
    ASSERT_LT(r, 10) << "the radio's range code " << code.toStdString() << " is in the list";
    const QString range = QStringLiteral("range %1 (%2), range code %3")
                              .arg(entry(200000 + r * 10 + 1), entry(200000 + r * 10 + 2), code);
    const struct {
        const char* what;
        QString pattern;
    } shown[] = {
        {"the range by name and band", "^Model HT-6347, " + QRegularExpression::escape(range)},
        {"the heading of the channel item", "Decode  Encode  W/N\\n"},
        {"a narrow channel", "\\n +2  155\\.62500  156\\.22500 .* Narrow\\n"},
        {"a wide channel", "\\n +3  .* Wide\\n"},
        {"an empty channel", "\\n +16  -\\n"},
        {"an option by name and value text", "\\n  Time-out Timer +120 s\\n"},
        {"a number option", "\\n  Squelch Level +7\\n"},
        {"the programming date", "\\nProgramming date 2026-02-28\\n"},
    };
    for (const auto& w : shown)
        EXPECT_TRUE(text.out.contains(QRegularExpression(w.pattern))) << w.what << "\n"
                                                                      << text.out.toStdString();

    const testsupport::Run json = tool({"dump", path("r.dat"), "--format", "json"});
    EXPECT_RUN_OK(json);
    QJsonParseError pe;
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8(), &pe).object();
    ASSERT_EQ(pe.error, QJsonParseError::NoError);
    const QJsonArray ch = o["channels"].toArray();
    ASSERT_EQ(ch.size(), 16);
    // The JSON array counts from 0, so index 1 is channel 2 and index 15 is channel 16.
    EXPECT_EQ(ch[1].toObject()["receive"].toString(), "155.62500");
    EXPECT_EQ(ch[1].toObject()["transmit"].toString(), "156.22500");
    EXPECT_TRUE(ch[15].toObject()["empty"].toBool());
    EXPECT_EQ(ch[1].toObject()["optionText"].toString(), "Narrow");
    EXPECT_EQ(o["testChannels"].toArray().size(), 16);
    EXPECT_EQ(o["options"].toObject()["4"].toInt(), 4) << "the numbers stay";
    // The fourth entry of the option texts is the time-out timer, shown with its value text rather
    // than its stored number.
    const QJsonObject tot = o["optionTexts"].toArray()[3].toObject();
    EXPECT_EQ(tot["name"].toString(), "Time-out Timer");
    EXPECT_EQ(tot["text"].toString(), "120 s");
    EXPECT_EQ(o["range"].toObject()["code"].toString(), code);
    EXPECT_EQ(o["range"].toObject()["band"].toString(), entry(200000 + r * 10 + 2));
    EXPECT_EQ(o["programmingDate"].toString(), "2026-02-28");

    // CSV in the common exchange layout: read back by the exchange codec it gives the
    // channels of the file, each taken as written.
    const testsupport::Run csv = tool({"dump", path("r.dat"), "--format", "csv"});
    EXPECT_RUN_OK(csv);
    // The CSV starts with the exchange codec's own column names, joined by commas.
    EXPECT_TRUE(csv.out.startsWith(csvexchange::columns().join(','))) << csv.out.toStdString();
    const auto model = csvexchange::Model::fromConfiguration(dataFolder() + "CONF_6347.ini",
                                                             dataFolder() + "QTDQT_6347.ini");
    const csvexchange::Import im = csvexchange::importCsv(csv.out.toUtf8(), model);
    ASSERT_TRUE(im.ok());
    // Reading the CSV back refuses and changes nothing. The number of channels taken equals the
    // used channels counted from the JSON dump.
    EXPECT_EQ(im.refused + im.changed, 0);
    int used = 0;
    for (const auto& c : ch)
        used += c.toObject()["empty"].toBool() ? 0 : 1;
    EXPECT_EQ(im.taken, used);
    const auto& two = im.channels.at(1);
    EXPECT_EQ(two.number, 2);
    EXPECT_EQ(two[radio::Channel::RxFreq], 15562500);
    EXPECT_EQ(two[radio::Channel::TxFreq], 15622500);
    EXPECT_TRUE(im.channels.at(15).isEmpty());
}

// ---------------------------------------------------------------- the data folder

TEST_F(CliTest, FirstStartFillsTheDataFolderAndKeepsWhatTheUserHas) {
    QDir().mkpath(dataFolder());
    // A pre-existing configuration with a marker line stands for a file the user has changed.
    putFile(dataFolder() + "CONF_6347.ini", "[Setting]\nCOM=7\nMarker=mine\n");
    // The first run has to keep that file, add the other data files, leave out generate.py, and
    // place the grid image under the programs folder.
    EXPECT_RUN_OK(tool({"ports"}));
    EXPECT_TRUE(fileBytes(dataFolder() + "CONF_6347.ini").contains("Marker=mine"));
    for (const char* f : {"QTDQT_6347.ini", "TEST_6347.ini", "OCOM_6347.ini", "HELP_6347E.html"})
        EXPECT_TRUE(QFile::exists(dataFolder() + f)) << f;
    EXPECT_FALSE(QFile::exists(dataFolder() + "generate.py"));
    EXPECT_TRUE(QFile::exists(folder.windir() + "/programs/6347/Image/Grid_6347.png"));
}

} // namespace
