// radio6347 diff as a process: two data files, or a data file and the simulated radio;
// the list of differences in text and JSON, and the exit status as diff(1) gives it.

#include "datafolder.h"
#include "image.h"
#include "process.h"
#include "simradio.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

// Each test gets its own data folder, and every run of the tool goes through `tool` with that
// folder's path available through `path`.
class DiffTest : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;

    // An ASSERT in SetUp stops the test before its body, so no test runs against an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const char* name) const { return folder.windir() + "/" + name; }
    // Every test starts the built radio6347 as a separate process through `run`, passing 60000 as
    // its third argument, and checks the exit code and the text it wrote.
    static testsupport::Run tool(const QStringList& args) {
        return testsupport::run(testsupport::builtProgram("radio6347"), args, 60000);
    }
    // A blank image with channel 1 on 145.50000 MHz.
    static QByteArray radioFile() {
        image::Image img = image::blankImage();
        // Frequencies are in 10 Hz units, so 14550000 is the 145.50000 MHz that the text diff
        // prints as channel 1's Rx.
        image::encodeFreq(&img[image::channelBlock(1)], 14550000);
        img[image::kRangeCode] = 0xF1;
        // Only `kSize` bytes from the start of `img` are copied, so the file holds exactly one
        // image.
        return QByteArray(reinterpret_cast<const char*>(img.data()), image::kSize);
    }
};

TEST_F(DiffTest, ExitStatusSaysEqualDifferOrTrouble) {
    putFile(path("a.dat"), radioFile());
    putFile(path("same.dat"), radioFile());
    // `changed` differs from `a.dat` in two places, so the expected summary is "2 differences: 1
    // channel, 1 option".
    QByteArray changed = radioFile();
    // 14552500 in 10 Hz units is the 145.52500 MHz on the right of the expected channel line.
    image::encodeFreq(reinterpret_cast<image::Byte*>(changed.data()) + image::channelBlock(1),
                      14552500);
    // The test expects the blank image's first option byte to read as Squelch Level 255, so
    // writing 7 gives "255 → 7".
    changed[image::kOptionValues.first] = 7;
    putFile(path("b.dat"), changed);

    // Byte-identical files give exit 0, like diff(1) with no differences.
    testsupport::Run r = tool({"diff", path("a.dat"), path("same.dat")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Equal: no differences")) << r.out.toStdString();

    r = tool({"diff", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("2 differences: 1 channel, 1 option\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Channel 1: Rx 145.50000 → 145.52500 MHz\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Option Squelch Level: 255 → 7\n")) << r.out.toStdString();

    // With `--quiet`, standard output stays empty and only the exit status says the files differ.
    r = tool({"diff", path("a.dat"), path("b.dat"), "--quiet"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());

    // Trouble: a missing file, a short file, an unknown format, a wrong command line.
    putFile(path("short.dat"), QByteArray(100, '\xff'));
    // Each of these must end with exit 2 and at most one line of error text, so a missing file,
    // bad size, bad format or bad arguments are never reported as "differ".
    const std::vector<QStringList> troubles = {
        {"diff", path("a.dat"), path("missing.dat")},
        {"diff", path("short.dat"), path("a.dat")},
        {"diff", path("a.dat"), path("b.dat"), "--format", "xml"},
        {"diff", path("a.dat")},
    };
    for (const QStringList& args : troubles) {
        r = tool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    }
}

TEST_F(DiffTest, JsonListsEachDifferenceWithPlaceItemAndSides) {
    putFile(path("a.dat"), radioFile());
    QByteArray b = radioFile();
    // Setting byte 3 of channel 1's block to 0xFF should make the tool report exactly one
    // difference, on item "used" with side b "empty", and nothing about the other bytes of that
    // channel.
    b[image::channelBlock(1) + 3] = char(0xFF); // channel 1 emptied
    putFile(path("b.dat"), b);
    const testsupport::Run r = tool({"diff", path("a.dat"), path("b.dat"), "--format", "json"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_FALSE(o["equal"].toBool());
    EXPECT_EQ(o["counts"].toObject()["channels"].toInt(), 1);
    const QJsonArray list = o["differences"].toArray();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject d = list[0].toObject();
    EXPECT_EQ(d["place"].toString().toStdString(), "channel");
    EXPECT_EQ(d["number"].toInt(), 1);
    EXPECT_EQ(d["item"].toString().toStdString(), "used");
    EXPECT_EQ(d["b"].toString().toStdString(), "empty");
}

TEST_F(DiffTest, TheRadioIsReadNowAndComparedWithAFile) {
    radiosim::Options o;
    o.baud = 0;
    auto sim = testsupport::startRadio(o, 3);
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("radio.dat")}).exitCode, 0);
    // The word "radio" as an operand makes diff read the simulated radio on the `--port` given and
    // label that side "A: radio on COM3".
    testsupport::Run r = tool({"diff", "radio", path("radio.dat"), "--port", "COM3"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("A: radio on COM3")) << r.out.toStdString();

    QByteArray edited = fileBytes(path("radio.dat"));
    // 43500000 puts channel 2 at 435.00000 MHz in the edited copy, so the live radio now differs
    // only there.
    image::encodeFreq(reinterpret_cast<image::Byte*>(edited.data()) + image::channelBlock(2),
                      43500000);
    putFile(path("edited.dat"), edited);
    r = tool({"diff", path("edited.dat"), "radio", "--port", "COM3"});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Channel 2: ")) << r.out.toStdString();
    // After the simulator stops, a diff against the radio must fail with 2 and must not exit 1 as
    // "differ".
    sim->stop();
    // No radio answering: trouble, not "differ".
    r = tool({"diff", "radio", path("radio.dat"), "--port", "COM3"});
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString();
}

// Every radio job of the tool leaves one line in the job log: the hash of the data file
// read or written proves which radio got which image.
TEST_F(DiffTest, EveryJobOfTheToolIsLoggedAndLogPrintsIt) {
    radiosim::Options o;
    o.baud = 0;
    auto sim = testsupport::startRadio(o, 3);
    ASSERT_EQ(tool({"read", "--port", "COM3", "-o", path("radio.dat")}).exitCode, 0);
    ASSERT_EQ(tool({"write", "--port", "COM3", path("radio.dat")}).exitCode, 0);
    sim->stop();

    testsupport::Run r = tool({"log", "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray log = QJsonDocument::fromJson(r.out.toUtf8()).array();
    // Two jobs ran, so the log must hold exactly two entries, read first and write second.
    ASSERT_EQ(log.size(), 2) << r.out.toStdString();
    // The read saved radio.dat and the write sent that same file, so both log entries must carry
    // its SHA-256.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(fileBytes(path("radio.dat")), QCryptographicHash::Sha256).toHex());
    const QJsonObject read = log[0].toObject(), write = log[1].toObject();
    EXPECT_EQ(read["kind"].toString(), "read");
    EXPECT_EQ(read["result"].toString(), "ok");
    EXPECT_EQ(read["sha256"].toString(), hash);
    EXPECT_EQ(read["port"].toString(), "COM3");
    EXPECT_EQ(read["program"].toString(), "radio6347");
    EXPECT_EQ(write["kind"].toString(), "write");
    EXPECT_EQ(write["result"].toString(), "ok");
    EXPECT_EQ(write["sha256"].toString(), hash) << "the image written is the file's";

    // Both jobs succeeded, so filtering on failed results prints nothing and still exits 0.
    r = tool({"log", "--result", "failed"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    r = tool({"log", "--since", "not-a-day"});
    EXPECT_NE(r.exitCode, 0);
}

} // namespace
