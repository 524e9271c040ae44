// Channel editing in the running main program with the delivered data: undo and redo of
// typing, popup commands, paste and import, the modified flag at the saved state, the
// Edit and File menu entries in both languages, recent files and dropped files.

#include "installed.h"

#include "channeledit.h"
#include "editcommands.h"
#include "editreport.h"

#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace installed;
using namespace progmain;

namespace {

using Row = std::array<qint32, 5>; // items 1..5

// Returns items 1 to 5 of one channel and leaves out item 0, the write mark, so rows compare by
// content only.
Row row(Program& p, int ch) {
    const ChannelTable& t = p.channels().table();
    return {t.at(ch, 1), t.at(ch, 2), t.at(ch, 3), t.at(ch, 4), t.at(ch, 5)};
}

const Row kEmpty{Channel::kEmpty, Channel::kEmpty, Channel::kEmpty, Channel::kEmpty,
                 Channel::kEmpty};

// An ASSERT inside a void helper returns only from the helper. A test that calls it goes on even
// when the file could not be opened.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Runs the installed program and holds references into it. They are set in declaration order, so s
// is started before w, p, g, edit and stack are taken from it.
struct Editing {
    System s;
    MainWindow& w = s.start();
    Program& p = w.program();
    GridEditor& g = w.channelWindow()->editor();
    ChannelEdit& edit = w.editCommands().edit();
    QUndoStack& stack = p.history().stack();
    bool answer = true; // what the report's user says
    Editing() {
        // Replaces the report dialog with an answer taken from answer, so imports and pastes never
        // wait for a user.
        edit.confirm = [this](EditReport&) { return answer; };
    }
    void undoAll() {
        while (stack.canUndo())
            stack.undo();
    }
};

} // namespace

// Runs every step on one program in order. The table is recorded before each step, then all steps
// are undone in reverse and checked against those records, and finally all are redone and checked
// against the table after the last step.
TEST(ChannelEditing, UndoRedoOfEverySortOfChange) {
    struct Step {
        const char* what;
        std::function<void(Editing&)> run;
        std::map<int, Row> expect; // channels after the step
        const char* undoText;
    };
    const QString csv = QDir::temp().filePath("edit-import.csv");
    // Frequencies are held in tens of hertz: typing 145.5 stores 14550000. Typing a receive
    // frequency fills items 3 and 5 with 0. Typing the transmit frequency fills item 4 with 0 as
    // well.
    const std::vector<Step> steps = {
        {"type a receive frequency",
         [](Editing& e) { e.g.afterEdit(1, 1, "145.5"); },
         {{1, {14550000, Channel::kEmpty, 0, Channel::kEmpty, 0}}},
         "&Undo edit of channel 1 receive frequency"},
        {"type a transmit frequency",
         [](Editing& e) { e.g.afterEdit(1, 2, "146.1"); },
         {{1, {14550000, 14610000, 0, 0, 0}}},
         "&Undo edit of channel 1 transmit frequency"},
        {"choose an encode tone",
         [](Editing& e) { e.g.afterEdit(1, 4, "88.5", 8); },
         {{1, {14550000, 14610000, 0, 8, 0}}},
         "&Undo edit of channel 1 encode tone"},
        {"double-click the bandwidth",
         [](Editing& e) { e.g.doubleClick(1, 5); },
         {{1, {14550000, 14610000, 0, 8, 1}}},
         "&Undo change of channel 1 W/N"},
        {"open channel 3 from the popup",
         [](Editing& e) {
             // The popup commands act on the row set here, not on the grid's selection.
             e.p.channels().setPopupRow(3);
             e.p.mnuOpenCh();
         },
         {{3, {14500000, 14500000, 0, 0, 0}}},
         "&Undo opening of channel 3"},
        {"paste channels 1 and 2 onto 7",
         [](Editing& e) {
             // Channel 2 is still empty, so channel 8 stays empty after the paste. The undo text
             // still counts 2 channels.
             e.edit.copy({1, 2});
             EXPECT_TRUE(e.edit.paste(7));
         },
         {{7, {14550000, 14610000, 0, 8, 1}}, {8, kEmpty}},
         "&Undo paste of 2 channels from channel 7"},
        {"delete channel 1 from the popup",
         [](Editing& e) {
             e.p.channels().setPopupRow(1);
             e.p.mnuDelOne();
         },
         {{1, kEmpty}, {7, {14550000, 14610000, 0, 8, 1}}},
         "&Undo deletion of channel 1"},
        {"import a CSV file",
         [csv](Editing& e) {
             // Duplex + with offset 0.6 turns 146.52 into a transmit frequency of 147.12, that is
             // 14712000. Tone 88.5 becomes encode index 8, the same index chosen by hand in the
             // third step. Channels 3 and 7, which are not in the file, are empty after the
             // import.
             writeText(csv, "Location,Frequency,Duplex,Offset,Tone,rToneFreq\n"
                            "2,146.52,+,0.6,Tone,88.5\n");
             EXPECT_TRUE(e.edit.importCsv(csv));
         },
         {{2, {14652000, 14712000, 0, 8, 0}}, {3, kEmpty}, {7, kEmpty}},
         "&Undo CSV import"},
        {"delete all channels",
         [](Editing& e) { e.p.mnuDelAll(); },
         {{2, kEmpty}},
         "&Undo deletion of all channels"},
    };

    Editing e;
    // The fresh program is unmodified, so the final undo of every step must clear the flag again.
    ASSERT_FALSE(e.p.document().modified());
    std::vector<ChannelTable> before;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // The table is copied before the step runs; before[i] is what undoing step i must give
        // back.
        before.push_back(e.p.channels().table());
        st.run(e);
        for (const auto& [ch, r] : st.expect)
            EXPECT_EQ(row(e.p, ch), r) << "channel " << ch;
        EXPECT_EQ(e.p.history().undoText(), QString::fromUtf8(st.undoText));
        EXPECT_TRUE(e.p.document().modified());
    }
    const ChannelTable last = e.p.channels().table();
    // Back step by step: every table as it was before its step, and the grid with it.
    for (size_t i = steps.size(); i-- > 0;) {
        SCOPED_TRACE(steps[i].what);
        e.stack.undo();
        // ASSERT stops this step's comparison at its first mismatch, so a wrong table reports one
        // cell, not all 80.
        for (int ch = 1; ch <= 16; ++ch)
            for (int k = 1; k <= 5; ++k)
                ASSERT_EQ(e.p.channels().table().at(ch, k), before[i].at(ch, k)) << ch << "/" << k;
    }
    EXPECT_FALSE(e.p.document().modified()) << "back at the state of the start";
    // The grid text of channel 1 is empty, so the grid was refreshed along with the table.
    EXPECT_EQ(e.p.channels().grid().text(1, 1), QString());
    while (e.stack.canRedo())
        e.stack.redo();
    for (int ch = 1; ch <= 16; ++ch)
        EXPECT_EQ(row(e.p, ch), (Row{last.at(ch, 1), last.at(ch, 2), last.at(ch, 3), last.at(ch, 4),
                                     last.at(ch, 5)}));
    EXPECT_TRUE(e.p.document().modified());
    QFile::remove(csv);
}

TEST(ChannelEditing, ModifiedFlagFollowsTheSavedStateAndFreshHistories) {
    Editing e;
    e.g.afterEdit(1, 1, "145.5");
    e.g.afterEdit(2, 1, "146");
    const QString file = e.s.windir + "/saved.dat";
    e.p.document().setCurrentFile(file);
    // Saving marks the clean point after the two edits and puts the file first among the recent
    // files.
    ASSERT_TRUE(e.p.SaveDatFile());
    EXPECT_FALSE(e.p.document().modified());
    EXPECT_EQ(e.w.editCommands().recent().files().value(0), file);

    e.stack.undo();
    EXPECT_TRUE(e.p.document().modified());
    // Undoing the edit to channel 2 sets its item 0 again, so the next save writes that row.
    EXPECT_EQ(e.p.channels().table().at(2, 0), 1) << "the undone channel is written again";
    e.stack.redo();
    // The redo returns to the saved state, so the flag clears.
    EXPECT_FALSE(e.p.document().modified());

    // A change the history does not hold keeps the data modified through undo and redo.
    e.g.afterEdit(3, 1, "147");
    // This flag is not in the history, so the undo below cannot clear it.
    e.p.document().setModified(true); // as the options editor does
    e.stack.undo();
    EXPECT_TRUE(e.p.document().modified());

    // Open starts a fresh history at an unmodified state.
    ASSERT_TRUE(e.p.openDataFile(file));
    EXPECT_FALSE(e.stack.canUndo());
    EXPECT_FALSE(e.p.document().modified());
    EXPECT_EQ(row(e.p, 2)[0], 14600000);
    EXPECT_EQ(e.w.action("mnuUndo")->text(), "&Undo");
    // With an empty history, the undo entry loses its step text and is disabled.
    EXPECT_FALSE(e.w.action("mnuUndo")->isEnabled());

    // New: a fresh history, but the data differ from the file.
    e.g.afterEdit(4, 1, "148");
    // NewFile empties the history but keeps the flag set, because the new data match no file.
    e.p.NewFile();
    EXPECT_FALSE(e.stack.canUndo());
    EXPECT_TRUE(e.p.document().modified());
}

TEST(ChannelEditing, CancelledImportAndRefusedPasteChangeNothing) {
    Editing e;
    e.g.afterEdit(1, 1, "145.5");
    const ChannelTable before = e.p.channels().table();
    const int steps = e.stack.count();
    const QString csv = e.s.windir + "/list.csv";
    // The byte-order mark, the semicolons and the decimal comma in 145,0025 are all read. Location
    // 1 at 50 and location 2 with DTCS 024 are refused, and location 3 is snapped.
    writeText(csv, "\xEF\xBB\xBFLocation;Frequency;Tone;DtcsCode\n"
                   "1;50;;\n"         // below every limit
                   "2;145;DTCS;024\n" // no such code
                   "3;145,0025;;\n"); // snapped
    std::vector<std::pair<int, QString>> seen;
    // Collects column 0 and column 2 of each report row, then declines, so the import must leave
    // the table and the history as they were.
    e.edit.confirm = [&](EditReport& r) {
        for (int i = 0; i < r.table()->rowCount(); ++i)
            seen.emplace_back(r.table()->item(i, 0)->text().toInt(), r.table()->item(i, 2)->text());
        return false;
    };
    EXPECT_FALSE(e.edit.importCsv(csv));
    EXPECT_EQ(e.p.channels().table(), before);
    EXPECT_EQ(e.stack.count(), steps);
    const std::vector<std::pair<int, QString>> want = {
        {2, "refused"}, {3, "refused"}, {4, "changed"}};
    EXPECT_EQ(seen, want);

    // Spreadsheet text with a refused row: the rest is pasted as one step.
    QApplication::clipboard()->setText("Ch\tRx\tTx\tDec\tEnc\tW/N\n"
                                       "1\t146.0025\t\tNone\t\tNarrow\n"
                                       "2\t1000\t\t\t\t\n");
    e.answer = true;
    e.edit.confirm = [&](EditReport& r) {
        EXPECT_TRUE(r.summary().contains("changed: 1"));
        return true;
    };
    // The summary counts the one snapped row as changed.
    EXPECT_TRUE(e.edit.paste(5));
    EXPECT_EQ(row(e.p, 5), (Row{14600000, Channel::kEmpty, 0, Channel::kEmpty, 1}));
    EXPECT_EQ(row(e.p, 6), kEmpty);
    EXPECT_EQ(e.p.channels().grid().text(5, 1), "146");
    // The accepted paste adds exactly one step, even with a refused row in it.
    EXPECT_EQ(e.stack.count(), steps + 1);
}

// What an import says before its report: a file far too large is refused unread with its
// size, another encoding is named, a list numbered for a larger radio is offered numbered
// from the current channel, a list for another band asks, and the report names the
// columns that are not kept. Nothing changes before the report is accepted.
TEST(ChannelEditing, ImportSaysWhatTheFileIsBeforeItsReport) {
    Editing e;
    const ChannelTable before = e.p.channels().table();
    const QString csv = e.s.windir + "/list.csv";
    struct Case {
        const char* what;
        QByteArray bytes;
        bool yes;            // the answer to a question
        QString box;         // a text of the first box ("" for none)
        bool report;         // the report comes
        QList<int> channels; // channels with a receive frequency after the import
    };
    const QByteArray weather = "Location,Name,Frequency\n121,WX1,162.4\n122,WX2,162.425\n";
    const QByteArray uhf = "Location,Frequency\n1,438.5\n2,439\n";
    // One and a half times the limit is reported as 3.00 MiB against 2.00 MiB. The byte \xFC is
    // not valid UTF-8. Locations 121 and 122 lie beyond channel 16. The frequencies 438.5 and 439
    // lie in another band. The yes field answers whichever question the case asks.
    const Case cases[] = {
        {"far too large",
         QByteArray(csvexchange::kMaxFileBytes * 3 / 2, ','),
         true,
         "3.00 MiB large; a channel list is at most 2.00 MiB",
         false,
         {}},
        {"Latin-1", "Location,Name,Frequency\n1,Z\xFCrich,145.5\n", true, "UTF-8", false, {}},
        {"numbered beyond, renumbered", weather, true, "from channel 1", true, {1, 2}},
        {"numbered beyond, kept", weather, false, "from channel 1", true, {}},
        {"another band, declined", uhf, false, "None of the file's 2 frequencies", false, {}},
        {"another band, taken", uhf, true, "None of the file's 2 frequencies", true, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(csv, c.bytes);
        // Cleared for each case, so texts[0] is the first box of this case.
        e.s.boxes.texts.clear();
        // c is captured by reference; the reference stays valid because the callback runs during
        // this iteration only.
        e.s.boxes.sayYes = [&c](const QString&) { return c.yes; };
        QString note;
        bool reported = false;
        e.edit.confirm = [&](EditReport& r) {
            reported = true;
            note = r.note();
            return true;
        };
        // The result is not checked here. The report, the boxes and the channels used show the
        // outcome.
        e.edit.importCsv(csv);
        EXPECT_EQ(reported, c.report);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(e.s.boxes.texts.isEmpty()) << e.s.boxes.texts.join("|").toStdString();
        } else {
            ASSERT_FALSE(e.s.boxes.texts.isEmpty());
            EXPECT_TRUE(e.s.boxes.texts[0].contains(c.box)) << e.s.boxes.texts[0].toStdString();
        }
        // Only the renumbered weather list reaches a report whose note is checked for the Name
        // column.
        if (c.bytes == weather && c.yes) {
            EXPECT_TRUE(note.contains("Name are not kept")) << note.toStdString();
        }
        QList<int> used;
        // Counts the channels that have a receive frequency before undoing. Kept numbering at 121
        // and 122 leaves none.
        for (int ch = 1; ch <= 16; ++ch)
            if (e.p.channels().table().at(ch, 1) != Channel::kEmpty)
                used << ch;
        EXPECT_EQ(used, c.channels);
        // Undoing every step brings back the starting table, so each case begins from the same
        // table.
        while (e.stack.canUndo())
            e.stack.undo();
        EXPECT_EQ(e.p.channels().table(), before);
    }
}

TEST(ChannelEditing, MenuEntriesAndShortcutsInBothLanguages) {
    Editing e;
    MainWindow& w = e.w;
    const std::pair<const char*, QList<QKeySequence>> keys[] = {
        {"mnuUndo", {QKeySequence("Ctrl+Z")}},
        {"mnuRedo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {"mnuCut", {QKeySequence("Ctrl+X")}},
        {"mnuCopy", {QKeySequence("Ctrl+C")}},
        {"mnuPaste", {QKeySequence("Ctrl+V")}},
    };
    // Redo answers to two keys; the other entries answer to one each.
    for (const auto& [name, k] : keys)
        EXPECT_EQ(w.action(name)->shortcuts(), k) << name;

    struct Texts {
        radio::Language language;
        std::map<const char*, const char*> entries;
        const char* undo;
    };
    const Texts langs[] = {
        {radio::Language::English,
         {{"mnuEdit", "&Edit"},
          {"mnuCut", "Cu&t"},
          {"mnuCopy", "&Copy"},
          {"mnuPaste", "&Paste"},
          {"mnuRedo", "&Redo"},
          {"mnuImportCsv", "&Import CSV…"},
          {"mnuExportCsv", "E&xport CSV…"},
          {"mnuRecent", "&Recent Files"}},
         "&Undo edit of channel 1 receive frequency"},
        {radio::Language::Chinese,
         {{"mnuEdit", "编辑(&E)"},
          {"mnuCut", "剪切(&T)"},
          {"mnuCopy", "复制(&C)"},
          {"mnuPaste", "粘贴(&P)"},
          {"mnuRedo", "重做(&R)"},
          {"mnuImportCsv", "导入CSV(&I)..."},
          {"mnuExportCsv", "导出CSV(&E)..."},
          {"mnuRecent", "最近的文件(&R)"}},
         "撤销信道1接收频率的修改(&U)"},
    };
    // This one edit gives the undo entry a step text to translate in both languages.
    e.g.afterEdit(1, 1, "145.5");
    for (const Texts& t : langs) {
        // Switching the language also rewrites the text of the step recorded before the switch.
        w.mnuLangSel(t.language);
        for (const auto& [name, text] : t.entries)
            EXPECT_EQ(w.action(name)->text(), QString::fromUtf8(text)) << name;
        EXPECT_EQ(w.action("mnuUndo")->text(), QString::fromUtf8(t.undo));
        EXPECT_TRUE(w.action("mnuUndo")->isEnabled());
    }
    // The Edit menu sits after the File menu.
    EXPECT_EQ(w.menuBar()->actions().value(1), w.action("mnuEdit"));

    // The keys reach the entries.
    w.activateWindow();
    // The key clicks below reach the shortcuts only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(row(e.p, 1), kEmpty);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(row(e.p, 1)[0], 14550000);

    // Copy and paste by the keys: channel 1 onto the current channel 4.
    e.p.channels().grid().select(1, 1);
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    // The paste targets the selected row, channel 4. The column of the selection does not matter.
    e.p.channels().grid().select(4, 2);
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(row(e.p, 4), row(e.p, 1));
    // Ctrl+X cuts the current channel, which is still 4 after the paste.
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(row(e.p, 4), kEmpty);
}

TEST(ChannelEditing, ExportImportRoundTripAndDroppedFiles) {
    Editing e;
    e.g.afterEdit(1, 1, "145.5");
    e.g.afterEdit(1, 2, "146.1");
    // The encode code is given as its index in the session's code list, and the grid later shows
    // it again as D023N.
    e.g.afterEdit(1, 3, "D023N", e.p.session().codeList().entries().indexOf("D023N"));
    // A frequency outside the range must survive the export and the import unchanged.
    e.g.afterEdit(2, 1, "440.5"); // outside the range: kept, shown in colour
    const ChannelTable before = e.p.channels().table();
    const QString csv = e.s.windir + "/out.csv";
    ASSERT_TRUE(e.edit.exportCsv(csv));

    // The table is emptied so that everything compared below must come from the dropped file.
    e.p.mnuDelAll();
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(csv)});
    // acceptable() judges the dropped data before drop() is asked to read it.
    ASSERT_TRUE(EditCommands::acceptable(&drop));
    ASSERT_TRUE(e.w.editCommands().drop(&drop));
    // All 16 channels must match the table before the export, including channel 2 outside the
    // range.
    for (int ch = 1; ch <= 16; ++ch)
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(e.p.channels().table().at(ch, k), before.at(ch, k)) << ch << "/" << k;
    EXPECT_EQ(e.p.channels().grid().text(1, 3), "D023N");

    // A data file dropped on the window opens with a fresh history and joins the recent
    // files.
    const QString dat = e.s.windir + "/drop.dat";
    e.p.document().setCurrentFile(dat);
    // Saved under the dropped name so that the drop can open it as a data file.
    ASSERT_TRUE(e.p.SaveDatFile());
    QMimeData dropDat;
    dropDat.setUrls({QUrl::fromLocalFile(dat)});
    ASSERT_TRUE(e.w.editCommands().drop(&dropDat));
    EXPECT_FALSE(e.stack.canUndo());
    EXPECT_EQ(row(e.p, 1)[0], 14550000);
    QMenu* recent = e.w.menu("mnuRecent");
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->actions().value(0)->text().endsWith(dat));
    // The dropped file is also written as the first recent file in the configuration file.
    EXPECT_EQ(ini::read(platform::confPath(), "RecentFiles", "File1", "", 500), dat);

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(e.s.windir + "/notes.txt")});
    // A text file is not offered as a drop.
    EXPECT_FALSE(EditCommands::acceptable(&other));
}
