// Comparing two channel sets: hand-made image pairs that differ in one item of each kind,
// the words each difference is named with, the counts, and the terms the delivered
// configuration gives.

#include "compare.h"
#include "datafolder.h"
#include "image.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using compare::Item;
using compare::Place;
using image::Byte;

// Codes: 0 "0000" (none), 1 "0885" (shown 88.5), 2 "8023" (shown D023N).
codetable::CodeTable codes() {
    // A channel's Decode and Encode items hold an index into this table. terms() names index 0
    // None, 1 88.5 and 2 D023N, and setCode stores a text's first two hex digits as the high byte,
    // so 0885 is written as high 0x08, low 0x85.
    return codetable::CodeTable({"0000", "0885", "8023"});
}

// ctcDcsMax is set to 2, the last index codes() holds, so both tone codes the base image uses
// decode as table entries.
conv::Settings settings() {
    conv::Settings s;
    s.testItemNum = 2;
    s.ctcDcsMax = 2;
    return s;
}

// Language 1 gives Chinese and 2 English through normalizeLanguage, but only tone 0 and the name
// of option 2 change with it, so the Chinese tests check just those words. itemValues[5] reads a
// channel option byte of 0xFE as Wide and 0xFF as Narrow. optionValues[1] gives index 1, Off, to a
// cleared flag bit, so the base's flag byte 0x00 reads Off and 0x01 reads On.
compare::Terms terms(int language = 2) {
    compare::Terms t;
    t.language = config::normalizeLanguage(language);
    t.tones = {language == 1 ? "无" : "None", "88.5", "D023N"};
    t.itemNames[5] = "W/N";
    t.itemValues[5] = {"Wide", "Narrow"};
    t.optionNames[2] = language == 1 ? "静噪等级" : "Squelch Level";
    t.optionValues[2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    t.optionNames[1] = "Beep Tone";
    t.optionValues[1] = {"On", "Off"};
    t.rangeNames[0xF1] = "VHF";
    t.rangeNames[0xF8] = "UHF1";
    return t;
}

using Image = QByteArray;

// Writes four bytes from at, in image::encodeFreq's form; the expected lines show 14550000 as
// 145.50000 MHz.
void setFreq(Image& img, int at, long f) {
    image::encodeFreq(reinterpret_cast<Byte*>(img.data()) + at, f);
}

// The low byte goes first: setCode(i, at, 0x80, 0x23) stores 0x23 then 0x80, which codes() reads
// as 8023, shown as D023N.
void setCode(Image& img, int at, Byte high, Byte low) {
    img[at] = char(low);
    img[at + 1] = char(high);
}

// A radio with two used channels, one test channel, options and the VHF range.
Image base() {
    // Channel 1 has Rx = Tx 145.5 MHz, no Decode, Encode 88.5 and option byte 0xFE (Wide). Channel
    // 2 has Rx 435.025 MHz, no Tx, Decode D023N and 0xFF (Narrow). Channel 3 stays blank and so
    // counts as empty. Every case below changes one item of this image.
    image::Image raw = image::blankImage();
    Image img(reinterpret_cast<const char*>(raw.data()), image::kSize);
    const int c1 = image::channelBlock(1), c2 = image::channelBlock(2);
    setFreq(img, c1 + image::field::RxFreq, 14550000);
    setFreq(img, c1 + image::field::TxFreq, 14550000);
    setCode(img, c1 + image::field::RxCode, 0x00, 0x00);
    setCode(img, c1 + image::field::TxCode, 0x08, 0x85);
    img[c1 + image::field::ChannelOption] = char(0xFE);
    setFreq(img, c2 + image::field::RxFreq, 43502500);
    setCode(img, c2 + image::field::RxCode, 0x80, 0x23);
    img[c2 + image::field::ChannelOption] = char(0xFF);
    const int t1 = image::testChannelBlock(1);
    setFreq(img, t1 + image::field::RxFreq, 14600000);
    setFreq(img, t1 + image::field::TxFreq, 14600000);
    img[image::kOptionFlagByte] = char(0x00);
    img[image::kOptionValues.first] = char(5); // option 2, squelch level
    img[image::kRangeCode] = char(0xF1);
    // The byte alignmentByte gives for value 10, which the alignment case describes as 10.
    img[image::alignmentIndex(7)] = char(image::alignmentByte(7, 10));
    // The three date bytes 26, 12, 1 are printed as a date in the expected lines; the
    // never-stamped case shows all-0xFF bytes printed raw instead.
    img[image::kProgDate.first] = char(26);
    img[image::kProgDate.first + 1] = char(12);
    img[image::kProgDate.first + 2] = char(1);
    return img;
}

// Both sides are decoded with the same settings() and codes(), so any difference comes from the
// image bytes alone.
compare::ChannelSet set(const Image& img) {
    return compare::ChannelSet::fromImage(img, settings(), codes());
}

compare::Comparison diff(const Image& a, const Image& b) {
    return compare::compare(set(a), set(b));
}

// number is the channel, test channel, option, model parameter or alignment item the difference
// belongs to, and 0 for memory-wide items such as the programming date. The range counts as model
// item 3.
struct Case {
    const char* name;
    std::function<void(Image&)> change;
    Place place;
    int number;
    Item item;
    const char* line; // English
};

TEST(Compare, EachKindOfItemIsOneDifferenceNamedInTheInterfacesWords) {
    // The cases write at c1, c1 + 4, c1 + 8, c1 + 10 and c1 + 12 directly, so they rely on RxFreq,
    // TxFreq, RxCode, TxCode and ChannelOption sitting at those offsets of a block.
    const int c1 = image::channelBlock(1), c2 = image::channelBlock(2), c3 = image::channelBlock(3);
    const int t1 = image::testChannelBlock(1);
    const std::vector<Case> cases = {
        {"rx", [&](Image& i) { setFreq(i, c1, 14552500); }, Place::Channel, 1, Item::Rx,
         "Channel 1: Rx 145.50000 → 145.52500 MHz"},
        {"tx", [&](Image& i) { setFreq(i, c1 + 4, 14610000); }, Place::Channel, 1, Item::Tx,
         "Channel 1: Tx 145.50000 → 146.10000 MHz"},
        {"decode", [&](Image& i) { setCode(i, c1 + 8, 0x80, 0x23); }, Place::Channel, 1,
         Item::Decode, "Channel 1: Decode None → D023N"},
        {"encode", [&](Image& i) { setCode(i, c1 + 10, 0x00, 0x00); }, Place::Channel, 1,
         Item::Encode, "Channel 1: Encode 88.5 → None"},
        {"channel option", [&](Image& i) { i[c1 + 12] = char(0xFF); }, Place::Channel, 1,
         Item::ChannelOption, "Channel 1: W/N Wide → Narrow"},
        {"tx added", [&](Image& i) { setFreq(i, c2 + 4, 43502500); }, Place::Channel, 2, Item::Tx,
         "Channel 2: Tx none → 435.02500 MHz"},
        {"channel opened", [&](Image& i) { setFreq(i, c3, 14600000); }, Place::Channel, 3,
         Item::Used, "Channel 3: empty → Rx 146.00000 MHz, Tx none, Decode None, W/N Narrow"},
        {"channel emptied", [&](Image& i) { i[c2 + 3] = char(0xFF); }, Place::Channel, 2,
         Item::Used, "Channel 2: Rx 435.02500 MHz, Tx none, Decode D023N, W/N Narrow → empty"},
        {"spare byte", [&](Image& i) { i[c1 + 15] = 0x12; }, Place::Channel, 1, Item::OtherBytes,
         "Channel 1: 1 other byte differs (address 0x010–0x01F)"},
        {"test rx", [&](Image& i) { setFreq(i, t1, 14612500); }, Place::TestChannel, 1, Item::Rx,
         "Test channel 1: Rx 146.00000 → 146.12500 MHz"},
        {"test emptied", [&](Image& i) { i[t1 + 3] = 0; }, Place::TestChannel, 1, Item::Used,
         "Test channel 1: Rx 146.00000 MHz, Tx 146.00000 MHz → empty"},
        {"option value", [&](Image& i) { i[image::kOptionValues.first] = 7; }, Place::Option, 2,
         Item::Option, "Option Squelch Level: 5 → 7"},
        {"option bit", [&](Image& i) { i[image::kOptionFlagByte] = 0x01; }, Place::Option, 1,
         Item::Option, "Option Beep Tone: Off → On"},
        {"range", [&](Image& i) { i[image::kRangeCode] = char(0xF8); }, Place::Model, 3,
         Item::ModelParam, "Range: VHF (F1) → UHF1 (F8)"},
        {"unknown range", [&](Image& i) { i[image::kRangeCode] = char(0x33); }, Place::Model, 3,
         Item::ModelParam, "Range: VHF (F1) → code 33"},
        {"model parameter", [&](Image& i) { i[image::modelParam(1)] = 7; }, Place::Model, 1,
         Item::ModelParam, "Model parameter 1: 255 → 7"},
        {"programming date", [&](Image& i) { i[image::kProgDate.first + 2] = 9; }, Place::Memory, 0,
         Item::ProgDate, "Programming date: 2026-12-01 → 2026-12-09"},
        // A radio never written by this software holds no date: its bytes, as they are.
        {"programming date never stamped",
         [&](Image& i) {
             // All kProgDate.size bytes are set to 0xFF, the state of an image never stamped.
             for (int k = 0; k < image::kProgDate.size; ++k)
                 i[image::kProgDate.first + k] = char(0xFF);
         },
         Place::Memory, 0, Item::ProgDate, "Programming date: 2026-12-01 → FF FF FF"},
        {"mcu version", [&](Image& i) { i[image::kMcuVersionMinor] = 2; }, Place::Memory, 0,
         Item::McuVersion, "MCU version and date: FF FF FF FF FF → FF 02 FF FF FF"},
        {"alignment", [&](Image& i) { i[image::alignmentIndex(7)] = 11; }, Place::Memory, 7,
         Item::Alignment, "Alignment item 7: 10 → 20"},
        {"option bit 5", [&](Image& i) { i[image::kOptionFlagByte] = 0x20; }, Place::Memory, 0,
         Item::OtherBytes, "Memory: 1 other byte differs (address 0x3C0–0x3C0)"},
        {"uninterpreted", [&](Image& i) { i[image::kLinkMiddle.first + 4] = 0; }, Place::Memory, 0,
         Item::OtherBytes, "Memory: 1 other byte differs (address 0x210–0x3B7)"},
    };
    // Each case starts from its own copy of the same base, so exactly one item differs per
    // comparison.
    const Image a = base();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image b = a;
        c.change(b);
        const compare::Comparison r = diff(a, b);
        ASSERT_EQ(r.differences.size(), 1u);
        const compare::Difference& d = r.differences.front();
        EXPECT_EQ(d.place, c.place);
        EXPECT_EQ(d.number, c.number);
        EXPECT_EQ(d.item, c.item);
        // terms() defaults to English, the language of every expected line.
        EXPECT_EQ(compare::describe(d, terms()).line().toStdString(), c.line);
        // The other way round is the same difference, sides swapped (a count of bytes
        // stays a count).
        const compare::Comparison back = diff(b, a);
        ASSERT_EQ(back.differences.size(), 1u);
        const compare::Difference& e = back.differences.front();
        EXPECT_EQ(e.item, d.item);
        // For every other item the two sides trade places: in the rx case d.a is the old
        // frequency, and e.b holds it again.
        EXPECT_EQ(e.a, d.item == Item::OtherBytes ? d.a : d.b);
        EXPECT_EQ(e.b, d.item == Item::OtherBytes ? d.b : d.a);
    }
}

// Comparing an image with itself must give no difference, no write and the fixed equal summary.
TEST(Compare, EqualSetsHaveNoDifferenceAndSaySo) {
    const compare::Comparison r = diff(base(), base());
    EXPECT_TRUE(r.equal());
    EXPECT_FALSE(r.writeChanges());
    EXPECT_EQ(compare::summary(r.counts, terms()).toStdString(), "Equal: no differences");
}

TEST(Compare, CountsGoByPlaceAndTheDateAloneChangesNothingAWriteWouldNotStamp) {
    // Three items of channel 1 change but count as one channel, two option value bytes count as
    // two options, and the date counts as one memory difference: 3 + 2 + 1 = 6 differences in
    // total.
    Image b = base();
    const int c1 = image::channelBlock(1);
    setFreq(b, c1, 14552500);
    setFreq(b, c1 + 4, 14552500);
    setCode(b, c1 + 8, 0x08, 0x85);
    b[image::kOptionValues.first + 1] = 3;
    b[image::kOptionValues.first + 2] = 3;
    b[image::kProgDate.first] = 27;
    const compare::Comparison r = diff(base(), b);
    EXPECT_EQ(r.counts.channels, 1);
    EXPECT_EQ(r.counts.options, 2);
    EXPECT_EQ(r.counts.memory, 1);
    EXPECT_EQ(r.counts.total, 6);
    EXPECT_TRUE(r.writeChanges());
    EXPECT_EQ(compare::summary(r.counts, terms()).toStdString(),
              "6 differences: 1 channel, 2 options, 1 in other memory");
    EXPECT_EQ(compare::summary(r.counts, terms(1)).toStdString(),
              "6 处不同: 1 个信道, 2 个选项, 存储区 1 处");

    // With the date as the only difference the sets are not equal, yet dateOnly is set and
    // writeChanges() stays false.
    Image dated = base();
    dated[image::kProgDate.first] = 27;
    const compare::Comparison onlyDate = diff(base(), dated);
    EXPECT_FALSE(onlyDate.equal());
    EXPECT_TRUE(onlyDate.counts.dateOnly);
    EXPECT_FALSE(onlyDate.writeChanges());
}

TEST(Compare, RemovingTheTransmitSideIsOneDifferenceNotTwo) {
    // Bytes 4 to 7 of channel 1, its Tx frequency, become 0xFF while the Encode bytes still hold
    // 88.5; the comparison reports only the Tx change.
    Image b = base();
    const int c1 = image::channelBlock(1);
    for (int i = 4; i < 8; ++i)
        b[c1 + i] = char(0xFF);
    const compare::Comparison r = diff(base(), b);
    ASSERT_EQ(r.differences.size(), 1u);
    EXPECT_EQ(compare::describe(r.differences[0], terms()).line().toStdString(),
              "Channel 1: Tx 145.50000 MHz → none");
}

// The two differences come back channel first, then option, which indices 0 and 1 rely on.
TEST(Compare, ChineseWords) {
    Image b = base();
    setFreq(b, image::channelBlock(1), 14552500);
    b[image::kOptionValues.first] = 7;
    const compare::Comparison r = diff(base(), b);
    ASSERT_EQ(r.differences.size(), 2u);
    EXPECT_EQ(compare::describe(r.differences[0], terms(1)).line().toStdString(),
              "信道 1: 接收 145.50000 → 145.52500 MHz");
    EXPECT_EQ(compare::describe(r.differences[1], terms(1)).line().toStdString(),
              "选项 静噪等级: 5 → 7");
}

TEST(Compare, ATableIsComparedByItsItemsAndTheMemoryOfItsImage) {
    // The current table carries the image it came from: the memory no table shows is
    // compared, its channel blocks (stale after edits) are not. Without an image only the
    // items count; and a channel beyond the image's count still counts.
    compare::ChannelSet table = set(base());
    // With tablesFromImage false the channel items decide the channels, so a changed spare byte in
    // channel block 1 is no difference, while a byte of kLinkMiddle, which no table shows, is one
    // memory difference. Once the image is cleared only the items remain, and that change is no
    // longer seen.
    table.tablesFromImage = false;
    Image b = base();
    b[image::channelBlock(1) + 15] = 0;
    EXPECT_TRUE(compare::compare(table, set(b)).equal());
    b[image::kLinkMiddle.first] = 0;
    const compare::Comparison r0 = compare::compare(table, set(b));
    ASSERT_EQ(r0.differences.size(), 1u);
    EXPECT_EQ(r0.differences[0].place, Place::Memory);
    table.image.clear();
    EXPECT_TRUE(compare::compare(table, set(b)).equal());

    // Channel 18 of a 21-entry list gets Rx 145.0 MHz, no Tx, Decode 0 and option 0 (row items 1,
    // 2, 3 and 5), and is reported as one Used difference against the base set.
    compare::ChannelSet wider = compare::ChannelSet::empty(20, 5, 16);
    wider.channels = set(base()).channels;
    wider.channels.resize(21, radio::Channel::empty());
    wider.tests = set(base()).tests;
    wider.options = set(base()).options;
    wider.modelParams = set(base()).modelParams;
    wider.channels[18][1] = 14500000;
    wider.channels[18][2] = radio::Channel::kEmpty;
    wider.channels[18][3] = 0;
    wider.channels[18][5] = 0;
    const compare::Comparison r = compare::compare(set(base()), wider);
    ASSERT_EQ(r.differences.size(), 1u);
    EXPECT_EQ(r.differences[0].number, 18);
    EXPECT_EQ(r.differences[0].item, Item::Used);
}

// Ten bytes are far short of image::kSize: channel 1 decodes with an empty Rx, and the set still
// compares equal to itself.
TEST(Compare, ShortImageDecodesAsNothingAndComparesNoMemory) {
    compare::ChannelSet s =
        compare::ChannelSet::fromImage(QByteArray(10, '\0'), settings(), codes());
    EXPECT_EQ(s.channel(1)[1], radio::Channel::kEmpty);
    EXPECT_TRUE(compare::compare(s, s).equal());
}

// The two delivered files are installed in a data folder and read through platform::confPath() and
// qtdqtPath(). Unlike the hand-made terms(), the range name read from them is longer than plain
// VHF.
TEST(Compare, TermsOfTheDeliveredConfiguration) {
    testsupport::DataFolder folder;
    ASSERT_TRUE(folder.installData({"CONF_6347.ini", "QTDQT_6347.ini"}));
    const compare::Terms en = compare::Terms::fromConfiguration(
        platform::confPath(), platform::qtdqtPath(), radio::Language::English);
    EXPECT_EQ(en.optionNames[2].toStdString(), "Squelch Level");
    EXPECT_EQ(en.optionValues[1].value(1).toStdString(), "Off");
    EXPECT_EQ(en.itemNames[5].toStdString(), "W/N");
    EXPECT_EQ(en.itemValues[5].size(), 2);
    EXPECT_EQ(en.tones.value(0).toStdString(), "None");
    EXPECT_EQ(en.rangeNames.value(0xF1).toStdString(), "HT-6347 VHF");
    const compare::Terms zh = compare::Terms::fromConfiguration(
        platform::confPath(), platform::qtdqtPath(), radio::Language::Chinese);
    EXPECT_EQ(zh.optionNames[2].toStdString(), "静噪等级");
    EXPECT_EQ(zh.tones.value(0).toStdString(), "无");
}

} // namespace
