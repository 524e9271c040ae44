// Data files, the conversions through the converter programs, options and the model
// choice. The converters are small scripts here, so that every failure can be produced;
// the end-to-end test at the bottom runs the real ones.

#include "fixture.h"
#include "grideditor.h"
#include "image.h"

#include <gtest/gtest.h>

#include <functional>

using namespace progmain;
using fixture::Started;
using fixture::writeProgram;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An image-to-table converter that puts channel 1 into the table.
const QByteArray kFtodChannel1 =
    "printf '[ChannelTable]\\n101001=14512500\\n102001=-1\\n103001=2\\n104001=-1\\n105001=1\\n' "
    ">> \"$WINDIR/system32/mirvo/CONF_6347.ini\"";

struct Files : Started {
    Files() {
        GridEditor(p->editContext()).afterEdit(1, 1, "145"); // something on the screen before
        p->document().setModified(false);
    }
    QString file(const char* name) const { return folder.windir + "/" + name; }
};

TEST(Files, OpenShowsTheConvertedTables) {
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    const QByteArray bytes = fixture::dataFile(0x11);
    fixture::writeFile(s.file("radio.dat"), bytes);
    s.ui.openPath = s.file("radio.dat");
    s.p->OpenFile();
    EXPECT_TRUE(s.ui.warnings.isEmpty()) << s.ui.warnings.join("; ").toStdString();
    EXPECT_EQ(s.p->channels().table().at(1, 1), 14512500);
    EXPECT_EQ(s.p->channels().grid().text(1, 1), "145.125");
    EXPECT_EQ(s.p->channels().grid().text(1, 3), "71.9");
    EXPECT_EQ(s.p->channels().grid().text(1, 5), "Narrow");
    EXPECT_EQ(s.p->channels().table().at(1, 0), -1);
    EXPECT_FALSE(s.p->document().modified());
    EXPECT_EQ(s.p->document().currentFile(), s.file("radio.dat"));
    EXPECT_EQ(readAll(platform::dataFile("DATA_6347.dat")), bytes);
    EXPECT_EQ(s.folder.setting("ModelFreFlag"), "241");
    EXPECT_EQ(s.folder.setting("ChNumMax"), "8"); // conversion keys written before
}

TEST(Files, OpenThatFailsKeepsEverything) {
    struct Case {
        const char* name;
        const char* converter; // nullptr: no converter at all
        bool fileExists;
        const char* warning;
    } cases[] = {
        {"converter fails", "exit 3", true, "Data conversion failed; the data are unchanged!"},
        {"converter crashes", "kill -SEGV $$", true,
         "Data conversion failed; the data are unchanged!"},
        {"converter missing", nullptr, true, "Data conversion failed; the data are unchanged!"},
        {"file unreadable", kFtodChannel1.constData(), false, "Open file failed!"},
    };
    for (const Case& c : cases) {
        Files s;
        if (c.converter)
            writeProgram("FTOD_6347", c.converter);
        if (c.fileExists)
            fixture::writeFile(s.file("radio.dat"), fixture::dataFile(0x22));
        const QString before = s.p->document().currentFile();
        s.ui.openPath = s.file("radio.dat");
        s.p->OpenFile();
        EXPECT_EQ(s.ui.headlines(), QStringList({c.warning})) << c.name;
        EXPECT_EQ(s.p->channels().grid().text(1, 1), "145") << c.name;
        EXPECT_EQ(s.p->channels().table().at(1, 1), 14500000) << c.name;
        EXPECT_EQ(s.p->document().currentFile(), before) << c.name;
        EXPECT_EQ(s.p->document().image(), QByteArray(1074, char(0xFF))) << c.name;
        EXPECT_EQ(readAll(platform::dataFile("DATA_6347.dat")), QByteArray(1074, char(0xFF)))
            << c.name;
    }
}

// The file names another range, the range is switched for the conversion, and the
// conversion fails: the old tables stay, and so must the range they belong to.
TEST(Files, FailedOpenGoesBackToTheTablesRange) {
    Files s;
    writeProgram("FTOD_6347", "exit 3");
    fixture::writeFile(s.file("other.dat"), fixture::dataFile(0, 0x0A)); // range 1
    const int range = s.p->session().modelRange();
    const long block = s.p->session().freParaFir();
    const QString flag = s.folder.setting("ModelFreFlag");
    EXPECT_FALSE(s.p->openDataFile(s.file("other.dat")));
    EXPECT_EQ(s.p->session().modelRange(), range);
    EXPECT_EQ(s.p->session().freParaFir(), block);
    EXPECT_EQ(s.folder.setting("ModelRange"), QString::number(range));
    EXPECT_EQ(s.folder.setting("FreParaFir"), QString::number(block));
    EXPECT_EQ(s.folder.setting("ModelFreFlag"), flag);
    EXPECT_EQ(s.p->channels().grid().text(1, 1), "145");
}

// Open shows only a data file of the model: random bytes with a known range code, text, a
// file of a range the model does not have and a file too short to hold the model code are
// refused with the reason, and the editor keeps what it had. A file of the model's other
// range opens and switches the range.
TEST(Files, OpenRefusesWhatIsNoDataFileOfTheModel) {
    QByteArray random(1074, 0);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    random[image::kRangeCode] = char(0xF1);
    QByteArray text;
    while (text.size() < 1074)
        text += "1,145.125,145.125,67.0,67.0,Wide\n";
    text.resize(1074);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* cause;
    } cases[] = {
        {"random", random, "model code"},
        {"text", text, "model code"},
        {"no range of the model", fixture::dataFile(0x11, 0x77), "range code 77"},
        {"too short for the model code", fixture::dataFile(0x11).left(600), "holds 600 bytes"},
    };
    for (const auto& c : cases) {
        Files s;
        writeProgram("FTOD_6347", kFtodChannel1);
        fixture::writeFile(s.file("x.dat"), c.bytes);
        const QString before = s.p->document().currentFile();
        s.ui.openPath = s.file("x.dat");
        s.p->OpenFile();
        EXPECT_EQ(s.ui.headlines(), QStringList({"Open file failed!"})) << c.name;
        EXPECT_TRUE(s.ui.warnings.value(0).contains(QLatin1String(c.cause)))
            << c.name << ": " << s.ui.warnings.value(0).toStdString();
        EXPECT_EQ(s.p->channels().grid().text(1, 1), "145") << c.name;
        EXPECT_EQ(s.p->document().currentFile(), before) << c.name;
        EXPECT_EQ(s.p->document().image(), QByteArray(1074, char(0xFF))) << c.name;
        EXPECT_EQ(readAll(platform::dataFile("DATA_6347.dat")), QByteArray(1074, char(0xFF)))
            << c.name;
    }
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    fixture::writeFile(s.file("other.dat"), fixture::dataFile(0x11, 0x0A));
    EXPECT_TRUE(s.p->openDataFile(s.file("other.dat"))) << s.ui.warnings.join(";").toStdString();
    EXPECT_EQ(s.p->session().modelRange(), 1);
}

TEST(Files, ShortFileIsFilledWithBlankBytes) {
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    // Short of the alignment block: the model code and the range are there.
    const QByteArray bytes = fixture::dataFile(0x33).left(1050);
    fixture::writeFile(s.file("short.dat"), bytes);
    EXPECT_TRUE(s.p->openDataFile(s.file("short.dat")));
    const QByteArray img = readAll(platform::dataFile("DATA_6347.dat"));
    ASSERT_EQ(img.size(), 1074);
    EXPECT_EQ(img.left(1050), bytes);
    EXPECT_EQ(img.mid(1050), QByteArray(24, char(0xFF)));
    EXPECT_EQ(
        s.ui.warnings,
        QStringList({"The file is shorter than a radio image; the missing bytes are blank (FF)."}));
}

TEST(Files, OpenWithUnsavedChangesAsksFirst) {
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    fixture::writeFile(s.file("radio.dat"), fixture::dataFile(0));
    s.p->document().setModified(true);
    s.ui.answers = {false};
    s.ui.openPath = s.file("radio.dat");
    s.p->OpenFile();
    EXPECT_EQ(s.ui.questions,
              QStringList({"The data have changed. Do you want to save them now?"}));
    EXPECT_EQ(s.p->document().currentFile(), s.file("radio.dat"));
}

// Yes to saving and then a cancelled save dialog keeps the data: nothing is opened.
TEST(Files, OpenStopsWhenTheSaveFirstIsCancelled) {
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    fixture::writeFile(s.file("radio.dat"), fixture::dataFile(0));
    s.p->document().setModified(true);
    const QString before = s.p->document().currentFile();
    s.ui.answers = {true};
    s.ui.openPath = s.file("radio.dat");
    s.p->OpenFile();
    EXPECT_EQ(s.ui.saveDialogs, 1);
    EXPECT_EQ(s.p->document().currentFile(), before);
    EXPECT_TRUE(s.p->document().modified());
    EXPECT_EQ(s.p->channels().table().at(1, 1), 14500000);
}

// A language switch shows the same data in the other language: the user's file stays the
// current file, so the next Save goes there and not into the working file.
TEST(Files, LanguageSwitchKeepsTheCurrentFile) {
    Files s;
    writeProgram("DTOF_6347", "exit 0");
    s.ui.savePath = s.file("mine.dat");
    s.p->document().setModified(true);
    ASSERT_EQ(s.p->SaveAsFile(), Program::SaveResult::Saved);
    for (radio::Language language : {radio::Language::Chinese, radio::Language::English}) {
        s.p->selectLanguage(language);
        EXPECT_EQ(s.p->document().currentFile(), s.file("mine.dat")) << int(language);
        EXPECT_TRUE(s.p->statusFileText().endsWith(s.file("mine.dat"))) << int(language);
    }
    EXPECT_EQ(s.p->SaveFile(), Program::SaveResult::Saved);
    EXPECT_TRUE(s.ui.questions.isEmpty());
}

TEST(Files, RangeCodeChoosesTheRangeBeforeConverting) {
    struct Case {
        quint8 code;
        int range;
    } cases[] = {{0x0A, 1}, {0xF1, 0}}; // a code of no range is refused (above)
    for (const Case& c : cases) {
        Files s;
        writeProgram("FTOD_6347", "exit 0");
        fixture::writeFile(s.file("radio.dat"), fixture::dataFile(0, c.code));
        ASSERT_TRUE(s.p->openDataFile(s.file("radio.dat")));
        EXPECT_EQ(s.p->session().modelRange(), c.range) << int(c.code);
        EXPECT_EQ(s.folder.setting("FreParaFir"), c.range ? "20001000" : "20000000");
        EXPECT_EQ(s.folder.setting("ModelRange"), QString::number(c.range));
    }
}

TEST(Files, SaveAsReplacesTheFileWholeAtTheImageLength) {
    Files s;
    writeProgram("DTOF_6347", "exit 0");
    fixture::writeFile(s.file("old.dat"), QByteArray(3000, 'z'));
    s.p->document().setModified(true);
    s.ui.savePath = s.file("old.dat");
    EXPECT_EQ(s.p->SaveAsFile(), Program::SaveResult::Saved);
    EXPECT_EQ(readAll(s.file("old.dat")), QByteArray(1074, char(0xFF)));
    EXPECT_FALSE(s.p->document().modified());
    EXPECT_EQ(s.p->channels().table().at(1, 0), -1);
    EXPECT_EQ(s.p->document().currentFile(), s.file("old.dat"));
    // The tables went to the file before the conversion.
    EXPECT_EQ(ini::read(s.folder.conf(), kChannelSection, "101001", "", 20), "14500000");

    // Save writes the current file, modified or not: no question, no dialog.
    for (bool modified : {false, true}) {
        s.p->document().setModified(modified);
        EXPECT_EQ(s.p->SaveFile(), Program::SaveResult::Saved);
        EXPECT_FALSE(s.p->document().modified());
    }
    EXPECT_TRUE(s.ui.questions.isEmpty());
    EXPECT_EQ(s.ui.saveDialogs, 1) << "only the Save As above";
    EXPECT_EQ(s.p->document().currentFile(), s.file("old.dat"));
}

// The working file (after New, a read, a restored backup) has no name to keep: Save asks
// for one, as Save As does, and the file chosen becomes the current file.
TEST(Files, SaveOfTheWorkingFileAsksForAName) {
    Files s;
    writeProgram("DTOF_6347", "exit 0");
    ASSERT_EQ(s.p->document().currentFile(), s.p->session().tempDataPath());
    s.p->document().setModified(true);
    s.ui.savePath = s.file("new");
    EXPECT_EQ(s.p->SaveFile(), Program::SaveResult::Saved);
    EXPECT_EQ(s.ui.saveDialogs, 1);
    EXPECT_TRUE(s.ui.questions.isEmpty());
    EXPECT_EQ(s.p->document().currentFile(), s.file("new.dat"));
}

// A backup opened any way (Restore Backup, Open, Recent Files) is shown but never becomes
// the current file, enters no recent list, and a later Save asks for a name.
TEST(Files, BackupNeverBecomesTheCurrentFile) {
    Files s;
    writeProgram("FTOD_6347", kFtodChannel1);
    writeProgram("DTOF_6347", "exit 0");
    const QString folder = s.folder.mainFolder + "/Backup";
    QDir().mkpath(folder);
    const QString backup = folder + "/2026-01-01_000000_read_F1.dat";
    const QByteArray taken = fixture::dataFile(0);
    fixture::writeFile(backup, taken);
    QStringList used;
    QObject::connect(s.p.get(), &Program::dataFileUsed, [&](const QString& f) { used << f; });
    s.ui.openPath = backup;
    s.p->restoreBackup(folder);
    EXPECT_EQ(s.p->channels().table().at(1, 1), 14512500);
    EXPECT_EQ(s.p->document().currentFile(), s.p->session().tempDataPath());
    EXPECT_TRUE(s.p->document().modified());
    ASSERT_TRUE(s.p->openDataFile(backup)); // Open or a recent entry
    EXPECT_EQ(s.p->document().currentFile(), s.p->session().tempDataPath());
    EXPECT_TRUE(used.isEmpty()) << used.join(", ").toStdString();
    s.ui.savePath = s.file("mine");
    EXPECT_EQ(s.p->SaveFile(), Program::SaveResult::Saved);
    EXPECT_EQ(s.ui.saveDialogs, 1);
    EXPECT_EQ(readAll(backup), taken) << "the backup stays as it was taken";
}

TEST(Files, FailedSaveKeepsTheOldFileAndTheChanges) {
    struct Case {
        const char* name;
        const char* converter;
        const char* target;
    } cases[] = {
        {"converter fails", "exit 1", "old.dat"},
        {"converter missing", nullptr, "old.dat"},
        {"converter leaves a short image",
         "head -c 10 /dev/zero > \"$WINDIR/system32/mirvo/DATA_6347.dat\"", "old.dat"},
        {"folder missing", "exit 0", "nofolder/x.dat"},
    };
    for (const Case& c : cases) {
        Files s;
        if (c.converter)
            writeProgram("DTOF_6347", c.converter);
        fixture::writeFile(s.file("old.dat"), "old contents");
        const QString before = s.p->document().currentFile();
        s.p->document().setModified(true);
        s.ui.savePath = s.file(c.target);
        EXPECT_EQ(s.p->SaveAsFile(), Program::SaveResult::Failed) << c.name;
        EXPECT_EQ(readAll(s.file("old.dat")), "old contents") << c.name;
        EXPECT_TRUE(s.p->document().modified()) << c.name;
        EXPECT_EQ(s.p->channels().table().at(1, 0), 1) << c.name;
        EXPECT_EQ(s.p->document().currentFile(), before) << c.name;
        EXPECT_EQ(s.ui.headlines(), QStringList({"Save file failed!"})) << c.name;
    }
}

// The converters take their range and sizes from [Setting]: when those keys cannot be
// written, a converter would work on what another range left there. Open and Save stop
// before the converter runs and say why.
TEST(Files, SettingsThatCannotBeWrittenStopTheConversion) {
    struct Case {
        const char* name;
        const char* converter;
        std::function<bool(Files&)> act; // true when the step reported success
        const char* headline;
    } cases[] = {
        {"open", "FTOD_6347", [](Files& s) { return s.p->openDataFile(s.file("radio.dat")); },
         "Data conversion failed; the data are unchanged!"},
        {"save", "DTOF_6347",
         [](Files& s) { return s.p->SaveAsFile() == Program::SaveResult::Saved; },
         "Save file failed!"},
    };
    for (const Case& c : cases) {
        Files s;
        writeProgram(c.converter, "touch \"$WINDIR/converter-ran\"");
        fixture::writeFile(s.file("radio.dat"), fixture::dataFile(0x22));
        fixture::writeFile(s.file("old.dat"), "old contents");
        s.ui.savePath = s.file("old.dat");
        s.p->document().setModified(true);
        // A folder in place of the settings file: every replacement of it fails.
        const QString conf = s.folder.conf();
        ASSERT_TRUE(QFile::rename(conf, conf + ".away"));
        ASSERT_TRUE(QDir().mkpath(conf));

        EXPECT_FALSE(c.act(s)) << c.name;
        EXPECT_FALSE(QFile::exists(s.file("converter-ran"))) << c.name;
        ASSERT_EQ(s.ui.warnings.size(), 1) << c.name;
        EXPECT_EQ(s.ui.headlines(), QStringList({c.headline})) << c.name;
        EXPECT_TRUE(s.ui.warnings[0].contains("CONF_6347.ini")) << c.name;
        EXPECT_EQ(s.p->channels().grid().text(1, 1), "145") << c.name;
        EXPECT_TRUE(s.p->document().modified()) << c.name;
        EXPECT_EQ(readAll(s.file("old.dat")), "old contents") << c.name;
    }
}

TEST(Files, NewClearsAfterTheQuestion) {
    Files s;
    s.ui.answers = {false};
    s.p->NewFile();
    EXPECT_EQ(s.p->channels().table().at(1, 1), 14500000);
    s.ui.answers = {true};
    s.p->NewFile();
    EXPECT_EQ(s.ui.questions.last(), "All data will be cleared,continue?");
    EXPECT_EQ(s.p->channels().table().at(1, 1), Channel::kEmpty);
    EXPECT_EQ(s.p->channels().grid().text(1, 1), "");
    EXPECT_TRUE(s.p->document().modified());
    EXPECT_EQ(s.p->channels().table().at(1, 0), -1);
    EXPECT_EQ(s.p->document().currentFile(), s.folder.mainFolder + "/WF_F1/TempData.dat");
}

TEST(Options, EditorCommandsRereadAndMarkChanges) {
    Files s;
    writeProgram("OPTI_6347",
                 "sed -i 's/^20000551=.*/20000551=4/' \"$WINDIR/system32/mirvo/CONF_6347.ini\"");
    s.p->runEditor(config::slot::OptionsProgram);
    EXPECT_EQ(s.p->session().params().slot(551), "4");
    EXPECT_TRUE(s.p->document().modified());
    EXPECT_EQ(s.folder.setting("COM"), "1"); // settings saved before the start

    s.p->document().setModified(false);
    s.p->runEditor(config::slot::DtmfProgram); // not installed: told, nothing changed
    EXPECT_TRUE(s.ui.warnings.last().contains(" is not installed ("))
        << s.ui.warnings.join("|").toStdString();
    EXPECT_FALSE(s.p->document().modified());
    EXPECT_EQ(s.p->session().params().slot(551), "4");
}

TEST(Options, ResetWritesOnlyTheOptionCount) {
    Started s(fixture::Settings{{"OptNumMax", "2"}});
    ini::write(s.folder.conf(), "Model", "20000553", "9");
    s.p->OptDefNow(0);
    EXPECT_EQ(s.folder.model(20000551), "1");
    EXPECT_EQ(s.folder.model(20000552), "2");
    EXPECT_EQ(s.folder.model(20000553), "9");
    s.p->ReadOptItem();
    EXPECT_EQ(s.p->session().params().slot(553), "9");
    EXPECT_EQ(s.p->session().params().slot(599), "0");
}

TEST(Options, DtmfOnlyWithInitDtmfPara) {
    {
        Started s;
        EXPECT_TRUE(ini::keys(s.folder.conf(), "DTMF").isEmpty());
    }
    {
        Started s(fixture::Settings{{"InitDtmfPara", "yes"}});
        EXPECT_EQ(ini::read(s.folder.conf(), "DTMF", "20220", "", 10), "0");
    }
}

TEST(Model, ChangeAsksAndResets) {
    Files s;
    EXPECT_FALSE(s.p->confirmModel(0, 0)); // the same: no question
    EXPECT_TRUE(s.ui.questions.isEmpty());
    s.ui.answers = {false};
    EXPECT_FALSE(s.p->confirmModel(0, 1));
    EXPECT_EQ(s.p->session().modelRange(), 0);
    s.ui.answers = {true};
    ASSERT_TRUE(s.p->confirmModel(0, 1));
    EXPECT_EQ(s.ui.questions.last(), "Frequency data will be cleared!");
    s.p->applyModelChange();
    EXPECT_EQ(s.p->session().freParaFir(), 20001000);
    EXPECT_EQ(s.p->session().freLow(), 40000000);
    EXPECT_EQ(s.p->document().currentFile(), s.folder.mainFolder + "/WF_A/TempData.dat");
    EXPECT_EQ(s.p->channels().table().at(1, 1), Channel::kEmpty);
    EXPECT_EQ(s.p->channels().grid().text(1, 1), "");
    EXPECT_EQ(s.folder.setting("ModelRange"), "1");
    EXPECT_EQ(s.p->session().captionText(), "Caption   Range 1   Desc 1");
}

TEST(Model, ModelListEndsAtTheFirstNone) {
    Started s;
    EXPECT_EQ(s.p->session().modelList().models(), QStringList({"M1"}));
    EXPECT_EQ(s.p->session().modelList().ranges(0), QStringList({"Range 0", "Range 1"}));
}

// ---- the real converter programs ----

struct RealData {
    fixture::Folder f;
    RealData() {
        qputenv("RADIO_AUTOCLOSE_MS", "0");
        for (const char* name : {"CONF_6347.ini", "QTDQT_6347.ini", "TEST_6347.ini"}) {
            QFile::remove(platform::dataFile(name));
            QFile::copy(QStringLiteral(RADIO_DATA_DIR "/") + name, platform::dataFile(name));
            QFile::setPermissions(platform::dataFile(name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ini::write(platform::confPath(), "Setting", "FirRun", "0");
        for (const char* prog : {"DTOF_6347", "FTOD_6347"})
            QFile::copy(QStringLiteral(RADIO_BIN_DIR "/") + prog, platform::dataFile(prog));
    }
};

TEST(EndToEnd, OpenEditSaveThroughTheRealConverters) {
    if (!QFile::exists(QStringLiteral(RADIO_BIN_DIR "/FTOD_6347")))
        GTEST_SKIP() << "converters not built";
    RealData d;
    fixture::FakeUi ui;
    Program p(ui, d.f.mainFolder);
    ASSERT_EQ(p.load(), Program::Start::Run);
    GridEditor ed(p.editContext());
    ed.afterEdit(1, 1, "145.0125");
    ed.afterEdit(1, 2, "145.6");
    ed.afterEdit(2, 1, "146.00625");
    ed.afterEdit(2, 3, "", 3);
    ed.doubleClick(2, 5);
    ui.savePath = d.f.windir + "/first.dat";
    ASSERT_EQ(p.SaveAsFile(), Program::SaveResult::Saved) << ui.warnings.join(";").toStdString();
    const QByteArray first = readAll(d.f.windir + "/first.dat");
    ASSERT_EQ(first.size(), image::kSize);

    // Open it again in a fresh table: the same channels come back.
    ui.answers = {true};
    p.NewFile();
    ASSERT_TRUE(p.openDataFile(d.f.windir + "/first.dat")) << ui.warnings.join(";").toStdString();
    EXPECT_EQ(p.channels().table().at(1, 1), 14501250);
    EXPECT_EQ(p.channels().table().at(1, 2), 14560000);
    EXPECT_EQ(p.channels().table().at(2, 1), 14600625);
    EXPECT_EQ(p.channels().table().at(2, 2), Channel::kEmpty);
    EXPECT_EQ(p.channels().table().at(2, 3), 3);
    EXPECT_EQ(p.channels().table().at(2, 5), 1);
    EXPECT_EQ(p.channels().grid().text(1, 2), "145.6");

    // Saved again without an edit: byte for byte the same file.
    ASSERT_EQ(p.SaveFile(), Program::SaveResult::Saved);
    EXPECT_EQ(readAll(d.f.windir + "/first.dat"), first);

    // One edit changes the bytes of that channel only.
    ed.afterEdit(2, 1, "147.5");
    ui.savePath = d.f.windir + "/second.dat";
    ASSERT_EQ(p.SaveAsFile(), Program::SaveResult::Saved);
    const QByteArray second = readAll(d.f.windir + "/second.dat");
    ASSERT_EQ(second.size(), image::kSize);
    for (int i = 0; i < image::kSize; ++i) {
        const bool inChannel2 =
            i >= image::channelBlock(2) && i < image::channelBlock(2) + image::kBlockSize;
        if (!inChannel2) {
            EXPECT_EQ(second[i], first[i]) << "byte " << i;
        }
    }
    EXPECT_NE(second.mid(image::channelBlock(2), 4), first.mid(image::channelBlock(2), 4));
    p.allowClose();
}

} // namespace
