// Qt's own texts follow the interface language: the standard buttons of the main
// program's message boxes and its file dialogs read Chinese in a Chinese interface, from
// the start and after a switch at run time, and English again after switching back. A
// missing translation file leaves Qt's English texts and nothing else changes.
#include "installed.h"
#include "texts.h"

#include "fileio.h"
#include "langtable.h"
#include "uilanguage.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace installed;

namespace {

bool qtChineseInstalled() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm");
}

bool hasChinese(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// The button texts of every dialog that shows; a file dialog is closed at once.
struct ButtonSpy : QObject {
    QStringList last;
    QString fileTitle;      // the last file dialog's title
    QStringList fileFilter; // and its file-type filters
    ButtonSpy() { qApp->installEventFilter(this); }
    ~ButtonSpy() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* d = qobject_cast<QDialog*>(o);
        if (e->type() != QEvent::Show || !d)
            return false;
        if (auto* box = d->findChild<QDialogButtonBox*>()) {
            last.clear();
            for (QAbstractButton* b : box->buttons())
                last << b->text();
        }
        if (auto* fd = qobject_cast<QFileDialog*>(d)) {
            fileTitle = fd->windowTitle();
            fileFilter = fd->nameFilters();
            QTimer::singleShot(0, d, &QDialog::reject);
        }
        return false;
    }
};

// What the user reads on the buttons of a question box and of the Open dialog.
struct Seen {
    QStringList question, open;
};
Seen buttons(progmain::MainWindow& w) {
    ButtonSpy spy;
    Seen s;
    w.askYesNo("?");
    s.question = spy.last;
    spy.last.clear();
    w.chooseOpenFile(QDir::tempPath());
    s.open = spy.last;
    return s;
}

void expectChinese(const Seen& s, const char* when) {
    ASSERT_EQ(s.question.size(), 2) << when;
    ASSERT_FALSE(s.open.isEmpty()) << when;
    for (const QString& t : s.question + s.open)
        EXPECT_TRUE(hasChinese(t)) << when << ": " << t.toStdString();
}

void expectEnglish(const Seen& s, const char* when) {
    EXPECT_TRUE(s.question.contains("&Yes") && s.question.contains("&No"))
        << when << ": " << s.question.join('|').toStdString();
    EXPECT_TRUE(s.open.contains("&Open")) << when << ": " << s.open.join('|').toStdString();
}

} // namespace

TEST(QtTranslations, FollowTheInterfaceLanguage) {
    if (!qtChineseInstalled())
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    {
        System s(System::Settings{{"Language", "1"}});
        progmain::MainWindow& w = s.start();
        expectChinese(buttons(w), "started in Chinese");
        w.mnuLangSel(radio::Language::English);
        expectEnglish(buttons(w), "switched to English");
        w.mnuLangSel(radio::Language::Chinese);
        expectChinese(buttons(w), "switched back to Chinese");
    }
    System s(System::Settings{{"Language", "2"}});
    expectEnglish(buttons(s.start()), "started in English");
}

// The program's own file dialogs say what they are for, and their title and file-type
// filter are in the interface language (whether or not Qt's translation is installed).
TEST(QtTranslations, FileDialogTitlesAndFilters) {
    System s(System::Settings{{"Language", "1"}});
    progmain::MainWindow& w = s.start();
    for (radio::Language lang : {radio::Language::Chinese, radio::Language::English}) {
        SCOPED_TRACE(int(lang));
        w.mnuLangSel(lang);
        ButtonSpy spy;
        QStringList titles;
        w.chooseOpenFile(QDir::tempPath());
        titles << spy.fileTitle;
        const QStringList filter = spy.fileFilter;
        w.chooseSaveFile(QDir::tempPath());
        titles << spy.fileTitle;
        w.chooseBackupFile(QDir::tempPath());
        titles << spy.fileTitle;
        ASSERT_FALSE(filter.isEmpty());
        EXPECT_TRUE(filter[0].endsWith("(*.dat)")) << filter[0].toStdString();
        EXPECT_EQ(titles.removeDuplicates(), 0) << "each dialog says what it is for";
        for (const QString& t : titles + QStringList{filter[0]}) {
            EXPECT_FALSE(t.isEmpty());
            EXPECT_EQ(hasChinese(t), lang == radio::Language::Chinese) << t.toStdString();
        }
    }
}

// The helper programs take the language from CONF_6347.ini; a translation that cannot be
// loaded leaves English buttons while the program's own messages stay in its language.
TEST(QtTranslations, ConfiguredLanguageAndMissingFile) {
    testsupport::DataFolder folder;
    folder.installData({"CONF_6347.ini"});
    ini::write(platform::confPath(), "Setting", "Language", "1");
    const bool loaded = uilanguage::applyConfigured();
    EXPECT_EQ(loaded, qtChineseInstalled());
    EXPECT_EQ(uilanguage::qtTranslated(), qtChineseInstalled());
    EXPECT_EQ(radio::messageLanguage(), radio::Language::Chinese);
    EXPECT_EQ(QLocale().language(), QLocale::Chinese); // the file dialog's dates

    QTemporaryDir empty;
    EXPECT_FALSE(uilanguage::apply(radio::Language::Chinese, empty.path()));
    EXPECT_FALSE(uilanguage::qtTranslated());
    EXPECT_EQ(radio::messageLanguage(), radio::Language::Chinese);
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Yes");

    ini::write(platform::confPath(), "Setting", "Language", "2");
    EXPECT_TRUE(uilanguage::applyConfigured());
    EXPECT_FALSE(uilanguage::qtTranslated());
    EXPECT_EQ(radio::messageLanguage(), radio::Language::English);
    EXPECT_EQ(QLocale(), QLocale::system());
}
