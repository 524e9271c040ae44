// The main window as the user sees it: menus with their shortcuts, the toolbar, the
// status panels and the caption, the feature switches of SetSoftFace, the channel lock
// from start-up on, and the About box from the Help menu.
#include "installed.h"

#include "aboutsoft.h"
#include "channeltable.h"
#include "toolcom.h"
#include "window.h"

#include <QActionGroup>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace installed;
using radio::Channel;

namespace {
bool shown(progmain::MainWindow& w, const char* name) {
    QAction* a = w.action(QLatin1String(name));
    EXPECT_NE(a, nullptr) << name;
    return a && a->isVisible();
}
} // namespace

TEST(MainWindow, MenusShortcutsToolbarAndPanels) {
    System s;
    progmain::MainWindow& w = s.start();
    const std::pair<const char*, QKeySequence> keys[] = {
        {"mnuFileNew", QKeySequence("Ctrl+N")},
        {"mnuFileOpen", QKeySequence("Ctrl+O")},
        {"mnuFileSave", QKeySequence("Ctrl+S")},
        {"mnuPrintFile", QKeySequence("Ctrl+P")},
        {"mnuReadFre", QKeySequence("Ctrl+R")},
        {"mnuWriteFre", QKeySequence("Ctrl+W")},
        {"mnuReadWriteFre", QKeySequence("Ctrl+Shift+A")},
        {"mnuAddFre", QKeySequence("F7")},
        {"mnuTestMode", QKeySequence("Ctrl+T")},
        {"mnuBatchTestVal", QKeySequence("Ctrl+B")},
        {"mnuModel", QKeySequence("Ctrl+M")},
        {"mnuFunc", QKeySequence("Ctrl+F")},
        {"mnuChLock", QKeySequence("Ctrl+L")},
        {"mnuHelpTopic", QKeySequence("F1")},
    };
    for (auto& [name, key] : keys)
        EXPECT_EQ(w.action(name)->shortcut(), key) << name;
    // The commands of this window are live.
    for (const char* name : {"mnuReadFre", "mnuWriteFre", "mnuReadWriteFre", "mnuChLock",
                             "mnuAboutSoft", "mnuCommunicate", "mnuBatchTestVal"})
        EXPECT_TRUE(w.action(name)->isEnabled()) << name;

    // Sixteen toolbar positions; separators at 1, 3, 6, 9, 11, 13, 15.
    progmain::MainToolbar& f = w.toolbar();
    const QList<QAction*> tools = f.toolbar()->actions();
    ASSERT_EQ(tools.size(), 16);
    const char* keysAt[16] = {"", "FileNew", "", "FileOpen", "FileSave", "",     "Read", "Write",
                              "", "Com",     "", "Print",    "",         "Help", "",     "Exit"};
    const char* captions[16] = {"", "New",  "", "Open",  "Save", "",     "Read", "Write",
                                "", "Port", "", "Print", "",     "Help", "",     "Exit"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tools[i]->isSeparator(), !*keysAt[i]) << i + 1;
        if (*keysAt[i]) {
            EXPECT_EQ(tools[i]->data().toString(), keysAt[i]);
            EXPECT_EQ(tools[i]->text(), captions[i]);
            EXPECT_FALSE(tools[i]->icon().isNull()) << keysAt[i];
        }
    }
    // Status panels and caption of the first model and range.
    EXPECT_EQ(s.panel(1), "Ready");
    EXPECT_EQ(s.panel(2), "COM1");
    EXPECT_TRUE(s.panel(3).startsWith("File Name:"));
    EXPECT_TRUE(s.panel(3).endsWith("TempData.dat"));
    EXPECT_EQ(w.windowTitle(), "HT-6347 Programming Software V1.00   HT-6347 VHF   136-174 MHz, "
                               "16 channels — TempData.dat[*]");

    // In Chinese the toolbar and the menus follow.
    w.mnuLangSel(radio::Language::Chinese);
    EXPECT_EQ(f.button("Read")->text(), "读频");
    EXPECT_EQ(f.button("Com")->text(), "串口");
    EXPECT_EQ(w.action("mnuReadWriteFre")->text(), "自动读写频率(&F)");
    EXPECT_EQ(s.panel(1), "就绪");

    // Batch write test data starts its program and waits; a missing one is told
    // (commands_test.cpp) and the window is usable again either way.
    w.action("mnuBatchTestVal")->trigger();
    EXPECT_TRUE(w.isEnabled());
    const QString marker = platform::dataFile("batch-ran");
    QFile script(platform::dataFile("BATC_6347"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    w.action("mnuBatchTestVal")->trigger();
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(w.isEnabled());
}

TEST(MainWindow, FeatureSwitchesShowAndHideEntries) {
    using S = System::Settings;
    using M = System::Slots;
    struct Case {
        const char* what;
        S settings;
        M model;
        std::vector<const char*> visible, hidden;
        std::vector<int> toolsShown, toolsHidden; // toolbar positions
    };
    const Case cases[] = {
        {"delivered",
         {},
         {},
         {"mnuHelpTopic", "sepHelpTopic", "mnuPrintFile", "sepPrintFile", "mnuTestMode",
          "mnuTestFre", "sepTestMode", "mnuBatchTestVal", "sepBatchTestVal", "mnuMcuVer",
          "sepMcuVer", "mnuChLock", "sepLockCh"},
         {"mnuAddFre", "sepAddFre", "mnuDtmf", "mnuKeySet", "sepOptOthers"},
         {11, 12, 13, 14},
         {}},
        {"help word in another case",
         {},
         {{52, "showhelptopic"}},
         {"mnuAboutSoft"},
         {"mnuHelpTopic", "sepHelpTopic"},
         {11, 12},
         {13, 14}},
        {"print off", {}, {{56, "0"}}, {}, {"mnuPrintFile", "sepPrintFile"}, {13, 14}, {11, 12}},
        {"DTMF without key assignment",
         {},
         {{64, "ShowDTMF"}},
         {"mnuDtmf"},
         {"sepOptOthers", "mnuKeySet"},
         {},
         {}},
        {"key assignment",
         {},
         {{66, "ShowKeyAssign"}, {57, "ShowExpandFre"}},
         {"sepOptOthers", "mnuKeySet", "mnuAddFre", "sepAddFre"},
         {"mnuDtmf"},
         {},
         {}},
        {"test mode and batch off",
         {},
         {{51, "0"}, {62, "ShowBatchTest"}},
         {},
         {"mnuTestMode", "mnuTestFre", "sepTestMode", "mnuBatchTestVal", "sepBatchTestVal"},
         {},
         {}},
        {"no radio version", {{"ReadMcuVer", "Yes"}}, {}, {}, {"mnuMcuVer", "sepMcuVer"}, {}, {}},
        {"lock without menu",
         {{"ChannelLock", "NoMenu"}},
         {},
         {},
         {"mnuChLock", "sepLockCh"},
         {},
         {}},
        {"lock empty", {{"ChannelLock", ""}}, {}, {}, {"mnuChLock", "sepLockCh"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System s(c.settings, c.model);
        progmain::MainWindow& w = s.start();
        for (const char* n : c.visible)
            EXPECT_TRUE(shown(w, n)) << n;
        for (const char* n : c.hidden)
            EXPECT_FALSE(shown(w, n)) << n;
        const QList<QAction*> tools = s.w->toolbar().toolbar()->actions();
        for (int pos : c.toolsShown)
            EXPECT_TRUE(tools[pos - 1]->isVisible()) << pos;
        for (int pos : c.toolsHidden)
            EXPECT_FALSE(tools[pos - 1]->isVisible()) << pos;
        // The popup's lock entry follows the menu entry.
        w.channelWindow()->preparePopup(1);
        const bool lockShown = shown(w, "mnuChLock");
        QAction* pop = w.channelWindow()->findChild<QAction*>("mnuPopChLock");
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->isVisible(), lockShown);
    }
}

TEST(MainWindow, LockedFromTheStartAndUnlockedByTheMenu) {
    System s(System::Settings{{"ChannelLock", "ShowLock"}});
    progmain::MainWindow& w = s.start();
    progmain::Program& p = s.p();
    progmain::ChLock& lock = w.lock();
    QWidget* grid = w.channelWindow()->grid();
    EXPECT_TRUE(w.action("mnuChLock")->isChecked());
    EXPECT_EQ(s.panel(1), "Interface Locked");
    EXPECT_TRUE(lock.tmrChLockBlink.isActive());
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), grid->palette().color(QPalette::Base));
    // The grid takes no edits.
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    EXPECT_EQ(p.channels().table().at(1, 1), Channel::kEmpty);
    // Every 5 s the panel alternates.
    lock.tmrChLockBlink_Timer();
    lock.tmrChLockBlink_Timer();
    EXPECT_EQ(s.panel(1), "Ready");
    lock.tmrChLockBlink_Timer();
    EXPECT_EQ(s.panel(1), "Interface Locked");

    // Unlock with the menu entry: Ready at once, the blinking stops, the file knows.
    w.action("mnuChLock")->trigger();
    EXPECT_FALSE(w.action("mnuChLock")->isChecked());
    EXPECT_EQ(s.panel(1), "Ready");
    EXPECT_FALSE(lock.tmrChLockBlink.isActive());
    EXPECT_EQ(ini::read(platform::confPath(), "Setting", "ChannelLock", "", 15), "ShowNo");
    EXPECT_NE(grid->palette().color(QPalette::Highlight), grid->palette().color(QPalette::Base));
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    EXPECT_EQ(p.channels().table().at(1, 1), 14550000);

    // The popup entry locks again.
    w.channelWindow()->lockCommand();
    EXPECT_TRUE(w.action("mnuChLock")->isChecked());
    EXPECT_EQ(ini::read(platform::confPath(), "Setting", "ChannelLock", "", 15), "ShowLock");
    // A communication message stands against the lock timers.
    w.statusNote().note("Communication success");
    lock.tmrChLock_Timer();
    lock.tmrChLockBlink_Timer();
    EXPECT_EQ(s.panel(1), "Communication success");
    // tmrNoteStatus puts Ready back, then the lock takes over again.
    w.statusNote().tmrNoteStatus.start(1);
    EXPECT_TRUE(waitUntil([&] { return s.panel(1) == "Ready"; }, 2000));
    EXPECT_FALSE(w.statusNote().tmrNoteStatus.isActive());
}

TEST(MainWindow, AboutBoxFromTheHelpMenu) {
    System s;
    progmain::MainWindow& w = s.start();
    QString title, range, ok;
    QTimer::singleShot(50, [&] {
        auto* box = w.findChild<progmain::frmAboutSoft*>();
        ASSERT_NE(box, nullptr);
        title = box->lblTitle->text();
        range = box->lblUseRange->text();
        ok = box->cmdOK->text();
        box->cmdOK->click();
    });
    w.action("mnuAboutSoft")->trigger();
    EXPECT_EQ(title, "6347 Radio Programming Software");
    EXPECT_EQ(range, "For 6347 series hand-held radios");
    EXPECT_EQ(ok, "OK");
}

TEST(MainWindow, PortButtonShowsTheNewPort) {
    System s;
    progmain::MainWindow& w = s.start();
    // COM3 is a pseudo-terminal that can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts", "COM3",
               QString::fromLocal8Bit(ptsname(master)));
    // Answer the dialog as soon as its event loop runs, before the fixture's watcher
    // (which cancels port dialogs) looks at it.
    QTimer::singleShot(0, [&] {
        auto* dlg = w.findChild<progmain::frmToolCom*>();
        ASSERT_NE(dlg, nullptr);
        dlg->COM[2]->click();
        dlg->cmdOK->click();
    });
    s.w->toolbar().button("Com")->trigger();
    ::close(master);
    EXPECT_EQ(s.panel(2), "COM3");
    EXPECT_EQ(s.p().session().port(), 3);
    EXPECT_EQ(ini::read(platform::confPath(), "Setting", "COM", "", 9), "3");
}

// One look for the whole window: one font family everywhere (the column headings
// included), every row at the configured height before and after the grid is filled,
// toolbar buttons of one size, the language entries as radio items.
TEST(MainWindow, TheWindowIsOfOnePiece) {
    System s;
    progmain::MainWindow& w = s.start();
    auto* grid = w.channelWindow()->grid();
    auto families = [&] {
        QStringList seen;
        QList<QWidget*> parts{w.menuBar(), w.statusBar(), grid, grid->horizontalHeader(),
                              grid->verticalHeader()};
        for (QAction* a : w.toolbar().toolbar()->actions())
            if (!a->isSeparator())
                parts << w.toolbar().toolbar()->widgetForAction(a);
        for (QWidget* part : parts)
            seen << QFontInfo(part->font()).family();
        seen.removeDuplicates();
        return seen;
    };
    EXPECT_EQ(families().size(), 1) << families().join(", ").toStdString();

    const int configured =
        platform::twipsToPixels(int(s.p().session().params().number(config::slot::RowHeight)));
    auto rowHeights = [&] {
        QList<int> seen;
        for (int r = 0; r < grid->verticalHeader()->count(); ++r)
            seen << grid->verticalHeader()->sectionSize(r);
        return seen;
    };
    const QList<int> expected(grid->verticalHeader()->count(), configured);
    EXPECT_EQ(rowHeights(), expected) << "at start";
    w.channelWindow()->editor().afterEdit(1, 1, "145");
    w.mnuLangSel(radio::Language::Chinese);
    EXPECT_EQ(rowHeights(), expected) << "after the grid was filled again";
    EXPECT_EQ(families().size(), 1) << families().join(", ").toStdString();

    int height = -1;
    for (QAction* a : w.toolbar().toolbar()->actions()) {
        if (a->isSeparator())
            continue;
        const QSize icon = w.toolbar().toolbar()->iconSize();
        EXPECT_EQ(a->icon().actualSize(icon), icon) << a->data().toString().toStdString();
        const int h = w.toolbar().toolbar()->widgetForAction(a)->sizeHint().height();
        EXPECT_TRUE(height < 0 || h == height) << a->data().toString().toStdString();
        height = h;
    }

    QActionGroup* languages = w.action("mnuLangSel0")->actionGroup();
    ASSERT_NE(languages, nullptr);
    EXPECT_TRUE(languages->isExclusive());
    EXPECT_EQ(w.action("mnuLangSel1")->actionGroup(), languages);
}

// Keyboard users reach every entry by its access key: no two visible entries of one menu
// (or two menu titles) share a key, in either language. The delivered language table
// itself gives the Chinese pair of the test frequency and the automatic read/write one
// key (pressing it again moves to the other entry); its texts are kept as they are, every
// other clash is a fault.
TEST(MainWindow, AccessKeysAreDistinctInEveryMenu) {
    const QSet<QString> tablePairs{"测试频率(&F)", "自动读写频率(&F)"};
    System s;
    progmain::MainWindow& w = s.start();
    for (radio::Language language : {radio::Language::English, radio::Language::Chinese}) {
        w.mnuLangSel(language);
        QList<QList<QAction*>> groups{w.menuBar()->actions()};
        for (QMenu* m : w.findChildren<QMenu*>())
            groups << m->actions();
        for (const QList<QAction*>& group : groups) {
            QMap<QKeySequence, QString> seen;
            for (QAction* a : group) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QKeySequence key = QKeySequence::mnemonic(a->text());
                if (key.isEmpty() || tablePairs.contains(a->text()))
                    continue;
                EXPECT_FALSE(seen.contains(key)) << int(language) << ": " << a->text().toStdString()
                                                 << " and " << seen.value(key).toStdString();
                seen.insert(key, a->text());
            }
        }
    }
}
