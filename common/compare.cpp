/*
 * Finds what differs between two channel sets and words it for the user. compare() walks model
 * parameters, channel rows, test-channel rows and decoded options, then, when both sets carry a
 * full image, the raw memory that no table shows. Blocks whose decoded items agree are
 * byte-compared only when both sets were decoded from images. Each finding is a Difference holding
 * place, number, item and raw values, and compare() also counts them. describe() and summary()
 * turn these into text through Terms, built from the configuration and tone table, while placeKey
 * and itemKey give fixed identifiers.
 */
#include "compare.h"

#include "config.h"
#include "gridformat.h"
#include "imagedecode.h"
#include "ini.h"
#include "optionfaces.h"
#include "texts.h"

#include <set>
#include <span>

namespace compare {

using radio::Channel;

namespace {

using image::Byte;

using radio::Language;
using radio::say;
using radio::Text;

// Precondition: i lies inside img; the callers here only read images already known to hold
// image::kSize bytes.
Byte byteAt(const QByteArray& img, int i) {
    return Byte(img[i]);
}

bool hasImage(const ChannelSet& s) {
    return s.image.size() >= image::kSize;
}

// Bytes of [first, first + size) that differ.
int differing(const QByteArray& a, const QByteArray& b, int first, int size, Byte mask = 0xFF) {
    // Counts bytes whose bits under mask disagree; with mask 0xFE, 0x12 against 0x13 does not
    // count.
    int n = 0;
    for (int i = first; i < first + size; ++i)
        n += ((byteAt(a, i) ^ byteAt(b, i)) & mask) != 0;
    return n;
}

// Reports a byte range rather than values: a holds the byte count, first and last are inclusive
// indexes, and b is not set.
Difference bytesDiffer(Place p, int number, int count, int first, int last) {
    Difference d;
    d.place = p;
    d.number = number;
    d.item = Item::OtherBytes;
    d.a = count;
    d.sub = first;
    d.first = first;
    d.last = last;
    return d;
}

Difference valueDiffers(Place p, int number, Item item, qint64 a, qint64 b, int sub = 0) {
    Difference d;
    d.place = p;
    d.number = number;
    d.item = item;
    d.sub = sub;
    d.a = a;
    d.b = b;
    return d;
}

// Item numbers 1 to 4 are receive, transmit, decode and encode; every higher number is a
// model-specific channel option.
Item itemOf(int k) {
    switch (k) {
    case 1:
        return Item::Rx;
    case 2:
        return Item::Tx;
    case 3:
        return Item::Decode;
    case 4:
        return Item::Encode;
    default:
        return Item::ChannelOption;
    }
}

// Rows of two sets, item by item; true when a difference was added.
bool compareRows(std::vector<Difference>& out, Place place, int number, const Channel& ra,
                 const Channel& rb, int items) {
    const bool usedA = !ra.isEmpty(), usedB = !rb.isEmpty();
    // A row used on one side only becomes one Used difference carrying both rows, so describe()
    // can show the whole filled row instead of item by item.
    if (usedA != usedB) {
        Difference d = valueDiffers(place, number, Item::Used, usedA, usedB);
        d.rowA = ra;
        d.rowB = rb;
        out.push_back(d);
        return true;
    }
    // Two empty rows give no difference here; compareBlock can still catch their bytes.
    if (!usedA)
        return false;
    bool any = false;
    for (int k = 1; k <= items; ++k) {
        if (ra[size_t(k)] == rb[size_t(k)])
            continue;
        // Without a transmit frequency the encode tone is not stored: only the transmit
        // frequency itself differs then.
        if (k == 4 && (!ra.hasTx() || !rb.hasTx()))
            continue;
        // sub keeps the item number, which describe() needs to name a model-specific option.
        out.push_back(valueDiffers(place, number, itemOf(k), ra[size_t(k)], rb[size_t(k)], k));
        any = true;
    }
    return any;
}

// Reads bytes most significant first: 01 02 03 gives 0x010203.
qint64 bytesValue(const QByteArray& img, int first, int size) {
    qint64 v = 0;
    for (int i = first; i < first + size; ++i)
        v = v << 8 | byteAt(img, i);
    return v;
}

// Memory no table shows.
void compareMemory(std::vector<Difference>& out, const ChannelSet& a, const ChannelSet& b) {
    const QByteArray &x = a.image, &y = b.image;
    if (differing(x, y, image::kMcuVersion.first, image::kMcuVersion.size))
        out.push_back(
            valueDiffers(Place::Memory, 0, Item::McuVersion,
                         bytesValue(x, image::kMcuVersion.first, image::kMcuVersion.size),
                         bytesValue(y, image::kMcuVersion.first, image::kMcuVersion.size)));
    if (differing(x, y, image::kProgDate.first, image::kProgDate.size)) {
        // Packs the first three date bytes as byte0 << 16 | byte1 << 8 | byte2, the layout
        // dateText unpacks.
        auto date = [](const QByteArray& img) {
            const int i = image::kProgDate.first;
            return qint64(byteAt(img, i)) << 16 | byteAt(img, i + 1) << 8 | byteAt(img, i + 2);
        };
        out.push_back(valueDiffers(Place::Memory, 0, Item::ProgDate, date(x), date(y)));
    }
    // Option flag bits the tables do not hold (5, and 6 and 7 that are written only).
    Byte decoded = 0;
    // Builds a mask of the bits the options table decodes. Only the remaining bits of the flag
    // byte are compared here, so a decoded bit is not reported twice.
    for (int i = 0; i < image::kOptionBitsDecoded; ++i)
        decoded |= Byte(1u << image::kOptionBits[size_t(i)].bit);
    if (differing(x, y, image::kOptionFlagByte, 1, Byte(~decoded)))
        out.push_back(
            bytesDiffer(Place::Memory, 0, 1, image::kOptionFlagByte, image::kOptionFlagByte));
    // Records which alignment-region bytes belong to an item, so the sweep below counts only the
    // spare ones.
    std::set<int> itemBytes;
    for (int n = 1; n <= image::kAlignmentItems; ++n) {
        const int i = image::alignmentIndex(n);
        itemBytes.insert(i);
        if (byteAt(x, i) != byteAt(y, i))
            out.push_back(valueDiffers(Place::Memory, n, Item::Alignment,
                                       image::alignmentValue(n, byteAt(x, i)),
                                       image::alignmentValue(n, byteAt(y, i))));
    }
    // All differing spare bytes of the alignment region become one entry spanning the whole
    // region.
    int spare = 0;
    for (int i = image::kAlignment.first; i <= image::kAlignment.last(); ++i)
        spare += !itemBytes.count(i) && byteAt(x, i) != byteAt(y, i);
    if (spare)
        out.push_back(bytesDiffer(Place::Memory, 0, spare, image::kAlignment.first,
                                  image::kAlignment.last()));
    // Each LinkOnly region that differs gives one entry with its count of differing bytes.
    for (const image::Region& r : image::kRegions) {
        if (r.use != image::Use::LinkOnly)
            continue;
        if (const int n = differing(x, y, r.first, r.size))
            out.push_back(bytesDiffer(Place::Memory, 0, n, r.first, r.last()));
    }
}

// Bytes of a block that the decoded items do not explain: a block whose items agree but
// whose bytes differ (a spare byte, option bits 1..7, bytes of an empty channel).
void compareBlock(std::vector<Difference>& out, Place p, int number, int first, const ChannelSet& a,
                  const ChannelSet& b) {
    if (const int n = differing(a.image, b.image, first, image::kBlockSize))
        out.push_back(bytesDiffer(p, number, n, first, first + image::kBlockSize - 1));
}

// Zero-padded to two decimal digits: 7 gives "07".
QString twoDigits(qint64 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString dateText(qint64 v) {
    const qint64 y = v >> 16 & 0xFF, m = v >> 8 & 0xFF, d = v & 0xFF;
    // Out-of-range parts fall back to each byte in upper-case hex without padding: 0x24, 0x13,
    // 0x05 gives "24 13 5", since month 19 is past 12.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y > 99)
        return QStringLiteral("%1 %2 %3")
            .arg(QString::number(y, 16).toUpper(), QString::number(m, 16).toUpper(),
                 QString::number(d, 16).toUpper());
    return QStringLiteral("20") + twoDigits(y) + QLatin1Char('-') + twoDigits(m) +
           QLatin1Char('-') + twoDigits(d);
}

// Walks count bytes from the most significant, as zero-padded upper-case hex: 0x0102 with count 2
// gives "01 02".
QString hexBytes(qint64 v, int count) {
    QStringList parts;
    for (int i = count - 1; i >= 0; --i)
        parts << QStringLiteral("%1").arg((v >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// An index outside the list, or one naming an empty entry, shows as the plain number.
QString listText(const QStringList& list, qint64 v) {
    if (v >= 0 && v < list.size() && !list[int(v)].isEmpty())
        return list[int(v)];
    return QString::number(v);
}

QString freqText(Language language, qint64 f) {
    return f == Channel::kEmpty ? say(Text::NoneValue, language) : mhz(f);
}

QString toneText(const Terms& t, qint64 index) {
    if (index == Channel::kEmpty)
        return say(Text::NoneValue, t.language);
    return listText(t.tones, index);
}

// Names for items above 4 come from Terms; a missing name falls back to the numbered item text.
QString itemName(const Terms& t, int k) {
    switch (k) {
    case 1:
        return say(Text::Rx, t.language);
    case 2:
        return say(Text::Tx, t.language);
    case 3:
        return say(Text::Decode, t.language);
    case 4:
        return say(Text::Encode, t.language);
    default:
        if (k >= 0 && k <= Channel::kMaxItem && !t.itemNames[size_t(k)].isEmpty())
            return t.itemNames[size_t(k)];
        return say(Text::ItemN, t.language).arg(k);
    }
}

QString itemValue(const Terms& t, int k, qint64 v) {
    switch (k) {
    case 1:
    case 2:
        return freqText(t.language, v);
    case 3:
    case 4:
        return toneText(t, v);
    default:
        // Option items look up their value list; a k past Channel::kMaxItem shows the raw number.
        return k <= Channel::kMaxItem ? listText(t.itemValues[size_t(k)], v) : QString::number(v);
    }
}

QString rowText(const Terms& t, const Channel& r, int items) {
    QStringList parts;
    for (int k = 1; k <= items; ++k) {
        // Encode is left out without a transmit frequency, just as compareRows ignores it then.
        if (k == 4 && !r.hasTx())
            continue;
        QString v = itemValue(t, k, r[size_t(k)]);
        // The unit goes only on set frequencies, so an empty one reads as the none text alone.
        if ((k == 1 || k == 2) && r[size_t(k)] != Channel::kEmpty)
            v += QStringLiteral(" MHz");
        parts << itemName(t, k) + QLatin1Char(' ') + v;
    }
    return parts.join(QStringLiteral(", "));
}

bool startsWithDigit(const QString& s) {
    return !s.isEmpty() && s[0].isDigit();
}

} // namespace

// The vectors get one extra slot so rows are numbered from 1; slot 0 is never read through
// channel() or test().
ChannelSet ChannelSet::empty(int channels, int items, int tests) {
    ChannelSet s;
    s.channelCount = channels;
    s.itemCount = items;
    s.testCount = tests;
    s.channels.assign(size_t(channels + 1), Channel::empty());
    s.tests.assign(size_t(tests + 1), Channel::empty());
    return s;
}

ChannelSet ChannelSet::fromImage(const QByteArray& img, const conv::Settings& st,
                                 const codetable::CodeTable& codes, QStringList* warnings) {
    ChannelSet s = empty(st.chNumMax, st.chItemMax, st.testChNum);
    s.image = img;
    // A short image keeps its bytes but leaves the tables empty and tablesFromImage false.
    // hasImage also fails for it, so compare() skips all image comparison for the pair.
    if (img.size() < image::kSize)
        return s;
    s.tablesFromImage = true;
    // Decodes exactly the first image::kSize bytes; any tail of a longer image is ignored.
    const conv::Decoded d =
        conv::decode(std::span<const Byte, image::kSize>(
                         reinterpret_cast<const Byte*>(img.constData()), image::kSize),
                     st, codes);
    for (int c = 1; c <= s.channelCount; ++c) {
        // Empty decoded channels stay as the empty rows set by empty().
        if (d.channels[c].isEmpty())
            continue;
        // Only items known to both the settings and the decoder are copied; the rest keep the
        // values set by empty().
        for (int k = 1; k <= std::min(s.itemCount, conv::kMaxItem); ++k)
            s.channels[size_t(c)][size_t(k)] = d.channels[c][k];
    }
    for (int t = 1; t <= s.testCount; ++t) {
        // Test rows hold only receive and transmit frequencies, in items 1 and 2.
        s.tests[size_t(t)][1] = d.tests[t][Channel::RxFreq];
        s.tests[size_t(t)][2] = d.tests[t][Channel::TxFreq];
    }
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        s.options[size_t(n)] = d.options[size_t(n)];
    for (int k = 1; k <= image::kModelParamCount; ++k)
        s.modelParams[size_t(k)] = byteAt(img, image::modelParam(k));
    if (warnings)
        *warnings = d.warnings;
    return s;
}

const Channel& ChannelSet::channel(int c) const {
    static const Channel none = Channel::empty();
    // A number outside either the vector or the set's count reads as a shared empty row. This lets
    // compare() walk up to the larger count, with the shorter set showing as unused rows.
    return c >= 1 && c < int(channels.size()) && c <= channelCount ? channels[size_t(c)] : none;
}

const Channel& ChannelSet::test(int t) const {
    static const Channel none = Channel::empty();
    return t >= 1 && t < int(tests.size()) && t <= testCount ? tests[size_t(t)] : none;
}

bool Comparison::hasDate() const {
    for (const Difference& d : differences)
        if (d.item == Item::ProgDate)
            return true;
    return false;
}

Comparison compare(const ChannelSet& a, const ChannelSet& b) {
    Comparison c;
    auto& out = c.differences;
    // images gates the raw-memory pass. blocks also needs both tables decoded from those images,
    // so the bytes checked are the ones the rows came from.
    const bool images = hasImage(a) && hasImage(b);
    const bool blocks = images && a.tablesFromImage && b.tablesFromImage;

    for (int k = 1; k <= image::kModelParamCount; ++k)
        if (a.modelParams[size_t(k)] != b.modelParams[size_t(k)])
            out.push_back(valueDiffers(Place::Model, k, Item::ModelParam, a.modelParams[size_t(k)],
                                       b.modelParams[size_t(k)]));

    // Both sides are compared over the larger item count, capped at Channel::kMaxItem.
    const int items = std::min(std::max(a.itemCount, b.itemCount), Channel::kMaxItem);
    for (int ch = 1; ch <= std::max(a.channelCount, b.channelCount); ++ch) {
        const bool any = compareRows(out, Place::Channel, ch, a.channel(ch), b.channel(ch), items);
        // Block bytes are checked only when the rows showed nothing and the number lies within the
        // image's channel blocks.
        if (!any && blocks && ch <= image::kChannelCount)
            compareBlock(out, Place::Channel, ch, image::channelBlock(ch), a, b);
    }
    for (int t = 1; t <= std::max(a.testCount, b.testCount); ++t) {
        // Test rows are compared on their two frequencies only.
        const bool any = compareRows(out, Place::TestChannel, t, a.test(t), b.test(t), 2);
        if (!any && blocks && t <= image::kTestChannelCount)
            compareBlock(out, Place::TestChannel, t, image::testChannelBlock(t), a, b);
    }
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        if (a.options[size_t(n)] != b.options[size_t(n)])
            out.push_back(valueDiffers(Place::Option, n, Item::Option, a.options[size_t(n)],
                                       b.options[size_t(n)]));
    if (images)
        compareMemory(out, a, b);

    // Channels and test channels are counted once per number, however many of their items differ;
    // the other places count every entry. Two item differences in channel 3 plus one option
    // difference give channels 1, options 1 and total 3.
    std::set<int> channels, tests;
    for (const Difference& d : out) {
        switch (d.place) {
        case Place::Model:
            ++c.counts.model;
            break;
        case Place::Channel:
            channels.insert(d.number);
            break;
        case Place::TestChannel:
            tests.insert(d.number);
            break;
        case Place::Option:
            ++c.counts.options;
            break;
        case Place::Memory:
            ++c.counts.memory;
            break;
        }
    }
    c.counts.channels = int(channels.size());
    c.counts.tests = int(tests.size());
    c.counts.total = int(out.size());
    // dateOnly marks a comparison whose sole difference is the programming date.
    c.counts.dateOnly = c.counts.total == 1 && out.front().item == Item::ProgDate;
    return c;
}

// ---- words ----

QString mhz(qint64 f) {
    // f is in 10 Hz units and is shown with five decimal places: 14501250 gives "145.01250" and -5
    // gives "-0.00005". The empty marker gives an empty string.
    if (f == Channel::kEmpty)
        return QString();
    const QString sign = f < 0 ? QStringLiteral("-") : QString();
    const qint64 v = f < 0 ? -f : f;
    return sign + QStringLiteral("%1.%2").arg(v / 100000).arg(v % 100000, 5, 10, QLatin1Char('0'));
}

Terms Terms::fromConfiguration(const QString& conf, const QString& qtdqt,
                               std::optional<Language> language) {
    namespace s = config::setting;
    namespace slot = config::slot;
    // An explicit language wins over the configured one. Model type and range are clamped into the
    // model list before the parameter block is picked.
    const Language lang =
        language ? *language : config::normalizeLanguage(config::readLong(s::Language, conf));
    const int type =
        int(config::bounded(config::readLong(s::ModelType, conf), 0, config::kMaxModels - 1));
    const int range =
        int(config::bounded(config::readLong(s::ModelRange, conf), 0, config::kMaxRanges - 1));
    const auto list = config::ModelList::read(lang, conf);
    const auto params = config::ModelParams::read(list.block(type, range), conf);
    // The tone list length comes from the model's CtcDcsMax, clamped to 0..kMainMax.
    const QStringList tones = codetable::loadDisplay(
        qtdqt, params.slot(slot::QtDqtList),
        int(config::bounded(params.number(slot::CtcDcsMax), 0, codetable::kMainMax)), lang);
    return fromModel(list, params, type, tones, lang, conf);
}

Terms Terms::fromModel(const config::ModelList& list, const config::ModelParams& params, int type,
                       const QStringList& tones, Language language, const QString& conf) {
    namespace slot = config::slot;
    Terms t;
    t.language = language;
    t.tones = tones;
    const QStringList headings = gridformat::headingTexts(params.slot(slot::GridFormat));
    const int items = int(config::bounded(params.number(slot::ChItemMax), 0, Channel::kMaxItem));
    // Items 1 to 4 are named by fixed texts, so only option items take grid headings and value
    // lists; heading index k belongs to item k.
    for (int k = 5; k <= items; ++k) {
        if (k < headings.size())
            t.itemNames[size_t(k)] = headings[k].trimmed();
        const int base = slot::itemBase(k);
        // Each item's slot block holds its value count at base + 1, capped at 17, and its values
        // from base + 3.
        const int n = int(config::bounded(params.number(base + 1), 0, 17));
        for (int v = 0; v < n; ++v)
            t.itemValues[size_t(k)] << params.slot(base + 3 + v);
    }
    const optface::Faces faces = optface::Faces::read(ini::Snapshot(conf), t.language);
    for (int n = 1; n <= std::min(image::kOptionDecoded, optface::kOptions); ++n) {
        t.optionNames[size_t(n)] = faces.label(n);
        t.optionValues[size_t(n)] = faces.entries(n);
    }
    // Range names map the hex code in entry 5 to the name in entry 1. End markers are skipped
    // rather than stopped at, and the first name for a code wins.
    for (int r = 0; r < config::kMaxRanges; ++r) {
        const QString name = list.entry(type, r, 1);
        if (config::ModelList::isEnd(name))
            continue;
        bool ok = false;
        const int code = list.entry(type, r, 5).toInt(&ok, 16);
        if (ok && !t.rangeNames.contains(code))
            t.rangeNames.insert(code, name);
    }
    return t;
}

// Builds the place, ": ", the item, a space, then a → b. The unit follows b when b starts with a
// digit, and follows a only when b does not, so the line reads 145.00000 → 146.00000 MHz but
// 145.00000 MHz → None.
QString Described::line() const {
    QString s = place + QStringLiteral(": ");
    if (!item.isEmpty())
        s += item;
    // With no values the line ends after the item, without a trailing space.
    if (a.isEmpty() && b.isEmpty())
        return s;
    if (!item.isEmpty())
        s += QLatin1Char(' ');
    const bool both = startsWithDigit(a) && startsWithDigit(b);
    const QString ua = !unit.isEmpty() && !both && startsWithDigit(a) ? unit : QString();
    const QString ub = !unit.isEmpty() && startsWithDigit(b) ? unit : QString();
    return s + a + ua + QStringLiteral(" → ") + b + ub;
}

Described describe(const Difference& d, const Terms& t) {
    const Language lang = t.language;
    Described out;
    switch (d.place) {
    // The Model and Option places get their text from the item branch below.
    case Place::Model:
        break;
    case Place::Channel:
        out.place = say(Text::CompareChannelN, lang).arg(d.number);
        break;
    case Place::TestChannel:
        out.place = say(Text::CompareTestChannelN, lang).arg(d.number);
        break;
    case Place::Option:
        break;
    case Place::Memory:
        out.place = say(Text::Memory, lang);
        break;
    }
    const int items = Channel::kMaxItem;
    switch (d.item) {
    case Item::Used: {
        const int shown = d.place == Place::TestChannel ? 2 : items;
        auto side = [&](qint64 used, const Channel& r) {
            if (!used)
                return say(Text::Empty, lang);
            // Only the items the row holds: -1 beyond the model's count.
            int last = 1;
            // last becomes the highest item that is set, never below 2. A row with only
            // frequencies shows Rx and Tx, and a row with item 7 set shows items 1 to 7.
            for (int k = 1; k <= shown; ++k)
                if (r[size_t(k)] != Channel::kEmpty || k <= 2)
                    last = k;
            return rowText(t, r, last);
        };
        out.a = side(d.a, d.rowA);
        out.b = side(d.b, d.rowB);
        break;
    }
    case Item::Rx:
    case Item::Tx:
    case Item::Decode:
    case Item::Encode:
    case Item::ChannelOption:
        // d.sub carries the item number set by compareRows.
        out.item = itemName(t, d.sub);
        out.a = itemValue(t, d.sub, d.a);
        out.b = itemValue(t, d.sub, d.b);
        if (d.item == Item::Rx || d.item == Item::Tx)
            out.unit = QStringLiteral(" MHz");
        break;
    case Item::Option: {
        // An option without a name shows its number, and values outside its list show as numbers
        // through listText.
        const bool known = d.number >= 1 && d.number <= image::kOptionDecoded &&
                           !t.optionNames[size_t(d.number)].isEmpty();
        out.place = say(Text::OptionN, lang)
                        .arg(known ? t.optionNames[size_t(d.number)] : QString::number(d.number));
        const QStringList values = d.number >= 1 && d.number <= image::kOptionDecoded
                                       ? t.optionValues[size_t(d.number)]
                                       : QStringList();
        out.a = listText(values, d.a);
        out.b = listText(values, d.b);
        break;
    }
    case Item::ModelParam:
        // The range-code parameter is shown as the range name with its hex code, or as a numbered
        // code text when no range of the model has that code.
        if (d.number == image::kRangeCodeParam) {
            out.place = say(Text::Range, lang);
            auto range = [&](qint64 code) {
                const QString hex = QString::number(code, 16).toUpper();
                return t.rangeNames.contains(int(code))
                           ? t.rangeNames.value(int(code)) + QStringLiteral(" (") + hex +
                                 QLatin1Char(')')
                           : say(Text::CodeN, lang).arg(hex);
            };
            out.a = range(d.a);
            out.b = range(d.b);
        } else {
            out.place = say(Text::ModelParamN, lang).arg(d.number);
            out.a = QString::number(d.a);
            out.b = QString::number(d.b);
        }
        break;
    case Item::ProgDate:
        out.place = say(Text::ProgrammingDate, lang);
        out.a = dateText(d.a);
        out.b = dateText(d.b);
        break;
    case Item::McuVersion:
        out.place = say(Text::McuVersion, lang);
        out.a = hexBytes(d.a, image::kMcuVersion.size);
        out.b = hexBytes(d.b, image::kMcuVersion.size);
        break;
    case Item::Alignment:
        out.place = say(Text::AlignmentItemN, lang).arg(d.number);
        out.a = QString::number(d.a);
        out.b = QString::number(d.b);
        break;
    case Item::OtherBytes: {
        // Addresses are zero-padded to three hex digits and upper-cased, and the replace restores
        // the lower-case 0x prefix, so 0x1a0 to 0x1af reads 0x1A0–0x1AF.
        const QString where = QStringLiteral("0x%1–0x%2")
                                  .arg(image::addressOf(d.first), 3, 16, QLatin1Char('0'))
                                  .arg(image::addressOf(d.last), 3, 16, QLatin1Char('0'))
                                  .toUpper()
                                  .replace(QStringLiteral("0X"), QStringLiteral("0x"));
        // A single byte uses its own text, which takes only the range.
        out.item = d.a == 1 ? say(Text::OneOtherByteDiffers, lang).arg(where)
                            : say(Text::OtherBytesDiffer, lang).arg(d.a).arg(where);
        break;
    }
    }
    return out;
}

QString summary(const Counts& c, const Terms& t) {
    const Language lang = t.language;
    // No differences gives the equal text and nothing else.
    if (c.total == 0)
        return say(Text::Equal, lang);
    QStringList parts;
    // English counts one thing in the singular.
    auto counted = [&](int n, Text one, Text many) {
        return say(n == 1 ? one : many, lang).arg(n);
    };
    // Parts with a zero count are left out; model and memory use the same text for one and for
    // many.
    auto part = [&](int n, Text one, Text many) {
        if (n != 0)
            parts << counted(n, one, many);
    };
    part(c.model, Text::InModelAndRange, Text::InModelAndRange);
    part(c.channels, Text::OneChannelDiffers, Text::ChannelsDiffer);
    part(c.tests, Text::OneTestChannelDiffers, Text::TestChannelsDiffer);
    part(c.options, Text::OneOptionDiffers, Text::OptionsDiffer);
    part(c.memory, Text::InOtherMemory, Text::InOtherMemory);
    // The total leads. A total of 3, from two channels and one option, gives the total text, then
    // ": ", then the channel and option parts joined by ", ".
    const QString head = counted(c.total, Text::OneDifference, Text::Differences);
    return head + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// Gives fixed keys that do not depend on language. Memory reaches the return after the switch, and
// so does a value outside the enum.
QString placeKey(Place p) {
    switch (p) {
    case Place::Model:
        return QStringLiteral("model");
    case Place::Channel:
        return QStringLiteral("channel");
    case Place::TestChannel:
        return QStringLiteral("testChannel");
    case Place::Option:
        return QStringLiteral("option");
    case Place::Memory:
        break;
    }
    return QStringLiteral("memory");
}

// Same layout as placeKey: OtherBytes and anything unlisted give "otherBytes".
QString itemKey(Item i) {
    switch (i) {
    case Item::Used:
        return QStringLiteral("used");
    case Item::Rx:
        return QStringLiteral("rx");
    case Item::Tx:
        return QStringLiteral("tx");
    case Item::Decode:
        return QStringLiteral("decode");
    case Item::Encode:
        return QStringLiteral("encode");
    case Item::ChannelOption:
        return QStringLiteral("item");
    case Item::Option:
        return QStringLiteral("option");
    case Item::ModelParam:
        return QStringLiteral("modelParameter");
    case Item::ProgDate:
        return QStringLiteral("programmingDate");
    case Item::McuVersion:
        return QStringLiteral("mcuVersion");
    case Item::Alignment:
        return QStringLiteral("alignment");
    case Item::OtherBytes:
        break;
    }
    return QStringLiteral("otherBytes");
}

} // namespace compare
