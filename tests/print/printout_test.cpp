// The main program's printout: the choice window, the cover, the settings page made by
// OPTI_6347 in print mode and the channel table, gathered into one document and checked
// in the PDF a user exports, in both languages; the preview; the error path.
#include "installed.h"
#include "optfolder.h"
#include "pdftext.h"

#include "channelpresenter.h"
#include "channeltable.h"
#include "printing.h"
#include "printpage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

namespace {

using progmain::PrintContent;
using progmain::Printing;

#define EXPECT_MM(actual, expected) EXPECT_NEAR(actual, expected, 1.0)

// Line height of `points` in the interface font, as the PDF's pages measure it.
double lineMm(const QString& font, double points, bool bold) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&b);
    pdf.setResolution(1200);
    QFont f(font);
    f.setPointSizeF(points);
    f.setBold(bold);
    return QFontMetricsF(f, &pdf).height() / 1200 * 25.4;
}

class Printout : public ::testing::Test {
  protected:
    std::unique_ptr<installed::System> s;
    Printing::Host host;
    std::unique_ptr<Printing> printing;
    QString pdf;
    int presented = 0;

    // The box watcher answers the boxes and keeps their texts.
    QByteArray autoClose = qgetenv("RADIO_AUTOCLOSE_MS");
    void SetUp() override { qunsetenv("RADIO_AUTOCLOSE_MS"); }
    void TearDown() override {
        printing.reset();
        s.reset();
        qputenv("RADIO_AUTOCLOSE_MS", autoClose);
    }

    void start(const installed::System::Settings& settings = {}) {
        s = std::make_unique<installed::System>(settings);
        QFile::copy(QStringLiteral(RADIO_BIN_DIR "/OPTI_6347"), platform::dataFile("OPTI_6347"));
        progmain::MainWindow& w = s->start();
        pdf = s->windir + "/printout.pdf";
        host = progmain::printHost(w);
        printing = std::make_unique<Printing>(host);
        // The user exports the document as one PDF file.
        printing->present = [this](PrintContent& c) {
            ++presented;
            return progmain::exportPdf(pdf, c, printpage::a4Layout());
        };
    }

    // Answers the next choice window: the three boxes, then Print, Cancel or the title bar.
    enum class Answer { Print, Cancel, TitleBar };
    void answerChoice(bool cover, bool options, bool channels, Answer a = Answer::Print,
                      bool testFrequencies = false) {
        QTimer::singleShot(50, [=] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<progmain::frmPrint*>(w);
                if (!d || !d->isVisible())
                    continue;
                d->chkCover->setChecked(cover);
                d->chkOption->setChecked(options);
                d->chkFrequency->setChecked(channels);
                d->chkTestFre->setChecked(testFrequencies);
                if (a == Answer::Print)
                    d->cmdPrint->click();
                else if (a == Answer::Cancel)
                    d->cmdCancel->click();
                else
                    d->reject();
            }
        });
    }
    QString conf(const char* key) {
        return ini::read(platform::confPath(), "Setting", key, "absent", 300);
    }
};

TEST_F(Printout, AllThreePiecesInOnePdfInEnglish) {
    start();
    answerChoice(true, true, true);
    ASSERT_TRUE(printing->PrintData());
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(conf("PrintNow"), "no");
    EXPECT_EQ(conf("PrintOptFile"), "");
    EXPECT_TRUE(conf("PrintOptTitle").startsWith(s->p().session().captionText() + "   "));
    EXPECT_EQ(s->panel(1), "Printing，Please wait...");
    EXPECT_TRUE((*host.tmrNoteStatus).isActive());
    EXPECT_EQ((*host.tmrNoteStatus).interval(), 15000);
    EXPECT_TRUE(s->boxes.texts.isEmpty()) << s->boxes.texts.join("|").toStdString();

    const auto pages = pdftext::pages(pdf);
    ASSERT_GE(pages.size(), 3);
    for (const pdftext::Page& p : pages) {
        EXPECT_MM(p.width, 210);
        EXPECT_MM(p.height, 297);
    }
    // The cover: the maker heading centred, the four lines from 60 mm.
    const pdftext::Page& cover = pages[0];
    const QString font = host.font();
    const double h26 = lineMm(font, 26, true), h18 = lineMm(font, 18, false);
    const pdftext::Word* halvern = cover.find("Halvern");
    const pdftext::Word* ltd = cover.find("Ltd.");
    ASSERT_TRUE(halvern && ltd) << cover.text().toStdString();
    const double top = (297 - h26) / 6;
    EXPECT_MM(halvern->top, top);
    EXPECT_MM((halvern->left + ltd->right) / 2, 105);
    const char* labels[] = {"Model:", "Frequency:", "Version:", "Time:"};
    for (int i = 0; i < 4; ++i) {
        const pdftext::Word* w = cover.find(labels[i]);
        ASSERT_TRUE(w) << labels[i];
        EXPECT_MM(w->left, 60);
        EXPECT_MM(w->top, top + 4 * h26 + 2 * i * h18);
    }
    // A line longer than the paper (the delivered version text) ends inside it.
    for (const pdftext::Word& w : cover.words)
        EXPECT_LE(w.right, 200.5) << w.text.toStdString();
    EXPECT_TRUE(cover.text().contains("Model: " + host.modelEntry(1)));
    EXPECT_TRUE(cover.text().contains("Time: " + printpage::dateText()));

    // The settings page as the editor lays it out.
    const pdftext::Page& settings = pages[1];
    const pdftext::Word* opt = settings.find("Optional");
    ASSERT_TRUE(opt) << settings.text().toStdString();
    EXPECT_MM(opt->top, 19);
    const pdftext::Word* tone = settings.find("Tone");
    ASSERT_TRUE(tone);
    EXPECT_MM(tone->right, 60);
    EXPECT_MM(tone->top, 39);
    const pdftext::Word* title = settings.find(printpage::dateText());
    ASSERT_TRUE(title);
    EXPECT_MM(title->top, 10);

    // The channel table inside its margins, the headings on top; above them, in the top
    // margin, the page's heading line.
    const pdftext::Page& table = pages[2];
    ASSERT_FALSE(table.words.isEmpty());
    double left = 1e9, topmost = 1e9, right = 0, bottom = 0;
    for (const pdftext::Word& w : table.words) {
        if (w.bottom < progmain::kSheetTopMm)
            continue; // the heading line
        left = std::min(left, w.left);
        topmost = std::min(topmost, w.top);
        right = std::max(right, w.right);
        bottom = std::max(bottom, w.bottom);
    }
    EXPECT_GE(left, progmain::kSheetSideMm);
    EXPECT_GE(topmost, progmain::kSheetTopMm);
    EXPECT_LE(right, 210 - progmain::kSheetSideMm);
    EXPECT_LE(bottom, 297 - progmain::kSheetTopMm);
    const QString heading = host.grid().heading(1).split(' ').value(0);
    const pdftext::Word* h = table.find(heading);
    ASSERT_TRUE(h) << heading.toStdString() << " in " << table.text().toStdString();
    EXPECT_LT(h->top, progmain::kSheetTopMm + 6);
}

// Every table page names model, range, file and date and counts its pages; the test
// frequencies are a fourth choice with pages of their own.
TEST_F(Printout, TablePagesCarryAHeadingAndTestFrequenciesPrint) {
    for (const char* language : {"2", "1"}) {
        SCOPED_TRACE(language);
        start({{"Language", language}});
        const bool chinese = QLatin1String(language) == QLatin1String("1");
        answerChoice(false, false, true, Answer::Print, true);
        ASSERT_TRUE(printing->PrintData());
        const PrintContent& c = printing->lastContent();
        ASSERT_TRUE(c.testFrequencies);
        const auto pages = pdftext::pages(pdf);
        ASSERT_GE(pages.size(), 2);
        const int n = int(pages.size());
        const QString file = QFileInfo(s->p().document().currentFile()).fileName();
        for (int i = 0; i < n; ++i) {
            const QString text = pages[i].text();
            // The CJK font's digits do not come back from the PDF's text as written: the
            // Chinese pages are checked by their file name and page counter only.
            EXPECT_TRUE(file.isEmpty() || text.contains(file)) << i << text.toStdString();
            if (chinese) {
                EXPECT_TRUE(text.contains(QString::fromUtf8("共"))) << i << text.toStdString();
                continue;
            }
            EXPECT_TRUE(text.contains(host.modelEntry(1))) << i << text.toStdString();
            EXPECT_TRUE(text.contains(printpage::dateText())) << i;
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2")
                                          .arg(i < n - 1 ? i + 1 : 1)
                                          .arg(i < n - 1 ? n - 1 : 1)))
                << i << text.toStdString();
        }
        // The test frequency pages come last.
        const QString last = pages[n - 1].text();
        const progmain::ChannelTable& t = s->p().channels().testTable();
        ASSERT_NE(t.at(1, 1), radio::Channel::kEmpty);
        EXPECT_TRUE(last.contains(progmain::freqText(t.at(1, 1)))) << last.toStdString();
        printing.reset();
        s.reset();
    }
}

TEST_F(Printout, ChinesePrintoutEmbedsItsGlyphs) {
    start({{"Language", "1"}, {"CompanyCode", "TARMELA"}});
    answerChoice(true, true, true);
    ASSERT_TRUE(printing->PrintData());
    const auto pages = pdftext::pages(pdf);
    ASSERT_GE(pages.size(), 3);
    const QString cover = pages[0].text();
    for (const char* w : {"塔梅拉通信设备有限公司", "机型:", "频段:", "版本:", "时间:"})
        EXPECT_TRUE(cover.contains(QString::fromUtf8(w))) << w << " in " << cover.toStdString();
    const pdftext::Word* model = pages[0].find(QString::fromUtf8("机型:"));
    ASSERT_TRUE(model);
    EXPECT_MM(model->left, 60);
    EXPECT_TRUE(pages[1].find(QString::fromUtf8("按键提示音"))) << pages[1].text().toStdString();
    const QStringList fonts = pdftext::embeddedFonts(pdf);
    EXPECT_FALSE(fonts.filter("NotoSansCJK").isEmpty()) << fonts.join(",").toStdString();
}

TEST_F(Printout, UnknownCompanyGivesACoverWithoutHeading) {
    start({{"CompanyCode", "ACME"}});
    answerChoice(true, false, false);
    ASSERT_TRUE(printing->PrintData());
    const auto pages = pdftext::pages(pdf);
    ASSERT_EQ(pages.size(), 1);
    ASSERT_TRUE(pages[0].find("Model:"));
    EXPECT_EQ(pages[0].words[0].text, "Model:");
    const QString font = host.font();
    const double top = (297 - lineMm(font, 26, true)) / 6 + 4 * lineMm(font, 26, true);
    EXPECT_MM(pages[0].find("Model:")->top, top);
    EXPECT_MM(pages[0].find("Time:")->top, top + 6 * lineMm(font, 18, false));
    EXPECT_EQ(conf("PrintNow"), "no");
}

TEST_F(Printout, SelectionNothingCancelAndTitleBar) {
    start();
    // All three cleared: nothing printed, nothing said; the choice is remembered.
    answerChoice(false, false, false);
    EXPECT_FALSE(printing->PrintData());
    EXPECT_EQ(presented, 0);
    EXPECT_TRUE(s->boxes.texts.isEmpty());
    EXPECT_NE(s->panel(1), "Printing，Please wait...");
    EXPECT_FALSE(printing->selection.options);

    // Cancel remembers the boxes too.
    answerChoice(true, false, true, Answer::Cancel);
    EXPECT_FALSE(printing->PrintData());
    EXPECT_EQ(presented, 0);
    EXPECT_TRUE(printing->selection.cover);
    EXPECT_TRUE(printing->selection.channels);

    // The title bar keeps the previous choice; the next window starts from it.
    answerChoice(false, true, false, Answer::TitleBar);
    EXPECT_FALSE(printing->PrintData());
    EXPECT_TRUE(printing->selection.cover);
    EXPECT_FALSE(printing->selection.options);
    bool shownCover = false, shownOptions = true;
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<progmain::frmPrint*>(w); d && d->isVisible()) {
                shownCover = d->chkCover->isChecked();
                shownOptions = d->chkOption->isChecked();
                d->reject();
            }
    });
    EXPECT_FALSE(printing->PrintData());
    EXPECT_TRUE(shownCover);
    EXPECT_FALSE(shownOptions);
    EXPECT_EQ(conf("PrintNow"), "no");
}

TEST_F(Printout, PdfThatCannotBeWrittenShowsTheErrorAndKeepsTheOldFile) {
    start();
    pdf = s->windir + "/printout.pdf";
    ASSERT_TRUE(ini::replaceFile(pdf, "old"));
    QFile::setPermissions(s->windir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    answerChoice(false, false, true);
    printing->PrintData();
    QFile::setPermissions(s->windir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_EQ(installed::readAll(pdf), "old");
        ASSERT_EQ(s->boxes.texts.size(), 1);
        EXPECT_TRUE(s->boxes.texts[0].startsWith("Print occur error!\n"));
        EXPECT_EQ(s->panel(1), "Print occur error!");
        EXPECT_EQ((*host.tmrNoteStatus).interval(), 1000);
    }
    // A folder that does not exist fails for every user.
    s->boxes.texts.clear();
    pdf = s->windir + "/missing/printout.pdf";
    answerChoice(false, false, true);
    printing->PrintData();
    ASSERT_EQ(s->boxes.texts.size(), 1);
    EXPECT_TRUE(s->boxes.texts[0].startsWith("Print occur error!\n"));
    EXPECT_TRUE(s->boxes.texts[0].contains("missing/printout.pdf"));
    EXPECT_EQ(s->panel(1), "Print occur error!");
    EXPECT_TRUE((*host.tmrNoteStatus).isActive());
    EXPECT_EQ((*host.tmrNoteStatus).interval(), 1000);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printout, EditorThatEndsWithoutItsPageIsAnErrorAndPrintNowIsReset) {
    start();
    // An editor that dies before it resets PrintNow and before it draws.
    QFile::remove(platform::dataFile("OPTI_6347"));
    ASSERT_TRUE(ini::replaceFile(platform::dataFile("OPTI_6347"), "#!/bin/sh\nexit 3\n"));
    QFile::setPermissions(platform::dataFile("OPTI_6347"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    answerChoice(false, true, false);
    EXPECT_FALSE(printing->PrintData());
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(conf("PrintNow"), "no");
    EXPECT_EQ(conf("PrintOptFile"), "");
    ASSERT_EQ(s->boxes.texts.size(), 1);
    EXPECT_TRUE(s->boxes.texts[0].startsWith("Print occur error!\n"));
    EXPECT_TRUE(s->boxes.texts[0].contains("OPTI_6347.exe"));
    EXPECT_TRUE(s->w->isEnabled());
}

TEST_F(Printout, PreviewShowsEveryPageAndExportsThem) {
    start();
    printing->present = [this](PrintContent& c) { return printing->preview(c); };
    // A name without an extension becomes a PDF file by its name too.
    printing->choosePdfFile = [this](QWidget*) { return pdf.chopped(4); };
    int previewPages = -1;
    QString caption;
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<progmain::frmPrint*>(w); d && d->isVisible())
                d->cmdPrint->click();
    });
    std::function<void()> onPreview = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                caption = d->windowTitle();
                previewPages = d->findChild<QPrintPreviewWidget*>()->pageCount();
                d->findChild<QAction*>("actExportPdf")->trigger();
                d->reject();
                return;
            }
        QTimer::singleShot(50, onPreview);
    };
    QTimer::singleShot(100, onPreview);
    printing->selection = {true, true, true};
    ASSERT_TRUE(printing->PrintData());
    EXPECT_EQ(caption, "Print Preview");
    const auto pages = pdftext::pages(pdf);
    EXPECT_EQ(previewPages, pages.size());
    EXPECT_GE(pages.size(), 3);
}

TEST_F(Printout, MenuEntryAndToolbarButtonStartThePrintout) {
    start();
    QAction* entry = s->w->action("mnuPrintFile");
    ASSERT_TRUE(entry && entry->isEnabled() && entry->isVisible());
    QAction* button = nullptr;
    for (QToolBar* bar : s->w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->text() == "Print")
                button = a;
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());

    // The window's own printout: the button opens the choice (cancelled here), the entry
    // prints what was chosen; the choice is the same one for both.
    Printing& own = s->w->printing();
    int exported = 0;
    own.present = [&](PrintContent& c) {
        ++exported;
        return progmain::exportPdf(pdf, c, printpage::a4Layout());
    };
    answerChoice(false, false, true, Answer::Cancel);
    button->trigger();
    EXPECT_EQ(exported, 0);
    EXPECT_FALSE(own.selection.options);
    answerChoice(false, false, true);
    entry->trigger();
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(pdftext::pages(pdf).size(), 1);
}

} // namespace
