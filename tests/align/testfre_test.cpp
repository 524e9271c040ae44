// The main program's side of the factory test: the test frequency editor's rules and its
// window, the test-mode entry with its preconditions, and the access check.

#include "fixture.h"
#include "testcode.h"
#include "testfre.h"
#include "testmode.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace progmain;

namespace {

// Builds the editor configuration that the editor tests start from. It has 16 channels with two
// frequency items each, a selected range of 400 to 470 MHz, and outer limits of 100 to 999 MHz.
// Frequencies are counted in units of 10 Hz, so 40000000 is 400 MHz and 43502500 is 435.025 MHz.
TestFreSetup setup() {
    TestFreSetup s;
    s.channels = 16;
    s.items = 2;
    s.freLow = 40000000; // selected range 400..470 MHz
    s.freHigh = 47000000;
    s.freMin = 10000000;
    s.freMax = 99900000;
    s.format = QStringLiteral("^No.|^Rx|^Tx");
    s.rowHeight = 285;
    s.columnWidths = {600, 1500, 1500};
    s.caption = QStringLiteral("Test Frequency");
    s.okText = QStringLiteral("OK");
    return s;
}

// Tests set only the cells they need on top of this, and every cell they leave alone stays an
// empty channel.
ChannelTable emptyTable() {
    ChannelTable t;
    return t; // every item -1
}

// ---------------------------------------------------------------- editing rules

TEST(TestFreEditor, EditingRules) {
    // One editing case: channel 3's receive and transmit before the edit, the column typed into (1
    // receive, 2 transmit), the typed text, and the stored values, shown texts and cursor column
    // expected afterwards.
    struct Case {
        const char* what;
        qint32 rx, tx; // before (-1: empty)
        int col;
        const char* text;
        qint32 wantRx, wantTx;
        QString rxText, txText;
        // After an accepted frequency the cursor moves to the other frequency column, so 2 after a
        // receive edit and 1 after a transmit edit. When the edit empties the channel it goes to
        // column 1.
        int cursorCol;
    };
    // Worked cases: "435.0213" is snapped to 43502000 and shown as "435.02". "1200" and "-5" lie
    // outside 100..999 MHz, so they become the selected range's lower edge 40000000, not the outer
    // minimum. An empty receive takes a typed transmit value as well.
    const Case cases[] = {
        {"receive into an empty channel sets both", -1, -1, 1, "435.025", 43502500, 43502500,
         "435.025", "435.025", 2},
        {"off-raster value is snapped", -1, -1, 1, "435.0213", 43502000, 43502000, "435.02",
         "435.02", 2},
        {"outside 100..999 MHz gives the lower edge", -1, -1, 1, "1200", 40000000, 40000000, "400",
         "400", 2},
        {"below 100 MHz gives the lower edge", 43000000, 43000000, 2, "99.99", 43000000, 40000000,
         "430", "400", 1},
        {"transmit into an empty channel copies to receive", -1, -1, 2, "440.5", 44050000, 44050000,
         "440.5", "440.5", 1},
        {"receive edit keeps an existing transmit", 43000000, 44000000, 1, "431", 43100000,
         44000000, "431", "440", 2},
        {"cleared cell empties both", 43000000, 44000000, 1, "", -1, -1, "", "", 1},
        {"text empties both", 43000000, 44000000, 2, "abc", -1, -1, "", "", 1},
        {"a negative number gives the lower edge", -1, -1, 1, "-5", 40000000, 40000000, "400",
         "400", 2},
    };
    // Each case starts from a fresh table with only row 3 set, so one case's edit cannot carry
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelTable table = emptyTable();
        table.set(3, 1, c.rx);
        table.set(3, 2, c.tx);
        TestFreEditor ed(table, setup());
        // The untouched column's expected text comes from the table as shown here, for example
        // 44000000 shows as "440" and 43000000 as "430".
        ed.ShowTestTable();
        EXPECT_TRUE(ed.afterEdit(3, c.col, QString::fromLatin1(c.text)));
        // Column 0 of the table is the change mark. Every accepted edit sets it to 1, including
        // one that empties the channel.
        EXPECT_EQ(table.at(3, 0), 1) << "change mark";
        EXPECT_EQ(table.at(3, 1), c.wantRx);
        EXPECT_EQ(table.at(3, 2), c.wantTx);
        EXPECT_EQ(ed.text(3, 1), c.rxText);
        EXPECT_EQ(ed.text(3, 2), c.txText);
        EXPECT_EQ(ed.row(), 3);
        EXPECT_EQ(ed.col(), c.cursorCol);
    }
}

// The outer limits are narrowed to 420..450 MHz, so 460 MHz is refused and replaced by the lower
// edge of the selected range (400 MHz here), not by FreMin.
TEST(TestFreEditor, ConfiguredLimitsAndColours) {
    ChannelTable table = emptyTable();
    TestFreSetup s = setup();
    s.freMin = 42000000; // narrower than the plausible range
    s.freMax = 45000000;
    TestFreEditor ed(table, s);
    ed.afterEdit(1, 1, QStringLiteral("460"));
    EXPECT_EQ(table.at(1, 1), 40000000) << "outside FreMin..FreMax gives the lower edge";
    // Inside FreMin..FreMax but outside the selected range: kept, drawn in OverColor.
    s.freLow = 43000000;
    // The second editor works on the same table, now with a selected range of 430..470 MHz. 425
    // MHz passes the 420..450 limit but lies below 430, so it is stored unchanged and only
    // coloured differently.
    TestFreEditor ed2(table, s);
    ed2.afterEdit(2, 1, QStringLiteral("425"));
    EXPECT_EQ(table.at(2, 1), 42500000);
    EXPECT_EQ(ed2.colour(2, 1), s.overColor);
    ed2.afterEdit(2, 2, QStringLiteral("440"));
    EXPECT_EQ(ed2.colour(2, 2), s.defColor);
}

// A channel counts as used only through its receive item. Row 1 has a receive value and an empty
// transmit, so transmit shows nothing. Row 2 has only a transmit value, so it shows nothing at
// all.
TEST(TestFreEditor, ShowsUnusedChannelsEmpty) {
    ChannelTable table = emptyTable();
    table.set(1, 1, 43502500);
    table.set(1, 2, -1);
    table.set(2, 2, 43000000); // a transmit value of an unused channel is not shown
    TestFreEditor ed(table, setup());
    ed.ShowTestTable();
    EXPECT_EQ(ed.text(1, 1), "435.025");
    EXPECT_EQ(ed.text(1, 2), "");
    EXPECT_EQ(ed.text(2, 2), "");
}

// ---------------------------------------------------------------- saving

TEST(TestFreSave, ClearedReceiveWritesOnlyItsKey) {
    // Keys in the test file are 100000 + 1000 × item + channel. For example, 101003 is channel 3's
    // receive and 102003 its transmit. The channel-3 transmit key is seeded before the write.
    alignfix::Folder f;
    f.setTable(102003, "43000000"); // an older transmit value stays as it is
    ChannelTable table = emptyTable();
    table.set(1, 1, 43502500);
    table.set(1, 2, 43600000);
    table.set(1, 0, 1);
    // The table is written for 3 channels and 2 items. Channel 3's receive is empty, so it is
    // written as -1, while its transmit key keeps the seeded value.
    ASSERT_TRUE(WriteTestTable(table, 3, 2, f.test).ok());
    EXPECT_EQ(f.table(101001), "43502500");
    EXPECT_EQ(f.table(102001), "43600000");
    EXPECT_EQ(f.table(100001), "<none>") << "the change mark is not written here";
    EXPECT_EQ(f.table(101003), "-1");
    EXPECT_EQ(f.table(102003), "43000000");
    EXPECT_EQ(f.table(101004), "<none>") << "only the configured channels";
}

TEST(TestFreSave, FailureIsReported) {
    alignfix::Folder f;
    // The target lies in a folder that does not exist, so the write has to fail, and the returned
    // result's text must name the file.
    const radio::Result r =
        WriteTestTable(ChannelTable(), 2, 2, f.tmp.windir() + "/missing/TEST_6347.ini");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains("missing/TEST_6347.ini"));
}

// An edit delivered just before the window closes is saved, and frequencies outside the
// selected range (400..470 MHz here) are named when the window closes.
TEST(TestFreWindow, LastEditIsSavedAndOutOfRangeFrequenciesAreNamed) {
    // The window gets the editor plus three callbacks: one that saves (here the real writer on the
    // fixture's test file), one that receives warnings, and one that signals a modification.
    alignfix::Folder f;
    ChannelTable table = emptyTable();
    TestFreEditor ed(table, setup());
    QStringList warnings;
    frmTestFre w(
        ed, [&] { return WriteTestTable(table, 16, 2, f.test); },
        [&](const QString& t) { warnings << t; }, [] {});
    w.show();
    // Grid rows count from 0, so grid row 2 is channel 3 and maps to table row 3 and key 101003.
    // The new text is taken through a queued edit that has not been processed when OK is clicked.
    w.vsfgTestFre->item(2, 1)->setText(QStringLiteral("136.5"));
    w.cmdOK->click(); // before the queued edit was taken
    // 136.5 MHz passes the 100..999 MHz limit, so it is stored as 13650000 and copied to the empty
    // transmit. It lies below 400 MHz, so one warning names both items with five decimals.
    EXPECT_EQ(f.table(101003), "13650000");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("Test channel 3 receive: 136.50000 MHz"))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("Test channel 3 transmit: 136.50000 MHz"));
    EXPECT_TRUE(warnings[0].contains("400.00000 to 470.00000 MHz"));
    // outOfRange reads the table as it is now, so moving channel 3 back inside 400..470 MHz leaves
    // nothing to name.
    EXPECT_TRUE(ed.outOfRange().contains("channel 3"));
    table.set(3, 1, 43500000);
    table.set(3, 2, 43500000);
    EXPECT_TRUE(ed.outOfRange().isEmpty());
}

TEST(TestFreWindow, EveryCloseSaves) {
    alignfix::Folder f;
    for (bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title-bar close" : "OK");
        ChannelTable table = emptyTable();
        TestFreEditor ed(table, setup());
        // saves counts calls of the save callback and modified counts calls of the modification
        // callback. Either way of closing must save exactly once.
        int saves = 0, modified = 0;
        frmTestFre w(
            ed,
            [&] {
                ++saves;
                return WriteTestTable(table, 16, 2, f.test);
            },
            [](const QString&) {}, [&] { ++modified; });
        w.show();
        // The user types into the receive cell of channel 2.
        w.vsfgTestFre->item(1, 1)->setText(QStringLiteral("435.025"));
        // The edit is taken from the event loop, not when setText returns. After processing, the
        // receive value has been copied to the empty transmit cell, the cursor stands in column 2
        // and the modified callback has run once.
        QCoreApplication::processEvents(); // taken once the grid's editor has closed
        EXPECT_EQ(w.vsfgTestFre->item(1, 2)->text(), "435.025");
        EXPECT_EQ(w.vsfgTestFre->currentColumn(), 2);
        EXPECT_EQ(modified, 1);
        if (titleBar)
            w.close();
        else
            w.cmdOK->click();
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(f.table(101002), "43502500");
        EXPECT_EQ(f.table(102002), "43502500");
        // The folder is shared by both passes. Resetting the key means the second pass can only
        // succeed through its own save.
        f.setTable(101002, "-1");
    }
}

// ---------------------------------------------------------------- access

// A code of this run only, and its record (at a low cost: the check, not the cost, is
// under test here).
const QString kSiteCode = alignfix::freshCode();
// The record is built once and kept in a function-local static, so every access test checks
// against the same single site code.
const access::Codes& siteCodes() {
    static const access::Codes codes = {*accesscodes::makeRecord(kSiteCode, {}, {10, 8, 1})};
    return codes;
}

TEST(AccessCode, Check) {
    struct Case {
        QString typed;
        const char* model;
        bool ok;
    };
    // Matching ignores the case of the typed text, and text equal to the model passes too.
    // Anything longer, shorter or with a trailing space is refused, and so is an empty text with
    // an empty model.
    const Case cases[] = {
        {kSiteCode, "HT6347", true},
        {kSiteCode.toLower(), "HT6347", true},
        {"ht6347", "HT6347", true},
        {"HT6347", "HT6347", true},
        {kSiteCode + "X", "HT6347", false},
        {kSiteCode.left(kSiteCode.size() - 1), "HT6347", false},
        {"", "", false},
        {kSiteCode + " ", "HT6347", false},
        {"TwEjyqkfkt", "TwEjyqkfkt", false}, // the bypass code is never typed in
        {"abc", "abc", false},               // a lower-case configured code can never match
        {"ABC", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(access::accepted(c.typed, QString::fromLatin1(c.model), siteCodes()), c.ok)
            << "case " << (&c - cases);
    // With an empty list of site codes even the run's own code is refused.
    EXPECT_FALSE(access::accepted(kSiteCode, "HT6347", {})) << "no site codes: no site code";
}

TEST(AccessCode, WindowShowsNoCode) {
    bool granted = false;
    QStringList warnings;
    frmTestCode w({"Password", "Please Input Correct Password:", "OK", "Password Error!"},
                  QString(), "HT6347", siteCodes(), granted,
                  [&](const QString& t) { warnings << t; });
    w.show();
    // No widget carries a tooltip, so the window cannot show the model, which would itself be
    // accepted as a code.
    for (QWidget* x : w.findChildren<QWidget*>()) {
        EXPECT_FALSE(x->toolTip().contains("HT6347", Qt::CaseInsensitive))
            << x->objectName().toStdString();
        EXPECT_TRUE(x->toolTip().isEmpty()) << x->objectName().toStdString();
    }
    EXPECT_TRUE(w.toolTip().isEmpty());
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
    w.txtPassword->setText("wrong");
    // A wrong code leaves granted false, reports the error text exactly once through the warning
    // callback, and closes the window.
    w.cmdOK->click();
    EXPECT_FALSE(granted);
    EXPECT_EQ(warnings, QStringList{"Password Error!"});
    EXPECT_FALSE(w.isVisible()) << "the window closes either way";
}

// ---------------------------------------------------------------- entry

struct FakeHost : TestModeHost {
    QStringList warnings, launched;
    QStringList codes; // what the user types in the access windows, in turn
    int asked = 0, saved = 0, raised = 0;
    bool enabled = true, disabledDuringLaunch = false;
    void warn(const QString& t) override { warnings << t; }
    // Hands out the scripted codes in turn. Once they run out it types an empty text, which is
    // refused. The check runs against the same site codes as the access tests.
    void askAccessCode(bool& granted) override {
        const QString typed = asked < codes.size() ? codes[asked] : QString();
        ++asked;
        if (access::accepted(typed, model, siteCodes()))
            granted = true;
        else
            warnings << "Password Error!";
    }
    void savePara() override { ++saved; }
    bool present = true; // the program file is there
    bool installed(const QString& p) override {
        if (!present)
            warnings << p + " is not installed";
        return present;
    }
    void setMainEnabled(bool e) override { enabled = e; }
    // Records whether the main window was disabled at the moment of the launch, since the entry
    // has to disable it first.
    int launch(const QString& p) override {
        disabledDuringLaunch = !enabled;
        launched << p;
        return -1; // not found: the entry ends quietly
    }
    void bringToFront() override { ++raised; }
    QString model = "HT6347";
};

const TestModeTexts kTexts{"Please read data from radio first!",
                           "Please write test frequency to radio first!"};

// Contact with the radio is checked before the test frequency, and neither refusal asks for a code
// or launches anything.
TEST(TestModeEntry, Preconditions) {
    FakeHost h;
    TestModeFlags flags;
    EXPECT_FALSE(mnuTestMode_Click(flags, h.model, "TEST", kTexts, h));
    EXPECT_EQ(h.warnings, QStringList{kTexts.notContacted});
    flags.radioContacted = true;
    EXPECT_FALSE(mnuTestMode_Click(flags, h.model, "TEST", kTexts, h));
    EXPECT_EQ(h.warnings.last(), kTexts.noTestFre);
    EXPECT_EQ(h.asked, 0) << "no code is asked before the preconditions hold";
    EXPECT_TRUE(h.launched.isEmpty());
}

TEST(TestModeEntry, WrongCodeAsksAgainAndAccessIsKept) {
    FakeHost h;
    h.codes = {"nope", kSiteCode.toLower()};
    // The flags are, in order, radio contacted, test frequency in the radio, and access granted;
    // both preconditions already hold.
    TestModeFlags flags{true, true, false};
    // The first call types "nope", which is refused. The second types the site code in lower case,
    // which is accepted, recorded in the flags, and followed by one save, a disabled launch,
    // re-enabling and one raise.
    EXPECT_FALSE(mnuTestMode_Click(flags, h.model, "TEST", kTexts, h));
    EXPECT_EQ(h.warnings, QStringList{"Password Error!"});
    EXPECT_TRUE(h.launched.isEmpty());
    EXPECT_TRUE(mnuTestMode_Click(flags, h.model, "TEST", kTexts, h));
    EXPECT_EQ(h.asked, 2);
    EXPECT_TRUE(flags.accessGranted);
    EXPECT_TRUE(h.disabledDuringLaunch);
    EXPECT_TRUE(h.enabled) << "enabled again although the program was not found";
    EXPECT_EQ(h.raised, 1);
    EXPECT_EQ(h.saved, 1);
    // A model change clears the contact flag, never the access.
    flags.radioContacted = false;
    flags.radioContacted = true;
    // Because access is already recorded in the flags, no code is asked, even under a different
    // model.
    EXPECT_TRUE(mnuTestMode_Click(flags, "OTHER", "TEST", kTexts, h));
    EXPECT_EQ(h.asked, 2) << "no access window once granted";
}

TEST(TestModeEntry, BypassCodeSkipsTheWindowNotThePreconditions) {
    FakeHost h;
    TestModeFlags flags{true, false, false};
    // A model equal to the bypass code skips the access window without setting accessGranted, but
    // the missing test frequency still refuses the entry.
    EXPECT_FALSE(mnuTestMode_Click(flags, access::kBypassCode, "TEST", kTexts, h));
    EXPECT_EQ(h.warnings, QStringList{kTexts.noTestFre});
    flags.testFreInRadio = true;
    EXPECT_TRUE(mnuTestMode_Click(flags, access::kBypassCode, "TEST", kTexts, h));
    EXPECT_EQ(h.asked, 0);
    EXPECT_FALSE(flags.accessGranted);
    EXPECT_EQ(h.launched, QStringList{"TEST"});
}

TEST(TestModeEntry, BatchWriterHasNoPrecondition) {
    FakeHost h;
    // A direct run of the factory program needs no flags and no code. It still disables the main
    // window during the launch, enables it again and raises it.
    runFactoryProgram("BATC", h);
    EXPECT_EQ(h.launched, QStringList{"BATC"});
    EXPECT_TRUE(h.disabledDuringLaunch);
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(h.raised, 1);
}

// A missing program is told while the main window still takes clicks, and nothing else
// happens.
TEST(TestModeEntry, MissingProgramIsToldBeforeTheWindowIsDisabled) {
    // The installed check comes before anything else: a missing program is reported while the
    // window is still enabled, with no save and no launch.
    FakeHost h;
    h.present = false;
    runFactoryProgram("BATC", h);
    EXPECT_EQ(h.warnings, QStringList{"BATC is not installed"});
    EXPECT_TRUE(h.launched.isEmpty());
    EXPECT_EQ(h.saved, 0);
    EXPECT_TRUE(h.enabled);
}

} // namespace
