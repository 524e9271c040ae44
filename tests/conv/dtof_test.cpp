// Table-to-image conversion: the patch rules byte for byte, the input checks, and the
// file handling of one run.
#include "dtof.h"
#include "fixture.h"
#include "ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::bytes;
using fixture::row;
using image::Byte;
using image::Image;
using radio::Channel;
using V = std::vector<Byte>;

namespace {

// img is taken by value, so the caller's image is left as it was and can be compared with the
// result.
Image patched(const dtof::Input& in, Image img = image::blankImage()) {
    dtof::patch(img, in);
    return img;
}

// An image whose every byte differs from its neighbours, to see which bytes moved.
Image patterned() {
    // Byte(i * 37 + 11) wraps at 256: byte 0 is 11, byte 1 is 48 and byte 7 is 14, so neighbouring
    // bytes differ.
    Image img{};
    for (int i = 0; i < image::kSize; ++i)
        img[i] = Byte(i * 37 + 11);
    return img;
}

} // namespace

TEST(DtofPatch, ChannelBlockByteForByte) {
    auto in = fixture::input();
    const int k = 1; // code text "0A05": bytes below 0x10
    in.channels[1] = row(1, 43502500, 43501000, 0, k, 0);
    const Image img = patched(in);
    // Frequencies are stored as two-digit pairs, lowest pair first: 43502500 gives 00 25 50 43 and
    // 43501000 gives 00 10 50 43.
    EXPECT_EQ(bytes(img, 66, 4), (V{0x00, 0x25, 0x50, 0x43}));
    EXPECT_EQ(bytes(img, 70, 4), (V{0x00, 0x10, 0x50, 0x43}));
    EXPECT_EQ(bytes(img, 74, 2), (V{0x00, 0x00})); // code text 0: low byte at 74
    EXPECT_EQ(bytes(img, 76, 2), (V{0x05, 0x0A})); // code text "0A05"
    EXPECT_EQ(img[78], 0xFE);                      // option bit 0 cleared, bits 1-7 kept
    EXPECT_EQ(img[79], 1);                         // 435.025 is on the 6.25 kHz raster
    EXPECT_EQ(img[80], 0);                         // 435.010 is not
    EXPECT_EQ(img[81], 0xFF);                      // spare byte untouched
}

TEST(DtofPatch, ChannelCases) {
    struct Case {
        const char* name;
        Channel r;
        V want; // the 16 bytes of channel 2's block, patched over patterned()
    };
    // Channel 2 is patched over the patterned image and compared with its own 16 bytes from before
    // the patch. with() changes only the listed offsets of that copy, and every case also checks
    // that channel 1 stayed as it was.
    const Image base = patterned();
    const int b = image::channelBlock(2);
    const V before = bytes(base, b, 16);
    auto with = [&](std::initializer_list<std::pair<int, Byte>> changes) {
        V v = before;
        for (auto [off, val] : changes)
            v[size_t(off)] = val;
        return v;
    };
    // Row items are mark, Rx, Tx, Decode, Encode and option. In the no-Tx case the Tx bytes 4 to 7
    // and Encode bytes 10 and 11 become 0xFF, ignoring Encode 7. Option 1 sets bit 0 of byte 12,
    // and Rx 145.125 MHz lies on the 6.25 kHz raster, so byte 13 is 1. In the mark-7 case
    // 145.12345 MHz is off the raster, so byte 13 is 0.
    const Case cases[] = {
        {"unchanged mark keeps the block even with other items",
         row(-1, 14500000, 14500000, 3, 3, 1), before},
        {"empty channel becomes sixteen 0xFF", row(1, -1, 14500000, 3, 3, 1), V(16, 0xFF)},
        {"no transmit frequency", row(1, 14512500, -1, 2, 7, 1),
         with({{0, 0x00},
               {1, 0x25},
               {2, 0x51},
               {3, 0x14},
               {4, 0xFF},
               {5, 0xFF},
               {6, 0xFF},
               {7, 0xFF},
               {8, 0x02},
               {9, 0x07},
               {10, 0xFF},
               {11, 0xFF},
               {12, Byte(before[12] | 1)},
               {13, 1},
               {14, 1}})},
        {"any mark but -1 rewrites; option 5 clears only bit 0",
         row(7, 14512345, 14512500, 0, 0, 0),
         with({{0, 0x45},
               {1, 0x23},
               {2, 0x51},
               {3, 0x14},
               {4, 0x00},
               {5, 0x25},
               {6, 0x51},
               {7, 0x14},
               {8, 0x00},
               {9, 0x00},
               {10, 0x00},
               {11, 0x00},
               {12, Byte(before[12] & 0xFE)},
               {13, 0},
               {14, 1}})},
    };
    for (const auto& c : cases) {
        auto in = fixture::input();
        in.channels[2] = c.r;
        const Image img = patched(in, base);
        EXPECT_EQ(bytes(img, b, 16), c.want) << c.name;
        EXPECT_EQ(bytes(img, image::channelBlock(1), 16), bytes(base, image::channelBlock(1), 16))
            << c.name;
    }
}

TEST(DtofPatch, TestChannelsGetFrequenciesAndStepFlagsOnly) {
    auto in = fixture::input();
    // Test channel 1 has a Tx and codes, test 2 has no Tx, test 3 has no Rx, and test 4 has the
    // unchanged mark -1.
    in.tests[1] = row(1, 43501000, 43502500, 5, 5, 1);
    in.tests[2] = row(1, 43502500, -1);
    in.tests[3] = row(1, -1);
    in.tests[4] = row(-1, 43502500, -1);
    const Image base = patterned();
    const Image img = patched(in, base);
    const int t1 = image::testChannelBlock(1), t2 = image::testChannelBlock(2);
    // Only the frequencies, the step flags at 13 and 14 and, without a Tx, bytes 10 and 11 are
    // written. Bytes 8 to 12 and spare byte 15 keep the pattern, and an empty test channel becomes
    // sixteen 0xFF.
    EXPECT_EQ(bytes(img, t1, 8), (V{0x00, 0x10, 0x50, 0x43, 0x00, 0x25, 0x50, 0x43}));
    EXPECT_EQ(bytes(img, t1 + 8, 5), bytes(base, t1 + 8, 5)); // no codes, no option byte
    EXPECT_EQ(bytes(img, t1 + 13, 3), (V{0, 1, base[t1 + 15]}));
    EXPECT_EQ(bytes(img, t2 + 4, 4), V(4, 0xFF));
    EXPECT_EQ(bytes(img, t2 + 8, 2), bytes(base, t2 + 8, 2));
    EXPECT_EQ(bytes(img, t2 + 10, 2), V(2, 0xFF));
    EXPECT_EQ(bytes(img, image::testChannelBlock(3), 16), V(16, 0xFF));
    EXPECT_EQ(bytes(img, image::testChannelBlock(4), 16),
              bytes(base, image::testChannelBlock(4), 16));
}

TEST(DtofPatch, OptionBitsAndBytes) {
    struct Case {
        // Index 0 is unused. Options 2, 3, 4 and 9 are whole bytes; options 1, 5, 10 and 11, among
        // others, are bits of the flag byte at 1010.
        std::array<long, 12> options; // 1..11
        Byte flagsBefore, flagsAfter;
    };
    const Case cases[] = {
        {{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 0xFF, 0x20},  // 1 and 5 equal 1 clear; bit 5 kept
        {{0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}, 0x00, 0x03},  // only 1 clears
        {{0, 0, 0, 0, 0, 0, 1, 5, 99, 0, 1, 3}, 0x20, 0xFF}, // 10 and 11 reach bits 6 and 7
        {{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        auto in = fixture::input();
        std::copy(c.options.begin(), c.options.end(), in.options.begin());
        // Options 2, 3, 4 and 9 take the same values in every case, so bytes 1011 to 1014 are
        // always 255, 0, 17, 200 and only the flag byte varies. Bytes 1015 to 1025 must keep the
        // pattern.
        in.options[2] = 255;
        in.options[3] = 0;
        in.options[4] = 17;
        in.options[9] = 200;
        Image base = patterned();
        base[image::kOptionFlagByte] = c.flagsBefore;
        const Image img = patched(in, base);
        EXPECT_EQ(img[1010], c.flagsAfter);
        EXPECT_EQ(bytes(img, 1011, 4), (V{255, 0, 17, 200}));
        EXPECT_EQ(bytes(img, 1015, 11), bytes(base, 1015, 11));
    }
}

TEST(DtofPatch, ModelParametersAndChannelCount) {
    auto in = fixture::input();
    // Model parameters 1 to 8 go to bytes 1026 to 1033 in order.
    for (int k = 1; k <= 8; ++k)
        in.modelParams[k] = 10 * k;
    // chNumMax 8 limits patching to channels 1 to 8, and testChNum 0 allows no test channel,
    // though all sixteen rows of each table are filled.
    in.settings.chNumMax = 8;
    in.settings.testChNum = 0;
    for (int c = 1; c <= 16; ++c)
        in.channels[c] = row(1, 14500000);
    for (int t = 1; t <= 16; ++t)
        in.tests[t] = row(1, -1);
    const Image base = patterned();
    const Image img = patched(in, base);
    EXPECT_EQ(bytes(img, 1026, 8), (V{10, 20, 30, 40, 50, 60, 70, 80}));
    // 0x14 is the top frequency byte of 14500000, so channel 8 was written. Channels 9 to 16 and
    // the 256 bytes of test channels keep the pattern.
    EXPECT_EQ(img[image::channelBlock(8) + 3], 0x14);
    EXPECT_EQ(bytes(img, image::channelBlock(9), 8 * 16),
              bytes(base, image::channelBlock(9), 8 * 16));
    EXPECT_EQ(bytes(img, image::kTestChannels.first, 256),
              bytes(base, image::kTestChannels.first, 256));
}

TEST(DtofCheck, RefusesWhatTheImageCannotHold) {
    struct Case {
        const char* name;
        void (*mutate)(dtof::Input&);
    };
    // Each case breaks one input of the fixture. 17 channels or test channels are refused, as are
    // a 7-digit Rx, a 9-digit Tx, an option or model value outside 0 to 255, and a code index of
    // 41, where 40 passes below.
    const Case refused[] = {
        {"17 channels", [](dtof::Input& in) { in.settings.chNumMax = 17; }},
        {"17 test channels", [](dtof::Input& in) { in.settings.testChNum = 17; }},
        {"6 items", [](dtof::Input& in) { in.settings.chItemMax = 6; }},
        {"16 test items", [](dtof::Input& in) { in.settings.testItemNum = 16; }},
        {"CtcDcsMax 206", [](dtof::Input& in) { in.settings.ctcDcsMax = 206; }},
        {"7-digit rx", [](dtof::Input& in) { in.channels[3] = row(1, 9999999); }},
        {"9-digit tx", [](dtof::Input& in) { in.channels[3] = row(1, 14500000, 100000000); }},
        {"rx code past the table",
         [](dtof::Input& in) { in.channels[3] = row(1, 14500000, -1, 41); }},
        {"tx code -1 with tx",
         [](dtof::Input& in) { in.channels[3] = row(1, 14500000, 14500000, 0, -1); }},
        {"test rx 0", [](dtof::Input& in) { in.tests[5] = row(1, 0); }},
        {"option 256", [](dtof::Input& in) { in.options[11] = 256; }},
        {"option -1", [](dtof::Input& in) { in.options[2] = -1; }},
        {"model parameter 256", [](dtof::Input& in) { in.modelParams[8] = 256; }},
        {"option not a number", [](dtof::Input& in) { in.numbersOk = false; }},
        {"code text not hex",
         [](dtof::Input& in) {
             in.codes = codetable::CodeTable({"0000", "XYZW"});
             in.settings.ctcDcsMax = 1;
             in.channels[1] = row(1, 14500000, -1, 1);
         }},
    };
    for (const auto& c : refused) {
        auto in = fixture::input();
        c.mutate(in);
        EXPECT_FALSE(dtof::check(in)) << c.name;
    }
    // Rows with the unchanged mark -1 or an empty Rx are not checked at all. An Encode code is
    // checked only when there is a Tx, and test channel codes are never checked, since patch does
    // not write them.
    const Case accepted[] = {
        {"nothing changed", [](dtof::Input&) {}},
        {"bad items of an unchanged row",
         [](dtof::Input& in) { in.channels[3] = row(-1, 5, 7, 999, 999); }},
        {"bad items of an empty row",
         [](dtof::Input& in) { in.channels[3] = row(1, -1, 7, 999, 999); }},
        {"tx code ignored without tx",
         [](dtof::Input& in) { in.channels[3] = row(1, 14500000, -1, 40, -1); }},
        {"test codes are not used",
         [](dtof::Input& in) { in.tests[3] = row(1, 14500000, -1, 999, 999, 9); }},
        {"option 255", [](dtof::Input& in) { in.options[9] = 255; }},
    };
    for (const auto& c : accepted) {
        auto in = fixture::input();
        c.mutate(in);
        EXPECT_TRUE(dtof::check(in)) << c.name;
    }
}

// ---- one run against files ----

class DtofFiles : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    conv::Files files;

    void SetUp() override {
        // These are four paths in the temporary folder: image, settings, code table and test
        // table. The settings name section Q of the code table, which the loop fills with code
        // texts 0 to 2 to match CtcDcsMax 2.
        files = {dir.filePath("DATA_6347.dat"), dir.filePath("CONF_6347.ini"),
                 dir.filePath("QTDQT_6347.ini"), dir.filePath("TEST_6347.ini")};
        set("Setting", "TestItemNum", "2");
        set("Setting", "CtcDcsMax", "2");
        set("Setting", "QTDQT", "Q");
        for (int i = 0; i <= 2; ++i)
            ASSERT_TRUE(
                ini::write(files.qtdqt, "Q", QString::number(i), fixture::codes(2).text(i)));
    }
    void set(const char* section, const QString& key, const QString& value) {
        // A failed ASSERT in a void helper leaves only the helper; the test itself goes on.
        ASSERT_TRUE(ini::write(files.conf, section, key, value));
    }
    void setChannel(const char* section, int ch, const Channel& r, const QString& file = {}) {
        for (int i = 0; i <= 5; ++i)
            ASSERT_TRUE(ini::write(file.isEmpty() ? files.conf : file, section,
                                   Channel::tableKey(i, ch), QString::number(r[i])));
    }
    void writeImage(const QByteArray& b) {
        QFile f(files.data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QByteArray readImage() {
        QFile f(files.data);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    dtof::Outcome run() {
        // A fresh Job loads every file anew, so a test can change a file between runs.
        dtof::Job job(files);
        job.load();
        return job.run();
    }
};

TEST_F(DtofFiles, PatchesInPlaceAndKeepsALongerFilesTail) {
    const Image base = patterned();
    QByteArray content(reinterpret_cast<const char*>(base.data()), image::kSize);
    // Fourteen bytes past image::kSize must come back unchanged, and so must the file's length.
    content += QByteArray("tail bytes \x01\x02\xFF", 14);
    writeImage(content);
    setChannel("ChannelTable", 1, row(1, 43502500, 43501000, 0, 1, 0));
    set("Model", "10000552", "255"); // option 2 needs room for 3 characters
    set("Model", "10000007", "241"); // model parameter 3
    EXPECT_EQ(run(), dtof::Outcome::Ok);
    const QByteArray out = readImage();
    ASSERT_EQ(out.size(), content.size());
    EXPECT_EQ(out.mid(image::kSize), content.mid(image::kSize));
    EXPECT_EQ(Byte(out[66 + 3]), 0x43);
    EXPECT_EQ(Byte(out[1011]), 255);
    // Key 10000007 is model parameter 3, stored two bytes after parameter 1 at 1026. Key 10000552
    // is option 2, at 1011.
    EXPECT_EQ(Byte(out[1028]), 241);
    EXPECT_EQ(Byte(out[1026]), 0xFF); // missing model parameter key
    EXPECT_EQ(out.left(66), content.left(66));
}

// A FreParaFir that points at no parameter block would give the radio eight 0xFF model
// bytes; the run refuses and says which block is missing.
TEST_F(DtofFiles, MissingParameterBlockIsRefused) {
    // The image is all 0x11, so a write of any byte would show.
    writeImage(QByteArray(image::kSize, '\x11'));
    set("Setting", "FreParaFir", "10090000");
    set("Model", "10000005", "99"); // another block
    EXPECT_EQ(run(), dtof::Outcome::NoParameterBlock);
    EXPECT_EQ(readImage(), QByteArray(image::kSize, '\x11'));
    // A second Job runs only so that its problem() can be read; it must name both the block
    // FreParaFir points at and the settings file.
    dtof::Job job(files);
    job.load();
    job.run();
    EXPECT_TRUE(job.problem().what().contains("10090000")) << job.problem().text().toStdString();
    EXPECT_TRUE(job.problem().what().contains(files.conf));
}

// A code table that cannot be read would turn every tone into the wrong code: refused,
// naming the file.
TEST_F(DtofFiles, UnreadableCodeTableIsRefused) {
    writeImage(QByteArray(image::kSize, '\x11'));
    set("Model", "10000005", "99");
    // The code table is moved aside and a folder put in its place, so the path exists but cannot
    // be read as a file.
    QFile::rename(files.qtdqt, files.qtdqt + ".kept");
    QDir().mkdir(files.qtdqt);
    dtof::Job job(files);
    job.load();
    EXPECT_EQ(job.run(), dtof::Outcome::Refused);
    EXPECT_TRUE(job.problem().what().contains(files.qtdqt)) << job.problem().text().toStdString();
    EXPECT_EQ(readImage(), QByteArray(image::kSize, '\x11'));
}

TEST_F(DtofFiles, ShortOrMissingImageIsNotWritten) {
    // With no image file at all the run fails and creates none. An image one byte short of kSize
    // is left as it was.
    EXPECT_EQ(run(), dtof::Outcome::ImageUnreadable);
    EXPECT_FALSE(QFile::exists(files.data));
    writeImage(QByteArray(image::kSize - 1, '\xFF'));
    EXPECT_EQ(run(), dtof::Outcome::ImageUnreadable);
    EXPECT_EQ(readImage(), QByteArray(image::kSize - 1, '\xFF'));
}

TEST_F(DtofFiles, RefusalWritesNothing) {
    writeImage(QByteArray(image::kSize, '\xFF'));
    // Three refusals in turn, each fixed before the next: a 7-digit Rx, an empty TestItemNum, and
    // option 11 (key 10000561) at 300. The image stays all 0xFF throughout.
    setChannel("ChannelTable", 4, row(1, 4350250, -1)); // 7 digits
    EXPECT_EQ(run(), dtof::Outcome::Refused);
    EXPECT_EQ(readImage(), QByteArray(image::kSize, '\xFF'));
    setChannel("ChannelTable", 4, row(1, 43502500, -1));
    set("Setting", "TestItemNum", ""); // not a number
    EXPECT_EQ(run(), dtof::Outcome::Refused);
    set("Setting", "TestItemNum", "2");
    set("Model", "10000561", "300"); // option 11 does not fit a byte
    EXPECT_EQ(run(), dtof::Outcome::Refused);
    EXPECT_EQ(readImage(), QByteArray(image::kSize, '\xFF'));
}

TEST_F(DtofFiles, TablesReadUpToAValueThatIsNotANumberOnly) {
    const Image base = patterned();
    writeImage(QByteArray(reinterpret_cast<const char*>(base.data()), image::kSize));
    for (int c = 1; c <= 16; ++c)
        setChannel("ChannelTable", c, row(1, 14500000));
    for (int t = 1; t <= 16; ++t)
        setChannel("TestChTable", t, row(1, 14500000), files.test);
    set("ChannelTable", Channel::tableKey(3, 5), "1.5");
    set("Model", "10000551", "1");
    EXPECT_EQ(run(), dtof::Outcome::Ok);
    const QByteArray out = readImage();
    EXPECT_EQ(Byte(out[image::channelBlock(4) + 3]), 0x14);
    // Channel 5 and later, and every test channel, were not read: left as they were.
    const int from = image::channelBlock(5), to = image::kTestChannels.end();
    EXPECT_EQ(out.mid(from, to - from),
              QByteArray(reinterpret_cast<const char*>(base.data()) + from, to - from));
    EXPECT_EQ(Byte(out[1010]) & 1, 0); // options are still patched
}
