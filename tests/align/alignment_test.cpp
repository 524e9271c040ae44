// TEST_6347 without a radio: the test configuration as read, and the alignment logic
// against a stand-in link that records each mode's variable bytes and answers as told.

#include "alignment.h"
#include "fixture.h"
#include "script.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <deque>
#include <functional>

using namespace align;
using alignfix::Host;

namespace {

// ---------------------------------------------------------------- configuration

TEST(TestConfig, ReadsTheBlockOfFreParaFir) {
    // Folder installs the delivered test file and a settings file in a temporary data folder; a
    // slot is a key of the Model section offset by kBlock, so slot 860 here is key 20000860.
    alignfix::Folder f;
    f.setSlot(860, "Caption of block 2");
    // Key 10000860 lies in block 10000000, so reading block kBlock must not pick it up; it comes
    // back only when block 10000000 is read.
    ini::write(f.test, "Model", "10000860", "Caption of block 1");
    const TestParams p = TestParams::read(f.test, alignfix::kBlock);
    EXPECT_EQ(p.slot(860), "Caption of block 2");
    // These values come from the delivered TEST_6347.ini, not from writes made here.
    EXPECT_EQ(p.scripts[1], "TX54VAVAVARX06EN");
    EXPECT_EQ(p.defaults[3], 190);
    EXPECT_EQ(p.current[9], 10);
    EXPECT_EQ(p.testChNum, 16);
    EXPECT_EQ(TestParams::read(f.test, 10000000).slot(860), "Caption of block 1");
    EXPECT_EQ(p.slot(899), "0") << "a missing slot reads as 0";
}

TEST(TestConfig, ScriptOf399CharactersIsReadWhole) {
    alignfix::Folder f;
    // 397 letters plus EN make 399 characters; the second write adds one more to reach 400, and
    // the read keeps the first 399.
    const QString s399 = QString(397, QLatin1Char('A')) + "EN";
    // Keys base+905 and base+906 hold scripts 5 and 6, as the expectations below show.
    ini::write(f.test, "Model", QString::number(alignfix::kBlock + 905), s399);
    ini::write(f.test, "Model", QString::number(alignfix::kBlock + 906), s399 + "X");
    const TestParams p = TestParams::read(f.test, alignfix::kBlock);
    EXPECT_EQ(p.scripts[5], s399);
    EXPECT_EQ(p.scripts[6], s399) << "the 400th character is lost";
}

TEST(TestConfig, TestChannelTable) {
    alignfix::Folder f;
    // Key 101000+t holds channel t's receive frequency and 102000+t its transmit one; a receive
    // entry of -1 or none leaves the channel out of use, and then its transmit key is not read, so
    // channel 2 shows tx 0 despite 13700000.
    f.setTable(101001, "13605000"); // transmit key missing: 0
    f.setTable(101002, "-1");
    f.setTable(102002, "13700000"); // unused: not read
    f.setTable(101004, "14000000");
    f.setTable(102004, "14100000");
    f.setTable(103004, "7"); // a further row stays for the main program
    const TestParams p = TestParams::read(f.test, alignfix::kBlock);
    EXPECT_TRUE(p.channels[1].inUse());
    EXPECT_EQ(p.channels[1].tx, 0);
    EXPECT_FALSE(p.channels[2].inUse());
    EXPECT_EQ(p.channels[2].tx, 0);
    EXPECT_FALSE(p.channels[3].inUse()) << "a missing key is not in use";
    EXPECT_EQ(p.channels[4].tx, 14100000);
}

TEST(TestConfig, AtMostSixteenChannels) {
    alignfix::Folder f;
    // With slots 701 and 702 set and a 17th row written, the channel count read is still 16.
    f.setSlot(701, "40");
    f.setSlot(702, "5");
    f.fillTable(16);
    f.setTable(101017, "14000000");
    const TestParams p = TestParams::read(f.test, alignfix::kBlock);
    EXPECT_EQ(p.testChNum, 16);
    EXPECT_TRUE(p.channels[16].inUse());
}

TEST(TestConfig, SettingsAndColours) {
    // Colours are read with the low byte as red and the high byte as blue; &H marks hexadecimal
    // and a plain number is decimal, so &H00FF00 is green and 16711680 (0xFF0000) is blue.
    alignfix::Folder f(std::map<QString, QString>{
        {"TestItem", "7"}, {"OverColor", "&H00FF00"}, {"DefColor", "16711680"}});
    const ToolSettings s = ToolSettings::read(f.conf);
    EXPECT_EQ(s.testItem, 7);
    EXPECT_EQ(s.freParaFir, alignfix::kBlock);
    EXPECT_EQ(s.overColor, QColor(0, 255, 0));
    EXPECT_EQ(s.defColor, QColor(0, 0, 255)) << "blue in the high byte";
    EXPECT_EQ(colourFromConfig("&H0000FF"), QColor(255, 0, 0));
    // Text that cannot be parsed gives black.
    EXPECT_EQ(colourFromConfig("junk"), QColor(Qt::black));
    // TestItem 12 reads as 1 because only its first digit is taken.
    alignfix::Folder g(std::map<QString, QString>{{"TestItem", "12"}});
    EXPECT_EQ(ToolSettings::read(g.conf).testItem, 1) << "one digit is read";
}

// The alignment values are one set for both language blocks of a range: every write
// goes into both, and a folder whose blocks differ is made one set on the first start,
// from the block of the language in use. Texts stay per language.
TEST(TestConfig, AlignmentValuesAreOneSetForBothLanguages) {
    alignfix::Folder f; // English: block 20000000, its Chinese block 10000000
    const long zh = alignfix::kBlock - 10000000;
    auto zhSlot = [&](int n) {
        return ini::read(f.test, "Model", QString::number(zh + n), "", 100);
    };
    // Slots 803 and 830 now differ from the English block, so the first readConfig must copy both
    // over and log one line saying 2 copied.
    ini::write(f.test, "Model", QString::number(zh + 803), "77"); // the blocks differ
    ini::write(f.test, "Model", QString::number(zh + 830), "66");
    const QString zhCaption = zhSlot(860);
    Host host;
    Alignment a{host, f.conf, f.test};
    // The first readConfig makes the two blocks one set, taking the alignment values of the
    // language in use and leaving captions alone.
    a.readConfig();
    EXPECT_EQ(zhSlot(803), f.slot(803)) << "the language in use wins";
    EXPECT_EQ(zhSlot(830), f.slot(830));
    EXPECT_EQ(zhSlot(860), zhCaption) << "texts stay per language";
    ASSERT_EQ(host.lines.size(), 1);
    EXPECT_TRUE(host.lines[0].contains("2 copied")) << host.lines[0].toStdString();
    // A second readConfig finds the blocks equal and logs nothing more.
    a.readConfig();
    EXPECT_EQ(host.lines.size(), 1) << "once: the blocks are one set now";

    // Writes of either kind reach both blocks.
    ASSERT_TRUE(writeSlots(f.test, alignfix::kBlock, {{803, 150}, {828, 140}}).ok());
    EXPECT_EQ(zhSlot(803), "150");
    EXPECT_EQ(zhSlot(828), "140");
    ASSERT_TRUE(writeSlot(f.test, zh, 809, 7).ok());
    EXPECT_EQ(f.slot(809), "7");
    // A file without the other block gets none.
    ini::Batch b(f.test);
    for (int n = 700; n <= 925; ++n)
        b.removeKey("Model", QString::number(zh + n));
    ASSERT_TRUE(b.commit());
    ASSERT_TRUE(writeSlot(f.test, alignfix::kBlock, 801, 9).ok());
    EXPECT_EQ(zhSlot(801), "");
}

// A test configuration file the tool cannot work with is named with the fix, and the
// program ends before it opens the port.
TEST(TestConfig, DamagedFileIsNamedWithTheFix) {
    // Each row damages the test file one way and names the phrase its warning must carry.
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
        const char* says;
    } rows[] = {
        {"missing", [](const QString& f) { QFile::remove(f); }, "is missing"},
        {"a folder",
         [](const QString& f) {
             QFile::remove(f);
             QDir().mkpath(f);
         },
         "is not a file"},
        {"empty", [](const QString& f) { testsupport::putFile(f, ""); }, "lacks the keys"},
        {"random", [](const QString& f) { testsupport::putFile(f, QByteArray(3000, '\xA7')); },
         "lacks the keys"},
        {"without scripts",
         [](const QString& f) {
             // Removing keys 901..925 takes away scripts 1..25; the warning is expected to list
             // 20000901, 20000902 and 20000918.
             ini::Batch b(f);
             for (int m = 1; m <= 25; ++m)
                 b.removeKey("Model", QString::number(alignfix::kBlock + 900 + m));
             b.commit();
         },
         "20000901, 20000902, 20000918"},
    };
    // Every row needs a fresh folder, since each damage is permanent.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        alignfix::Folder f;
        row.damage(f.test);
        Host host;
        Alignment a{host, f.conf, f.test};
        EXPECT_FALSE(a.load());
        ASSERT_EQ(host.warnings.size(), 1);
        const QString w = host.warnings[0];
        EXPECT_TRUE(w.contains(f.test)) << w.toStdString();
        EXPECT_TRUE(w.contains(row.says)) << w.toStdString();
        EXPECT_TRUE(w.contains("radio6347")) << "the fix: " << w.toStdString();
        EXPECT_EQ(host.ended, 1);
        EXPECT_FALSE(a.port().isOpen());
    }
}

// ---------------------------------------------------------------- logic

struct Run {
    QString script;
    // One mode run as the link received it: the script text and its variable bytes.
    VarBytes vars;
};

// Records each run and answers with the next planned end (Ok when none is planned).
struct RecordingLink : ModeLink {
    // The link holds pointers into Tool so the test can read runs and set plan after the link has
    // been moved into the Alignment.
    std::vector<Run>* runs;
    std::deque<RunEnd>* plan;
    QByteArray* block; // what the start-up read finds in the radio's alignment block
    // The last int argument is not used by this link.
    RunEnd run(const QString& script, VarBytes& vars, QByteArray& image, int) override {
        runs->push_back({script, vars});
        if (script.startsWith("TX02")) { // the start-up read: band code and alignment block
            // Variable byte 5 gets 0xF1, which the logic reports as band code F1.
            vars[5] = 0xF1;
            // The 16 block bytes go to image offsets 1058..1073, where the logic takes the
            // alignment values from.
            for (int i = 0; i < 16; ++i)
                image[1058 + i] = block->at(i);
        }
        // With nothing planned every run ends Ok, so a test plans only the ends that should
        // differ.
        if (plan->empty())
            return RunEnd::Ok;
        const RunEnd e = plan->front();
        plan->pop_front();
        return e;
    }
};

struct Tool {
    alignfix::Folder folder;
    Host host;
    std::vector<Run> runs;
    std::deque<RunEnd> plan;
    // The F1 defaults: items 1..9 = 200, 195, 190, 100, 95, 90, 15, 12, 10.
    QByteArray block = QByteArray::fromHex("10131"
                                           "5C8FFFFFFFFFFFFC3BE645F5AFF");
    // Declared after folder and host, which it refers to; members are built in declaration order,
    // so moving this line up would pass unbuilt objects.
    Alignment a{host, folder.conf, folder.test};

    // The channel table is filled before readConfig so the channels are read, and the recording
    // link replaces the real one before any run.
    explicit Tool(int channels = 16) {
        folder.fillTable(channels);
        a.readConfig();
        auto link = std::make_unique<RecordingLink>();
        link->runs = &runs;
        link->plan = &plan;
        link->block = &block;
        a.setLink(std::move(link));
        a.setWaitScale(0);
    }
    // Runs are matched to modes by script text, read from the test file.
    QString script(int mode) const { return a.params().scripts[mode]; }
    // Two modes whose scripts have the same text would be counted together.
    int count(int mode) const {
        int n = 0;
        for (const Run& r : runs)
            n += r.script == script(mode);
        return n;
    }
    // Start-up and, optionally, an adjustment of `item`.
    void start(int item = 0) {
        a.autoStart();
        // An item of 0 means no adjustment; any other item clicks its grid row, which starts
        // adjusting it.
        if (item) {
            a.gridClick(item);
        }
    }
};

TEST(Alignment, StartReadsTheRadioAndEntersTestMode) {
    Tool t;
    t.start();
    // Start-up is two runs: mode 2 reads the radio, then mode 1 enters test mode.
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_EQ(t.runs[0].script, t.script(2));
    EXPECT_EQ(t.runs[0].vars[6], 1);
    EXPECT_EQ(t.runs[1].script, t.script(1));
    // Variable byte 1 of mode 1 carries the channel, here channel 1.
    EXPECT_EQ(t.runs[1].vars[1], 1);
    EXPECT_EQ(t.runs[1].vars[2], 0xFF);
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Idle);
    EXPECT_EQ(t.a.bandCode(), "F1");
    // The values of the radio's block, not the file's.
    EXPECT_EQ(t.a.current(1), 200);
    EXPECT_EQ(t.a.current(2), 195);
    EXPECT_EQ(t.a.current(7), 15);
    EXPECT_EQ(t.a.current(9), 10);
    EXPECT_EQ(t.host.lines.first(), script::operationLine("Enter Adjust"));
    // operationLine pads the text with asterisks, 9 before and 56 after the 12 characters of Enter
    // Adjust, 77 in all.
    EXPECT_EQ(t.host.lines.first(), QString(9, '*') + "Enter Adjust" + QString(56, '*'));
}

TEST(Alignment, StartWithoutUsedChannelUsesChannelOne) {
    // With no channel rows no channel is in use: the list is empty, the receive label blank, and
    // entry still uses channel 1.
    Tool t(0);
    EXPECT_TRUE(t.a.channelList().isEmpty());
    EXPECT_EQ(t.a.rxLabel(), "");
    t.start();
    EXPECT_EQ(t.runs.back().vars[1], 1);
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Idle);
}

TEST(Alignment, SilentRadioGetsFourAttemptsThenTheWarning) {
    Tool t;
    // Four NoAnswer ends fail every start attempt; a fifth run would end Ok, so exactly four runs
    // prove the retry limit.
    t.plan = {RunEnd::NoAnswer, RunEnd::NoAnswer, RunEnd::NoAnswer, RunEnd::NoAnswer};
    t.start();
    EXPECT_EQ(t.runs.size(), 4u);
    EXPECT_EQ(t.host.warnings, QStringList{"Notice: " + t.a.params().slot(876)});
    EXPECT_EQ(t.host.ended, 1);
    EXPECT_TRUE(t.a.ended());
    t.a.closing();
    EXPECT_EQ(t.runs.size(), 4u) << "no closing run after the end";
}

TEST(Alignment, ReadValuesOutOfRangeTakeTheDefault) {
    Tool t;
    // 0x13 gives item 7 = 12; 31 - 0x00 = 31 and 31 - 0xFF lie outside 0..30.
    t.block[0] = 0x13;
    t.block[1] = 0x00;
    t.block[2] = char(0xFF);
    // Slot 800+n holds item n's default and slot 824+n its current value; the out-of-range items 8
    // and 9 fall back to the defaults 11 and 9.
    t.folder.setSlot(808, "11");
    t.folder.setSlot(809, "9");
    // readConfig runs again because the constructor of Tool read the file before these slots were
    // set.
    t.a.readConfig();
    t.start();
    EXPECT_EQ(t.a.current(7), 12);
    EXPECT_EQ(t.a.current(8), 11);
    EXPECT_EQ(t.a.current(9), 9);
}

TEST(Alignment, SliderStepsSendLiveAndWriteTheFile) {
    Tool t;
    t.folder.setSlot(826, "100");
    t.start();
    t.a.gridClick(2); // item 2, value from the radio: 195
    ASSERT_EQ(t.a.phase(), Alignment::Phase::Adjusting);
    // Mode 5 starts the adjustment with the channel, the item's code 0x52 and its value; each
    // later mode 6 step carries the same code.
    EXPECT_EQ(t.runs.back().script, t.script(5));
    EXPECT_EQ(t.runs.back().vars[1], 1);
    EXPECT_EQ(t.runs.back().vars[2], 0x52);
    EXPECT_EQ(t.runs.back().vars[3], 195);
    // While adjusting, the transmit label shows the band's alignment frequency, not the channel's.
    EXPECT_EQ(t.a.txLabel(), "155.05000 MHz");
    const size_t before = t.runs.size();
    QStringList written;
    // Each slider step sends one mode 6 run and writes slot 826 at once, so the file follows the
    // radio.
    for (int v : {196, 197, 198}) {
        t.a.slidAdjust_Change(v);
        written << t.folder.slot(826);
    }
    ASSERT_EQ(t.runs.size(), before + 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.runs[before + k].script, t.script(6));
        EXPECT_EQ(t.runs[before + k].vars[1], 0x52);
        EXPECT_EQ(t.runs[before + k].vars[2], 196 + k);
    }
    EXPECT_EQ(written, (QStringList{"196", "197", "198"}));
    EXPECT_EQ(t.host.lines.last(), script::operationLine("Seq: 2  Chg Val: 198 "));
    // The send timer sends only a value that differs from the last one sent.
    t.a.tmrComTime_Timer();
    EXPECT_EQ(t.runs.size(), before + 3) << "an unchanged value is not sent again";
    // Accepting runs mode 7, keeps 198 as the current value and restores the channel's frequency.
    t.a.cmdOk_Click();
    EXPECT_EQ(t.runs.back().script, t.script(7));
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Idle);
    EXPECT_EQ(t.a.current(2), 198);
    EXPECT_NE(t.a.txLabel(), "155.05000 MHz") << "the channel's frequency is back";
}

TEST(Alignment, TextBoxIsHeldToTheRange) {
    struct Case {
        int item;
        const char* text;
        int sent;
    };
    // Out-of-range text is clamped and unparsable text becomes 0: item 2 is held to 0..255 and
    // item 8 to 0..30, so 300 gives 255 and 31 gives 30.
    const Case cases[] = {{2, "300", 255}, {2, "x", 0}, {8, "-4", 0}, {8, "31", 30}, {8, "13", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tool t;
        t.start(c.item);
        t.a.txtOptValue_Change(QString::fromLatin1(c.text));
        EXPECT_EQ(t.a.value(), c.sent);
        const VarBytes& v = t.runs.back().vars;
        // Items 1..6 carry the value in byte 2, items 7..9 in byte 1 as 31 minus it, so 13 goes
        // out as 18.
        if (c.item <= 6)
            EXPECT_EQ(v[2], c.sent);
        else
            EXPECT_EQ(v[1], 31 - c.sent) << "items 7..9 go out inverted";
        // The file gets the value as sent, not as typed.
        EXPECT_EQ(t.folder.slot(824 + c.item), QString::number(c.sent));
    }
}

TEST(Alignment, CancelPutsBackTheStartValue) {
    Tool t;
    t.start(5); // 95 from the radio
    // Accepting 80 makes it the current value, so the next adjustment of item 5 starts there.
    t.a.slidAdjust_Change(80);
    t.a.cmdOk_Click();
    t.a.gridClick(5); // starts at 80
    EXPECT_EQ(t.a.startValue(), 80);
    for (int v = 85; v <= 95; v += 5)
        t.a.slidAdjust_Change(v);
    const size_t before = t.runs.size();
    // Cancel sends the start value 80 with mode 6, ends with mode 7 and writes 80 back to slot
    // 829.
    t.a.cmdCancel_Click();
    ASSERT_EQ(t.runs.size(), before + 2);
    EXPECT_EQ(t.runs[before].script, t.script(6));
    EXPECT_EQ(t.runs[before].vars[2], 80);
    EXPECT_EQ(t.runs[before + 1].script, t.script(7));
    EXPECT_EQ(t.folder.slot(829), "80");
    EXPECT_EQ(t.a.current(5), 80);
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Idle);
}

TEST(Alignment, StartValueOutOfRangeIsClamped) {
    Tool t;
    t.folder.setSlot(831, "99"); // current value of item 7 as an edited file may hold it
    t.a.readConfig();
    // readConfig keeps 99 as it stands; the clamp applies only when an adjustment starts.
    EXPECT_EQ(t.a.current(7), 99);
    t.a.cmdEnterTest_Click(); // test mode without the start-up read
    t.a.gridClick(7);
    // 99 is held to 30, the top of items 7..9, and mode 8 sends 31 minus that.
    EXPECT_EQ(t.a.value(), 30);
    EXPECT_EQ(t.runs.back().script, t.script(8));
    EXPECT_EQ(t.runs.back().vars[2], 1) << "31 - 30";
}

TEST(Alignment, ClickOnAnotherRowAcceptsAndStartsIt) {
    Tool t;
    t.start(1);
    t.a.slidAdjust_Change(201);
    t.a.gridClick(1);
    EXPECT_EQ(t.a.currentItem(), 1) << "its own row does nothing";
    // Row 8 accepts item 1 with mode 7, then starts item 8 with mode 11, sending its radio value
    // 12 as 31 - 12 = 19.
    t.a.gridClick(8);
    EXPECT_EQ(t.a.currentItem(), 8);
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Adjusting);
    const size_t n = t.runs.size();
    EXPECT_EQ(t.runs[n - 2].script, t.script(7));
    EXPECT_EQ(t.runs[n - 1].script, t.script(11));
    EXPECT_EQ(t.runs[n - 1].vars[2], 31 - 12);
}

TEST(Alignment, FailedStartLeavesTheWindowAsItWas) {
    Tool t;
    t.start();
    // The next adjustment's start run ends with ScriptFault, so the phase stays Idle and the label
    // keeps channel 1's 136.05 MHz.
    t.plan = {RunEnd::ScriptFault};
    t.a.gridClick(1);
    EXPECT_EQ(t.a.phase(), Alignment::Phase::Idle);
    EXPECT_EQ(t.a.txLabel(), "136.05000 MHz") << "the channel's frequency, not 173.95";
    EXPECT_FALSE(t.a.ended());
}

TEST(Alignment, BatchWriteOfDefaults) {
    Tool t;
    // Defaults 12, 0 and 30 for items 7..9 go out inverted: 31-12=19, 31-0=31, 31-30=1 at image
    // bytes 1058..1060.
    t.folder.setSlot(807, "12");
    t.folder.setSlot(808, "0");
    t.folder.setSlot(809, "30");
    t.a.readConfig();
    t.start();
    // The batch write builds the alignment bytes into the image and sends them with mode 19.
    t.a.cmdWriteDefOpt_Click();
    EXPECT_EQ(t.runs.back().script, t.script(19));
    const QByteArray& img = t.a.image();
    EXPECT_EQ(quint8(img[1058]), 19);
    EXPECT_EQ(quint8(img[1059]), 31);
    EXPECT_EQ(quint8(img[1060]), 1);
    EXPECT_EQ(quint8(img[1061]), 200);
    for (int i = 1062; i <= 1067; ++i)
        EXPECT_EQ(quint8(img[i]), 0xFF);
    EXPECT_EQ(quint8(img[1068]), 195);
    EXPECT_EQ(quint8(img[1072]), 90);
    EXPECT_EQ(quint8(img[1073]), 0xFF);
    // The current value of item 7 becomes its default 12, while slot 831 keeps 15.
    EXPECT_EQ(t.a.current(7), 12);
    EXPECT_EQ(t.folder.slot(831), "15") << "the file's current values are not written";
}

TEST(Alignment, BatchWriteRefusesAValueOutOfRange) {
    Tool t;
    // 31 is one past the top of item 8's range 0..30, so the batch write stops before touching the
    // image or sending, and the warning names the item.
    t.folder.setSlot(808, "31");
    t.a.readConfig();
    t.start();
    const size_t before = t.runs.size();
    t.a.cmdWriteDefOpt_Click();
    EXPECT_EQ(t.runs.size(), before) << "nothing sent";
    ASSERT_EQ(t.host.warnings.size(), 1);
    EXPECT_TRUE(t.host.warnings[0].contains("TX Deviation"));
    EXPECT_EQ(quint8(t.a.image()[1059]), 0x13) << "the image is untouched";
}

TEST(Alignment, CopiesToDefaults) {
    Tool t;
    t.start(3);
    t.a.slidAdjust_Change(120);
    t.a.cmdOk_Click();
    EXPECT_EQ(t.a.nowToDefCaption(3), "[" + t.a.itemName(3) + "]  " + t.a.params().slot(881));
    // Copying one item writes its current value 120 to default slot 803; copying all writes every
    // current value, such as 200 to 801 and 10 to 809.
    t.a.mnuNowToDef_Click(3);
    EXPECT_EQ(t.folder.slot(803), "120");
    EXPECT_EQ(t.a.defaultValue(3), 120);
    t.a.mnuAllNowToDef_Click();
    EXPECT_EQ(t.folder.slot(801), "200");
    EXPECT_EQ(t.folder.slot(809), "10");
}

TEST(Alignment, LeavingSendsNothingClosingRunsModeEighteen) {
    Tool t;
    t.start();
    const size_t before = t.runs.size();
    // In test mode this button leaves it without any run; mode 18 goes out only on closing.
    t.a.cmdEnterTest_Click();
    EXPECT_FALSE(t.a.testMode());
    EXPECT_EQ(t.runs.size(), before);
    t.a.closing();
    ASSERT_EQ(t.runs.size(), before + 1);
    EXPECT_EQ(t.runs.back().script, t.script(18));
    EXPECT_EQ(t.host.lines.last(), script::operationLine("Exit Adjust"));
}

TEST(Alignment, ClosingDuringAnAdjustmentAcceptsItFirst) {
    Tool t;
    t.start(9);
    // Closing with an adjustment open runs mode 16 for item 9 before mode 18.
    t.a.slidAdjust_Change(11);
    t.a.closing();
    const size_t n = t.runs.size();
    EXPECT_EQ(t.runs[n - 2].script, t.script(16));
    EXPECT_EQ(t.runs[n - 1].script, t.script(18));
}

// A radio lost during an adjustment may go on transmitting: before the program ends, one
// attempt to stop the adjustment (mode 10 for item 7) and to leave test mode (mode 18),
// and the warning says whether the radio confirmed it.
TEST(Alignment, RadioLostDuringAdjustmentIsTakenOutOfTestModeOnce) {
    struct Case {
        RunEnd lost;
        std::deque<RunEnd> leave; // the answers to the stop and leave runs
        bool confirmed;
    };
    // A WrongAnswer loss with stop and leave both Ok counts as confirmed; after a NoAnswer loss,
    // no answer to either the stop or the leave leaves it unconfirmed.
    const Case cases[] = {
        {RunEnd::WrongAnswer, {}, true},
        {RunEnd::NoAnswer, {RunEnd::NoAnswer, RunEnd::NoAnswer}, false},
        {RunEnd::NoAnswer, {RunEnd::Ok, RunEnd::NoAnswer}, false},
    };
    for (const Case& c : cases) {
        Tool t;
        t.start(7);
        ASSERT_EQ(t.a.phase(), Alignment::Phase::Adjusting);
        const size_t before = t.runs.size();
        // The first planned end hits the live step of value 11; the rest answer the stop and leave
        // runs.
        t.plan = {c.lost};
        t.plan.insert(t.plan.end(), c.leave.begin(), c.leave.end());
        t.a.slidAdjust_Change(11);
        ASSERT_EQ(t.runs.size(), before + 3) << "the value, one stop, one leave; no retries";
        EXPECT_EQ(t.runs[before + 1].script, t.script(10));
        EXPECT_EQ(t.runs[before + 2].script, t.script(18));
        ASSERT_EQ(t.host.warnings.size(), 1);
        const QString w = t.host.warnings.first();
        EXPECT_TRUE(
            w.startsWith("Notice: " + t.a.params().slot(c.lost == RunEnd::NoAnswer ? 876 : 877)))
            << w.toStdString();
        EXPECT_EQ(w.contains("switch it off"), !c.confirmed) << w.toStdString();
        EXPECT_EQ(w.contains("adjustment was stopped"), c.confirmed) << w.toStdString();
        EXPECT_TRUE(t.a.ended());
        EXPECT_EQ(t.host.ended, 1);
        EXPECT_FALSE(t.a.port().isOpen());
        // After the end the send timer is stopped, so no later step reaches the closed port.
        EXPECT_FALSE(t.a.tmrComTime.isActive());
    }
}

// Entering test mode timed out: the radio may be in it all the same.
TEST(Alignment, LostEntryIntoTestModeIsFollowedByOneLeaveAttempt) {
    Tool t;
    // Mode 2 ends Ok and mode 1 gets no answer; no retry follows, only the mode 18 leave, so the
    // third NoAnswer is never used.
    t.plan = {RunEnd::Ok, RunEnd::NoAnswer, RunEnd::NoAnswer, RunEnd::NoAnswer};
    t.start();
    // Mode 2 succeeded, mode 1 (entering) timed out.
    ASSERT_EQ(t.runs.size(), 3u);
    EXPECT_EQ(t.runs[1].script, t.script(1));
    EXPECT_EQ(t.runs[2].script, t.script(18)) << "one leave attempt after a lost mode 1";
    EXPECT_EQ(t.host.ended, 1);
}

TEST(Alignment, BandTable) {
    // A band code and a column give a frequency text; an unknown band, an empty code or a column
    // without an entry gives an empty string.
    EXPECT_EQ(alignmentFrequency("F1", 5), "155.05000 MHz");
    EXPECT_EQ(alignmentFrequency("F8", 1), "419.95000 MHz");
    EXPECT_EQ(alignmentFrequency("F4", 6), "450.05000 MHz");
    EXPECT_EQ(alignmentFrequency("F2", 4), "479.95000 MHz");
    EXPECT_EQ(alignmentFrequency("F5", 1), "");
    EXPECT_EQ(alignmentFrequency("", 2), "");
    EXPECT_EQ(alignmentFrequency("F3", 7), "");
}

} // namespace
