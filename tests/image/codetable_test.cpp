// The CTCSS/DCS code table: loading and index <-> bytes.
#include "codetable.h"
#include "ini.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using codetable::CodeTable;
using image::Code;

// render writes the high byte, then the low byte, as two upper-case hex digits each.
TEST(CodeTable, RenderPadsWithLeadingZeros) {
    EXPECT_EQ(codetable::render(Code{0x0A, 0x05}), "0A05");
    EXPECT_EQ(codetable::render(Code{0xC7, 0x54}), "C754");
}

TEST(CodeTable, LookupIsExactAndFirstMatchWins) {
    // indexOf compares the rendered upper-case text exactly, so case matters for lookup, while
    // code() parses either case.
    const CodeTable t({"0000", "0670", "0a05", "0670", "0A05"});
    EXPECT_EQ(t.indexOf(Code{0x06, 0x70}), 1); // duplicate: the lower index
    EXPECT_EQ(t.indexOf(Code{0x0A, 0x05}), 4); // lower case entry 2 never matches
    EXPECT_EQ(t.indexOf(Code{0x12, 0x34}), 0); // unknown: no tone, silently
    ASSERT_TRUE(t.code(2).has_value());        // but lower case encodes
    EXPECT_EQ(t.code(2)->high, 0x0A);
    EXPECT_EQ(t.code(2)->low, 0x05);
}

TEST(CodeTable, CodeRejectsTextsThatAreNotFourHexDigits) {
    // Only texts of exactly four hex digits parse. Index 5 is past the end and -1 before the
    // start, and both give no value.
    const CodeTable t({"0000", "7", "12345", "G000", " 670"});
    EXPECT_TRUE(t.code(0).has_value());
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(t.code(i).has_value()) << i;
    EXPECT_FALSE(t.code(5).has_value());
    EXPECT_FALSE(t.code(-1).has_value());
}

TEST(CodeTable, LoadsSectionWithIndexTextsForMissingKeys) {
    QTemporaryDir dir;
    const QString f = dir.filePath("QTDQT_6347.ini");
    ASSERT_TRUE(ini::write(f, "QTDQT_204", "0", "0000"));
    ASSERT_TRUE(ini::write(f, "QTDQT_204", "1", " 0670 "));
    ASSERT_TRUE(ini::write(f, "QTDQT_204", "2", "0719ABC")); // cut to 4 characters
    // Loading trims spaces and cuts texts to four characters. A key missing from the section is
    // filled with its index as text, here "3".
    const CodeTable t = CodeTable::load(f, "QTDQT_204", 3);
    ASSERT_EQ(t.max(), 3);
    EXPECT_EQ(t.text(1), "0670");
    EXPECT_EQ(t.text(2), "0719");
    EXPECT_EQ(t.text(3), "3");
    // An empty or missing section: nothing rendered from an image matches.
    const CodeTable empty = CodeTable::load(f, "Nothing", 5);
    EXPECT_EQ(empty.indexOf(Code{0x00, 0x00}), 0);
    EXPECT_EQ(empty.text(5), "5");
    // A requested size above kConverterMax is capped at it.
    EXPECT_EQ(CodeTable::load(f, "QTDQT_204", 999).max(), codetable::kConverterMax);
}

TEST(CodeTable, DisplayEntryZeroByLanguage) {
    QTemporaryDir dir;
    const QString f = dir.filePath("QTDQT_6347.ini");
    ASSERT_TRUE(ini::write(f, "L", "0", "OFF"));
    ASSERT_TRUE(ini::write(f, "L", "1", "67.0Hz"));
    const QStringList en = codetable::loadDisplay(f, "L", 2, radio::Language::English);
    // Entry 0 is replaced by the language's word for no tone, other texts are cut to five
    // characters, and missing keys show their index.
    EXPECT_EQ(en, (QStringList{"None", "67.0H", "2"}));
    EXPECT_EQ(codetable::loadDisplay(f, "L", 1, radio::Language::Chinese).first(),
              QString::fromUtf8("无"));
    // choiceList joins the texts with vertical bars.
    EXPECT_EQ(codetable::choiceList(en), "None|67.0H|2");
}
