// radio6347 dump: the channels, test channels and options of a data file.

#include "cli.h"
#include "codetable.h"
#include "compare.h"
#include "config.h"
#include "convtable.h"
#include "csvexchange.h"
#include "datafile.h"
#include "imagedecode.h"
#include "platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace cli {

// The dump output depends on the model selected in the main program, as the help text says. The
// Command is built once, on the first call.
const Command& dumpCommand() {
    static const Command c{
        "dump",
        "Print the channels, test channels and options of a data file",
        "FILE.dat [--format text|csv|json]",
        {{"format", "text|csv|json", "Output format (default text)"}},
        1,
        1,
        "Decoded as the main program decodes an image, with the tone texts and counts of\n"
        "the model selected there. Frequencies are in MHz; an empty channel shows none."};
    return c;
}

namespace {

using Byte = image::Byte;
using radio::Channel;

// Everything the text, JSON and CSV writers need, filled in by runDump before any of them is
// called.
struct Decoded {
    // The decoded channel, test channel and option tables, with the range flag and the decoder's
    // warnings.
    conv::Decoded tables;
    conv::Settings settings;
    compare::Terms terms; // item, option and tone texts of the selected model
    std::optional<datafile::ModelMarks::Range> range; // the file's range, if the model has it
    QString model;
    // The raw file bytes, kept for the programming date that is read from them directly.
    QByteArray image;
};

// Frequencies are held in units of 10 Hz: the integer MHz part comes first, then the remainder
// padded to five digits. For example, 14552500 gives "145.52500". The empty marker gives an empty
// string.
QString mhz(qint32 f) {
    if (f == Channel::kEmpty)
        return QString();
    return QStringLiteral("%1.%2").arg(f / 100000).arg(f % 100000, 5, 10, QLatin1Char('0'));
}

// The text of value `v` in `texts`, or the number when the list has no text for it.
QString valueText(const QStringList& texts, qint32 v) {
    // A negative value, one past the end of the list or one whose text is empty falls back to the
    // number. For example, with two texts, v=3 gives "3".
    return v >= 0 && v < texts.size() && !texts[v].isEmpty() ? texts[v] : QString::number(v);
}

// An empty tone gives an empty string rather than a number, so a channel without a tone shows a
// blank column.
QString tone(const Decoded& d, qint32 index) {
    if (index == Channel::kEmpty)
        return QString();
    return valueText(d.terms.tones, index);
}

// The channel item shown after the tones (bandwidth in the delivered models: "W/N").
constexpr int kChannelOption = Channel::Option;
// Falls back to "Option" when the model names no such item, so the header row always has a
// heading.
QString optionHeading(const Decoded& d) {
    const QString h = d.terms.itemNames[size_t(kChannelOption)];
    return h.isEmpty() ? QStringLiteral("Option") : h;
}
QString channelOption(const Decoded& d, qint32 v) {
    return valueText(d.terms.itemValues[size_t(kChannelOption)], v);
}

// A missing name, or one that is just "0", becomes "Option n". For example, n=5 gives "Option 5".
QString optionName(const Decoded& d, int n) {
    const QString name = d.terms.optionNames[size_t(n)];
    return name.isEmpty() || name == QLatin1String("0") ? QStringLiteral("Option %1").arg(n) : name;
}
// The decoded option value is used as an index into that option's list of value texts.
QString optionValue(const Decoded& d, int n) {
    return valueText(d.terms.optionValues[size_t(n)], d.tables.options[n]);
}

// The range flag is shown in upper-case hexadecimal. For example, 26 gives "1A".
QString rangeCode(const Decoded& d) {
    return QString::number(d.tables.modelFreFlag, 16).toUpper();
}

QString rangeLine(const Decoded& d) {
    if (!d.range)
        return QStringLiteral("Range code %1, no range of %2\n").arg(rangeCode(d), d.model);
    return QStringLiteral("Model %1, range %2 (%3), range code %4\n")
        .arg(d.model, d.range->name, d.range->band, rangeCode(d));
}

// Channels run from 1 to chNumMax and test channels from 1 to testChNum; options run from 1 to
// image::kOptionDecoded. Each empty row is shown as its number followed by "-".
QString text(const Decoded& d) {
    const auto& ch = d.tables.channels;
    QString s = rangeLine(d);
    s += QStringLiteral("Channels\n  No  Receive    Transmit   Decode  Encode  %1\n")
             .arg(optionHeading(d));
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        if (ch[c].isEmpty()) {
            s += QStringLiteral("%1  -\n").arg(c, 4);
            continue;
        }
        // A negative width in arg left-aligns the text and pads it to that many columns, so -10
        // keeps the columns lined up. An empty transmit frequency is shown as "-".
        s += QStringLiteral("%1  %2 %3 %4 %5 %6\n")
                 .arg(c, 4)
                 .arg(mhz(ch[c][Channel::RxFreq]), -10)
                 .arg(mhz(ch[c][Channel::TxFreq]).isEmpty() ? QStringLiteral("-")
                                                            : mhz(ch[c][Channel::TxFreq]),
                      -10)
                 .arg(tone(d, ch[c][Channel::RxCode]), -7)
                 .arg(tone(d, ch[c][Channel::TxCode]), -7)
                 .arg(channelOption(d, ch[c][kChannelOption]));
    }
    s += QStringLiteral("Test channels\n  No  Receive    Transmit\n");
    for (int t = 1; t <= d.settings.testChNum; ++t) {
        const auto& row = d.tables.tests[t];
        if (row.isEmpty())
            s += QStringLiteral("%1  -\n").arg(t, 4);
        else
            s += QStringLiteral("%1  %2 %3\n")
                     .arg(t, 4)
                     .arg(mhz(row[Channel::RxFreq]), -10)
                     .arg(!row.hasTx() ? QStringLiteral("-") : mhz(row[Channel::TxFreq]));
    }
    s += QStringLiteral("Options\n");
    // The first pass finds the longest option name, so the second pass can pad every name to that
    // width and line up the values.
    qsizetype width = 0;
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        width = std::max(width, optionName(d, n).size());
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        s += QStringLiteral("  %1  %2\n").arg(optionName(d, n), int(-width)).arg(optionValue(d, n));
    // An image whose date bytes hold no day prints "-".
    const QString date = radioDayText(d.image, image::kProgDate.first);
    s += QStringLiteral("Programming date %1\n").arg(date.isEmpty() ? QStringLiteral("-") : date);
    return s;
}

// Turns an empty text into JSON null, for fields that can be absent on a channel that is not
// empty.
QJsonValue orNull(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// An empty channel or test channel gets "empty": true and no other fields. A channel option is
// given both as its raw number and as its text.
QString json(const Decoded& d) {
    QJsonArray channels;
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        const auto& row = d.tables.channels[c];
        QJsonObject o{{QStringLiteral("channel"), c}};
        if (row.isEmpty()) {
            o[QStringLiteral("empty")] = true;
        } else {
            o[QStringLiteral("receive")] = mhz(row[Channel::RxFreq]);
            o[QStringLiteral("transmit")] = orNull(mhz(row[Channel::TxFreq]));
            o[QStringLiteral("decode")] = tone(d, row[Channel::RxCode]);
            o[QStringLiteral("encode")] = orNull(tone(d, row[Channel::TxCode]));
            o[QStringLiteral("option")] = row[kChannelOption];
            o[QStringLiteral("optionText")] = channelOption(d, row[kChannelOption]);
        }
        channels.append(o);
    }
    QJsonArray tests;
    for (int t = 1; t <= d.settings.testChNum; ++t) {
        const auto& row = d.tables.tests[t];
        QJsonObject o{{QStringLiteral("channel"), t}};
        if (row.isEmpty()) {
            o[QStringLiteral("empty")] = true;
        } else {
            o[QStringLiteral("receive")] = mhz(row[Channel::RxFreq]);
            o[QStringLiteral("transmit")] = orNull(mhz(row[Channel::TxFreq]));
        }
        tests.append(o);
    }
    QJsonObject options;
    QJsonArray named;
    // The options appear twice: as a map from the option number written as text to the raw value,
    // and as an array that adds each option's name and value text.
    for (int n = 1; n <= image::kOptionDecoded; ++n) {
        options[QString::number(n)] = d.tables.options[n];
        named.append(QJsonObject{{QStringLiteral("option"), n},
                                 {QStringLiteral("name"), optionName(d, n)},
                                 {QStringLiteral("value"), d.tables.options[n]},
                                 {QStringLiteral("text"), optionValue(d, n)}});
    }
    // The code is always present; the name and band appear only when the model has a range for
    // this flag.
    QJsonObject range{{QStringLiteral("code"), rangeCode(d)}};
    if (d.range) {
        range[QStringLiteral("name")] = d.range->name;
        range[QStringLiteral("band")] = d.range->band;
    }
    const QJsonObject root{
        {QStringLiteral("channels"), channels},
        {QStringLiteral("testChannels"), tests},
        {QStringLiteral("options"), options},
        {QStringLiteral("optionTexts"), named},
        {QStringLiteral("rangeCode"), d.tables.modelFreFlag},
        {QStringLiteral("range"), range},
        {QStringLiteral("programmingDate"), orNull(radioDayText(d.image, image::kProgDate.first))},
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The main program's channel list in the common exchange layout, from the tables the
// main program would hold after opening this file.
QString csv(const Invocation& inv, const Decoded& d) {
    // Every channel from 1 to chNumMax is exported, empty ones included. Each starts as
    // Channel::empty(c), and only the items from RxFreq to conv::kMaxItem are copied over it from
    // the decoded table.
    std::vector<Channel> channels;
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        Channel ch = Channel::empty(c);
        for (int i = Channel::RxFreq; i <= conv::kMaxItem; ++i)
            ch[i] = d.tables.channels[c][i];
        channels.push_back(ch);
    }
    const auto model =
        csvexchange::Model::fromConfiguration(platform::confPath(), platform::qtdqtPath());
    const csvexchange::Export ex = csvexchange::exportCsv(channels, model);
    for (const QString& p : ex.problems)
        note(inv, p);
    return QString::fromUtf8(ex.bytes);
}

} // namespace

// Reads and checks the file, reads the configuration, decodes the image, looks up the model's
// range for it, then writes in the chosen format. Each failure before output returns fail's
// status.
int runDump(const Invocation& inv) {
    // The format was checked with the command line.
    const QString format = inv.has("format") ? inv.value("format") : QStringLiteral("text");
    Model model;
    if (auto r = selectedModel(&model); !r)
        return fail(inv, r);
    Decoded d;
    // The file is read with the same size limit as diff uses: the larger of the model's image size
    // and image::kSize.
    if (auto r = readDataFile(inv.args[0], std::max(model.imageSize(), image::kSize), &d.image); !r)
        return fail(inv, r);
    // Anything else would be shown as invented channels.
    if (auto r = datafile::check(d.image, datafile::ModelMarks::read(), inv.args[0]); !r)
        return fail(inv, r);
    const QString conf = platform::confPath();
    d.settings = conv::Settings::read(conf);
    if (!d.settings.withinLimits())
        return fail(inv, radio::Result::failure(
                             QStringLiteral("The channel counts in %1 are out of range.").arg(conf),
                             QStringLiteral("Restore the delivered configuration.")));
    const auto codes =
        codetable::CodeTable::load(platform::qtdqtPath(), d.settings.qtdqt, d.settings.ctcDcsMax);
    // The words of the model, in English as the rest of the tool's output.
    constexpr radio::Language kEnglish = radio::Language::English;
    d.terms = compare::Terms::fromConfiguration(conf, platform::qtdqtPath(), kEnglish);
    // Only the first image::kSize bytes are decoded, even when the model's image is larger. The
    // fixed-extent span relies on the image holding at least that many bytes.
    d.tables = conv::decode(std::span<const Byte, image::kSize>(
                                reinterpret_cast<const Byte*>(d.image.constData()), image::kSize),
                            d.settings, codes);
    const datafile::ModelMarks marks = datafile::ModelMarks::read(kEnglish, model.typeIndex, conf);
    d.model = marks.model;
    // When the model has no range for the decoded flag, d.range stays empty, and the text output
    // says so.
    if (const auto* r = marks.range(d.tables.modelFreFlag))
        d.range = *r;
    // Decoder warnings are printed as notes, prefixed with the file name. They do not change the
    // exit status.
    for (const QString& w : d.tables.warnings)
        note(inv, QStringLiteral("%1: %2").arg(inv.args[0], w));
    // Any format other than json or csv gives text.
    if (format == QLatin1String("json"))
        out(json(d));
    else if (format == QLatin1String("csv"))
        out(csv(inv, d));
    else
        out(text(d));
    return kOk;
}

} // namespace cli
