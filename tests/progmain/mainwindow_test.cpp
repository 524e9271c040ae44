// The main window: menus by the feature switches, texts by the language, the exit
// questions through real message boxes.

#include "boxwatcher.h"
#include "chaninfo.h"
#include "fixture.h"
#include "frontrequest.h"
#include "mainwindow.h"
#include "selmodel.h"
#include "window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace progmain;

namespace {

using testsupport::answerNextBox;

TEST(MainWindow, MenusFollowSwitchesAndLanguage) {
    fixture::Folder f;
    MainWindow w(f.mainFolder);
    ASSERT_EQ(w.start(), Program::Start::Run);
    w.show();
    // The model's caption, then the current file (the desktop's "*" when modified).
    EXPECT_EQ(w.windowTitle(), "Caption   Range 0   Desc 0 — TempData.dat[*]");
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_EQ(w.action("mnuFileOpen")->text(), "&Open");
    EXPECT_EQ(w.action("mnuFileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(w.statusPanel(1)->text(), "Ready");
    EXPECT_EQ(w.statusPanel(2)->text(), "COM" + QString::number(w.program().session().port()));
    // The file name stays whole; the folder may be shortened, the tooltip has it all.
    EXPECT_TRUE(w.statusPanel(3)->text().startsWith("File Name:"));
    EXPECT_TRUE(w.statusPanel(3)->text().endsWith("/TempData.dat"));
    EXPECT_EQ(w.statusPanel(3)->toolTip(), f.mainFolder + "/WF_F1/TempData.dat");
    w.channelWindow()->editor().afterEdit(1, 1, "145");
    EXPECT_TRUE(w.isWindowModified());
    // Every command of this window is reachable.
    for (const char* name :
         {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuExit", "mnuModel",
          "mnuFunc", "mnuLangSel0", "mnuLangSel1", "mnuAddFre", "mnuDtmf"}) {
        EXPECT_TRUE(w.action(name)->isVisible() && w.action(name)->isEnabled()) << name;
    }
    // Switches of the fixture's block: DTMF and additional ranges on, key assignment,
    // help, printing and test mode off.
    EXPECT_FALSE(w.action("sepOptOthers")->isVisible());
    EXPECT_FALSE(w.action("mnuKeySet")->isVisible());
    EXPECT_FALSE(w.action("mnuHelpTopic")->isVisible());
    EXPECT_FALSE(w.action("mnuPrintFile")->isVisible());
    EXPECT_FALSE(w.action("mnuTestMode")->isVisible());
    EXPECT_TRUE(w.action("mnuChLock")->isVisible());
    EXPECT_FALSE(w.action("mnuChLock")->isChecked());
    EXPECT_TRUE(w.action("mnuLangSel1")->isChecked());

    w.mnuLangSel(radio::Language::Chinese);
    EXPECT_EQ(w.action("mnuFileOpen")->text(), "打开(&O)");
    EXPECT_EQ(w.action("mnuFile")->text(), "文件(&F)");
    EXPECT_EQ(w.statusPanel(1)->text(), "就绪");
    EXPECT_EQ(w.windowTitle(), "标题   范围0   描述0 — TempData.dat[*]");
    EXPECT_TRUE(w.action("mnuLangSel0")->isChecked());
    EXPECT_FALSE(w.action("mnuLangSel1")->isChecked());
    EXPECT_EQ(w.channelWindow()->grid()->model()->headerData(0, Qt::Horizontal).toString(), "接收");
    w.program().allowClose();
}

TEST(MainWindow, ClosingAsksAndCanBeCancelled) {
    fixture::Folder f;
    MainWindow w(f.mainFolder);
    ASSERT_EQ(w.start(), Program::Start::Run);
    w.show();
    answerNextBox(QMessageBox::No);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    answerNextBox(QMessageBox::Yes);
    EXPECT_TRUE(w.close());
    // The geometry of this window was stored (the fixture has no position keys).
    EXPECT_NE(f.model(20000060), "<none>");
    EXPECT_NE(f.model(20000061), "<none>");
    EXPECT_GT(f.model(20000035).toInt(), 0);
}

// After start-up typing goes into channel 1's receive frequency.
TEST(MainWindow, StartsOnTheFirstReceiveCell) {
    fixture::Folder f;
    MainWindow w(f.mainFolder);
    ASSERT_EQ(w.start(), Program::Start::Run);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const ChannelGridModel& g = w.program().channels().grid();
    EXPECT_EQ(qMakePair(g.row(), g.col()), qMakePair(1, 1));
    ChannelGridView* v = w.channelWindow()->grid();
    EXPECT_EQ(v->currentIndex(), v->model()->index(0, 0));
    w.program().allowClose();
}

// Read replaces the editor's data: with unsaved changes it asks first, and Yes followed by
// a cancelled save dialog starts no job.
TEST(MainWindow, ReadWithUnsavedChangesAsksFirst) {
    fixture::Folder f;
    MainWindow w(f.mainFolder);
    ASSERT_EQ(w.start(), Program::Start::Run);
    w.show();
    w.program().document().setModified(true);
    testsupport::BoxWatcher boxes; // Yes to the question
    bool jobWindow = false, saveDialog = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QFileDialog*>(m)) {
            saveDialog = true;
            d->reject();
        } else if (m && m->objectName() == "frmCommun") {
            jobWindow = true;
            m->close();
        }
    });
    look.start(20);
    w.action("mnuReadFre")->trigger();
    EXPECT_EQ(boxes.texts, QStringList{"The data have changed. Do you want to save them now?"});
    EXPECT_TRUE(saveDialog);
    EXPECT_FALSE(jobWindow);
    EXPECT_TRUE(w.program().document().modified());
    w.program().allowClose();
}

// A second start knocks on the running copy, which comes back from the task bar.
TEST(MainWindow, SecondStartBringsTheRunningCopyForward) {
    fixture::Folder f;
    EXPECT_FALSE(FrontListener::knock(200)); // nobody listens yet
    MainWindow w(f.mainFolder);
    ASSERT_EQ(w.start(), Program::Start::Run);
    w.show();
    w.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(w.isMinimized());
    EXPECT_TRUE(FrontListener::knock());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isMinimized(); }, 5000));
    w.program().allowClose();
}

TEST(MainWindow, SavedPositionUnlessFirstWorkingStartOrZero) {
    struct Case {
        const char* firRun;
        const char* left;
        const char* top;
        bool saved;
    } cases[] = {
        {"0", "1500", "1500", true}, {"1", "1500", "1500", false}, {"0", "0", "500", false}};
    for (const Case& c : cases) {
        fixture::Folder f(fixture::Settings{{"FirRun", c.firRun}});
        ini::write(f.conf(), "Model", "20000060", c.left);
        ini::write(f.conf(), "Model", "20000061", c.top);
        MainWindow w(f.mainFolder);
        ASSERT_EQ(w.start(), Program::Start::Run);
        const QPoint saved(platform::twipsToPixels(atoi(c.left)),
                           platform::twipsToPixels(atoi(c.top)));
        const QRect screen = w.screen()->availableGeometry();
        const QPoint centred(screen.left() + (screen.width() - w.width()) / 2,
                             screen.top() + (screen.height() - w.height()) / 2);
        EXPECT_EQ(w.pos(), c.saved ? saved : centred) << c.firRun << " " << c.left;
        EXPECT_EQ(w.size(), QSize(platform::twipsToPixels(8000), platform::twipsToPixels(6000)));
        w.program().allowClose();
    }
}

TEST(ModelDialog, ListsModelsAndRangesUpToTheFirstNone) {
    fixture::Folder f;
    const QString conf = f.conf();
    ini::write(conf, "Model", "200100", "M2");
    ini::write(conf, "Model", "200101", "M2 low");
    ini::write(conf, "Model", "200102", "M2 low desc");
    ini::write(conf, "Model", "200111", "None");
    ini::write(conf, "Model", "200200", "M3");
    ini::write(conf, "Model", "200300", "None");
    ini::write(conf, "Model", "200400", "M5 never shown");
    fixture::FakeUi ui;
    Program p(ui, f.mainFolder);
    ASSERT_EQ(p.load(), Program::Start::Run);
    frmSelModel dlg(p);
    EXPECT_EQ(dlg.windowTitle(), "Model Information");
    ASSERT_EQ(dlg.cboModel->count(), 3);
    EXPECT_EQ(dlg.cboFreRange->count(), 2);
    EXPECT_EQ(dlg.cboFreRange->currentIndex(), 0);
    EXPECT_EQ(dlg.lblShowRange->text(), "Desc 0");
    dlg.cboModel->setCurrentIndex(1);
    dlg.GetFreRange();
    EXPECT_EQ(dlg.cboFreRange->count(), 1);
    EXPECT_EQ(dlg.cboFreRange->itemText(0), "M2 low");
    EXPECT_EQ(dlg.lblShowRange->text(), "M2 low desc");
    // OK on the current model and range asks nothing and changes nothing.
    dlg.cboModel->setCurrentIndex(0);
    dlg.GetFreRange();
    dlg.cmdOK_Click();
    EXPECT_FALSE(dlg.modelChanged());
    EXPECT_TRUE(ui.questions.isEmpty());
    // Cancel after choosing another model leaves everything as it was.
    frmSelModel other(p);
    other.cboModel->setCurrentIndex(2);
    other.GetFreRange();
    ASSERT_NE(other.cmdCancel, nullptr);
    other.cmdCancel->click();
    EXPECT_FALSE(other.modelChanged());
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_EQ(p.session().modelType(), 0);
}

} // namespace
