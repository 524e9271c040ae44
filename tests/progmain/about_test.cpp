// The About box: texts by model number and language, the default row, OK closes it.
#include "aboutsoft.h"
#include "config.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using progmain::AboutInput;
using progmain::frmAboutSoft;

namespace {
// Builds the About box input for one model and language: only language 1 picks the Chinese texts,
// any other value the English ones, while the stored language passes through
// config::normalizeLanguage. Version, release and font are fixed, so each case can compare them
// verbatim.
AboutInput input(int model, int language) {
    AboutInput in;
    in.modelNumber = model;
    in.language = config::normalizeLanguage(language);
    in.version = "V1.07";
    in.release = "2026-12-01";
    in.font = "Noto Sans";
    const bool cn = language == 1;
    in.titleSuffix = cn ? "系列对讲机编程软件" : "Radio Programming Software";
    in.forText = cn ? "用于" : "For";
    in.okText = cn ? "确定" : "OK";
    return in;
}
} // namespace

TEST(AboutBox, TextsFollowModelAndLanguage) {
    struct Case {
        int model, language;
        QString title, range, ok;
        bool rights;
    };
    // Each row gives the expected title, range line, button text and whether the rights line
    // shows; 1234 and 0 take the default row.
    const Case cases[] = {
        {6347, 1, "6347 系列对讲机编程软件", "用于 6347 系列手持对讲机", "确定", false},
        {6347, 2, "6347 Radio Programming Software", "For 6347 series hand-held radios", "OK",
         true},
        // A model number the table does not list: the default row.
        {1234, 2, "Generic Radio Programming Software", "For this radio family", "OK", false},
        {0, 1, "通用 系列对讲机编程软件", "用于 本系列对讲机", "确定", false},
    };
    for (const Case& c : cases) {
        frmAboutSoft box(input(c.model, c.language));
        EXPECT_EQ(box.lblTitle->text(), c.title) << c.model << "/" << c.language;
        EXPECT_EQ(box.lblUseRange->text(), c.range);
        EXPECT_EQ(box.cmdOK->text(), c.ok);
        EXPECT_EQ(box.lblVersion->text(), "V1.07");
        EXPECT_EQ(box.lblRelease->text(), "2026-12-01");
        EXPECT_TRUE(box.lblDisClaimer->text().isEmpty());
        // The box is never shown, so isVisible would be false for every case; isHidden tells
        // whether the box itself hid the label.
        EXPECT_EQ(!box.lblRights->isHidden(), c.rights);
        EXPECT_FALSE(box.windowTitle().isEmpty());
        EXPECT_EQ(box.cmdOK->font().family(), "Noto Sans");
        EXPECT_EQ(box.lblUseRange->font().family(), "Noto Sans");
    }
}

TEST(AboutBox, OkClosesIt) {
    frmAboutSoft box(input(6347, 2));
    box.show();
    ASSERT_TRUE(box.isVisible());
    // Clicking OK must both hide the box and leave its result Accepted.
    box.cmdOK->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}
