// OPTI_6347: its lists, value check, saving and right-click defaults on the window, and
// the program as a process in a temporary WINDIR, in edit mode and in print mode.
#include "frmopti.h"
#include "optfolder.h"
#include "pdftext.h"
#include "qtprint.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Slot offsets for option n, which OptFolder adds to kBase. For example, slot(kCur + 2) is Model
// key 20000552. The kCur + n slots hold stored values, and the kDef + n slots hold the defaults
// used when a stored value is out of range.
constexpr int kDef = 500, kCur = 550;

// Each test gets a new OptFolder, so it starts from the delivered CONF_6347.ini.
class OptionsEditor : public ::testing::Test {
  protected:
    OptFolder f;
};

// One option stored out of range or in range, and what the editor then shows and saves.
struct ValueCase {
    // n is the option number from 1 to 9. stored and def go into its current and default slots;
    // shown and text are the index and entry the list must then show.
    int n;
    long stored, def;
    int shown;
    const char* text;
};

TEST_F(OptionsEditor, ListsShowCheckedValuesAndCloseSavesThem) {
    // An in-range stored value is shown as is, an out-of-range one is replaced by the default, and
    // an out-of-range default falls back to index 0.
    const ValueCase cases[] = {
        {1, 0, 1, 0, "On"}, // beep tone: On, Off
        {2, 12, 5, 5, "5"}, // squelch above 9: the default
        {3, 3, 1, 3, "Squelch Off"},
        {4, 3, 2, 3, "90 s"}, // time-out: Off, then 30·k s
        {5, 1, 0, 1, "Off"},
        {6, 0, 1, 0, "Off"},      // scan: Off first, the reverse of beep tone
        {7, 0, 1, 0, "Low"},      // transmit power: Low, High
        {8, 2, 9, 0, "Disable"},  // default out of range too: the first entry
        {9, -1, 3, 3, "Level 3"}, // voice prompt below 0: the default
    };
    for (const ValueCase& c : cases) {
        // Both slots are written before the window is built, so Form_Load reads them.
        ASSERT_TRUE(f.slot(kCur + c.n, c.stored));
        ASSERT_TRUE(f.slot(kDef + c.n, c.def));
    }
    FrmOpti w(f.conf());
    ASSERT_TRUE(w.Form_Load());
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(w.list(c.n)->currentIndex(), c.shown);
        EXPECT_EQ(w.list(c.n)->currentText(), QString::fromUtf8(c.text));
    }
    // Index k shows 30·k s for k from 1 to 10, so index 3 is "90 s" and index 10 is "300 s".
    EXPECT_EQ(w.list(4)->count(), 11);
    EXPECT_EQ(w.list(4)->itemText(10), "300 s");
    // Squelch has entries 0 to 9, which is why 12 counts as out of range.
    EXPECT_EQ(w.list(2)->count(), 10);
    EXPECT_EQ(w.list(9)->itemText(8), "Level 8");
    EXPECT_EQ(w.list(1)->itemText(1), "Off");
    EXPECT_EQ(w.list(6)->itemText(1), "On");
    EXPECT_EQ(w.windowTitle(), "Optional Features");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);

    w.list(2)->setCurrentIndex(7);
    w.close();
    // saved[0] is unused. Closing writes each list's shown index, so option 2 gets the 7 set above
    // and option 8 gets 0 from its fallback.
    const long saved[] = {0, 0, 7, 3, 3, 1, 0, 0, 0, 3};
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(f.slot(kCur + n), QString::number(saved[n])) << n;
        // Closing leaves the defaults alone, even option 8's out-of-range 9.
        EXPECT_EQ(f.slot(kDef + n), QString::number(cases[n - 1].def)) << n;
    }
}

// The keyboard user's way out: Return (or Enter) confirms, Escape leaves; either closes,
// and every close saves what the lists show.
TEST_F(OptionsEditor, ReturnAndEscapeCloseTheWindowAndSave) {
    // Each key gets a new window, and COM is reset to 5 each time, so the "8" checked below can
    // only come from this pass.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ASSERT_TRUE(f.slot(kCur + 2, 5));
        FrmOpti w(f.conf());
        ASSERT_TRUE(w.Form_Load());
        w.show();
        // Waits until the window is exposed so the key event reaches a real, active window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.list(2)->setFocus();
        w.list(2)->setCurrentIndex(8);
        // The key goes to a closed list. The window handles it by saving and closing.
        QTest::keyClick(w.list(2), key);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(f.slot(kCur + 2), "8");
    }
}

// In an open list, Return picks the entry and Escape closes the list; the window stays.
TEST_F(OptionsEditor, ReturnAndEscapeInAnOpenListActOnTheList) {
    FrmOpti w(f.conf());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QComboBox* list = w.list(2);
    list->setFocus();
    // Escape runs first, so the Return pass still starts from index 3.
    list->setCurrentIndex(3);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        list->showPopup();
        QWidget* popup = list->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
        // Down moves the highlight to index 4. Return commits it, while Escape closes the list and
        // leaves 3.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
        // The popup takes the key, so the window's own Return and Escape handling does not run.
        EXPECT_TRUE(w.isVisible()) << "the window stays open";
        EXPECT_EQ(list->currentIndex(), key == Qt::Key_Return ? 4 : 3);
    }
}

// With both keys set, the editor shows Chinese texts in the CJK font.
TEST_F(OptionsEditor, ChineseTextsAndFont) {
    ASSERT_TRUE(f.set("Setting", "Language", "1"));
    ASSERT_TRUE(f.set("Setting", "FreParaFir", "10000000"));
    FrmOpti w(f.conf());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("可选功能"));
    EXPECT_EQ(w.list(6)->itemText(0), QString::fromUtf8("关"));
    EXPECT_EQ(w.list(4)->itemText(1), QString::fromUtf8("30 秒"));
    EXPECT_EQ(w.list(1)->font().family(), "Noto Sans CJK SC");
}

// List 2 is set to 9 and every other list to 1. A left click must not open the menu; a right click
// at the same point must. Triggering "Save as Default" writes the shown values to both the default
// and the current slots.
TEST_F(OptionsEditor, RightClickSavesCurrentValuesAsDefaults) {
    FrmOpti w(f.conf());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // Processes pending events so the shown window is ready before the clicks.
    QApplication::processEvents();
    for (int n = 1; n <= 9; ++n)
        w.list(n)->setCurrentIndex(n == 2 ? 9 : 1);
    auto* fra = w.findChild<QFrame*>("fraMain");
    ASSERT_TRUE(fra);
    QTest::mouseClick(fra, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(w.popup()->isVisible());
    QTest::mouseClick(fra, Qt::RightButton, {}, QPoint(2, 2));
    ASSERT_TRUE(w.popup()->isVisible());
    EXPECT_EQ(w.nowToDef()->text(), "Save as Default");
    EXPECT_TRUE(w.nowToDef()->isEnabled());
    w.nowToDef()->trigger();
    for (int n = 1; n <= 9; ++n) {
        const QString want = n == 2 ? "9" : "1";
        EXPECT_EQ(f.slot(kDef + n), want) << n;
        EXPECT_EQ(f.slot(kCur + n), want) << n;
    }
    // The menu is closed before the window.
    w.popup()->close();
    w.close();
}

// Runs the program in edit mode. The out-of-range 12 is saved as its default 4, the in-range 3 is
// kept, and "x" is saved as 0.
TEST_F(OptionsEditor, ProgramClosedUnattendedSavesTheCheckedValues) {
    ASSERT_TRUE(f.slot(kCur + 2, 12));
    ASSERT_TRUE(f.slot(kDef + 2, 4));
    ASSERT_TRUE(f.slot(kCur + 4, 3));
    // The key is written directly because slot() accepts only numbers.
    ASSERT_TRUE(f.set("Model", QString::number(OptFolder::kBase + kCur + 7), "x"));
    const testsupport::Run r = f.run();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(f.slot(kCur + 2), "4");
    EXPECT_EQ(f.slot(kCur + 4), "3");
    EXPECT_EQ(f.slot(kCur + 7), "0"); // not a number reads as 0
    EXPECT_EQ(f.get("Setting", "PrintNow"), "no");
}

// ---- print mode ----

class OptionsPage : public OptionsEditor {
  protected:
    // The output file lies inside the temporary WINDIR.
    QString pdf() const { return f.windir() + "/options.pdf"; }
    // Sets the three print keys. A null title leaves PrintOptTitle as it is, so a removed key
    // stays removed.
    void requestPrint(const QString& file, const char* title = "Radio 6347   2026-12-12") {
        ASSERT_TRUE(f.set("Setting", "PrintNow", "yes"));
        if (title) {
            ASSERT_TRUE(f.set("Setting", "PrintOptTitle", QString::fromUtf8(title)));
        }
        ASSERT_TRUE(f.set("Setting", "PrintOptFile", file));
    }
};

// Within 1 mm.
#define EXPECT_MM(actual, expected) EXPECT_NEAR(actual, expected, 1.0)

// The stored time-out of 3 makes the Timer line read "90".
TEST_F(OptionsPage, PrintModePrintsTheLaidOutPageResetsAndEnds) {
    ASSERT_TRUE(f.slot(kCur + 4, 3));
    requestPrint(pdf());
    const testsupport::Run r = f.run();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Notice"));
    // Printing resets both request keys, so the next start is not another print.
    EXPECT_EQ(f.get("Setting", "PrintNow"), "no");
    EXPECT_EQ(f.get("Setting", "PrintOptFile"), "");

    const auto pages = pdftext::pages(pdf());
    ASSERT_EQ(pages.size(), 1);
    const pdftext::Page& p = pages[0];
    EXPECT_MM(p.width, 210);
    EXPECT_MM(p.height, 297);
    // Title centred at 10 mm, caption centred at 19 mm, first group caption at 25/29 mm.
    const pdftext::Word* radio = p.find("Radio");
    const pdftext::Word* date = p.find("2026-12-12");
    ASSERT_TRUE(radio && date) << p.text().toStdString();
    EXPECT_MM(radio->top, 10);
    // The title runs from its first word to the date, and its centre must be 105 mm, half the 210
    // mm page width.
    EXPECT_MM((radio->left + date->right) / 2, 105);
    const pdftext::Word* opt = p.find("Optional");
    const pdftext::Word* feat = p.find("Features");
    ASSERT_TRUE(opt && feat);
    EXPECT_MM(opt->top, 19);
    EXPECT_MM((opt->left + feat->right) / 2, 105);
    const pdftext::Word* bracket = p.find("[");
    ASSERT_TRUE(bracket);
    EXPECT_MM(bracket->left, 25);
    EXPECT_MM(bracket->top, 29);
    EXPECT_TRUE(p.text().contains("[ Radio Settings ]")) << p.text().toStdString();
    EXPECT_TRUE(p.text().contains("[ Power Settings ]")) << p.text().toStdString();

    // Labels end at their anchor, values start there, rows 8 mm apart from 39 mm.
    struct Line {
        // Each line gives the last word of a label, the column anchor where that label ends, the
        // row's top, and the first word of its value.
        const char* lastLabelWord;
        double anchor, top;
        const char* value;
    };
    // Two columns, anchored at 60 and 150 mm, with rows at 39, 47, 55 and 63 mm.
    const Line lines[] = {{"Tone", 60, 39, "On"},       {"Level", 150, 39, "5"},
                          {"Key", 60, 47, "Momentary"}, {"Timer", 150, 47, "90"},
                          {"Save", 60, 55, "On"},       {"Scan", 150, 55, "On"},
                          {"Prompt", 60, 63, "Off"}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.lastLabelWord);
        const pdftext::Word* label = p.find(l.lastLabelWord);
        ASSERT_TRUE(label);
        EXPECT_MM(label->right, l.anchor);
        EXPECT_MM(label->top, l.top);
        const pdftext::Word* colon = p.next(*label);
        ASSERT_TRUE(colon);
        EXPECT_EQ(colon->text, ":");
        EXPECT_GT(colon->left, l.anchor);
        EXPECT_LT(colon->left, l.anchor + 3);
        const pdftext::Word* value = p.next(*colon);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text, l.value);
    }
    // Second group below the line reached after the last option line.
    const pdftext::Word* power = p.find("Power");
    const pdftext::Word* sw = p.find("Switch");
    const pdftext::Word* tx = p.find("TX");
    ASSERT_TRUE(power && sw && tx);
    // The second group must start 15 mm below the reached line, with up to 2 mm more for line
    // height. Its first label follows 10 mm lower, and later rows follow at 8 mm.
    const double reached = p.find("Prompt")->top + 5; // 14 pt line: about 5 to 7 mm
    EXPECT_GT(power->top, reached + 15 - 1);
    EXPECT_LT(power->top, reached + 2 + 15 + 1);
    EXPECT_MM(sw->top, power->top + 10);
    EXPECT_MM(sw->right, 60);
    EXPECT_MM(tx->top, sw->top + 8);

    // Started again, it is the editor (and prints nothing).
    QFile::remove(pdf());
    // The request keys were reset, so this start opens the editor, exits unattended with status 0,
    // and writes no PDF.
    const testsupport::Run again = f.run();
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(QFile::exists(pdf()));
}

TEST_F(OptionsPage, ChinesePageEmbedsItsGlyphs) {
    ASSERT_TRUE(f.set("Setting", "Language", "1"));
    ASSERT_TRUE(f.set("Setting", "FreParaFir", "10000000"));
    requestPrint(pdf(), "对讲机 2026-12-12");
    ASSERT_EQ(f.run().exitCode, 0);
    const auto pages = pdftext::pages(pdf());
    ASSERT_EQ(pages.size(), 1);
    const pdftext::Page& p = pages[0];
    // Every listed word must appear as a whole word on the page.
    for (const char* w : {"对讲机", "可选功能", "整机设置", "按键提示音", "静噪等级", "功率设置"})
        EXPECT_TRUE(p.find(QString::fromUtf8(w))) << w << " in " << p.text().toStdString();
    const pdftext::Word* beep = p.find(QString::fromUtf8("按键提示音"));
    ASSERT_TRUE(beep);
    EXPECT_MM(beep->right, 60);
    EXPECT_MM(beep->top, 39);
    const QStringList fonts = pdftext::embeddedFonts(pdf());
    // The PDF must embed at least one font whose name contains NotoSansCJK.
    EXPECT_TRUE(fonts.filter("NotoSansCJK").size() >= 1) << fonts.join(",").toStdString();
}

// With PrintOptTitle removed and not rewritten, the title is only today's date in ISO form, placed
// at the usual 10 mm.
TEST_F(OptionsPage, MissingTitlePrintsTodaysDate) {
    ASSERT_TRUE(ini::removeKey(f.conf(), "Setting", "PrintOptTitle"));
    requestPrint(pdf(), nullptr);
    ASSERT_EQ(f.run().exitCode, 0);
    const auto pages = pdftext::pages(pdf());
    ASSERT_EQ(pages.size(), 1);
    ASSERT_FALSE(pages[0].words.isEmpty());
    EXPECT_EQ(pages[0].words[0].text, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_MM(pages[0].words[0].top, 10);
}

TEST_F(OptionsPage, PictureForTheMainProgramAndAFailedPrint) {
    const QString pic = f.windir() + "/options.pic";
    // With a .pic destination, the program writes a QPicture instead of a PDF.
    requestPrint(pic);
    ASSERT_EQ(f.run().exitCode, 0);
    QPicture picture;
    ASSERT_TRUE(picture.load(pic));
    QImage img(800, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.drawPicture(0, 0, picture);
    painter.end();
    // Counts pixels darker than mid-grey; more than 1000 shows that the picture actually drew
    // something.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 1000);

    // A destination that cannot be written: no box, a non-zero status, flags reset.
    requestPrint(f.windir() + "/missing/options.pdf");
    const testsupport::Run r = f.run();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.contains("Notice")) << r.err.toStdString();
    EXPECT_EQ(f.get("Setting", "PrintNow"), "no");
    EXPECT_FALSE(QFile::exists(f.windir() + "/missing/options.pdf"));
}

} // namespace
