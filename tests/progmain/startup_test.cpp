// Start-up and exit: the installation states, the language, the second copy, the settings
// save, the exit questions.

#include "fixture.h"
#include "process.h"

#include <QProcess>

#include <functional>
#include <gtest/gtest.h>

using namespace progmain;
using fixture::FakeUi;
using fixture::Folder;
using fixture::Started;

namespace {

const QString kProgram = QStringLiteral(RADIO_BIN_DIR "/PROGMAIN");

// Polls the predicate through testsupport::waitUntil for up to ms milliseconds (10 s unless given)
// and returns whether it became true in time.
bool waitFor(const std::function<bool()>& pred, int ms = 10000) {
    return testsupport::waitUntil(pred, ms);
}

// An absent FirRun key and the value "2" are both handled as the first start after installation:
// load ends early, marks FirRun "1", records the main folder as Path and creates no image file.
TEST(Startup, FirstStartAfterInstallationRecordsThePathAndEnds) {
    for (const char* state : {"<absent>", "2"}) {
        Folder f(fixture::Settings{{"FirRun", state}});
        FakeUi ui;
        Program p(ui, f.mainFolder);
        EXPECT_EQ(p.load(), Program::Start::FirstStartEnded) << state;
        EXPECT_EQ(f.setting("FirRun"), "1");
        EXPECT_EQ(f.setting("Path"), f.mainFolder);
        EXPECT_FALSE(QFile::exists(platform::dataFile("DATA_6347.dat")));
        EXPECT_TRUE(p.queryUnload()); // a close is allowed without a question
        EXPECT_TRUE(ui.questions.isEmpty());
    }
}

// FirRun "0" is a working start: the 1074-byte image written beforehand must come back as all 0xFF
// bytes, and the option stored as "7" must fall back to "2".
TEST(Startup, NormalStartBlanksTheImageAndResetsOptions) {
    Folder f(fixture::Settings{{"FirRun", "0"}});
    fixture::writeFile(platform::dataFile("DATA_6347.dat"), QByteArray(1074, 'x'));
    ini::write(f.conf(), "Model", "20000552", "7");
    FakeUi ui;
    Program p(ui, f.mainFolder);
    ASSERT_EQ(p.load(), Program::Start::Run);
    EXPECT_FALSE(p.session().firstWorkingStart());
    EXPECT_EQ(f.setting("FirRun"), "0");
    QFile img(platform::dataFile("DATA_6347.dat"));
    ASSERT_TRUE(img.open(QIODevice::ReadOnly));
    EXPECT_EQ(img.readAll(), QByteArray(1074, char(0xFF)));
    EXPECT_EQ(f.model(20000552), "2"); // current option = default
    EXPECT_EQ(p.document().currentFile(), f.mainFolder + "/WF_F1/TempData.dat");
    EXPECT_TRUE(QFileInfo(f.mainFolder + "/WF_F1").isDir());
    EXPECT_EQ(p.statusFileText(), "File Name:" + p.document().currentFile());
    EXPECT_EQ(p.session().captionText(), "Caption   Range 0   Desc 0");
    EXPECT_EQ(f.setting("PrintNow"), "no");
    EXPECT_EQ(p.channels().table().at(1, 0), 1);
    EXPECT_EQ(p.channels().table().at(1, 1), Channel::kEmpty);
}

TEST(Startup, SettingsSaveWritesItsKeysInOrder) {
    Started s(fixture::Settings{{"Language", "5"}});
    // The settings file is cut down to an empty [Setting] section, so the key order checked below
    // can only come from SavePara itself.
    fixture::writeFile(s.folder.conf(), "[Setting]\n");
    s.p->SavePara();
    EXPECT_EQ(ini::keys(s.folder.conf(), "Setting"),
              QStringList({"Language", "COM", "ModelType", "ModelRange", "FreParaFir",
                           "ModelFreFlag", "OverColor", "DefColor", "FreLow", "FreHigh"}));
    EXPECT_EQ(s.folder.setting("Language"), "2"); // 5 is English
    EXPECT_EQ(s.folder.setting("FreLow"), "13600000");
}

TEST(Startup, LanguageSwitchKeepsOptionsAndMovesTheBlock) {
    Started s;
    Program& p = *s.p;
    // English options live under the base 20000000 and Chinese ones under 10000000; a slot is the
    // base plus its number, so slot 551 is key 20000551 in English and 10000551 in Chinese.
    EXPECT_EQ(p.session().freParaFir(), 20000000);
    // The options editor changed an option, and a channel is in the table.
    ini::write(s.folder.conf(), "Model", "20000551", "5");
    // ReadOptItem picks up the "5" just written to key 20000551, so the switch below must carry
    // slot 551 over to the Chinese block.
    p.ReadOptItem();
    p.channels().table().set(1, 1, 14500000);
    p.channels().table().set(1, 3, 0);
    p.channels().table().set(1, 5, 1);
    p.document().setModified(true);

    p.selectLanguage(radio::Language::Chinese);
    EXPECT_EQ(p.session().freParaFir(), 10000000);
    EXPECT_EQ(p.session().params().slot(551), "5");
    EXPECT_EQ(s.folder.model(10000551), "5");
    EXPECT_EQ(s.folder.setting("Language"), "1");
    EXPECT_EQ(p.channels().grid().text(1, 3), "无");
    EXPECT_EQ(p.channels().grid().text(1, 5), "窄");
    EXPECT_EQ(p.channels().grid().heading(1), "接收");
    EXPECT_EQ(p.text(lang::Ready), "就绪");
    EXPECT_TRUE(p.document().modified());

    p.selectLanguage(radio::Language::English);
    EXPECT_EQ(p.session().freParaFir(), 20000000);
    EXPECT_EQ(p.session().params().slot(551), "5");
    EXPECT_EQ(p.channels().grid().text(1, 3), "None");
}

// FakeUi hands out its answers in order, one for each question asked; the first answer always
// belongs to the exit question.
TEST(Startup, ExitQuestions) {
    { // No: the program keeps running.
        Started s;
        s.ui.answers = {false};
        EXPECT_FALSE(s.p->queryUnload());
        EXPECT_FALSE(s.p->unloading());
    }
    { // Yes, unsaved changes, No to saving: ends and stores the geometry.
        Started s;
        s.p->document().setModified(true);
        s.ui.answers = {true, false};
        EXPECT_TRUE(s.p->queryUnload());
        EXPECT_EQ(s.ui.questions,
                  QStringList({"Are you sure you want to exit?",
                               "The data have changed. Do you want to save them now?"}));
        // The geometry goes to these four keys; the test below shows that 20000060 and 20000061
        // take the window position.
        EXPECT_EQ(s.folder.model(20000034), "6000");
        EXPECT_EQ(s.folder.model(20000035), "8000");
        EXPECT_EQ(s.folder.model(20000060), "150");
        EXPECT_EQ(s.folder.model(20000061), "300");
    }
    { // Yes to saving but the dialog is cancelled: the program stays, the changes with it.
        Started s;
        s.p->document().setModified(true);
        s.ui.answers = {true, true};
        EXPECT_FALSE(s.p->queryUnload());
        EXPECT_FALSE(s.p->unloading());
        EXPECT_EQ(s.ui.saveDialogs, 1);
        EXPECT_TRUE(s.p->document().modified());
    }
    { // Yes to saving and the save fails: the program stays, the changes with it.
        Started s;
        s.p->document().setModified(true);
        s.ui.answers = {true, true};
        // The save dialog returns a path in a folder that does not exist, so the write fails and
        // the failure headline is shown.
        s.ui.savePath = s.folder.windir + "/no/such/folder/x.dat";
        EXPECT_FALSE(s.p->queryUnload());
        EXPECT_TRUE(s.p->document().modified());
        EXPECT_EQ(s.ui.headlines(), QStringList({"Save file failed!"}));
    }
}

// 40000 and 50000 are larger than 32767, the highest signed 16-bit value, so this checks that the
// position is stored without being cut to 16 bits.
TEST(Startup, WindowGeometryBeyondSixteenBits) {
    Started s;
    s.ui.geometry = QRect(40000, 50000, 8000, 6000);
    // A single Yes is enough: the document is unmodified, so no save question follows the exit
    // question.
    s.ui.answers = {true};
    s.p->ExitSoft();
    EXPECT_EQ(s.folder.model(20000060), "40000");
    EXPECT_EQ(s.folder.model(20000061), "50000");
}

// ---- the real program ----

// The process that holds the instance lock of the data folder (0 when none).
qint64 lockHolder() {
    // The first line of the lock file holds the process id; a missing or unreadable file gives 0,
    // and so does a first line that is not a number, since toLongLong returns 0 then.
    QFile f(platform::dataFile("PROGMAIN.lock"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

// The program runs from the main program folder of the fixture, as installed.
struct Process {
    QProcess proc;
    // LC_ALL and LANG both get the locale so the program sees it however it reads it; the
    // offscreen platform lets it run without a display.
    explicit Process(const QByteArray& lcAll = "C") {
        const QString installed = platform::windowsDirectory() + "/programs/6347/PROGMAIN";
        // The binary is copied only when it is not there yet, so it runs from the installed
        // program folder.
        if (!QFile::exists(installed))
            QFile::copy(kProgram, installed);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LC_ALL", lcAll);
        env.insert("LANG", lcAll);
        proc.setProcessEnvironment(env);
        proc.setProgram(installed);
    }
    // A still running copy is asked to stop first, killed if it is not gone after 5 s, then waited
    // for again so that no child process outlives the test.
    ~Process() {
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            if (!proc.waitForFinished(5000))
                proc.kill();
            proc.waitForFinished(5000);
        }
    }
};

TEST(StartupProcess, FirstWorkingStartTakesTheLanguageOfTheLocale) {
    struct Case {
        QByteArray locale;
        const char* language;
    } cases[] = {{"zh_CN.UTF-8", "1"}, {"en_US.UTF-8", "2"}, {"de_DE.UTF-8", "2"}};
    for (const Case& c : cases) {
        // Language starts at the opposite of the expected value, so a pass shows the locale chose
        // it: zh_CN gives "1", while en_US and de_DE both give "2".
        Folder f(fixture::Settings{{"FirRun", "1"},
                                   {"Language", c.locale == "zh_CN.UTF-8" ? "2" : "1"}});
        Process run(c.locale);
        run.proc.start();
        ASSERT_TRUE(run.proc.waitForStarted(5000));
        EXPECT_TRUE(waitFor([&] { return lockHolder() == run.proc.processId(); }));
        // The lock is taken before anything is written; the settings follow.
        EXPECT_TRUE(waitFor([&] { return f.setting("FirRun") == "0"; }));
        EXPECT_TRUE(waitFor([&] { return f.setting("Language") == c.language; }))
            << c.locale.constData();
        EXPECT_EQ(run.proc.state(), QProcess::Running);
    }
}

TEST(StartupProcess, SecondCopyHandsOverAndEnds) {
    Folder f;
    // The ActiveExe script leaves a marker file in WINDIR, which shows later that the second copy
    // launched it.
    fixture::writeProgram("ActiveExe", "echo started > \"$WINDIR/activeexe.ran\"");
    Process first;
    first.proc.start();
    ASSERT_TRUE(first.proc.waitForStarted(5000));
    // The first copy holds its lock once its window is about to show.
    ASSERT_TRUE(waitFor([&] { return lockHolder() == first.proc.processId(); }));

    Process second;
    second.proc.start();
    // The second copy must end by itself with exit code 0, having written the first copy's title
    // into ActiveExe.ini for the hand-over.
    ASSERT_TRUE(second.proc.waitForFinished(15000));
    EXPECT_EQ(second.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.proc.exitCode(), 0);
    EXPECT_EQ(ini::read(platform::dataFile("ActiveExe.ini"), "Setting", "ExeTitle", "", 200),
              "Caption   Range 0   Desc 0");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(f.windir + "/activeexe.ran"); }, 5000));
    // The hand-over leaves the first copy running.
    EXPECT_EQ(first.proc.state(), QProcess::Running);
}

TEST(StartupProcess, ACrashedCopyDoesNotBlockTheNextStart) {
    Folder f;
    {
        Process first;
        first.proc.start();
        ASSERT_TRUE(first.proc.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return lockHolder() == first.proc.processId(); }));
        // kill ends the process at once, so the lock file still names the dead process id when the
        // next copy starts.
        first.proc.kill();
        first.proc.waitForFinished(5000);
    }
    Process next;
    next.proc.start();
    ASSERT_TRUE(next.proc.waitForStarted(5000));
    // The next copy takes over the stale lock instead of handing over, which is also why
    // ActiveExe.ini must not exist.
    EXPECT_TRUE(waitFor([&] { return lockHolder() == next.proc.processId(); })); // no hand-over
    EXPECT_EQ(next.proc.state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(platform::dataFile("ActiveExe.ini")));
}

} // namespace
