// Typed access to the main configuration file: the model list by language, the parameter
// block with its two buffers, and exact feature switches.

#include "config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture giving each test its own temporary folder and a fresh path for the configuration file;
// the file itself exists only after put writes it.
class ConfigTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString conf;
    void SetUp() override {
        conf = dir.filePath("CONF_6347.ini");
        // The INI cache is emptied so that values parsed for an earlier test's file of the same
        // name cannot answer this test's reads.
        ini::clearCache();
    }
    // Rewrites the whole file because of Truncate, so a second put in one test replaces the first
    // content entirely; the ASSERT only leaves this helper, not the test.
    void put(const QByteArray& text) {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

TEST_F(ConfigTest, ModelListPerLanguageEndsAtNone) {
    // Chinese entries live under 100000 and English under 200000. A model sits every 100 keys, its
    // ranges every 10 keys after it, and extra range fields follow a range's key (200003 is read
    // as block(0, 0)). "None" or an empty value ends a list, so 200031=Hidden is never reached.
    put("[Model]\nModelListNum=120\n"
        "100000=型号A\n100001=甲\n100011=None\n100100=None\n"
        "200000=Model A\n200001=VHF\n200002=136-174\n200003=20000000\n200011=UHF\n"
        "200021=\n200031=Hidden\n200100=Model B\n200200=Beyond ModelListNum\n");
    const auto cn = config::ModelList::read(radio::Language::Chinese, conf);
    const auto en = config::ModelList::read(radio::Language::English, conf);
    EXPECT_EQ(cn.models(), QStringList{"型号A"});
    EXPECT_EQ(cn.ranges(0), QStringList{"甲"});
    EXPECT_EQ(en.models(), (QStringList{"Model A", "Model B"}));
    EXPECT_EQ(en.ranges(0), (QStringList{"VHF", "UHF"})); // the empty entry ends the list
    EXPECT_EQ(en.block(0, 0), 20000000);
    EXPECT_EQ(en.entry(200), "None"); // not read: beyond ModelListNum
    // A negative index gives the same "None" as an entry that was never read, and an unknown model
    // index gives an empty range list.
    EXPECT_EQ(en.entry(-1), "None");
    EXPECT_EQ(en.ranges(99), QStringList{});
}

TEST_F(ConfigTest, ModelListNumIsBounded) {
    // ModelListNum is clamped: 99999 is cut to kModelListMax, and a negative count reads no models
    // at all, even though 200000 holds one.
    put("[Model]\nModelListNum=99999\n200000=M\n");
    EXPECT_EQ(config::ModelList::read(radio::Language::English, conf).highest(),
              config::kModelListMax);
    put("[Model]\nModelListNum=-5\n200000=M\n");
    EXPECT_EQ(config::ModelList::read(radio::Language::English, conf).models(), QStringList{});
}

// The parameter block of model 20000000 is read from keys 20000000 plus the slot number. Slots are
// read up to 700, which is why 701 stays unread.
TEST_F(ConfigTest, ParameterBlockBuffersAndSwitches) {
    const QString fmt = "^Ch|^Rx Freq (MHz)|^Tx Freq (MHz)|^Decode|^Encode|^W/N";
    const QString longText(40, 'x');
    put(("[Model]\n20000003=13600000\n20000040=" + fmt + "\n20000042=" + longText +
         "\n20000051=ShowTestMode\n20000052=showhelptopic\n20000056=ShowPrintFile \n20000700=last\n"
         "20000701=beyond\n")
            .toUtf8());
    const auto p = config::ModelParams::read(20000000, conf);
    EXPECT_EQ(p.number(config::slot::FreLow), 13600000);
    EXPECT_EQ(p.slot(config::slot::GridFormat), fmt); // read again with room for 119
    EXPECT_EQ(p.slot(42), longText.left(29));         // others with room for 29
    EXPECT_EQ(p.slot(5), "0");                        // absent slot
    EXPECT_EQ(p.slot(700), "last");
    EXPECT_EQ(p.slot(701), QString()); // never read
    EXPECT_EQ(p.slot(5000), QString());
    // feature compares the slot's text with the switch name exactly, except for surrounding
    // spaces.
    EXPECT_TRUE(p.feature(config::slot::ShowTestMode, "ShowTestMode"));
    EXPECT_FALSE(p.feature(config::slot::ShowHelpTopic, "ShowHelpTopic")); // case matters
    EXPECT_TRUE(p.feature(config::slot::ShowPrintFile, "ShowPrintFile"));  // value trimmed
}

TEST_F(ConfigTest, SettingsWithDefaultsAndLanguageRule) {
    // COM is read with room for 8 characters, so the 11 digits come back as "12345678". ChsFont is
    // absent and falls back to its built-in default, and Language 3 is normalised to English.
    put("[setting]\nLanguage=3\nCOM=12345678901\n");
    EXPECT_EQ(config::read(config::setting::COM, conf), "12345678");
    EXPECT_EQ(config::read(config::setting::ChsFont, conf), QString::fromUtf8("宋体"));
    EXPECT_EQ(config::normalizeLanguage(config::readLong(config::setting::Language, conf)),
              radio::Language::English);
    EXPECT_EQ(config::normalizeLanguage(1), radio::Language::Chinese);
    // writeSetting goes into the same [setting] section and adds no second one, which the sections
    // check confirms.
    EXPECT_TRUE(config::writeSetting("Language", 1, conf));
    EXPECT_EQ(config::readLong(config::setting::Language, conf), 1);
    EXPECT_EQ(ini::sections(conf), QStringList{"setting"});
}

} // namespace
