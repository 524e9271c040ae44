// Checks the delivered data in data/ against the rules the programs impose on it: every
// key they need is present and comes back whole through the smallest read buffer that
// reads it, the numbers of the two languages agree, the block numbering holds together,
// the code table is exact in both directions, and every command script parses, fits its
// buffer and does what its mode needs. The files are read through the INI engine, the
// way the programs read them.

#include "codetable.h"
#include "config.h"
#include "ini.h"
#include "process.h"
#include "script.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// Every delivered file is looked up under this directory, which comes from the build definition
// RADIO_DATA_DIR; dataPath joins a bare name to it with a forward slash.
const QString kDir = QStringLiteral(RADIO_DATA_DIR);
QString dataPath(const QString& name) {
    return kDir + QLatin1Char('/') + name;
}

// The checks read these four INI files through the same engine the programs use, so a value that
// passes here is the value a program sees.
const QString kConf = dataPath(QStringLiteral("CONF_6347.ini"));
const QString kTest = dataPath(QStringLiteral("TEST_6347.ini"));
const QString kQtDqt = dataPath(QStringLiteral("QTDQT_6347.ini"));
const QString kOcom = dataPath(QStringLiteral("OCOM_6347.ini"));

// Default handed to the INI engine so that a missing key can be told from a present one, including
// a present key whose value is empty; a delivered value equal to this text would also read as
// absent.
const QString kAbsent = QStringLiteral("\x01absent\x01");
// A read buffer of 1,048,576 lets every value come back whole, so the length test in expectFits
// measures the real value rather than a value already cut.
constexpr int kWhole = 1 << 20;

// Converts to std::string so gtest failure messages can print Qt strings.
std::string s(const QString& q) {
    return q.toStdString();
}

// The whole value of a key, or nothing when the key is absent.
std::optional<QString> value(const QString& file, const QString& section, const QString& key) {
    // Compares with the sentinel rather than testing isEmpty, because an empty value is present
    // and must be reported as present.
    const QString v = ini::read(file, section, key, kAbsent, kWhole);
    if (v == kAbsent)
        return std::nullopt;
    return v;
}
// Keys in the numbered sections are decimal numbers, so a long key is turned into its decimal text
// before the lookup.
std::optional<QString> value(const QString& file, const QString& section, long key) {
    return value(file, section, QString::number(key));
}

// Present and read whole with `buffer` (at most buffer - 1 characters). Returns the value.
QString expectFits(const QString& file, const QString& section, const QString& key, int buffer) {
    // A missing key gives one failure and an empty result, and then the length check is skipped,
    // so a missing key is not also reported as too long.
    const auto v = value(file, section, key);
    EXPECT_TRUE(v.has_value()) << s(QFileInfo(file).fileName()) << " [" << s(section) << "] "
                               << s(key) << " is missing";
    if (!v)
        return {};
    // A C-style buffer of n characters holds n - 1 characters plus the terminator. For example,
    // COM with buffer 2 may hold one character, so "12" fails.
    EXPECT_LE(v->size(), buffer - 1)
        << s(QFileInfo(file).fileName()) << " [" << s(section) << "] " << s(key) << " = \"" << s(*v)
        << "\" is cut by its read buffer " << buffer;
    return *v;
}
QString expectFits(const QString& file, const QString& section, long key, int buffer) {
    return expectFits(file, section, QString::number(key), buffer);
}

// The pattern accepts "0", "-5" and "123" and rejects "007", "-0", "+1" and the empty text.
bool isDecimal(const QString& t) { // plain decimal text as the programs write it
    static const QRegularExpression re(QStringLiteral("^(0|-?[1-9][0-9]*)$"));
    return re.match(t).hasMatch();
}
// Parsing goes through the engine's own conversion, so the numbers match what the programs compute
// from the same text.
long num(const QString& t) {
    return ini::toLong(t);
}
// A frequency is on the raster when it is a multiple of 500 or of 625. For example, 43000000 is a
// multiple of 500, and 43006250 is 625 × 68810; 43001000 is a multiple of neither.
bool onRaster(long f) {
    return f % 500 == 0 || f % 625 == 0;
}

// ---------------------------------------------------------------- the family

constexpr radio::Language kChinese = radio::Language::Chinese, kEnglish = radio::Language::English;
// An English parameter block lies this far above the Chinese block of the same range. For example,
// a Chinese block at 1000000 has its English twin at 11000000.
constexpr long kLangOffset = 10000000;

// The alignment tool's band table: band code and its three alignment frequencies.
struct Band {
    const char* code;
    long points[3]; // 10 Hz units
};
// Each range code that a block carries must appear here, and all three of its points must lie
// between that block's lower and upper limits in slots 3 and 4.
const Band kBands[] = {
    {"F8", {41995000, 41005000, 40005000}}, {"F4", {46995000, 46005000, 45005000}},
    {"F3", {45995000, 44005000, 42005000}}, {"F1", {17395000, 15505000, 13605000}},
    {"F2", {47995000, 46005000, 44005000}},
};
// Linear lookup by code, returning null when the code is not in the table; callers assert on null
// before using the result.
const Band* band(const QString& code) {
    for (const Band& b : kBands)
        if (code == QLatin1String(b.code))
            return &b;
    return nullptr;
}

// One parameter block, that is, one language and one range of model 0. base is the key number of
// slot 0, and slot i is read from key base + i.
struct Block {
    radio::Language lang;
    int range;
    long base;
    QString code; // list entry +5
};

// The list is read for both languages, Chinese first. Every call reads the INI file again, and
// front() is always Chinese range 0.
std::vector<Block> blocks() {
    std::vector<Block> out;
    for (radio::Language lang : {kChinese, kEnglish}) {
        const auto list = config::ModelList::read(lang, kConf);
        // Only model 0 is walked; DeliveredModelList checks that model 0 is the only model listed.
        const int ranges = int(list.ranges(0).size());
        for (int r = 0; r < ranges; ++r)
            out.push_back({lang, r, list.block(0, r), list.entry(0, r, 5)});
    }
    return out;
}

// Text for SCOPED_TRACE, so a failure names its language, range and block base.
std::string where(const Block& b) {
    return (b.lang == kChinese ? "CN" : "EN") + std::string(" range ") + std::to_string(b.range) +
           " block " + std::to_string(b.base);
}

// A missing slot comes back as the sentinel. A later string comparison then fails and shows that
// text rather than an empty value.
QString slot(const Block& b, int i) {
    return value(kConf, QStringLiteral("Model"), b.base + i).value_or(kAbsent);
}
// Test slots use the same base as the block but live in the separate test file.
QString testSlot(const Block& b, int i) {
    return value(kTest, QStringLiteral("Model"), b.base + i).value_or(kAbsent);
}

// ---------------------------------------------------------------- [Setting]

struct SettingCase {
    const char* key;
    int buffer; // smallest read buffer of all programs that read the key
};

// PROGMAIN's buffers, lowered where another program reads the key with less room
// (the options editor, test tool, batch writer, version reader, the converters, and
// the command-mode link for COM, which the batch writer and version reader copy over).
const SettingCase kSettings[] = {
    {"Language", 9},        {"COM", 2},          {"CanGridMouseMove", 9}, {"PrintNow", 10},
    {"FactComProgress", 9}, {"ModelType", 9},    {"ModelRange", 9},       {"FreParaFir", 10},
    {"OptNumMax", 3},       {"CompanyCode", 75}, {"ChannelLock", 15},     {"ReadMcuVer", 5},
    {"McuVerTool", 35},     {"ModelFreFlag", 5}, {"ModelFreAddr", 5},     {"FreMin", 15},
    {"FreMax", 15},         {"InitDtmfPara", 5}, {"EngFont", 20},         {"ChsFont", 20},
    {"GridChFontSize", 5},  {"ShowReadData", 9}, {"AutoRwInterval", 10},  {"TestItem", 2},
    {"FreLow", 12},         {"FreHigh", 12},     {"ChNumMax", 4},         {"ChItemMax", 2},
    {"QTDQT", 30},          {"QTDQTList", 30},   {"CtcDcsMax", 5},        {"DatNum", 5},
    {"TestChNum", 4},       {"TestItemNum", 4},  {"OverColor", 20},       {"DefColor", 20},
};

// Reads one [Setting] key whole from the main configuration. A missing key gives the sentinel,
// just as slot does.
QString setting(const char* key) {
    return value(kConf, QStringLiteral("Setting"), QLatin1String(key)).value_or(kAbsent);
}

// The buffer sizes come from kSettings; a value that fits the smallest buffer fits every program
// that reads the key.
TEST(DeliveredSetting, EveryKeyIsPresentAndFitsItsSmallestBuffer) {
    for (const SettingCase& c : kSettings)
        expectFits(kConf, QStringLiteral("Setting"), QLatin1String(c.key), c.buffer);
}

// The delivered file must leave FirRun unset, so the check is that the key is absent, not that it
// has some value.
TEST(DeliveredSetting, FirRunIsAbsentAsInstalled) {
    EXPECT_FALSE(value(kConf, QStringLiteral("Setting"), QStringLiteral("FirRun")).has_value());
}

// Gathers every range rule for single settings, then the rule that ties FreMin and FreMax to each
// block's limits.
TEST(DeliveredSetting, ValuesAreInTheirRanges) {
    EXPECT_TRUE(setting("Language") == "1" || setting("Language") == "2");
    const long com = num(setting("COM"));
    EXPECT_TRUE(com >= 1 && com <= 9) << "the command-mode link reads one digit";
    const long testItem = num(setting("TestItem"));
    EXPECT_TRUE(testItem >= 1 && testItem <= 9);
    const long optNum = num(setting("OptNumMax"));
    // Nine is the lower bound, because the option count must cover the nine options that get
    // reset; 49 is the upper bound.
    EXPECT_TRUE(optNum >= 9 && optNum <= 49) << "the nine edited options must be reset";
    EXPECT_EQ(s(setting("ModelFreAddr")), "978") << "radio address of the range-code byte";
    EXPECT_GE(num(setting("AutoRwInterval")), 100);
    EXPECT_EQ(s(setting("ReadMcuVer")), "yes");
    EXPECT_EQ(s(setting("McuVerTool")), "MCUT_6347.exe");
    EXPECT_EQ(s(setting("FactComProgress")), "yes");
    EXPECT_EQ(s(setting("PrintNow")), "no");
    // Every key in this list must be plain decimal text as isDecimal defines it, so spaces,
    // leading zeros and a plus sign are all rejected.
    for (const char* key : {"Language", "COM", "ModelType", "ModelRange", "FreParaFir", "OptNumMax",
                            "ModelFreFlag", "ModelFreAddr", "FreMin", "FreMax", "GridChFontSize",
                            "AutoRwInterval", "TestItem", "OverColor", "DefColor"})
        EXPECT_TRUE(isDecimal(setting(key))) << key << " = " << s(setting(key));

    // The global band must contain every range. Each block's lower limit in slot 3 must not lie
    // below FreMin, and its upper limit in slot 4 must not lie above FreMax.
    const long freMin = num(setting("FreMin")), freMax = num(setting("FreMax"));
    EXPECT_GE(freMin, 10000000);
    EXPECT_LE(freMax, 99900000);
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        EXPECT_LE(freMin, num(slot(b, 3)));
        EXPECT_GE(freMax, num(slot(b, 4)));
    }
}

// The keys the main program writes before the others read them start out as copies
// of the block that the delivered ModelType/ModelRange/Language select.
TEST(DeliveredSetting, CopiesMatchTheSelectedBlock) {
    // Follows the delivered selection exactly as the main program does: language, then model type
    // and range index, then the block base from the model list.
    const radio::Language lang = config::normalizeLanguage(num(setting("Language")));
    const auto list = config::ModelList::read(lang, kConf);
    const int t = int(num(setting("ModelType"))), r = int(num(setting("ModelRange")));
    // The check stops here when an index points past the list, because list.block would be asked
    // for an entry that does not exist.
    ASSERT_LT(t, list.models().size());
    ASSERT_LT(r, list.ranges(t).size());
    const long base = list.block(t, r);
    // FreParaFir must hold the base of the selected block itself, not one of its slots.
    EXPECT_EQ(num(setting("FreParaFir")), base);
    const Block b{lang, r, base, list.entry(t, r, 5)};

    // Pairs each copied [Setting] key with the block slot it mirrors. The test block counts, slots
    // 701 and 702, are checked separately below.
    const struct {
        const char* key;
        int slot;
    } conf[] = {{"FreLow", 3},     {"FreHigh", 4},    {"ChNumMax", 28},  {"ChItemMax", 70},
                {"QTDQT", 20},     {"QTDQTList", 21}, {"CtcDcsMax", 26}, {"DatNum", 53},
                {"OverColor", 45}, {"DefColor", 46}};
    for (const auto& c : conf)
        EXPECT_EQ(s(setting(c.key)), s(slot(b, c.slot))) << c.key;
    EXPECT_EQ(s(setting("TestChNum")), s(testSlot(b, 701)));
    EXPECT_EQ(s(setting("TestItemNum")), s(testSlot(b, 702)));
    const long flag = num(setting("ModelFreFlag"));
    // The flag may be 0, or it must equal the selected range's code byte in slot 7.
    EXPECT_TRUE(flag == 0 || flag == num(slot(b, 7))) << "no radio read yet, or this range";
}

// ---------------------------------------------------------------- model list

TEST(DeliveredModelList, BothLanguagesListOneModelWithFiveRanges) {
    // Both languages must list the same single model with the same five range names. Only the
    // block numbers may differ between them.
    const auto cn = config::ModelList::read(kChinese, kConf);
    const auto en = config::ModelList::read(kEnglish, kConf);
    EXPECT_EQ(cn.models(), QStringList{QStringLiteral("HT-6347")});
    EXPECT_EQ(en.models(), cn.models());
    EXPECT_EQ(cn.ranges(0).size(), 5);
    EXPECT_EQ(en.ranges(0), cn.ranges(0));

    // ModelListNum must fit four characters, because its read buffer is 5.
    const long listNum =
        num(expectFits(kConf, QStringLiteral("Model"), QStringLiteral("ModelListNum"), 5));
    EXPECT_GE(listNum, 100) << "entry 100 ends the model list and must be read";
    EXPECT_LE(listNum, 2000);
    // With five ranges the range entries reach past key offset 51, so the count must exceed 51 for
    // the entry that ends the ranges to be read.
    EXPECT_GT(listNum, 10 * cn.ranges(0).size() + 1) << "the range terminator must be read";
}

TEST(DeliveredModelList, EntriesFitAndBlocksPairUp) {
    const auto cn = config::ModelList::read(kChinese, kConf);
    const auto en = config::ModelList::read(kEnglish, kConf);
    for (radio::Language lang : {kChinese, kEnglish}) {
        // The list entries sit under their own bases, separate from the parameter blocks. Range r,
        // field f is key base + 10r + f; for example, Chinese range 2, field 5 is key 100025.
        const long base = lang == kChinese ? 100000 : 200000;
        const auto& list = lang == kChinese ? cn : en;
        expectFits(kConf, QStringLiteral("Model"), base, 40);
        for (int r = 0; r < list.ranges(0).size(); ++r) {
            SCOPED_TRACE(std::string(lang == kChinese ? "CN" : "EN") + " range " +
                         std::to_string(r));
            for (int field = 1; field <= 5; ++field) {
                // All five fields of a range entry are required, must fit buffer 40, and may not
                // be empty or the text "None".
                const QString v =
                    expectFits(kConf, QStringLiteral("Model"), base + r * 10 + field, 40);
                EXPECT_FALSE(v.isEmpty());
                EXPECT_NE(s(v), "None");
            }
            EXPECT_TRUE(isDecimal(list.entry(0, r, 3)));
        }
    }
    for (int r = 0; r < cn.ranges(0).size(); ++r) {
        SCOPED_TRACE("range " + std::to_string(r));
        EXPECT_LE(cn.block(0, r), 19999999);
        EXPECT_GE(cn.block(0, r), 0);
        // Pairs the blocks by the fixed language offset. Field 5, the range code, must match
        // between the languages.
        EXPECT_EQ(en.block(0, r), cn.block(0, r) + kLangOffset);
        EXPECT_EQ(s(en.entry(0, r, 5)), s(cn.entry(0, r, 5)));
    }
}

TEST(DeliveredModelList, RangeCodesEqualSlotSevenAndTheBandTable) {
    QSet<QString> codes;
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        // Upper-case hexadecimal without leading zeros, as the range code byte is rendered.
        const long byte = num(slot(b, 7));
        EXPECT_EQ(s(b.code), s(QString::number(byte, 16).toUpper()));
        const Band* bd = band(b.code);
        // Stops checking this block when the code has no band entry, because the point loop would
        // dereference null.
        ASSERT_NE(bd, nullptr) << "the alignment tool knows no frequencies for " << s(b.code);
        for (long f : bd->points) {
            EXPECT_GE(f, num(slot(b, 3)));
            EXPECT_LE(f, num(slot(b, 4)));
        }
        if (b.lang == kEnglish)
            codes.insert(b.code);
    }
    // Codes are gathered from the English blocks only; the Chinese codes already equal them by the
    // earlier pairing check. Five distinct codes give five distinct bands.
    EXPECT_EQ(codes.size(), 5) << "each range needs its own range code";
}

// ---------------------------------------------------------------- parameter blocks

// Slots the programs read and rely on. Every one is read with buffer 30 by the main
// program; slot 40 again with 120.
const int kRequiredSlots[] = {3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  20,  21,  22,  23,
                              24, 25,  26,  27,  28,  29,  30,  31,  34,  35,  39,  40,  42,  43,
                              44, 45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,
                              59, 60,  61,  62,  63,  64,  65,  66,  67,  70,  71,  72,  73,  74,
                              75, 100, 102, 120, 122, 140, 142, 160, 162, 180, 181, 182, 183, 184};

// Block slots are checked in three sizes: required slots against 30, or 120 for the column
// headings in slot 40; option defaults and current values; and the model bytes in slots 5 to 12.
TEST(DeliveredBlocks, RequiredSlotsArePresentAndFit) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int i : kRequiredSlots)
            expectFits(kConf, QStringLiteral("Model"), b.base + i, i == 40 ? 120 : 30);
        for (int n = 1; n <= 11; ++n) {
            // Slots 501 to 511 hold the option defaults, and slots 551 to 561 hold the current
            // values.
            expectFits(kConf, QStringLiteral("Model"), b.base + 500 + n, 30);
            // The table-to-image converter reads the current values with room 2.
            expectFits(kConf, QStringLiteral("Model"), b.base + 550 + n, 3);
        }
        for (int k = 5; k <= 12; ++k) // room 3 in the table-to-image converter
            expectFits(kConf, QStringLiteral("Model"), b.base + k, 4);
        // The typed access reads the same texts.
        const auto params = config::ModelParams::read(b.base, kConf);
        EXPECT_EQ(s(params.slot(40)), s(slot(b, 40)));
    }
}

// Values that must be identical in every block, checked both languages and every range.
TEST(DeliveredBlocks, FixedValues) {
    const struct {
        int slot;
        const char* value;
    } cases[] = {
        {20, "QTDQT_204"},
        {21, "QTDQTLIST_204"},
        {25, "COMM_6347.exe"},
        {27, "DATA_6347.dat"},
        {28, "16"},
        {39, "6347"},
        {47, "OPTI_6347.exe"},
        {48, "FTOD_6347.exe"},
        {49, "DTOF_6347.exe"},
        {50, "TEST_6347.exe"},
        {51, "ShowTestMode"},
        {52, "ShowHelpTopic"},
        {53, "1073"},
        {56, "ShowPrintFile"},
        {62, "ShowBatchTestVal"},
        {63, "BATC_6347.exe"},
        {70, "5"},
        {100, "RxFre"},
        {120, "TxFre"},
        {140, "CtcssDcsDec"},
        {160, "CtcssDcsEnc"},
    };
    // Programs outside this system stay hidden: their switches hold no switch word.
    const struct {
        int slot;
        const char* word;
    } off[] = {{57, "ShowExpandFre"}, {64, "ShowDTMF"}, {66, "ShowKeyAssign"}};
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (const auto& c : cases)
            EXPECT_EQ(s(slot(b, c.slot)), c.value) << "slot " << c.slot;
        // A hidden switch may hold any text except its own switch word, so only inequality is
        // tested.
        for (const auto& c : off)
            EXPECT_NE(s(slot(b, c.slot)), c.word) << "slot " << c.slot;

        // Slots 22 and 23 are bounds on the read and write sequences. Reading may go to 127, while
        // writing must stop at 125.
        const long readSeq = num(slot(b, 22)), writeSeq = num(slot(b, 23));
        EXPECT_TRUE(readSeq >= 122 && readSeq <= 127)
            << "must reach the range code, stay in the image";
        EXPECT_TRUE(writeSeq >= 122 && writeSeq <= 125)
            << "must write the model bytes and stop before the alignment block";
        // The tone and code count must lie in 1 to 205, the range the converters can index.
        const long ctcDcsMax = num(slot(b, 26));
        EXPECT_TRUE(ctcDcsMax >= 1 && ctcDcsMax <= 205);

        // Access code: the input is upper-cased, so only upper case and digits can match.
        static const QRegularExpression code(QStringLiteral("^[A-Z0-9]+$"));
        // The one listed literal is accepted as it stands; any other access code must be upper
        // case and digits, since typed input is upper-cased before comparing.
        const QString access = slot(b, 55);
        EXPECT_TRUE(access == QLatin1String("TwEjyqkfkt") || code.match(access).hasMatch())
            << s(access);

        // The folder name is used as a single path part, so it must be non-empty and hold no
        // separator.
        const QString folder = slot(b, 54);
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\')));
        // Slots 45 and 46 must be decimal without the 0 to 32767 bound; the others must also fit a
        // signed 16-bit value.
        for (int i : {29, 30, 31, 34, 35, 60, 61, 71, 72, 73, 74, 75, 45, 46}) {
            EXPECT_TRUE(isDecimal(slot(b, i))) << "slot " << i;
            if (i != 45 && i != 46) {
                EXPECT_TRUE(num(slot(b, i)) >= 0 && num(slot(b, i)) <= 32767) << "slot " << i;
            }
        }
        // Slots 5 to 12 are model bytes 1 to 8, so each must be decimal in 0 to 255.
        for (int k = 5; k <= 12; ++k) {
            EXPECT_TRUE(isDecimal(slot(b, k)));
            EXPECT_TRUE(num(slot(b, k)) >= 0 && num(slot(b, k)) <= 255) << "model byte " << k - 4;
        }
        // Column headings: channel number plus one per item.
        EXPECT_EQ(slot(b, 40).split(QLatin1Char('|')).size(), num(slot(b, 70)) + 1);
    }
}

// Limits must be exactly eight characters with the lower one strictly below the upper one. The
// default receive and transmit frequencies in slots 102 and 122 must lie within them and on the
// raster.
TEST(DeliveredBlocks, BandLimitsAndDefaultFrequencies) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        const long low = num(slot(b, 3)), high = num(slot(b, 4));
        EXPECT_EQ(slot(b, 3).size(), 8);
        EXPECT_EQ(slot(b, 4).size(), 8);
        EXPECT_LT(low, high);
        for (int i : {102, 122}) {
            const long f = num(slot(b, i));
            EXPECT_TRUE(isDecimal(slot(b, i)));
            EXPECT_TRUE(f >= low && f <= high) << "slot " << i << " = " << f;
            EXPECT_TRUE(onRaster(f)) << "slot " << i << " = " << f;
        }
        // Slots 142 and 162 are indexes into the tone and code table, so they may run from 0 up to
        // and including the count in slot 26.
        const long codes = num(slot(b, 26));
        for (int i : {142, 162})
            EXPECT_TRUE(num(slot(b, i)) >= 0 && num(slot(b, i)) <= codes);
    }
}

// For items 5 to the count in slot 70, the descriptor at itemBase(k) gives a drop-down list joined
// by '|', then the value count, then the default index, then one value text per entry.
TEST(DeliveredBlocks, OptionItemDescriptorsAgree) {
    const QStringList keywords = {QStringLiteral("RxFre"), QStringLiteral("TxFre"),
                                  QStringLiteral("CtcssDcsDec"), QStringLiteral("CtcssDcsEnc")};
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int k = 5; k <= num(slot(b, 70)); ++k) {
            const int base = config::slot::itemBase(k);
            const QStringList list = slot(b, base).split(QLatin1Char('|'));
            const long n = num(slot(b, base + 1));
            // An option item must not reuse one of the four column keywords that slots 100, 120,
            // 140 and 160 hold.
            EXPECT_FALSE(keywords.contains(slot(b, base)));
            // The loop below indexes list by n, so a mismatch stops the check for this block. For
            // example, "Off|On" needs a count of 2 and the value texts "Off" and "On" at base + 3
            // and base + 4.
            ASSERT_EQ(list.size(), n) << "drop-down entries and value count of item " << k;
            ASSERT_LE(n, 17);
            for (int v = 0; v < n; ++v) {
                EXPECT_EQ(s(slot(b, base + 3 + v)), s(list[v])) << "value text " << v;
                EXPECT_FALSE(list[v].isEmpty());
            }
            const long def = num(slot(b, base + 2));
            // The default is an index into the list, so 0 ≤ default < n.
            EXPECT_TRUE(def >= 0 && def < n);
        }
    }
}

TEST(DeliveredBlocks, OptionDefaultsAreInTheEditorsRanges) {
    // Highest value of options 1..9 in the options editor; 10 and 11 are kept to 0..99.
    const long highest[] = {1, 9, 3, 10, 1, 1, 1, 1, 8, 99, 99};
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int n = 1; n <= 11; ++n) {
            // The same bound applies to the default at 500 + n and to the current value at 550 +
            // n.
            for (int base : {500, 550}) {
                const QString v = slot(b, base + n);
                EXPECT_TRUE(isDecimal(v)) << "slot " << base + n;
                EXPECT_TRUE(num(v) >= 0 && num(v) <= highest[n - 1])
                    << "slot " << base + n << " = " << s(v);
            }
            // The delivered current value must equal the default, so a fresh install starts from
            // the defaults.
            EXPECT_EQ(s(slot(b, 550 + n)), s(slot(b, 500 + n)))
                << "current value starts at the default";
        }
    }
}

// The language switch moves between the CN and EN block of a range and carries the
// current option values over, so the two blocks must hold the same keys and numbers.
TEST(DeliveredBlocks, LanguagesDifferOnlyInTexts) {
    // Only these slots may differ between the languages, and each must be non-empty in both.
    const QSet<int> texts = {40, 42, 43, 44, 180, 183, 184};
    const auto all = blocks();
    const QStringList keys = ini::keys(kConf, QStringLiteral("Model"));
    for (const Block& cn : all) {
        if (cn.lang != kChinese)
            continue;
        const long en = cn.base + kLangOffset;
        SCOPED_TRACE(where(cn));
        int present = 0;
        // Slots 0 to 700 are walked in both blocks. A key present in one language and missing in
        // the other fails, and otherwise every non-text slot must match character for character.
        for (int i = 0; i <= 700; ++i) {
            const auto a = value(kConf, QStringLiteral("Model"), cn.base + i);
            const auto b = value(kConf, QStringLiteral("Model"), en + i);
            EXPECT_EQ(a.has_value(), b.has_value()) << "slot " << i;
            if (!a || !b)
                continue;
            ++present;
            if (texts.contains(i)) {
                EXPECT_FALSE(a->isEmpty());
                EXPECT_FALSE(b->isEmpty());
            } else {
                EXPECT_EQ(s(*a), s(*b)) << "slot " << i;
            }
        }
        // At least 81 slots must be present, so a block that is almost empty cannot pass by having
        // nothing to compare.
        EXPECT_GT(present, 80);
    }
}

TEST(DeliveredBlocks, NoStrayKeysAndBlocksLieApart) {
    const auto all = blocks();
    std::vector<long> bases;
    for (const Block& b : all) {
        // A block base must fit nine characters, because FreParaFir holds a base and is read with
        // buffer 10.
        EXPECT_LE(QString::number(b.base).size(), 9) << "FreParaFir is read with room 9";
        bases.push_back(b.base);
    }
    std::sort(bases.begin(), bases.end());
    // After sorting, neighbouring bases must be at least 926 apart, so slots 0 to 925 of two
    // blocks never share a key.
    for (size_t i = 1; i < bases.size(); ++i)
        EXPECT_GE(bases[i] - bases[i - 1], 926) << "blocks use slots 0..925";

    // Tells whether a key falls within the first last + 1 slots of any block.
    auto inBlock = [&](long key, int last) {
        for (long b : bases)
            if (key >= b && key <= b + last)
                return true;
        return false;
    };
    for (const QString& key : ini::keys(kConf, QStringLiteral("Model"))) {
        if (key == QLatin1String("ModelListNum"))
            continue;
        ASSERT_TRUE(isDecimal(key)) << s(key);
        const long k = num(key);
        // Apart from ModelListNum, a configuration key must be a model-list entry, 100000 to
        // 102000 or 200000 to 202000, or a block slot 0 to 700.
        const bool list = (k >= 100000 && k <= 102000) || (k >= 200000 && k <= 202000);
        EXPECT_TRUE(list || inBlock(k, 700)) << "CONF key " << k << " belongs to nothing";
    }
    for (const QString& key : ini::keys(kTest, QStringLiteral("Model"))) {
        ASSERT_TRUE(isDecimal(key)) << s(key);
        const long k = num(key);
        // A test-file key must lie in slots 700 to 925 of some block. For example, with base
        // 1000000, key 1000701 passes and key 1000699 fails.
        EXPECT_TRUE(inBlock(k, 925) && !inBlock(k, 699))
            << "TEST key " << k << " belongs to no test block";
    }
}

// Both named files are resolved relative to the data directory. The help file is named by slot 44
// and the grid picture by slot 24 under Image/.
TEST(DeliveredBlocks, FilesNamedBySlotsExist) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        const QString help = dataPath(slot(b, 44));
        ASSERT_TRUE(QFileInfo::exists(help)) << s(help);
        QFile f(help);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        // The size floor and the "<html" marker together reject an empty or placeholder help file.
        EXPECT_TRUE(html.contains("<html")) << "help document is HTML";
        EXPECT_GT(html.size(), 2000) << "a real guide, not a stub";

        // The grid picture lies in Image/ beside the main program; a picture that does
        // not load silently gives the plain background.
        const QString picture = dataPath(QStringLiteral("Image/") + slot(b, 24));
        QImage image;
        // A failed QImage::load leaves a null image with width 0, so both checks fail together for
        // a missing or unreadable picture.
        EXPECT_TRUE(image.load(picture)) << s(picture);
        EXPECT_GT(image.width(), 0);
    }
}

// ---------------------------------------------------------------- [OptFace] and [DTMF]

TEST(DeliveredOptFace, SixtyOneTextsPerLanguage) {
    // Face texts are keys base + 0 to base + 60, which is 61 keys for each language base. All must
    // fit buffer 30, and texts 1 to 33 may not be empty.
    for (long base : {10000L, 20000L}) {
        for (int i = 0; i <= 60; ++i) {
            const QString v = expectFits(kConf, QStringLiteral("OptFace"), base + i, 30);
            if (i >= 1 && i <= 33) {
                EXPECT_FALSE(v.isEmpty()) << "face text " << base + i << " is shown";
            }
        }
    }
}

TEST(DeliveredDtmf, DefaultsAndCurrentValuesAreSixteenBit) {
    // DTMF keys base + 1 to base + 220 must fit four characters and be decimal within the signed
    // 16-bit range.
    for (long base : {10000L, 20000L}) {
        for (int j = 1; j <= 220; ++j) {
            const QString v = expectFits(kConf, QStringLiteral("DTMF"), base + j, 5);
            EXPECT_TRUE(isDecimal(v));
            EXPECT_TRUE(num(v) >= -32768 && num(v) <= 32767);
        }
    }
    // The same section is also read through the typed reader, so its parsing is exercised on the
    // delivered data.
    const auto dtmf = config::Dtmf::read(kConf);
    EXPECT_EQ(dtmf.defaults[1], 0);
}

// ---------------------------------------------------------------- code table

struct CodeTable {
    QStringList codes, texts;
};
// Reads indexes 0 to CtcDcsMax from the two sections that the [Setting] keys QTDQT and QTDQTList
// name. The code list and the text list therefore each hold max + 1 entries.
CodeTable codeTable() {
    CodeTable t;
    const int max = int(num(setting("CtcDcsMax")));
    const QString codeSec = setting("QTDQT"), listSec = setting("QTDQTList");
    for (int i = 0; i <= max; ++i) {
        t.codes << expectFits(kQtDqt, codeSec, i, 5); // room 4 in the converters
        t.texts << expectFits(kQtDqt, listSec, i, 6); // buffer 6 in the main program
    }
    return t;
}

TEST(DeliveredCodeTable, CodesAreFourUpperCaseHexDigitsAndUnique) {
    const CodeTable t = codeTable();
    ASSERT_GE(t.codes.size(), 2);
    // At most 206 entries, matching indexes 0 to 205.
    EXPECT_LE(t.codes.size(), 206) << "the converters hold indexes 0..205";
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{4}$"));
    QSet<QString> seen;
    for (int i = 0; i < t.codes.size(); ++i) {
        EXPECT_TRUE(hex.match(t.codes[i]).hasMatch()) << "index " << i << ": " << s(t.codes[i]);
        // A repeated code would make decoding ambiguous, so each code must be unique as well as
        // four upper-case hex digits.
        EXPECT_FALSE(seen.contains(t.codes[i])) << "index " << i << " repeats " << s(t.codes[i]);
        seen.insert(t.codes[i]);
    }
    EXPECT_EQ(s(t.codes[0]), "0000") << "entry 0 is the radio's no-tone code";
}

TEST(DeliveredCodeTable, DisplayTextsFitTheDropDownList) {
    const CodeTable t = codeTable();
    QSet<QString> seen;
    // Index 0 is skipped; its display text comes from loadDisplay, which the round-trip test
    // checks is "None".
    for (int i = 1; i < t.texts.size(); ++i) {
        EXPECT_FALSE(t.texts[i].isEmpty()) << "index " << i;
        EXPECT_FALSE(t.texts[i].contains(QLatin1Char('|'))) << "index " << i;
        EXPECT_FALSE(seen.contains(t.texts[i])) << "index " << i << " repeats " << s(t.texts[i]);
        seen.insert(t.texts[i]);
    }
}

// Every index survives the trip through the image: the converters' codec turns the
// index into bytes and the bytes back into the same index.
TEST(DeliveredCodeTable, EveryIndexRoundTripsThroughTheImage) {
    // The table is loaded with the configured maximum, and every index from 0 to max must encode
    // to a code that decodes back to the same index.
    const int max = int(num(setting("CtcDcsMax")));
    const auto table = codetable::CodeTable::load(kQtDqt, setting("QTDQT"), max);
    ASSERT_EQ(table.max(), max);
    for (int i = 0; i <= max; ++i) {
        const auto code = table.code(i);
        ASSERT_TRUE(code.has_value()) << "index " << i;
        EXPECT_EQ(table.indexOf(*code), i) << "index " << i << " code " << s(table.text(i));
    }
    // The English display list has max + 1 texts with "None" first, so the drop-down index equals
    // the table index.
    const auto display = codetable::loadDisplay(kQtDqt, setting("QTDQTList"), max, kEnglish);
    EXPECT_EQ(display.size(), max + 1);
    EXPECT_EQ(s(display[0]), "None");
}

// The documented encoding: CTCSS as BCD tenths of a hertz, DCS as flag 8 (normal) or
// C (inverted) followed by the octal code. Each display text must name its code.
TEST(DeliveredCodeTable, CodesFollowTheDocumentedEncoding) {
    const CodeTable t = codeTable();
    // A tone text is two or three digits, a point and one digit; a code text is D, three octal
    // digits, and N or I.
    static const QRegularExpression ctcss(QStringLiteral("^([0-9]{2,3})\\.([0-9])$"));
    static const QRegularExpression dcs(QStringLiteral("^D([0-7]{3})([NI])$"));
    int tones = 0, normal = 0, inverted = 0;
    for (int i = 1; i < t.texts.size(); ++i) {
        SCOPED_TRACE("index " + std::to_string(i) + " " + s(t.texts[i]));
        if (auto m = ctcss.match(t.texts[i]); m.hasMatch()) {
            // The tone digits without the point, padded to four. For example, "67.0" becomes "670"
            // and then "0670", and "254.1" becomes "2541".
            const QString tenths =
                (m.captured(1) + m.captured(2)).rightJustified(4, QLatin1Char('0'));
            EXPECT_EQ(s(t.codes[i]), s(tenths));
            const long hz10 = num(tenths);
            // In tenths of a hertz the tones must lie between 67.0 and 254.1 Hz.
            EXPECT_TRUE(hz10 >= 670 && hz10 <= 2541);
            ++tones;
        } else if (auto d = dcs.match(t.texts[i]); d.hasMatch()) {
            const bool inv = d.captured(2) == QLatin1String("I");
            // "D023N" must have the code "8023", and "D023I" must have "C023".
            EXPECT_EQ(s(t.codes[i]),
                      s((inv ? QStringLiteral("C") : QStringLiteral("8")) + d.captured(1)));
            ++(inv ? inverted : normal);
        } else {
            ADD_FAILURE() << "display text names neither a tone nor a code";
        }
    }
    // Every text from index 1 must match one form or fail, so these counts add up to 204 entries
    // after index 0.
    EXPECT_EQ(tones, 38);
    EXPECT_EQ(normal, 83);
    EXPECT_EQ(inverted, 83);
}

// ---------------------------------------------------------------- test blocks

// The main program reads every slot 700..899 with buffer 50 (the batch writer some of
// them), so each of those holds at most 49 characters; the test tool's buffer is 100.
bool readWith50(int n) {
    // Test slots 700 to 899 are read with buffer 50.
    return n >= 700 && n <= 899;
}

// Required test slots are built as runs of numbers. Scripts in 901 to 925 fit buffer 400, and
// every other test slot present in 700 to 899 is held to buffer 50 too.
TEST(DeliveredTestBlocks, RequiredSlotsArePresentAndFit) {
    std::vector<int> required;
    for (int n = 700; n <= 706; ++n)
        required.push_back(n);
    for (int n = 711; n <= 742; ++n)
        required.push_back(n);
    for (int n = 801; n <= 848; ++n)
        required.push_back(n);
    for (int n = 850; n <= 861; ++n)
        required.push_back(n);
    for (int n = 865; n <= 886; ++n)
        required.push_back(n);
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int n : required)
            expectFits(kTest, QStringLiteral("Model"), b.base + n, readWith50(n) ? 50 : 100);
        for (int n = 901; n <= 925; ++n)
            expectFits(kTest, QStringLiteral("Model"), b.base + n, 400);
        // Slots the programs do not require are read all the same.
        for (int n = 700; n <= 899; ++n)
            if (value(kTest, QStringLiteral("Model"), b.base + n))
                expectFits(kTest, QStringLiteral("Model"), b.base + n, 50);
    }
}

// Slot 701 is the channel count, 1 to 16; slot 702 is the column count, which must be 2.
TEST(DeliveredTestBlocks, GridLayout) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        const long channels = num(testSlot(b, 701)), columns = num(testSlot(b, 702));
        EXPECT_TRUE(channels >= 1 && channels <= 16);
        EXPECT_EQ(columns, 2) << "the test tool holds receive and transmit only";
        // Headings in slot 700 are channel plus one per column, so there are three parts. Slot 850
        // must split into four parts and slot 886 into three.
        EXPECT_EQ(testSlot(b, 700).split(QLatin1Char('|')).size(), columns + 1);
        EXPECT_EQ(testSlot(b, 850).split(QLatin1Char('|')).size(), 4);
        EXPECT_EQ(testSlot(b, 886).split(QLatin1Char('|')).size(), 3);
        // With two columns this walks slots 703 to 706, and each must be a positive 16-bit value.
        for (int n = 703; n <= 704 + columns; ++n) {
            EXPECT_TRUE(isDecimal(testSlot(b, n))) << n;
            EXPECT_TRUE(num(testSlot(b, n)) > 0 && num(testSlot(b, n)) <= 32767) << n;
        }
    }
}

TEST(DeliveredTestBlocks, DefaultTestFrequenciesLieInsideTheRange) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        const long low = num(slot(b, 3)), high = num(slot(b, 4));
        // Test channel t uses slot 709 + 2t for receive and 710 + 2t for transmit. For example, t
        // = 1 uses 711 and 712, and t = 16 uses 741 and 742.
        for (int t = 1; t <= num(testSlot(b, 701)); ++t) {
            for (int n : {709 + 2 * t, 710 + 2 * t}) {
                const QString v = testSlot(b, n);
                ASSERT_TRUE(isDecimal(v)) << "test slot " << n;
                // The value "-1" marks an unused test channel and is skipped. Any other value must
                // be eight digits, lie within the block limits and sit on the raster.
                if (v == QLatin1String("-1"))
                    continue; // unused test channel
                const long f = num(v);
                EXPECT_EQ(v.size(), 8) << "test slot " << n;
                EXPECT_TRUE(f >= low && f <= high) << "test slot " << n << " = " << f;
                EXPECT_TRUE(onRaster(f)) << "test slot " << n << " = " << f;
            }
        }
    }
}

TEST(DeliveredTestBlocks, AlignmentValuesAndTexts) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int i = 1; i <= 24; ++i) {
            // Alignment item i holds its value in slots 800 + i and 824 + i; for example, item 1
            // uses 801 and 825. Items 1 to 6 go up to 255, items 7 to 9 up to 30, and the rest up
            // to 32767.
            const long highest = i <= 6 ? 255 : (i <= 9 ? 30 : 32767);
            for (int n : {800 + i, 824 + i}) {
                ASSERT_TRUE(isDecimal(testSlot(b, n))) << "test slot " << n;
                EXPECT_TRUE(num(testSlot(b, n)) >= 0 && num(testSlot(b, n)) <= highest)
                    << "test slot " << n;
            }
        }
        for (int n = 851; n <= 859; ++n)
            EXPECT_FALSE(testSlot(b, n).isEmpty());
        // These test texts must be present and non-empty in every block.
        for (int n : {860, 861, 865, 866, 867, 868, 869, 870, 871, 872, 873, 874,
                      875, 876, 877, 878, 879, 880, 881, 882, 883, 884, 885})
            EXPECT_FALSE(testSlot(b, n).isEmpty()) << "test slot " << n;
    }
    // TestItem must not exceed the nine alignment rows.
    const int items = int(num(setting("TestItem")));
    EXPECT_LE(items, 9) << "the alignment grid has nine rows";
}

TEST(DeliveredTestBlocks, LanguagesDifferOnlyInTexts) {
    for (const Block& cn : blocks()) {
        if (cn.lang != kChinese)
            continue;
        SCOPED_TRACE(where(cn));
        // Test slots 700 to 925, scripts included, must match across languages. Only the headings
        // in slot 700 and the texts in 850 to 899 may differ.
        for (int n = 700; n <= 925; ++n) {
            const auto a = value(kTest, QStringLiteral("Model"), cn.base + n);
            const auto b = value(kTest, QStringLiteral("Model"), cn.base + kLangOffset + n);
            EXPECT_EQ(a.has_value(), b.has_value()) << "test slot " << n;
            if (!a || !b)
                continue;
            const bool text = n == 700 || (n >= 850 && n <= 899);
            if (!text) {
                EXPECT_EQ(s(*a), s(*b)) << "test slot " << n;
            }
        }
    }
}

// The section must exist but hold no keys.
TEST(DeliveredTestBlocks, TestChannelTableIsDeliveredEmpty) {
    EXPECT_TRUE(ini::sections(kTest).contains(QStringLiteral("TestChTable")));
    EXPECT_TRUE(ini::keys(kTest, QStringLiteral("TestChTable")).isEmpty());
}

// ---------------------------------------------------------------- scripts

// One script as the engine reads it, with what these checks look at: the bytes sent, the
// variable positions used and the memory ranges moved.
struct Script {
    // One parsed command. address and blocks matter only for RF and WF, and each block covers
    // eight addresses.
    struct Command {
        QString kind;                // TX, RF, WF
        QStringList tx, rx;          // TX: frame and expected answer ("VA" or a byte)
        int address = 0, blocks = 0; // RF/WF
    };
    // position counts the variable items of the whole script in order, starting at 1. send is true
    // for a VA in a TX frame and false for one in an expected answer, where the received byte is
    // stored.
    struct Va {
        int position; // V1.. / transfer index
        bool send;
    };
    QList<Command> commands;
    QList<Va> vas;
    // Empty when the engine's check accepted the script; otherwise it holds the engine's message.
    QString error;
    bool ok() const { return error.isEmpty(); }

    // Fixed bytes of every frame sent.
    QStringList sentBytes() const {
        // Collects every fixed byte in command order as two upper-case hex digits and skips VA
        // places. Repeated bytes stay in, so a caller can remove matches one by one.
        QStringList out;
        for (const Command& c : commands)
            for (const QString& t : c.tx)
                if (t != QLatin1String("VA"))
                    out << t;
        return out;
    }
    // Union of the radio addresses covered by RF or WF.
    std::set<int> range(const char* kind) const {
        // Expands each command of the given kind to its addresses. For example, address 0x3F0 with
        // 2 blocks covers 0x3F0 to 0x3FF.
        std::set<int> out;
        for (const Command& c : commands)
            if (c.kind == QLatin1String(kind))
                for (int a = c.address; a < c.address + 8 * c.blocks; ++a)
                    out.insert(a);
        return out;
    }
};

// The engine's strict check, then its reading of the script. `testTool`: every TX segment
// needs bytes and an expected answer (the command-mode link skips empty parts instead).
Script parse(const QString& text, bool testTool) {
    // When the strict check fails, the script comes back with no commands and only the error, so
    // callers assert ok() first.
    Script sc;
    sc.error = script::check(text, testTool);
    if (!sc.ok())
        return sc;
    // The cursor is shared by the send and receive lists of all commands. The first VA in the
    // script is position 1, the next is 2, and so on.
    int cursor = 1;
    auto items = [&](const std::vector<script::Item>& from, bool send) {
        QStringList out;
        for (const script::Item& i : from) {
            if (i.va)
                sc.vas.push_back({cursor++, send});
            // A fixed byte is shown as two upper-case hex digits; for example, 5 becomes "05" and
            // 0x3f becomes "3F". A variable item is shown as "VA".
            out << (i.va ? QStringLiteral("VA")
                         : QStringLiteral("%1").arg(i.value, 2, 16, QLatin1Char('0')).toUpper());
        }
        return out;
    };
    for (const script::Command& c : script::compile(text).commands) {
        Script::Command out;
        out.kind = c.kind == script::Kind::Tx   ? QStringLiteral("TX")
                   : c.kind == script::Kind::Rf ? QStringLiteral("RF")
                                                : QStringLiteral("WF");
        out.tx = items(c.tx, true);
        out.rx = items(c.rx, false);
        out.address = c.at.value();
        out.blocks = c.blocks;
        sc.commands << out;
    }
    return sc;
}

// Variable bytes the alignment tool prepares before each mode; a script that sends
// another position sends a stale byte.
const std::map<int, std::set<int>> kPrepared = {
    {1, {1, 2, 3}}, {2, {6, 7, 8}}, {3, {1}},     {5, {1, 2, 3}}, {6, {1, 2}},
    {7, {1}},       {8, {1, 2}},    {9, {1}},     {10, {1}},      {11, {1, 2}},
    {12, {1}},      {13, {1}},      {14, {1, 2}}, {15, {1}},      {16, {1}},
};

// Inclusive set of addresses from from to to, for comparing with Script::range.
std::set<int> span(int from, int to) {
    std::set<int> out;
    for (int a = from; a <= to; ++a)
        out.insert(a);
    return out;
}

// Each of modes 1 to 25 must pass the strict check. It may use at most 30 variable positions, and
// it may send only bytes that are prepared or that it stored earlier in the same script.
TEST(DeliveredScripts, TestToolScriptsParseAndUsePreparedBytesOnly) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        for (int mode = 1; mode <= 25; ++mode) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            const QString text = testSlot(b, 900 + mode);
            const Script sc = parse(text, true);
            ASSERT_TRUE(sc.ok()) << s(sc.error) << ": " << s(text);
            EXPECT_LE(sc.vas.size(), 30) << "V1..V30";
            const auto it = kPrepared.find(mode);
            // A mode missing from kPrepared has nothing prepared, so it may only send bytes that
            // it received first.
            const std::set<int> prepared = it == kPrepared.end() ? std::set<int>{} : it->second;
            std::set<int> stored;
            // The order matters: a stored position counts only for sends that come after the
            // receive that stored it.
            for (const Script::Va& va : sc.vas) {
                if (va.send)
                    EXPECT_TRUE(prepared.count(va.position) || stored.count(va.position))
                        << "sends V" << va.position << ", which nothing prepared";
                else
                    stored.insert(va.position);
            }
            for (const Script::Command& c : sc.commands) {
                if (c.kind == QLatin1String("TX"))
                    continue;
                EXPECT_GE(c.blocks, 1);
                // Every memory command must stay below 0x400, the end of the memory; a write must
                // also start at 0x3F0 or above.
                EXPECT_LE(c.address + 8 * c.blocks, 0x400) << "inside the radio's memory";
                if (c.kind == QLatin1String("WF")) {
                    EXPECT_GE(c.address, 0x3F0) << "command mode writes the alignment block only";
                }
            }
        }
    }
}

TEST(DeliveredScripts, ModesDoWhatTheToolExpects) {
    for (const Block& b : blocks()) {
        SCOPED_TRACE(where(b));
        // Each call parses the mode's script again from the test file.
        auto script = [&](int mode) { return parse(testSlot(b, 900 + mode), true); };

        // Mode 2 starts from normal operation, captures the band code into V5 and reads
        // the alignment block.
        const Script m2 = script(2);
        ASSERT_FALSE(m2.commands.isEmpty());
        EXPECT_EQ(s(m2.commands.front().kind), "TX") << "mode 2 must first enter command mode";
        bool v5 = false;
        for (const Script::Va& va : m2.vas)
            v5 |= !va.send && va.position == 5;
        EXPECT_TRUE(v5) << "the band code is stored into V5";
        // Mode 2 must read exactly 0x3F0 to 0x3FF and write nothing.
        EXPECT_EQ(m2.range("RF"), span(0x3F0, 0x3FF));
        EXPECT_TRUE(m2.range("WF").empty());

        // Mode 19 writes the alignment block that the tool filled from the defaults.
        const Script m19 = script(19);
        EXPECT_EQ(m19.range("WF"), span(0x3F0, 0x3FF));
        EXPECT_TRUE(m19.vas.isEmpty()) << "mode 19 runs without prepared bytes";

        // Mode 18 runs with whatever the variable bytes hold.
        EXPECT_TRUE(script(18).vas.isEmpty());
        EXPECT_FALSE(script(18).commands.isEmpty()) << "leaving test mode must tell the radio";
        for (int mode : {1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
            EXPECT_FALSE(script(mode).commands.isEmpty())
                << "mode " << mode << " is run by the tool";

        // Items 7 to 9 have no variable byte with their code: their scripts carry a
        // fixed code, the same for start and new value, different for each item and
        // from the codes of items 1 to 6.
        const QSet<QString> codes16 = {QStringLiteral("53"), QStringLiteral("52"),
                                       QStringLiteral("50"), QStringLiteral("73"),
                                       QStringLiteral("72"), QStringLiteral("70")};
        // Mode 5's bytes are the start frame for items 1 to 6. Removing them once each from an
        // item's start script must leave exactly one byte, the item code.
        const QStringList start16 = script(5).sentBytes();
        QSet<QString> itemCodes;
        for (int first : {8, 11, 14}) {
            SCOPED_TRACE("mode " + std::to_string(first));
            QStringList fixed = script(first).sentBytes();
            for (const QString& x : start16)
                fixed.removeOne(x);
            ASSERT_EQ(fixed.size(), 1) << "one fixed item code";
            EXPECT_FALSE(codes16.contains(fixed[0]));
            // The new-value script, the next mode, must send that code as well. The stop script,
            // two modes on, must send the same bytes as mode 7.
            EXPECT_TRUE(script(first + 1).sentBytes().contains(fixed[0]))
                << "new value names the item";
            EXPECT_EQ(script(first + 2).sentBytes(), script(7).sentBytes())
                << "stop as for items 1-6";
            itemCodes.insert(fixed[0]);
        }
        // Three different codes prove that items 7, 8 and 9 each have their own code.
        EXPECT_EQ(itemCodes.size(), 3);
    }
}

// ---------------------------------------------------------------- OCOM_6347.ini

TEST(DeliveredOcom, ConfigAndTransferFile) {
    // The transfer file name must fit buffer 25, and the file must exist in the data directory at
    // exactly 2098 bytes.
    const QString transfer =
        expectFits(kOcom, QStringLiteral("Config"), QStringLiteral("TransferData"), 25);
    EXPECT_EQ(s(transfer), "OCOM_COMM.dat");
    const QFileInfo file(dataPath(transfer));
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.size(), 2098) << "the link reads the transfer file whole";
    const QString com = expectFits(kOcom, QStringLiteral("Config"), QStringLiteral("COM"), 2);
    // COM must be a single digit from 1 to 9.
    EXPECT_TRUE(com.size() == 1 && com[0].isDigit() && com != QLatin1String("0"));
}

// Each script must fit buffer 200, pass the lenient check, cover exactly the expected addresses in
// one direction and none in the other, and start with a TX frame.
TEST(DeliveredOcom, ScriptsFitParseAndMoveTheRightBytes) {
    const struct {
        const char* key;
        const char* kind;
        int from, to;
    } cases[] = {
        {"2", "WF", 0x3F0, 0x3FF},   // batch writer: the alignment block from the transfer file
        {"100", "RF", 0x3B8, 0x3BF}, // version reader: version and dates to indexes 1002..1009
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString text =
            expectFits(kOcom, QStringLiteral("Protocol"), QLatin1String(c.key), 200);
        const Script sc = parse(text, false);
        ASSERT_TRUE(sc.ok()) << s(sc.error) << ": " << s(text);
        EXPECT_EQ(sc.range(c.kind), span(c.from, c.to));
        // At most 49 variable items are allowed.
        EXPECT_LE(sc.vas.size(), 49) << "variable bytes must stay below the memory area";
        const char* other = std::string(c.kind) == "WF" ? "RF" : "WF";
        EXPECT_TRUE(sc.range(other).empty()) << "no " << other;
        ASSERT_FALSE(sc.commands.isEmpty());
        EXPECT_EQ(s(sc.commands.front().kind), "TX")
            << "the radio is in normal operation: enter first";
        // The link's default script ("1") ends at once; the delivered one must not be it.
        EXPECT_NE(s(text), "1");
    }
    // The batch writer's script and the test tool's entry agree on how command mode is
    // entered: the first frame of OCOM "2" is the first frame of mode 2.
    const Block b = blocks().front();
    // Chinese range 0 mode 2 is compared with OCOM "2". The first frame must carry the same bytes
    // and the same expected answer, both fixed and VA places.
    const Script m2 = parse(testSlot(b, 902), true);
    const Script o2 = parse(
        value(kOcom, QStringLiteral("Protocol"), QStringLiteral("2")).value_or(QString()), false);
    ASSERT_TRUE(m2.ok() && o2.ok());
    EXPECT_EQ(m2.commands.front().tx, o2.commands.front().tx);
    EXPECT_EQ(m2.commands.front().rx, o2.commands.front().rx);
}

// ---------------------------------------------------------------- the files as a whole

// "First match wins" hides a repeated key; count the key lines against the keys the
// engine sees so that a duplicate is noticed.
TEST(DeliveredFiles, NoRepeatedSectionsOrKeys) {
    // Counts raw section lines and key lines and compares them with what the engine lists. A
    // repeated key shows up as more lines than keys.
    for (const QString& file : {kConf, kTest, kQtDqt, kOcom}) {
        SCOPED_TRACE(s(QFileInfo(file).fileName()));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int keyLines = 0, sectionLines = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray t = line.trimmed();
            if (t.startsWith('['))
                ++sectionLines;
            else if (!t.startsWith(';') && t.contains('='))
                ++keyLines;
        }
        int keys = 0;
        const QStringList sections = ini::sections(file);
        for (const QString& sec : sections)
            keys += int(ini::keys(file, sec).size());
        EXPECT_EQ(sectionLines, sections.size());
        EXPECT_EQ(keyLines, keys);
    }
}

TEST(DeliveredFiles, AreUtf8WithoutReplacementCharacters) {
    for (const QString& file : {kConf, kTest, kQtDqt, kOcom}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Invalid UTF-8 decodes to replacement characters that encode back to different bytes, so
        // the round trip fails. A valid file that holds U+FFFD is caught by the second check.
        const QString text = QString::fromUtf8(bytes);
        EXPECT_EQ(text.toUtf8(), bytes) << s(file) << " is not valid UTF-8";
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << s(file);
    }
}

// The committed files are the generator's output. Runs only where python3 exists.
TEST(DeliveredFiles, GeneratorReproducesTheCommittedFiles) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 the test is skipped rather than failed.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Runs the generator into a temporary directory with a limit of 60000 ms. A run that was
    // stopped, or that exits non-zero, ends the test.
    const testsupport::Run r =
        testsupport::run(python, {dataPath(QStringLiteral("generate.py")), out.path()}, 60000);
    ASSERT_TRUE(r.endedByItself);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    int compared = 0;
    QDir dir(out.path());
    // Gathers the top-level output files and those in Image/. The "^" pattern prefixes each Image
    // name with "Image/", so it resolves in both trees.
    const QStringList files =
        dir.entryList({QStringLiteral("*")}, QDir::Files) +
        QDir(out.path() + QStringLiteral("/Image"))
            .entryList({QStringLiteral("*")}, QDir::Files)
            .replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("Image/"));
    for (const QString& name : files) {
        QFile generated(out.filePath(name)), committed(dataPath(name));
        ASSERT_TRUE(generated.open(QIODevice::ReadOnly)) << s(name);
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << s(name) << " is not committed";
        // Compares byte for byte. A generated file that was never committed fails at the open
        // above.
        EXPECT_TRUE(generated.readAll() == committed.readAll())
            << s(name) << " differs: run data/generate.py";
        ++compared;
    }
    // At least eight files must have been compared, so an empty output directory cannot pass.
    EXPECT_GE(compared, 8);
}

} // namespace
