// The channel tables in their INI form and as grid texts.

#include "fixture.h"

#include <gtest/gtest.h>

using namespace progmain;
using fixture::Started;

namespace {

QString key(const Started& s, int item, int ch) {
    return ini::read(s.folder.conf(), kChannelSection, Channel::tableKey(item, ch), "<none>", 20);
}

// Keys are 100 plus the item, then the channel, each in three digits: "101002" is item 1 (receive)
// of channel 2. A channel with no receive key stays empty in every item even when other keys
// exist, while a listed channel's missing items read as 0. Loading is bounded to 8 channels and 5
// items, so "101009" is ignored.
TEST(ChannelStore, LoadGoesByTheReceiveKey) {
    Started s;
    fixture::writeFile(platform::dataFile("x.ini"),
                       "[ChannelTable]\n"
                       "102001=14600000\n103001=2\n" // channel 1: no receive key -> empty
                       "101002=14512345\n102002=-1\n105002=1\n" // channel 2: item 3, 4 missing
                       "101009=14500000\n");                    // beyond the channel count
    ChannelTable t;
    loadTable(t, 8, 5, platform::dataFile("x.ini"), kChannelSection);
    EXPECT_EQ(t.at(1, 1), Channel::kEmpty);
    EXPECT_EQ(t.at(1, 2), Channel::kEmpty);
    EXPECT_EQ(t.at(2, 1), 14512345);
    EXPECT_EQ(t.at(2, 3), 0);
    EXPECT_EQ(t.at(2, 4), 0);
    EXPECT_EQ(t.at(2, 5), 1);
    EXPECT_EQ(t.at(9, 1), Channel::kEmpty);
}

// Item 0 is the change mark. With -1 only the mark is written, so 101001 and 103001 keep their old
// values. With 1 on an empty channel, the mark and "-1" are written and nothing else. With 1 on a
// used channel, items 1 to 5 are all written.
TEST(ChannelStore, SaveWritesByTheChangeMark) {
    Started s;
    fixture::writeFile(s.folder.conf(), "[ChannelTable]\n101001=14400000\n103001=3\n");
    ChannelTable& t = s.p->channels().table();
    t.clear();
    t.set(1, 0, -1); // unchanged: only its mark is written, old items stay
    t.set(1, 1, 14500000);
    t.set(2, 0, 1); // empty and changed: mark and "-1" only
    t.set(3, 0, 1); // used and changed: every item
    for (int k = 1; k <= 5; ++k)
        t.set(3, k, 100 + k);
    t.set(3, 1, 14512500);
    ASSERT_TRUE(s.p->channels().SaveChTable());
    EXPECT_EQ(key(s, 0, 1), "-1");
    EXPECT_EQ(key(s, 1, 1), "14400000");
    EXPECT_EQ(key(s, 3, 1), "3");
    EXPECT_EQ(key(s, 0, 2), "1");
    EXPECT_EQ(key(s, 1, 2), "-1");
    EXPECT_EQ(key(s, 2, 2), "<none>");
    EXPECT_EQ(key(s, 1, 3), "14512500");
    EXPECT_EQ(key(s, 5, 3), "105");
    EXPECT_EQ(key(s, 6, 3), "<none>");
    // The count bounds the channels.
    EXPECT_EQ(key(s, 0, 9), "<none>");
}

// Frequencies are in units of 10 Hz and shown as MHz: 14512345 becomes "145.12345". 45000000 shows
// as "450" in red. The code 0 reads "None" in item 3 and "" in item 5, while -1 in item 4 reads
// "". Row 3 was never set and shows "".
TEST(ChannelStore, ShowTexts) {
    Started s;
    ChannelTable& t = s.p->channels().table();
    t.set(1, 1, 14500000);
    t.set(1, 2, 14512345);
    t.set(1, 3, 0);
    t.set(1, 4, -1);
    t.set(1, 5, 1);
    t.set(2, 1, 45000000);
    t.set(2, 2, Channel::kEmpty);
    t.set(2, 3, 5);
    t.set(2, 4, 2);
    t.set(2, 5, 0);
    s.p->channels().ChTableShow();
    const ChannelGridModel& g = s.p->channels().grid();
    EXPECT_EQ(g.text(1, 1), "145");
    EXPECT_EQ(g.text(1, 2), "145.12345");
    EXPECT_EQ(g.text(1, 3), "None");
    EXPECT_EQ(g.text(1, 4), "");
    EXPECT_EQ(g.text(1, 5), "Narrow");
    EXPECT_EQ(g.text(2, 1), "450");
    EXPECT_EQ(g.textColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(g.text(2, 2), "");
    EXPECT_EQ(g.text(2, 3), "D025N");
    EXPECT_EQ(g.text(2, 4), "71.9");
    EXPECT_EQ(g.text(3, 1), "");
}

// The value is divided by 100000 and trailing zeros are dropped: 14512500 becomes "145.125" and
// 14500000 becomes "145".
TEST(ChannelStore, FrequencyTexts) {
    EXPECT_EQ(freqText(14500000), "145");
    EXPECT_EQ(freqText(14512500), "145.125");
    EXPECT_EQ(freqText(14512345), "145.12345");
    EXPECT_EQ(freqText(99900000), "999");
    EXPECT_EQ(freqText(10000001), "100.00001");
}

// An empty [Setting] section is filled by InitDisConv with defaults, and the keys come out in this
// fixed order.
TEST(ChannelStore, ConversionKeysInTheirOrder) {
    Started s;
    fixture::writeFile(s.folder.conf(), "[Setting]\n");
    ASSERT_TRUE(s.p->session().InitDisConv().ok());
    EXPECT_EQ(ini::keys(s.folder.conf(), "Setting"),
              QStringList({"FreLow", "FreHigh", "ChNumMax", "ChItemMax", "FreParaFir", "QTDQT",
                           "QTDQTList", "CtcDcsMax", "DatNum", "TestChNum", "TestItemNum"}));
    EXPECT_EQ(s.folder.setting("ChNumMax"), "8");
    EXPECT_EQ(s.folder.setting("QTDQTList"), "QTL");
    EXPECT_EQ(s.folder.setting("FreParaFir"), "20000000");
}

// Without the shown test mode, SaveChTable writes no key to the test file. With it, start-up fills
// the test table.
TEST(ChannelStore, TestTableOnlyWhileTestModeShown) {
    Started off;
    ASSERT_TRUE(off.p->channels().SaveChTable().ok());
    EXPECT_EQ(ini::keys(platform::testPath(), kTestChannelSection), QStringList());

    fixture::Folder f;
    // Turn the test menu on for the English block of range 0.
    ini::write(f.conf(), "Model", "20000051", "ShowTestMode");
    fixture::FakeUi ui;
    Program p(ui, f.mainFolder);
    p.load();
    ASSERT_TRUE(p.session().testModeShown());
    // Start-up loaded the default test frequencies.
    EXPECT_EQ(p.channels().testTable().at(2, 1), 14502000);
    EXPECT_EQ(ini::read(platform::testPath(), kTestChannelSection, "102002", "", 20), "14602000");
    // Marks test channel 1 as changed so that the save writes its receive frequency.
    p.channels().testTable().set(1, 0, 1);
    p.channels().testTable().set(1, 1, 43502500);
    ASSERT_TRUE(p.channels().SaveChTable());
    EXPECT_EQ(ini::read(platform::testPath(), kTestChannelSection, "101001", "", 20), "43502500");
}

} // namespace
