// Image-to-table conversion: decoding rules, warnings, and what is written to the files.
#include "fileio.h"
#include "fixture.h"
#include "ftod.h"
#include "ini.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using fixture::row;
using image::Byte;
using image::Image;
using radio::Channel;

namespace {

// Passes codes.max() as CtcDcsMax, so the settings always match the table being decoded against,
// including custom tables such as the five-entry one further down.
ftod::Result decoded(const Image& img, const codetable::CodeTable& codes = fixture::codes()) {
    return ftod::decode(img, fixture::settings(codes.max()), codes);
}

// Overwrites img from offset at with the listed bytes; the caller must keep at plus the list
// length inside the image.
void put(Image& img, int at, std::initializer_list<Byte> b) {
    std::copy(b.begin(), b.end(), img.begin() + at);
}

} // namespace

// Every channel and test channel of an untouched image decodes as empty (RxFreq -1), with no
// warnings; the option values and the flag 255 are what such an image yields.
TEST(FtodDecode, FreshImage) {
    const ftod::Result r = decoded(image::blankImage());
    for (int c = 1; c <= 16; ++c)
        EXPECT_EQ(r.channels[c][Channel::RxFreq], -1) << c;
    for (int t = 1; t <= 16; ++t)
        EXPECT_EQ(r.tests[t][Channel::RxFreq], -1) << t;
    EXPECT_EQ(r.options, (std::array<int, 10>{0, 0, 255, 255, 255, 0, 1, 1, 1, 255}));
    EXPECT_EQ(r.modelFreFlag, 255);
    EXPECT_TRUE(r.warnings.isEmpty());
}

// Each case writes one 16-byte block over channel 16 and compares the whole decoded row and the
// warning count. Frequencies are four bytes of packed decimal, lowest pair first: 00 25 50 43
// reads as 43502500. Codes are two bytes, high byte last, rendered as four upper-case hex digits:
// 05 0A becomes "0A05", index 1 of the fixture table, and 00 00 becomes "0000", index 0.
TEST(FtodDecode, ChannelCases) {
    struct Case {
        const char* name;
        std::array<Byte, 16> block;
        Channel want; // item 0 is never set
        // How many warnings decoding this block adds.
        int warnings;
    };
    // An empty row is RxFreq -1 with every other item 0, and a missing transmit side is TxFreq -1
    // with TxCode -1. In these cases the option follows bit 0 of byte 12: 0xFF gives 1, while 0xFE
    // and 0 give 0. A non-decimal nibble such as the A in 0x4A yields the default 10000000 and one
    // warning.
    const Case cases[] = {
        {"full channel; codes below 0x10 rendered with a leading zero",
         {0x00, 0x25, 0x50, 0x43, 0x00, 0x10, 0x50, 0x43, 0x05, 0x0A, 0x00, 0x00, 0xFF, 1, 0, 0xFF},
         row(0, 43502500, 43501000, 1, 0, 1),
         0},
        {"top byte 0x9A: empty whatever else",
         {0x00, 0x25, 0x50, 0x9A, 0x00, 0x10, 0x50, 0x43, 0x05, 0x0A, 0, 0, 1, 1, 0, 0},
         row(0, -1, 0, 0, 0, 0),
         0},
        {"top byte 0x00: empty",
         {0x00, 0x25, 0x50, 0x00, 0x00, 0x10, 0x50, 0x43, 0, 0, 0, 0, 1, 1, 0, 0},
         row(0, -1, 0, 0, 0, 0),
         0},
        {"tx top byte 0x00: no transmit frequency",
         {0x00, 0x25, 0x50, 0x43, 0x00, 0x10, 0x50, 0x00, 0x05, 0x0A, 0x05, 0x0A, 0xFE, 1, 0, 0},
         row(0, 43502500, -1, 1, -1, 0),
         0},
        {"rx byte 0x4A: default with a warning, codes still decoded",
         {0x00, 0x4A, 0x50, 0x43, 0x00, 0x10, 0x50, 0x43, 0x05, 0x0A, 0x05, 0x0A, 0, 1, 0, 0},
         row(0, 10000000, 43501000, 1, 1, 0),
         1},
        {"tx byte 0xF0 below a valid top: default with a warning",
         {0x00, 0x25, 0x50, 0x43, 0xF0, 0x10, 0x50, 0x43, 0x00, 0x00, 0x05, 0x0A, 0, 1, 0, 0},
         row(0, 43502500, 10000000, 0, 1, 0),
         1},
        {"codes missing from the table decode as 0 silently",
         {0x00, 0x25, 0x50, 0x43, 0x00, 0x10, 0x50, 0x43, 0x34, 0x12, 0x05, 0x0B, 0, 1, 0, 0},
         row(0, 43502500, 43501000, 0, 0, 0),
         0},
    };
    // A fresh image per case keeps one case's block from leaking into the next.
    for (const auto& c : cases) {
        Image img = image::blankImage();
        std::copy(c.block.begin(), c.block.end(), img.begin() + image::channelBlock(16));
        const ftod::Result r = decoded(img);
        EXPECT_EQ(r.channels[16], c.want) << c.name;
        EXPECT_EQ(r.warnings.size(), c.warnings) << c.name;
    }
}

// Channel 1 gets both faults: 0x4A in the receive bytes, and 0xA0 in the transmit bytes under a
// valid top byte 0x43. Exactly two warnings come out, the receive one first.
TEST(FtodDecode, WarningTexts) {
    Image img = image::blankImage();
    put(img, image::channelBlock(1), {0x00, 0x4A, 0x50, 0x43, 0x00, 0x00, 0xA0, 0x43});
    EXPECT_EQ(decoded(img).warnings,
              (QStringList{"Rx frequency occur error and set a default value",
                           "Tx frequency occur error and set a default value"}));
}

// A file that is no radio image replaces many frequencies: one summary names the channels.
TEST(FtodDecode, OneSummaryNamesTheReplacedChannels) {
    // Channels 1, 2 and 7 carry both faults, and channel 9 only the receive one, its transmit
    // bytes left as the blank image has them. That gives 3 × 2 + 1 = 7 warnings.
    Image img = image::blankImage();
    for (int c : {1, 2, 7})
        put(img, image::channelBlock(c), {0x00, 0x4A, 0x50, 0x43, 0x00, 0x00, 0xA0, 0x43});
    put(img, image::channelBlock(9), {0x00, 0x4A, 0x50, 0x43});
    const ftod::Result r = decoded(img);
    EXPECT_EQ(r.warnings.size(), 7);
    // The summary has one line per distinct warning text, receive first, each followed by its
    // channels in ascending order, with no trailing newline. A result without warnings gives an
    // empty string.
    EXPECT_EQ(ftod::warningSummary(r),
              "Rx frequency occur error and set a default value (channel 1, 2, 7, 9)\n"
              "Tx frequency occur error and set a default value (channel 1, 2, 7)");
    EXPECT_EQ(ftod::warningSummary(decoded(image::blankImage())), "");
    // In a Chinese interface the box is Chinese too.
    radio::setMessageLanguage(radio::Language::Chinese);
    const QString zh = ftod::warningSummary(r);
    radio::setMessageLanguage(radio::Language::English);
    EXPECT_EQ(zh, QStringLiteral("接收频率有误,已设为默认值 (信道 1, 2, 7, 9)\n"
                                 "发射频率有误,已设为默认值 (信道 1, 2, 7)"));
}

// Rx code bytes 70 06 render as "0670", which sits at indices 1 and 3, and the lower index 1 wins.
// Tx code bytes 05 0A render as "0A05"; the lower-case "0a05" at index 2 does not match, so the
// result is 4. Matching is exact on the upper-case text.
TEST(FtodDecode, DuplicateCodeTextsGiveTheLowerIndex) {
    const codetable::CodeTable codes({"0000", "0670", "0a05", "0670", "0A05"});
    Image img = image::blankImage();
    put(img, image::channelBlock(1), {0, 0, 0, 0x14, 0, 0, 0, 0x14, 0x70, 0x06, 0x05, 0x0A});
    const ftod::Result r = decoded(img, codes);
    EXPECT_EQ(r.channels[1][Channel::RxCode], 1);
    EXPECT_EQ(r.channels[1][Channel::TxCode], 4);
}

// Test channels follow other rules than ordinary channels. A transmit top byte of 0x00 still
// decodes (12 34 56 00 gives 563412), and transmit bytes all 0xFF mean no transmit side, with
// TxCode -1. None of these blocks raises a warning.
TEST(FtodDecode, TestChannels) {
    Image img = image::blankImage();
    put(img, image::testChannelBlock(1), {0x00, 0x25, 0x50, 0x43, 0x00, 0x10, 0x50, 0x43});
    put(img, image::testChannelBlock(2), {0x00, 0x25, 0x50, 0x43, 0x12, 0x34, 0x56, 0x00});
    put(img, image::testChannelBlock(3), {0x00, 0x25, 0x50, 0x43}); // tx all 0xFF
    put(img, image::testChannelBlock(4), {0x00, 0x25, 0x50, 0x43, 0x00, 0x00, 0x00, 0x9A});
    // Holds a valid receive frequency, yet stays empty because decoding has already stopped at
    // test channel 4.
    put(img, image::testChannelBlock(5), {0x00, 0x25, 0x50, 0x43});
    const ftod::Result r = decoded(img);
    EXPECT_EQ(r.tests[1], row(0, 43502500, 43501000, 0, 0, 0));
    EXPECT_EQ(r.tests[2], row(0, 43502500, 563412, 0, 0, 0)); // top 0x00 still decoded
    EXPECT_EQ(r.tests[3], row(0, 43502500, -1, 0, -1, 0));
    // 0x9A is not decimal: decoding stops, that test channel and the rest are empty.
    for (int t = 4; t <= 16; ++t)
        EXPECT_EQ(r.tests[t], row(0, -1, 0, 0, 0, 0)) << t;
    EXPECT_TRUE(r.warnings.isEmpty());
}

// Options 1 and 5 to 8 come from bits of byte 1010. Bytes 1011 to 1013 come back as options 2 to
// 4, byte 1014 as option 9, and byte 1028 as the model flag (0xF8 = 248).
TEST(FtodDecode, OptionsAndModelFlag) {
    Image img = image::blankImage();
    img[1010] = 0b1110'0101; // bits 5-7 are never decoded
    put(img, 1011, {1, 2, 3, 4});
    img[1028] = 0xF8;
    const ftod::Result r = decoded(img);
    EXPECT_EQ(r.options, (std::array<int, 10>{0, 0, 1, 2, 3, 1, 1, 0, 0, 4}));
    EXPECT_EQ(r.modelFreFlag, 248);
}

// Keys are the item number plus 100, followed by the three-digit channel number, so 101001 is item
// 1 (RxFreq) of channel 1. Options go to Model key FreParaFir + 550 + n. With FreParaFir 20000000,
// option 1 (0) lands at 20000551 and option 9 (255) at 20000559, and 20000560 stays absent.
TEST(FtodSave, WritesTablesOptionsAndFlag) {
    QTemporaryDir dir;
    const conv::Files files{dir.filePath("DATA_6347.dat"), dir.filePath("CONF_6347.ini"),
                            dir.filePath("QTDQT_6347.ini"), dir.filePath("TEST_6347.ini")};
    // Old keys of an empty channel stay; keys of a used channel are replaced.
    ASSERT_TRUE(ini::write(files.conf, "ChannelTable", "102002", "14500000"));
    ASSERT_TRUE(ini::write(files.conf, "ChannelTable", "103001", "9"));
    ASSERT_TRUE(ini::write(files.test, "TestChTable", "104003", "77"));
    // Channel 1 has rx 43502500, transmit bytes all 0xFF (so no transmit side) and receive code 05
    // 0A, index 1. Test channel 1 has only a receive frequency.
    Image img = image::blankImage();
    put(img, image::channelBlock(1), {0x00, 0x25, 0x50, 0x43, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x0A});
    put(img, image::testChannelBlock(1), {0x00, 0x25, 0x50, 0x43});
    img[1028] = 0xF1;
    conv::Settings s = fixture::settings();
    s.freParaFir = 20000000;
    const ftod::Result r = ftod::decode(img, s, fixture::codes());
    ASSERT_TRUE(ftod::save(r, s, files));

    auto conf = [&](const char* sec, const char* key) {
        return ini::read(files.conf, sec, key, "absent", 20);
    };
    auto test = [&](const char* key) {
        return ini::read(files.test, "TestChTable", key, "absent", 20);
    };
    EXPECT_EQ(conf("Setting", "ModelFreFlag"), "241");
    EXPECT_EQ(conf("Model", "20000551"), "0");
    EXPECT_EQ(conf("Model", "20000559"), "255");
    EXPECT_EQ(conf("Model", "20000560"), "absent");
    EXPECT_EQ(conf("ChannelTable", "100001"), "absent"); // marks are never written
    EXPECT_EQ(conf("ChannelTable", "101001"), "43502500");
    EXPECT_EQ(conf("ChannelTable", "102001"), "-1");
    EXPECT_EQ(conf("ChannelTable", "103001"), "1");
    EXPECT_EQ(conf("ChannelTable", "104001"), "-1");
    EXPECT_EQ(conf("ChannelTable", "105001"), "1");
    // Channel 2 is empty, so only its RxFreq is rewritten, as -1. The old 102002 survives, whereas
    // channel 1's old 103001 value "9" was replaced.
    EXPECT_EQ(conf("ChannelTable", "101002"), "-1");
    EXPECT_EQ(conf("ChannelTable", "102002"), "14500000");
    // Only channels 1 to 16 exist, so a key for channel 17 is never written.
    EXPECT_EQ(conf("ChannelTable", "101017"), "absent");
    EXPECT_EQ(test("101001"), "43502500");
    EXPECT_EQ(test("102001"), "-1");
    EXPECT_EQ(test("103001"), "absent"); // TestItemNum 2
    // Test channel 3 is empty: RxFreq -1 is written, and its old key 104003 stays.
    EXPECT_EQ(test("101003"), "-1");
    EXPECT_EQ(test("104003"), "77");
}

namespace {

// The configuration and the test file change together or not at all: when the test file
// cannot be replaced, the radio's options must not reach the configuration alone (a later
// write would give another radio these options).
struct SecondFileFault {
    // Becomes the test name suffix; a name starting with "Unprivileged" is skipped when running as
    // root.
    const char* name;
    // Set when make can only succeed for root; for other users the test is skipped.
    bool needsRoot;
    std::function<bool(const QString& test)> make; // false: fault not possible here
    // Reverses make, so the file can be read back and the temporary folder removed.
    std::function<void(const QString& test)> undo;
};

// Each parameter is one way to make the test file impossible to replace.
class FtodBothOrNeither : public ::testing::TestWithParam<SecondFileFault> {};

// ModelFreFlag 7 and one test key are written first, and the configuration bytes are copied before
// the fault is set up. The save would write flag 241 (0xF1), so configuration bytes that are still
// equal show it did not write that file either.
TEST_P(FtodBothOrNeither, FailedTestFileLeavesBothAsTheyWere) {
    const SecondFileFault& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "setting up this fault needs root";
    // Root ignores permission bits, so the unreadable fault could not take effect.
    if (::geteuid() == 0 && std::string(c.name).find("Unprivileged") == 0)
        GTEST_SKIP() << "root reads and writes every file; runs as an ordinary user";
    QTemporaryDir dir;
    const conv::Files files{dir.filePath("DATA_6347.dat"), dir.filePath("CONF_6347.ini"),
                            dir.filePath("QTDQT_6347.ini"), dir.filePath("TEST_6347.ini")};
    ASSERT_TRUE(ini::write(files.conf, "Setting", "ModelFreFlag", "7"));
    ASSERT_TRUE(ini::write(files.test, "TestChTable", "101001", "43502500"));
    QFile conf(files.conf);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray confBefore = conf.readAll();
    conf.close();
    if (!c.make(files.test))
        GTEST_SKIP() << "this file system cannot set up the fault";

    Image img = image::blankImage();
    img[1028] = 0xF1;
    const conv::Settings s = fixture::settings();
    const radio::Result r = ftod::save(ftod::decode(img, s, fixture::codes()), s, files);
    // Undoing before any assertion keeps a failed ASSERT from leaving a folder or an immutable
    // file that QTemporaryDir could not remove.
    c.undo(files.test);

    EXPECT_FALSE(r.ok());
    // The error text must contain the test file's path.
    EXPECT_TRUE(r.what().contains(files.test)) << r.text().toStdString();
    // A byte-for-byte comparison catches any change to the configuration file, not only changed
    // values.
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_EQ(conf.readAll(), confBefore);
    EXPECT_EQ(ini::read(files.test, "TestChTable", "101001", "", 20), "43502500");
}

// Parameter names become test names, so each must stay a valid GoogleTest identifier.
INSTANTIATE_TEST_SUITE_P(
    Faults, FtodBothOrNeither,
    ::testing::Values(SecondFileFault{"FolderInItsPlace", false,
                                      [](const QString& t) {
                                          // Moves the real file aside and puts a directory under
                                          // its name, so the path exists but cannot be replaced as
                                          // a file.
                                          QFile::rename(t, t + ".kept");
                                          return QDir().mkdir(t);
                                      },
                                      [](const QString& t) {
                                          QDir().rmdir(t);
                                          QFile::rename(t + ".kept", t);
                                      }},
                      SecondFileFault{"Immutable", true,
                                      [](const QString& t) {
                                          // Needs root and a file system with the immutable
                                          // attribute; a non-zero exit status from chattr makes
                                          // the test skip.
                                          return QProcess::execute("chattr", {"+i", t}) == 0;
                                      },
                                      [](const QString& t) {
                                          QProcess::execute("chattr", {"-i", t});
                                      }},
                      SecondFileFault{"UnprivilegedUnreadable", false,
                                      [](const QString& t) {
                                          // Leaves the owner only write permission, so the
                                          // existing test file cannot be read.
                                          return QFile::setPermissions(t, QFileDevice::WriteOwner);
                                      },
                                      [](const QString& t) {
                                          // Gives back read and write permission, so the final
                                          // read of the test file works.
                                          QFile::setPermissions(t, QFileDevice::ReadOwner |
                                                                       QFileDevice::WriteOwner);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
