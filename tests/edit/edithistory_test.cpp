// The undo history over the channel table: steps, texts in both languages and the
// modified flag at the file's state.

#include "edithistory.h"

#include <gtest/gtest.h>

using namespace progmain;

namespace {

// Wires an EditHistory to a table, a flag and a list held here. Members are built in declaration
// order, so h comes last and its callbacks capture a table, flag and list that already exist. The
// third callback is how undo and redo set the flag; the fourth collects the channels they refresh.
struct History {
    ChannelTable table;
    bool modified = false;
    QList<int> refreshed;
    EditHistory h{{&table, [this] { return modified; }, [this](bool on) { modified = on; },
                   [this](const QList<int>& ch) { refreshed += ch; }}};

    // One change as the program makes it: the flag goes up, the step is recorded.
    void change(int ch, int item, qint32 v, EditWhat what = {EditWhat::Cell, 0, 1, 0}) {
        what.channel = ch;
        // The scope is made before the writes, while the flag still holds its old value. The third
        // test shows that writes which change nothing leave no step.
        EditScope scope(&h, table, modified, what);
        table.set(ch, item, v);
        // The tests later read item 0 set to 1 as the mark that the row is written by the next
        // save.
        table.set(ch, 0, 1);
        modified = true;
    }
};

} // namespace

TEST(EditHistory, UndoRedoAndTheFlagAtTheSavedState) {
    History t;
    // reset(false) takes the present table as the file's state, so undoing back to here clears the
    // flag.
    t.h.reset(false); // after Open
    t.change(5, 1, 14500000);
    t.change(5, 2, 14560000, {EditWhat::Cell, 0, 2, 0});
    EXPECT_TRUE(t.modified);
    EXPECT_EQ(t.h.undoText(), "&Undo edit of channel 5 transmit frequency");

    t.h.stack().undo();
    EXPECT_EQ(t.table.at(5, 2), Channel::kEmpty);
    // Only the channel of the undone step reaches the refresh callback.
    EXPECT_EQ(t.refreshed, QList<int>{5});
    t.h.stack().undo();
    EXPECT_EQ(t.table.at(5, 1), Channel::kEmpty);
    EXPECT_FALSE(t.modified) << "back at the opened file";
    EXPECT_EQ(t.h.undoText(), "&Undo");
    EXPECT_EQ(t.h.redoText(), "&Redo edit of channel 5 receive frequency");

    t.h.stack().redo();
    EXPECT_EQ(t.table.at(5, 1), 14500000);
    EXPECT_TRUE(t.modified);
    EXPECT_EQ(t.table.at(5, 0), 1) << "a restored row is written again by the next save";

    // saved() moves the clean point to after the redone step: one undo from here sets the flag,
    // and the redo clears it again.
    t.h.saved();
    EXPECT_FALSE(t.modified);
    t.h.stack().undo();
    EXPECT_TRUE(t.modified) << "before the saved state";
    t.h.stack().redo();
    EXPECT_FALSE(t.modified);
}

TEST(EditHistory, ChangesOutsideTheHistoryKeepTheFlag) {
    History t;
    t.h.reset(false);
    t.change(1, 1, 14500000);
    t.modified = true; // e.g. the options editor changed an option
    // After changedOutside, the flag no longer clears when undo reaches the start, because the
    // option change is not held in the history.
    t.h.changedOutside();
    t.h.stack().undo();
    EXPECT_TRUE(t.modified);

    // New and a radio read differ from the file even without a step.
    t.h.reset(true);
    // reset(true) starts an empty history whose starting point already counts as modified.
    EXPECT_TRUE(t.modified);
    t.change(2, 1, 14500000);
    t.h.stack().undo();
    EXPECT_TRUE(t.modified);
    // The one step was undone and nothing older is left.
    EXPECT_FALSE(t.h.stack().canUndo());
}

TEST(EditHistory, NothingChangedIsNoStepAndTextsFollowTheLanguage) {
    History t;
    t.h.reset(false);
    t.change(3, 1, Channel::kEmpty); // already empty
    // Channel 3 item 1 was already empty, so the scope recorded nothing.
    EXPECT_EQ(t.h.stack().count(), 0);

    // Item 5 takes its name from the sixth title, W/N.
    t.h.setLanguage(radio::Language::English, {"Ch", "Rx", "Tx", "Dec", "Enc", "W/N"});
    t.change(3, 5, 1, {EditWhat::Cycle, 0, 5, 0});
    EXPECT_EQ(t.h.undoText(), "&Undo change of channel 3 W/N");
    t.h.setLanguage(radio::Language::Chinese, {"信道", "接收", "发射", "解码", "编码", "宽窄带"});
    // The step was recorded in English, yet its text now reads in Chinese, so the text is built
    // when it is asked for.
    EXPECT_EQ(t.h.undoText(), "撤销信道3宽窄带的更改(&U)");

    struct Case {
        EditWhat what;
        const char* en;
        const char* zh;
    };
    // With no titles given, item 1 is still named receive frequency. The second field of EditWhat
    // is the channel and the fourth is a count, so {Paste, 4, 0, 3} reads as paste of 3 channels
    // from channel 4.
    const Case cases[] = {
        {{EditWhat::Cell, 5, 1, 0}, "edit of channel 5 receive frequency", "信道5接收频率的修改"},
        {{EditWhat::OpenChannel, 2, 0, 0}, "opening of channel 2", "开启信道2"},
        {{EditWhat::DeleteChannel, 2, 0, 0}, "deletion of channel 2", "删除信道2"},
        {{EditWhat::DeleteAll, 0, 0, 0}, "deletion of all channels", "删除所有信道"},
        {{EditWhat::Paste, 4, 0, 3}, "paste of 3 channels from channel 4", "从信道4起粘贴3个信道"},
        {{EditWhat::Cut, 4, 0, 1}, "cut of channel 4", "剪切信道4"},
        {{EditWhat::Import, 0, 0, 0}, "CSV import", "导入CSV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editText(c.what, radio::Language::English, {}), QString::fromUtf8(c.en));
        EXPECT_EQ(editText(c.what, radio::Language::Chinese, {}), QString::fromUtf8(c.zh));
    }
}
