/*
 * Reads the tool's settings from the configuration file and the test parameter block and test
 * channel table from the test file, and writes alignment values back. ToolSettings::read takes
 * each [Setting] key with its own default text and buffer size. TestParams::read reads the slot
 * texts and scripts from one snapshot of the file, then derives the 16-bit item values, the column
 * count and the clamped channel count from those texts before reading the channel table.
 * writeSlots collects every write in one batch, mirrors language-shared slots into the partner
 * block, and reports failure only once, at commit.
 */
#include "testconfig.h"

#include "config.h"
#include "ini.h"
#include "testblocks.h"

#include <algorithm>
#include <limits>

namespace align {

namespace {
constexpr const char* kSetting = "Setting";
constexpr const char* kModel = "Model";
constexpr const char* kTable = "TestChTable";

long clampLong(long v, long lo, long hi) {
    return std::clamp(v, lo, hi);
}
} // namespace

// A text starting "&H" is hexadecimal with an optional trailing '&'; anything else is decimal. The
// low byte is red, then green, then blue: "&H0000FF&" gives digits "0000FF", which is 255, which
// is QColor(255, 0, 0).
QColor colourFromConfig(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    long v = 0;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = t.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        v = digits.toLong(&ok, 16);
    } else {
        v = t.toLong(&ok, 10);
    }
    // Unparsable or negative text gives black; bits above the third byte are dropped by the masks.
    if (!ok || v < 0)
        return Qt::black;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ToolSettings ToolSettings::read(const QString& conf) {
    ToolSettings s;
    // The default is given as text and converted by ini::toLong, so defaults and stored values go
    // through the same parsing.
    auto num = [&](const char* key, const char* def, int buffer) {
        return ini::readLong(conf, kSetting, QLatin1String(key), ini::toLong(QLatin1String(def)),
                             buffer);
    };
    s.com = int(num("COM", "1", 10));
    s.language = config::normalizeLanguage(num("Language", "2", 10));
    s.freParaFir = num("FreParaFir", "10000000", 10);
    // A buffer of 2 keeps one digit, and the value is held to 0..kShownItems, so "12" would end as
    // 9.
    s.testItem = int(clampLong(num("TestItem", "9", 2), 0, kShownItems));
    s.freLow = num("FreLow", "10000000", 12);
    s.freHigh = num("FreHigh", "99900000", 12);
    s.engFont = ini::read(conf, kSetting, "EngFont", "times.ttf", 20);
    s.chsFont = ini::read(conf, kSetting, "ChsFont", "simsun.ttc", 20);
    s.overColor = colourFromConfig(ini::read(conf, kSetting, "OverColor", "&H0000FF", 20));
    s.defColor = colourFromConfig(ini::read(conf, kSetting, "DefColor", "&H000000", 20));
    return s;
}

// The slot's text is parsed, then clamped to the 16-bit range: "40000" becomes 32767 instead of
// wrapping.
qint16 TestParams::number(int n) const {
    return qint16(clampLong(ini::toLong(slot(n)), std::numeric_limits<qint16>::min(),
                            std::numeric_limits<qint16>::max()));
}

TestParams TestParams::read(const QString& file, long base) {
    TestParams p;
    // One look at the file for the five hundred keys that follow.
    const ini::Snapshot snap(file);
    // Keys are the block base plus the slot: with base 10000000, slot 701 is key "10000701".
    for (int n = config::testslot::First; n <= config::testslot::Last; ++n)
        p.texts[n] = snap.read(kModel, QString::number(base + n), "0", 100);
    for (int m = 1; m <= kModes; ++m)
        p.scripts[m] =
            snap.read(kModel, QString::number(base + config::testslot::Script + m), "0", 400);
    // Items 1..kItems: their defaults sit at Default + i and their current values at Current + i.
    for (int i = 1; i <= kItems; ++i) {
        p.defaults[i] = p.number(config::testslot::Default + i);
        p.current[i] = p.number(config::testslot::Current + i);
    }
    p.columns = p.number(config::testslot::ItemNum);
    p.testChNum = int(clampLong(p.number(config::testslot::ChNum), 0, kMaxTestChannels));
    readTestTable(file, p.testChNum, p.channels);
    return p;
}

void readTestTable(const QString& file, int testChNum,
                   std::array<TestChannel, kMaxTestChannels + 1>& channels) {
    const ini::Snapshot snap(file);
    // Clamped again here because the function is also called on its own with an unchecked count.
    const int n = int(clampLong(testChNum, 0, kMaxTestChannels));
    // Every channel up to the maximum is rewritten, so channels beyond the count return to the
    // unused defaults (mark -1, rx -1, tx 0).
    for (int t = 1; t <= kMaxTestChannels; ++t) {
        TestChannel c;
        if (t <= n) {
            // Row r of channel t is key 100000 + 1000 * r + t: row 2 of channel 5 is "102005".
            auto row = [&](int r, long def) {
                return qint32(
                    snap.readLong(kTable, QString::number(100000 + 1000 * r + t), def, 10));
            };
            c.mark = row(0, -1);
            c.rx = row(1, -1);
            // The transmit row is only read for a channel in use; an unused one keeps tx 0.
            if (c.inUse())
                c.tx = row(2, 0);
        }
        channels[t] = c;
    }
}

radio::Result writeSlots(const QString& file, long base,
                         const std::vector<std::pair<int, long>>& values) {
    // The alignment values are one set for both languages: they go into the other
    // language's block of the range as well.
    const long partner = config::testslot::partnerBlock(file, base);
    ini::Batch b(file);
    for (const auto& [slot, value] : values) {
        b.write(kModel, QString::number(base + slot), QString::number(value));
        if (partner && config::testslot::sharedByLanguages(slot))
            b.write(kModel, QString::number(partner + slot), QString::number(value));
    }
    // Nothing reaches the file until commit, so a failure leaves the file as it was; an empty
    // Result is success.
    if (b.commit())
        return {};
    return radio::Result::failure(
        QStringLiteral("%1 could not be written.").arg(file),
        QStringLiteral("Check that the data folder exists and is writable."));
}

// A single write goes through the batch path as a one-element list.
radio::Result writeSlot(const QString& file, long base, int slot, long value) {
    return writeSlots(file, base, {{slot, value}});
}

} // namespace align
