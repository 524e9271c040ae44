// The programs' own two-language texts and the stored form of the interface language.

#include "config.h"
#include "texts.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using radio::Language;
using radio::say;
using radio::Text;

QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    QSet<QString> found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Every text is there in both languages and the two take the same values (%1, %2 …),
// so switching the language neither drops a value nor puts one in the wrong place.
TEST(Texts, EveryTextHasBothLanguagesAlike) {
    ASSERT_GT(radio::kTextCount, 0);
    for (int i = 0; i < radio::kTextCount; ++i) {
        const Text t = Text(i);
        const QString zh = say(t, Language::Chinese), en = say(t, Language::English);
        SCOPED_TRACE(en.toStdString());
        EXPECT_FALSE(zh.isEmpty()) << "text " << i;
        EXPECT_FALSE(en.isEmpty()) << "text " << i;
        EXPECT_NE(zh, en) << "text " << i << " is not translated";
        const QSet<QString> marks = placeholders(en);
        EXPECT_EQ(placeholders(zh), marks) << "text " << i;
        // arg() fills the lowest number first: a gap would put a value in the wrong place.
        for (int n = 1; n <= marks.size(); ++n)
            EXPECT_TRUE(marks.contains(QStringLiteral("%%1").arg(n))) << "text " << i;
    }
}

TEST(Texts, SayFollowsTheMessageLanguage) {
    const Language before = radio::messageLanguage();
    radio::setMessageLanguage(Language::Chinese);
    EXPECT_EQ(say(Text::NoticeTitle), QString::fromUtf8("提示"));
    radio::setMessageLanguage(Language::English);
    EXPECT_EQ(say(Text::NoticeTitle), QStringLiteral("Notice"));
    radio::setMessageLanguage(before);
}

// The settings keep the language as a number: 1 Chinese, 2 English. Anything else that
// a hand-edited or foreign file holds counts as English, as it always has.
TEST(Texts, StoredLanguageNumber) {
    EXPECT_EQ(config::languageNumber(Language::Chinese), 1);
    EXPECT_EQ(config::languageNumber(Language::English), 2);
    for (Language l : {Language::Chinese, Language::English})
        EXPECT_EQ(config::normalizeLanguage(config::languageNumber(l)), l);
    for (long stored : {0L, 3L, -1L, 1033L, 2052L, 100000001L})
        EXPECT_EQ(config::normalizeLanguage(stored), Language::English) << stored;
}

} // namespace
