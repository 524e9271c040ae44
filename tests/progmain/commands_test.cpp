// Commands that start another program or open the help never do nothing: a program that
// is not installed is named with its path (before the main window is disabled, so the box
// can be answered), and the help without a program to show it names the help file.
#include "installed.h"

#include "langtable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace installed;

namespace {

// The text of every message box that shows, seen when it shows (the boxes close
// themselves under RADIO_AUTOCLOSE_MS), and whether it could take a click.
struct BoxSpy : QObject {
    QStringList texts;
    bool allEnabled = true;
    BoxSpy() { qApp->installEventFilter(this); }
    ~BoxSpy() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o)) {
                texts << box->text();
                allEnabled = allEnabled && box->isEnabled();
            }
        return false;
    }
};

// PATH without any program: no opener (xdg-open and the like) can be found.
struct NoOpener {
    QTemporaryDir empty;
    QByteArray old = qgetenv("PATH");
    NoOpener() { qputenv("PATH", empty.path().toUtf8()); }
    ~NoOpener() { qputenv("PATH", old); }
};

} // namespace

TEST(Commands, MissingProgramIsNamedWithItsPath) {
    struct Case {
        const char* entry;
        const char* program;
    } cases[] = {
        {"mnuFunc", "OPTI_6347"},
        {"mnuMcuVer", "MCUT_6347"},
        {"mnuBatchTestVal", "BATC_6347"},
    };
    System s;
    progmain::MainWindow& w = s.start();
    for (const Case& c : cases) {
        BoxSpy spy;
        w.action(c.entry)->trigger();
        const QString path = platform::dataFile(c.program);
        ASSERT_EQ(spy.texts.size(), 1) << c.entry;
        EXPECT_TRUE(
            spy.texts[0].startsWith(QString("%1 is not installed (%2).").arg(c.program, path)))
            << spy.texts[0].toStdString();
        EXPECT_TRUE(spy.allEnabled) << c.entry << ": the box could not be answered";
        EXPECT_TRUE(w.isEnabled()) << c.entry;
    }
    // In Chinese too.
    w.mnuLangSel(radio::Language::Chinese);
    BoxSpy spy;
    w.action("mnuBatchTestVal")->trigger();
    ASSERT_EQ(spy.texts.size(), 1);
    EXPECT_TRUE(spy.texts[0].startsWith(
        QString("BATC_6347 未安装 (%1)。").arg(platform::dataFile("BATC_6347"))))
        << spy.texts[0].toStdString();
}

// A program that is there but cannot be run is told too, once the main window is usable.
TEST(Commands, ProgramThatCannotRunIsTold) {
    System s;
    progmain::MainWindow& w = s.start();
    const QString path = platform::dataFile("BATC_6347");
    testsupport::putFile(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    BoxSpy spy;
    w.action("mnuBatchTestVal")->trigger();
    ASSERT_EQ(spy.texts.size(), 1);
    EXPECT_TRUE(spy.texts[0].contains("chmod +x")) << spy.texts[0].toStdString();
    EXPECT_TRUE(spy.allEnabled);
    EXPECT_TRUE(w.isEnabled());
}

TEST(Commands, HelpWithoutAnOpenerNamesTheHelpFile) {
    System s;
    progmain::MainWindow& w = s.start();
    const QString help = platform::dataFile("HELP_6347E.html");
    {
        BoxSpy spy;
        w.action("mnuHelpTopic")->trigger();
        ASSERT_EQ(spy.texts.size(), 1);
        EXPECT_EQ(spy.texts[0], QString("The help file is not installed (%1).").arg(help));
    }
    ASSERT_TRUE(s.folder.installData({"HELP_6347E.html"}));
    NoOpener noOpener;
    {
        BoxSpy spy;
        w.action("mnuHelpTopic")->trigger();
        ASSERT_EQ(spy.texts.size(), 1);
        EXPECT_TRUE(spy.texts[0].contains("\n" + help + "\n")) << spy.texts[0].toStdString();
        EXPECT_TRUE(spy.texts[0].contains("Open it with a web browser"));
    }
    w.mnuLangSel(radio::Language::Chinese);
    {
        BoxSpy spy;
        w.action("mnuHelpTopic")->trigger();
        ASSERT_EQ(spy.texts.size(), 1);
        EXPECT_TRUE(spy.texts[0].contains(platform::dataFile("HELP_6347C.html")))
            << spy.texts[0].toStdString();
    }
}
