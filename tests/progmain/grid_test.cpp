// The channel grid editor's rules, on the grid model and through the real grid window.

#include "chaninfo.h"
#include "fixture.h"
#include "grideditor.h"
#include "process.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace progmain;
using fixture::Started;

namespace {

// Adds a GridEditor to a started program; the base class is initialized before the member ed, so
// editContext() is taken from a program that has already loaded.
struct Editor : Started {
    GridEditor ed{p->editContext()};
    explicit Editor(std::map<QString, QString> settings = {}) : Started(std::move(settings)) {}
    ChannelTable& t() { return p->channels().table(); }
    ChannelGridModel& g() { return p->channels().grid(); }
    // Channel r in use with receive 145 MHz (defaults filled).
    void open(int r, const QString& rx = "145") { ed.afterEdit(r, 1, rx); }
};

TEST(ModifyTxRxFre, NearestRasterTiesToSixPointTwoFive) {
    struct Case {
        qint32 in, out;
    } cases[] = {
        {14500250, 14500000},                       // both rasters 2.5 kHz away: 6.25 kHz wins
        {14500625, 14500625},                       // on the 6.25 kHz raster
        {14500550, 14500500},                       // 5 kHz raster nearer
        {14501200, 14501250},                       // 6.25 kHz raster nearer
        {14500000, 14500000}, {43502130, 43502000}, // 5 kHz raster 1.3 kHz away, 6.25 kHz 2.55 kHz
        {14512345, 14512500},
    };
    // Frequencies are in 10 Hz units (14500000 is 145 MHz), so the 5 kHz raster is a multiple of
    // 500 and the 6.25 kHz raster a multiple of 625. In the last case both rasters meet at
    // 14512500, which is 155 units from the input.
    for (const Case& c : cases)
        EXPECT_EQ(ModifyTxRxFre(c.in), c.out) << c.in;
}

TEST(GridEditor, ReceiveFrequencyCommitRules) {
    struct Case {
        const char* text;
        std::map<QString, QString> settings;
        qint32 item;
        const char* shown;
        bool outOfBand;
    } cases[] = {
        {"145.0025", {}, 14500000, "145", false},
        {"145.00625", {}, 14500625, "145.00625", false},
        {"145.0055", {}, 14500500, "145.005", false},
        {"99.5", {}, 14500000, "145", false},        // below 100 MHz: the column's default
        {"1200", {}, 14500000, "145", false},        // above 999 MHz: the default
        {"99999999999", {}, 14500000, "145", false}, // overflow: the default
        {"450", {}, 45000000, "450", true},          // outside the range: kept, coloured
        {"150", {{"FreMin", "15500000"}}, 13600000, "136", false}, // below FreMin: FreLow
        {"170", {{"FreMax", "16000000"}}, 13600000, "136", false}, // above FreMax: FreLow
    };
    // Each case builds a fresh program, because FreMin and FreMax take effect only through the
    // configuration read at load.
    for (const Case& c : cases) {
        Editor e(c.settings);
        e.ed.afterEdit(3, 1, c.text);
        EXPECT_EQ(e.t().at(3, 1), c.item) << c.text;
        EXPECT_EQ(e.g().text(3, 1), c.shown) << c.text;
        // Only a value that is kept but lies outside the range's 13600000 to 17400000 is red: 450
        // MHz is above 174 MHz, while replaced values are shown in black.
        EXPECT_EQ(e.g().textColor(3, 1), c.outOfBand ? QColor(255, 0, 0) : QColor(0, 0, 0))
            << c.text;
        EXPECT_TRUE(e.p->document().modified());
        // Every commit in this table leaves column 0 of the row at 1, including the cases that
        // fall back to a default.
        EXPECT_EQ(e.t().at(3, 0), 1);
    }
}

// A commit that leaves the channel as it was is no edit: a click into a cell and away must
// not mark the data modified or leave a step to undo.
TEST(GridEditor, CommitsThatChangeNothingAreNoEdit) {
    struct Case {
        const char* what;
        int r, c;
        const char* text;
        int comboIndex;
    } cases[] = {
        {"same receive frequency", 1, 1, "145", -1},
        {"same frequency written otherwise", 1, 1, "145.000", -1},
        {"empty transmit of a channel without one", 1, 2, "", -1},
        {"the decode code chosen again", 1, 3, "71.9", 2},
        {"the option chosen again", 1, 5, "Wide", 0},
        {"receive emptied on a channel not in use", 4, 1, "", -1},
    };
    for (const Case& c : cases) {
        Editor e;
        e.open(1);
        // Sets the decode index to 2 (71.9 in the code list), so the "chosen again" case has a
        // non-default value to repeat.
        e.t().set(1, 3, 2);
        // The three calls clear every trace of the setup edits, so any flag, modified state or
        // undo step found afterwards comes from the commit under test.
        e.p->channels().ChModifyFlag(-1);
        e.p->document().setModified(false);
        e.p->history().reset(false);
        // The cell is selected first, so the row and column checks show that a no-op commit leaves
        // the cursor in place instead of moving it on as a real commit does.
        e.g().select(c.r, c.c);
        const ChannelTable before = e.t();
        e.ed.afterEdit(c.r, c.c, c.text, c.comboIndex);
        EXPECT_EQ(e.t(), before) << c.what;
        EXPECT_FALSE(e.p->document().modified()) << c.what;
        EXPECT_FALSE(e.p->history().stack().canUndo()) << c.what;
        EXPECT_EQ(e.g().row(), c.r) << c.what;
        EXPECT_EQ(e.g().col(), c.c) << c.what;
    }
}

// A typed frequency that the rules replace is reported in status panel 1 (no box).
TEST(GridEditor, ReplacedInputIsNoted) {
    struct Case {
        const char* text;
        std::map<QString, QString> settings;
        QString note; // empty: nothing to say
    } cases[] = {
        {"99.5", {}, "Typed 99.5 is outside 100 to 999 MHz: stored the default 145"},
        {"150",
         {{"FreMin", "15500000"}},
         "Typed 150 is outside the accepted frequency limits: stored 136"},
        {"abc", {}, "“abc” is not a frequency: channel 3 deleted"},
        {"145.0025", {}, ""}, // only put on the raster
        {"450", {}, ""},      // outside the range: kept and coloured
        {"", {}, ""},         // emptying deletes, as asked
    };
    for (const Case& c : cases) {
        Editor e(c.settings);
        // Channel 3 is opened first so that "abc" has a channel to delete and the notice can name
        // it.
        e.open(3, "146");
        // Cleared after opening, so only the notice from the commit under test is counted.
        e.ui.notices.clear();
        e.ed.afterEdit(3, 1, c.text);
        EXPECT_EQ(e.ui.notices, c.note.isEmpty() ? QStringList() : QStringList{c.note}) << c.text;
        // Replacements are reported only in the status panel; no warning box appears for any case.
        EXPECT_TRUE(e.ui.warnings.isEmpty());
    }
}

TEST(GridEditor, OpeningAChannelFillsDefaultsAndMovesToTransmit) {
    Editor e;
    e.open(2);
    // The decode and option defaults come from the block's slots 142 = 1 and 182 = 0; transmit
    // stays empty because slot 122 is 0, and the cursor moves to the transmit column.
    EXPECT_EQ(e.t().at(2, 3), 1); // slot 142
    EXPECT_EQ(e.g().text(2, 3), "67.0");
    EXPECT_EQ(e.t().at(2, 5), 0); // slot 182
    EXPECT_EQ(e.g().text(2, 5), "Wide");
    EXPECT_EQ(e.t().at(2, 2), Channel::kEmpty);
    EXPECT_EQ(e.t().at(2, 4), Channel::kEmpty);
    EXPECT_EQ(e.g().text(2, 2), "");
    EXPECT_EQ(e.g().text(2, 4), "");
    EXPECT_EQ(e.g().row(), 2);
    EXPECT_EQ(e.g().col(), 2);
}

TEST(GridEditor, TransmitCommitCopiesDecodeToEncode) {
    Editor e;
    e.open(1);
    // A transmit commit fills an empty encode with the decode index (1, shown as 67.0) and moves
    // the cursor to column 3.
    e.ed.afterEdit(1, 2, "146.5");
    EXPECT_EQ(e.t().at(1, 2), 14650000);
    EXPECT_EQ(e.t().at(1, 4), 1);
    EXPECT_EQ(e.g().text(1, 4), "67.0");
    EXPECT_EQ(e.g().col(), 3);
    // An encode already set stays.
    e.ed.afterEdit(1, 4, "D023N", 4);
    e.ed.afterEdit(1, 2, "147");
    EXPECT_EQ(e.t().at(1, 4), 4);
}

TEST(GridEditor, EmptyingReceiveDeletesTheChannelAndTransmitRemovesTheTxSide) {
    Editor e;
    e.open(4);
    e.ed.afterEdit(4, 2, "146");
    // Emptying the transmit also empties encode but leaves decode at 1, and the cursor lands on
    // column 4.
    e.ed.afterEdit(4, 2, "");
    EXPECT_EQ(e.t().at(4, 2), Channel::kEmpty);
    EXPECT_EQ(e.t().at(4, 4), Channel::kEmpty);
    EXPECT_EQ(e.g().text(4, 4), "");
    EXPECT_EQ(e.t().at(4, 3), 1);
    EXPECT_EQ(e.g().col(), 4);

    // Text that does not parse in the receive column deletes the whole channel, yet column 0 still
    // reads 1 afterwards.
    e.ed.afterEdit(4, 1, "abc");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(e.t().at(4, i), Channel::kEmpty) << i;
        EXPECT_EQ(e.g().text(4, i), "") << i;
    }
    EXPECT_EQ(e.t().at(4, 0), 1);
    EXPECT_EQ(e.g().row(), 4);
    EXPECT_EQ(e.g().col(), 1);
}

TEST(GridEditor, NumberThatCannotBeAppliedBlanksTheCell) {
    Editor e;
    e.open(4);
    // "inf" is rejected in the transmit column: that cell is blanked and the receive frequency
    // stays at 14500000.
    e.ed.afterEdit(4, 2, "inf");
    EXPECT_EQ(e.t().at(4, 2), Channel::kEmpty);
    EXPECT_EQ(e.g().text(4, 2), "");
    EXPECT_EQ(e.t().at(4, 1), 14500000);
}

TEST(GridEditor, BeforeEditCancellations) {
    Editor e;
    // beforeEdit returns true to cancel the edit. On a channel not in use only the receive column
    // can be edited, and it gets no combo list.
    for (int c = 2; c <= 5; ++c)
        EXPECT_TRUE(e.ed.beforeEdit(1, c)) << c;
    EXPECT_FALSE(e.ed.beforeEdit(1, 1));
    EXPECT_EQ(e.g().comboList(), "");
    e.open(1);
    EXPECT_TRUE(e.ed.beforeEdit(1, 4)); // no transmit frequency: no encode
    // Decode opens with the six codes, the first shown as None, and the option column opens with
    // slot 180's texts; changing the current cell clears the list again.
    EXPECT_FALSE(e.ed.beforeEdit(1, 3));
    EXPECT_EQ(e.g().comboList(), "None|67.0|71.9|74.4|D023N|D025N");
    EXPECT_FALSE(e.ed.beforeEdit(1, 5));
    EXPECT_EQ(e.g().comboList(), "Wide|Narrow|Mid");
    e.ed.currentCellChanged(5);
    EXPECT_EQ(e.g().comboList(), "");
    e.ed.afterEdit(1, 2, "146");
    // Once a transmit frequency exists, the encode column opens.
    EXPECT_FALSE(e.ed.beforeEdit(1, 4));
}

TEST(GridEditor, DoubleClickCopiesAndCycles) {
    Editor e;
    e.open(1);
    e.p->document().setModified(false);
    // Double-clicking the empty transmit copies the receive frequency into transmit and the decode
    // index into encode, and marks the document modified.
    e.ed.doubleClick(1, 2); // no transmit: copy receive side
    EXPECT_EQ(e.t().at(1, 2), 14500000);
    EXPECT_EQ(e.g().text(1, 2), "145");
    EXPECT_EQ(e.t().at(1, 4), 1);
    EXPECT_EQ(e.g().text(1, 4), "67.0");
    EXPECT_TRUE(e.p->document().modified());

    e.ed.afterEdit(1, 2, "146");
    e.ed.doubleClick(1, 2); // a transmit frequency is there: nothing
    EXPECT_EQ(e.t().at(1, 2), 14600000);

    e.ed.afterEdit(1, 4, "D025N", 5);
    // Double-clicking decode copies the encode index into it (5, D025N); double-clicking encode
    // copies decode back (0, after decode was set to OFF).
    e.ed.doubleClick(1, 3);
    EXPECT_EQ(e.t().at(1, 3), 5);
    EXPECT_EQ(e.g().text(1, 3), "D025N");
    e.ed.afterEdit(1, 3, "OFF", 0);
    e.ed.doubleClick(1, 4);
    EXPECT_EQ(e.t().at(1, 4), 0);

    // n = 3 values: 0 -> 1 -> 2 -> 0
    const char* names[] = {"Narrow", "Mid", "Wide"};
    // The option column cycles through the 3 values of slot 181, so starting from 0 it reads 1, 2
    // and then 0 again.
    for (int i = 0; i < 3; ++i) {
        e.ed.doubleClick(1, 5);
        EXPECT_EQ(e.t().at(1, 5), (i + 1) % 3);
        EXPECT_EQ(e.g().text(1, 5), names[i]);
    }
    // Column 1 and unused channels are not affected.
    e.ed.doubleClick(1, 1);
    EXPECT_EQ(e.t().at(1, 1), 14500000);
    e.ed.doubleClick(2, 5);
    EXPECT_EQ(e.t().at(2, 5), Channel::kEmpty);
}

TEST(GridEditor, OutOfRangeStoredValuesShowEmptyCells) {
    Editor e;
    e.open(1);
    // The stored indexes go beyond the six codes and the three option texts; ChTableShow redraws
    // the grid, and those cells show empty text.
    e.t().set(1, 3, 77); // beyond the code list
    e.t().set(1, 5, 40); // beyond the value texts
    e.p->channels().ChTableShow();
    EXPECT_EQ(e.g().text(1, 3), "");
    EXPECT_EQ(e.g().text(1, 5), "");
}

TEST(GridEditor, LockStopsEveryEditButNotThePopup) {
    // ShowLock locks the grid from the configuration at load.
    Editor e(std::map<QString, QString>{{"ChannelLock", "ShowLock"}});
    const ChannelTable before = e.t();
    // While locked, afterEdit stores nothing, beforeEdit cancels, click returns false and
    // doubleClick leaves the table as it was.
    e.ed.afterEdit(1, 1, "145");
    EXPECT_TRUE(e.ed.beforeEdit(1, 1));
    EXPECT_FALSE(e.ed.click(1, 3));
    e.ed.doubleClick(1, 2);
    EXPECT_EQ(e.t(), before);
    EXPECT_FALSE(e.p->document().modified());
    const PopupState s = e.ed.popup(1);
    EXPECT_TRUE(s.lockShown);
    EXPECT_TRUE(s.lockChecked);
    // The popup still reports the lock as shown and checked, while every command entry is
    // disabled.
    EXPECT_FALSE(s.openEnabled || s.saveDefEnabled || s.delOneEnabled || s.delAllEnabled);
}

TEST(GridEditor, PopupStatesFollowTheChannel) {
    // An empty ChannelLock writes the key with no value, and the popup then hides the lock entry.
    Editor e(std::map<QString, QString>{{"ChannelLock", ""}});
    PopupState s = e.ed.popup(3);
    EXPECT_EQ(s.openCaption, "Open channel 3");
    EXPECT_TRUE(s.openEnabled);
    EXPECT_FALSE(s.saveDefEnabled || s.delOneEnabled);
    // Delete all is enabled even though no channel is in use, whereas save-default and delete-one
    // need the channel to be in use.
    EXPECT_TRUE(s.delAllEnabled);
    EXPECT_FALSE(s.lockShown);
    e.open(3);
    s = e.ed.popup(3);
    EXPECT_FALSE(s.openEnabled);
    EXPECT_TRUE(s.saveDefEnabled && s.delOneEnabled);
    EXPECT_EQ(s.delOneCaption, "Delete channel 3");
    // popup(r) also records r as the row that the popup commands act on.
    EXPECT_EQ(e.p->channels().popupRow(), 3);
}

TEST(GridEditor, ClickOnAnUnusedChannelGoesToReceive) {
    Editor e;
    // A click on a channel not in use moves the cursor to its receive column and returns true; on
    // a channel in use, click returns false.
    EXPECT_TRUE(e.ed.click(5, 4));
    EXPECT_EQ(e.g().row(), 5);
    EXPECT_EQ(e.g().col(), 1);
    e.open(5);
    EXPECT_FALSE(e.ed.click(5, 4));
}

TEST(PopupCommands, OpenSaveDefaultDelete) {
    Editor e;
    e.p->channels().setPopupRow(2);
    // Open fills the channel from block defaults: receive from slot 102, an empty transmit from
    // slot 122 = 0, and encode index 0 shown as None.
    e.p->mnuOpenCh();
    EXPECT_EQ(e.t().at(2, 1), 14500000);
    EXPECT_EQ(e.t().at(2, 2), Channel::kEmpty); // slot 122 = 0
    EXPECT_EQ(e.g().text(2, 2), "");
    EXPECT_EQ(e.g().text(2, 3), "67.0");
    EXPECT_EQ(e.t().at(2, 4), 0);
    EXPECT_EQ(e.g().text(2, 4), "None");
    EXPECT_EQ(e.t().at(2, 0), 1);
    EXPECT_TRUE(e.p->document().modified());

    e.ed.afterEdit(2, 1, "150.0125");
    e.ed.afterEdit(2, 5, "Mid", 2);
    e.p->mnuSaveDef();
    // Save-default writes the popup row's values into the English range-0 block, at base 20000000
    // plus slots 102 and 182, because the fixture's Language is 2.
    EXPECT_EQ(e.folder.model(20000102), "15001250");
    EXPECT_EQ(e.folder.model(20000182), "2");
    e.p->channels().setPopupRow(6);
    // Channel 6 opens with the values just saved (15001250 and the Mid option), not the fixture's
    // original defaults.
    e.p->mnuOpenCh();
    EXPECT_EQ(e.t().at(6, 1), 15001250);
    EXPECT_EQ(e.g().text(6, 5), "Mid");

    e.p->channels().setPopupRow(2);
    e.p->mnuDelOne();
    EXPECT_EQ(e.t().at(2, 1), Channel::kEmpty);
    EXPECT_EQ(e.g().text(2, 1), "");
    // Delete all empties channel 6, yet column 0 of row 8 still reads 1.
    e.p->mnuDelAll();
    EXPECT_EQ(e.t().at(6, 1), Channel::kEmpty);
    EXPECT_EQ(e.t().at(8, 0), 1);
}

// The real grid window: the editors of the view commit through the same rules.
TEST(ChannelWindow, TypingAndChoosingThroughTheView) {
    Started s;
    ChannelWindow w(*s.p);
    w.resize(600, 400);
    w.show();
    ChannelGridView* v = w.grid();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // View indexes start at 0 while grid rows and columns start at 1, so index(0,0) is channel 1's
    // receive cell.
    v->setCurrentIndex(v->model()->index(0, 0));
    v->edit(v->model()->index(0, 0));
    auto* line = v->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText("145.00625");
    ASSERT_EQ(line->text(), "145.00625");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits from the event loop
    EXPECT_EQ(s.p->channels().table().at(1, 1), 14500625);
    EXPECT_EQ(s.p->channels().grid().text(1, 1), "145.00625");
    // Column 1 of the view is grid column 2, the transmit column that a receive commit moves to.
    EXPECT_EQ(v->currentIndex().column(), 1); // moved to the transmit column

    // Column 4 of a channel without transmit frequency does not open.
    v->setCurrentIndex(v->model()->index(0, 3));
    // Encode refuses to open on a channel without a transmit frequency, so no combo box exists.
    v->edit(v->model()->index(0, 3));
    EXPECT_EQ(v->findChild<QComboBox*>(), nullptr);

    // Column 3 offers the code list and stores the chosen index.
    v->setCurrentIndex(v->model()->index(0, 2));
    v->edit(v->model()->index(0, 2));
    auto* box = v->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 6);
    // Index 4 of the six [QTL] entries is D023N.
    box->setCurrentIndex(4);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.p->channels().table().at(1, 3), 4);
    EXPECT_EQ(s.p->channels().grid().text(1, 3), "D023N");

    // The popup shows the entries of the channel under the pointer.
    w.preparePopup(1);
    QMenu* m = w.popupMenu();
    QAction* del = m->findChild<QAction*>("mnuDelOne");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->isEnabled());
    EXPECT_EQ(del->text(), "Delete channel 1");
    // Without allowClose the window refuses to close, as RefusesToCloseUnlessTheProgramEnds shows.
    s.p->allowClose();
}

// Keyboard and mouse on the real grid: each case is a sequence of keys, typed text and
// pointer moves, with the current cell, the channel values and the editor afterwards.
TEST(ChannelWindow, KeyAndMouseSequences) {
    struct Step {
        enum Kind { Key, Type, Move, Click, DoubleClick, Current } kind;
        // r = 0 means a step has no cell; Move, Click and DoubleClick aim at the centre of cell
        // (r, c).
        QString arg; // Key: a key sequence ("Return", "Shift+F10"); Type: the text
        int r = 0, c = 0;
    };
    using S = Step;
    struct Case {
        const char* what;
        const char* follow; // CanGridMouseMove
        bool locked;
        std::vector<Step> steps;
        int row, col;        // the current cell afterwards
        const char *rx, *tx; // channel 1's receive and transmit texts afterwards
        const char* editor;  // "line", "list" or "" (none open)
        int pointerRow = 0;  // with pointer-follow: the cell under the pointer (0: no check)
        int pointerCol = 0;
    };
    // In the first case, "146\r" commits receive and moves to transmit, "147" opens that editor,
    // and the pointer move to (6,3) does not take the cell away. ".525\r" then commits 147.525,
    // and the cursor moves to decode, (1,3).
    const Case cases[] = {
        {"typing while the mouse moves keeps the editor and its cell",
         "yes",
         false,
         {{S::Type, "146\r"}, {S::Type, "147"}, {S::Move, "", 6, 3}, {S::Type, ".525\r"}},
         1,
         3,
         "146",
         "147.525",
         ""},
        {"arrows move from the current cell, the pointer follows",
         "yes",
         false,
         {{S::Move, "", 8, 4}, {S::Current, "", 2, 2}, {S::Key, "Right"}, {S::Key, "Down"}},
         3,
         3,
         "145",
         "",
         "",
         3,
         3},
        {"arrows stop at the edges",
         "yes",
         false,
         {{S::Key, "Left"}, {S::Key, "Left"}, {S::Key, "Up"}},
         1,
         1,
         "145",
         "",
         "",
         1,
         1},
        {"arrows without pointer-follow leave the pointer",
         "no",
         false,
         {{S::Move, "", 8, 4}, {S::Key, "Down"}, {S::Key, "Right"}},
         2,
         2,
         "145",
         "",
         "",
         8,
         4},
        {"Return opens the frequency editor",
         "no",
         false,
         {{S::Key, "Return"}},
         1,
         1,
         "145",
         "",
         "line"},
        {"Return opens a tone list",
         "no",
         false,
         {{S::Current, "", 1, 3}, {S::Key, "Return"}},
         1,
         3,
         "145",
         "",
         "list"},
        {"F2 opens an option list",
         "no",
         false,
         {{S::Current, "", 1, 5}, {S::Key, "F2"}},
         1,
         5,
         "145",
         "",
         "list"},
        {"a click on the current tone cell opens its list",
         "no",
         false,
         {{S::Current, "", 1, 3}, {S::Click, "", 1, 3}},
         1,
         3,
         "145",
         "",
         "list"},
        {"a double-click without a shortcut opens the list",
         "no",
         false,
         {{S::DoubleClick, "", 1, 3}},
         1,
         3,
         "145",
         "",
         "list"},
        {"a double-click on an empty transmit cell copies the receive side",
         "no",
         false,
         {{S::DoubleClick, "", 1, 2}},
         1,
         2,
         "145",
         "145",
         ""},
        {"Delete clears the current channel", "no", false, {{S::Key, "Delete"}}, 1, 1, "", "", ""},
        {"the locked grid takes no Delete and opens no editor",
         "no",
         true,
         {{S::Key, "Delete"}, {S::Key, "Return"}},
         1,
         1,
         "145",
         "",
         ""},
        {"the locked grid still moves the current cell, not the pointer",
         "yes",
         true,
         {{S::Move, "", 8, 4}, {S::Current, "", 2, 2}, {S::Key, "Down"}},
         3,
         2,
         "145",
         "",
         "",
         8,
         4},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh program, because CanGridMouseMove is read from the configuration
        // at load.
        Started s(fixture::Settings{{"CanGridMouseMove", c.follow}});
        ChannelWindow w(*s.p);
        // Channel 1 is put in use before the window is shown, so every case starts from receive
        // 145.
        GridEditor(s.p->editContext()).afterEdit(1, 1, "145");
        // The lock is set on the session after load rather than through the configuration.
        if (c.locked)
            s.p->session().channelLockState() = QStringLiteral("ShowLock");
        w.resize(700, 500);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ChannelGridView* v = w.grid();
        v->setFocus();
        s.p->channels().grid().select(1, 1);
        // The focus widget is looked up anew for every key, because an open editor takes the
        // keyboard from the grid.
        auto target = [] { return QApplication::focusWidget(); };
        for (const Step& st : c.steps) {
            const QPoint at =
                st.r ? v->viewport()->mapFromGlobal(v->cellCentre(st.r, st.c)) : QPoint();
            switch (st.kind) {
            case Step::Key: {
                const QKeyCombination k = QKeySequence(st.arg)[0];
                QTest::keyClick(target(), k.key(), k.keyboardModifiers());
                break;
            }
            case Step::Type:
                for (QChar ch : st.arg) {
                    if (ch == '\r')
                        QTest::keyClick(target(), Qt::Key_Return);
                    else
                        QTest::keyClicks(target(), QString(ch));
                }
                break;
            case Step::Move: {
                // Moving the real cursor lets the final check read QCursor::pos(); the synthetic
                // move event makes the view handle the move immediately.
                QCursor::setPos(v->viewport()->mapToGlobal(at));
                QMouseEvent move(QEvent::MouseMove, at, v->viewport()->mapToGlobal(at),
                                 Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(v->viewport(), &move);
                break;
            }
            case Step::Click:
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
                QTest::qWait(QApplication::doubleClickInterval() + 50); // the delayed edit
                break;
            case Step::DoubleClick:
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
                break;
            case Step::Current:
                s.p->channels().grid().select(st.r, st.c);
                break;
            }
            QApplication::processEvents();
        }
        const ChannelGridModel& g = s.p->channels().grid();
        EXPECT_EQ(qMakePair(g.row(), g.col()), qMakePair(c.row, c.col)) << c.what;
        // The view's current index must match the model's cell, shifted by one because the view
        // counts from 0.
        EXPECT_EQ(v->currentIndex(), v->model()->index(c.row - 1, c.col - 1)) << c.what;
        EXPECT_EQ(g.text(1, 1), c.rx) << c.what;
        EXPECT_EQ(g.text(1, 2), c.tx) << c.what;
        QString open;
        // A visible line edit reads "line"; a visible combo box reads "list" only when its
        // drop-down is open and "closed list" otherwise.
        for (QWidget* ed : v->findChildren<QWidget*>())
            if (ed->isVisible() && (qobject_cast<QComboBox*>(ed) || qobject_cast<QLineEdit*>(ed)))
                open = !qobject_cast<QComboBox*>(ed)                       ? "line"
                       : qobject_cast<QComboBox*>(ed)->view()->isVisible() ? "list"
                                                                           : "closed list";
        EXPECT_EQ(open, c.editor) << c.what;
        if (c.pointerRow) {
            // cellAt gives the 1-based cell under the cursor, checked only for cases that name
            // one.
            const auto under = v->cellAt(v->viewport()->mapFromGlobal(QCursor::pos()));
            EXPECT_EQ(under, qMakePair(c.pointerRow, c.pointerCol)) << c.what;
        }
        s.p->allowClose();
    }
}

// A click on an entry of the open list is the edit: the value is stored, the list
// closes without a further click elsewhere, and the keyboard is back on the grid.
TEST(ChannelWindow, AChoiceInTheListIsTheEdit) {
    Started s;
    ChannelWindow w(*s.p);
    GridEditor(s.p->editContext()).afterEdit(1, 1, "145");
    w.resize(700, 500);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ChannelGridView* v = w.grid();
    v->setFocus();
    s.p->channels().grid().select(1, 3);
    QTest::keyClick(v, Qt::Key_Return);
    QApplication::processEvents();
    // QPointer turns null if the editor is deleted after its commit, so the wait below can test it
    // without touching a freed box.
    QPointer<QComboBox> box = v->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return box->view()->isVisible(); }, 2000));
    // Taking the next index wrapped by the count always chooses a different entry; with 6 entries,
    // index 5 wraps to 0.
    const int other = (box->currentIndex() + 1) % box->count();
    const QString chosen = box->itemText(other);
    const QRect item = box->view()->visualRect(box->model()->index(other, 0));
    QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !box || !box->isVisible(); }, 2000))
        << "the list editor stayed open";
    EXPECT_EQ(s.p->channels().grid().text(1, 3), chosen);
    // After the choice the grid has the keyboard again, so Right moves the cursor from column 3 to
    // 4.
    EXPECT_EQ(QApplication::focusWidget(), v);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(s.p->channels().grid().col(), 4);
    s.p->allowClose();
}

// Menu and Shift+F10 open the channel popup for the current channel.
TEST(ChannelWindow, PopupFromTheKeyboard) {
    for (const char* key : {"Menu", "Shift+F10"}) {
        Started s;
        ChannelWindow w(*s.p);
        w.resize(600, 400);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ChannelGridView* v = w.grid();
        int asked = 0;
        // The callback is replaced so the test receives the requested row instead of a real menu.
        v->popupRequested = [&](int r, const QPoint&) { asked = r; };
        s.p->channels().grid().select(4, 2);
        const QKeyCombination k = QKeySequence(key)[0];
        QTest::keyClick(v, k.key(), k.keyboardModifiers());
        EXPECT_EQ(asked, 4) << key;
        s.p->allowClose();
    }
}

TEST(ChannelWindow, PointerFollowHighlightsAndSelects) {
    for (const char* follow : {"yes", "no"}) {
        Started s(fixture::Settings{{"CanGridMouseMove", follow}});
        ChannelWindow w(*s.p);
        w.resize(600, 400);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ChannelGridView* v = w.grid();
        s.p->channels().grid().select(1, 1);
        const QPoint at = v->viewport()->mapFromGlobal(v->cellCentre(4, 3));
        QMouseEvent move(QEvent::MouseMove, at, v->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
        const bool on = QString(follow) == "yes";
        // With pointer-follow, moving over (4,3) highlights row 4 and makes that cell current;
        // without it, the highlight stays 0 and the cursor stays at (1,1).
        EXPECT_EQ(s.p->channels().grid().highlighted(), on ? 4 : 0) << follow;
        EXPECT_EQ(s.p->channels().grid().row(), on ? 4 : 1) << follow;
        EXPECT_EQ(s.p->channels().grid().col(), on ? 3 : 1) << follow;
        if (on) {
            EXPECT_EQ(v->model()->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                      QColor(216, 228, 248));
        }
        s.p->allowClose();
    }
}

TEST(ChannelWindow, RefusesToCloseUnlessTheProgramEnds) {
    Started s;
    ChannelWindow w(*s.p);
    w.show();
    // close() fails until allowClose has been called and succeeds afterwards.
    EXPECT_FALSE(w.close());
    s.p->allowClose();
    EXPECT_TRUE(w.close());
}

TEST(ChannelWindow, MissingPictureGivesThePlainBackground) {
    Started s;
    ChannelWindow w(*s.p);
    // The fixture writes no picture file, so the view has no picture and its viewport uses the
    // plain base colour.
    EXPECT_FALSE(w.grid()->hasPicture());
    EXPECT_EQ(w.grid()->viewport()->palette().color(QPalette::Base), QColor(247, 247, 247));
    s.p->allowClose();
}

} // namespace
