// The grid format text every program reads its grid headings from: "|"-separated headings
// with leading alignment marks, which are dropped from the text.

#include "gridformat.h"

#include "qtprint.h"

#include <gtest/gtest.h>

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

TEST(GridFormat, HeadingsAndAlignment) {
    struct Case {
        const char* format;
        QList<gridformat::GridHeading> want;
    };
    const Case cases[] = {
        {"", {{"", kLeft}}},
        {"No.", {{"No.", kLeft}}},
        {"^CH|<RX Freq|>TX Freq", {{"CH", kCentre}, {"RX Freq", kLeft}, {"TX Freq", kRight}}},
        {"|^", {{"", kLeft}, {"", kCentre}}},           // empty parts stay headings
        {"<^>Power", {{"Power", kRight}}},              // several marks: the last counts
        {"^a<b|x>", {{"a<b", kCentre}, {"x>", kLeft}}}, // marks count only in front
        {" ^Gap", {{" ^Gap", kLeft}}},                  // a space ends the marks
        {"^信道|^接收频率", {{"信道", kCentre}, {"接收频率", kCentre}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString format = QString::fromUtf8(c.format);
        const QVector<gridformat::GridHeading> got = gridformat::parseGridFormat(format);
        ASSERT_EQ(got.size(), c.want.size());
        QStringList texts;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.want[i].text) << i;
            EXPECT_EQ(got[i].align, c.want[i].align) << i;
            texts << c.want[i].text;
        }
        EXPECT_EQ(gridformat::headingTexts(format), texts);
    }
}

} // namespace
