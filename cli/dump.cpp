// radio6347 dump: the channels, test channels and options of a data file.

#include "cli.h"
#include "codetable.h"
#include "config.h"
#include "convtable.h"
#include "csvexchange.h"
#include "datafile.h"
#include "ftod.h"
#include "platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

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

struct Decoded {
    ftod::Result tables;
    conv::Settings settings;
    QStringList tones; // display text of each code index
    QByteArray image;
};

QString mhz(qint32 f) {
    if (f == conv::kNone)
        return QString();
    return QStringLiteral("%1.%2").arg(f / 100000).arg(f % 100000, 5, 10, QLatin1Char('0'));
}

QString tone(const Decoded& d, qint32 index) {
    if (index == conv::kNone)
        return QString();
    return index >= 0 && index < d.tones.size() ? d.tones[index] : QString::number(index);
}

QString progDate(const QByteArray& img) {
    const auto at = [&](int i) { return int(Byte(img[image::kProgDate.first + i])); };
    if (at(1) < 1 || at(1) > 12 || at(2) < 1 || at(2) > 31)
        return QString();
    return QStringLiteral("20%1-%2-%3")
        .arg(at(0), 2, 10, QLatin1Char('0'))
        .arg(at(1), 2, 10, QLatin1Char('0'))
        .arg(at(2), 2, 10, QLatin1Char('0'));
}

QString text(const Decoded& d) {
    const auto& ch = d.tables.channels;
    QString s = QStringLiteral("Channels\n  No  Receive    Transmit   Decode  Encode  Option\n");
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        if (ch[c][conv::item::RxFreq] == conv::kNone) {
            s += QStringLiteral("%1  -\n").arg(c, 4);
            continue;
        }
        s += QStringLiteral("%1  %2 %3 %4 %5 %6\n")
                 .arg(c, 4)
                 .arg(mhz(ch[c][conv::item::RxFreq]), -10)
                 .arg(mhz(ch[c][conv::item::TxFreq]).isEmpty() ? QStringLiteral("-")
                                                               : mhz(ch[c][conv::item::TxFreq]),
                      -10)
                 .arg(tone(d, ch[c][conv::item::RxCode]), -7)
                 .arg(tone(d, ch[c][conv::item::TxCode]), -7)
                 .arg(ch[c][conv::item::Option]);
    }
    s += QStringLiteral("Test channels\n  No  Receive    Transmit\n");
    for (int t = 1; t <= d.settings.testChNum; ++t) {
        const auto& row = d.tables.tests[t];
        if (row[conv::item::RxFreq] == conv::kNone)
            s += QStringLiteral("%1  -\n").arg(t, 4);
        else
            s += QStringLiteral("%1  %2 %3\n")
                     .arg(t, 4)
                     .arg(mhz(row[conv::item::RxFreq]), -10)
                     .arg(row[conv::item::TxFreq] == conv::kNone ? QStringLiteral("-")
                                                                 : mhz(row[conv::item::TxFreq]));
    }
    s += QStringLiteral("Options\n ");
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        s += QStringLiteral(" %1=%2").arg(n).arg(d.tables.options[n]);
    s += QStringLiteral("\nRange code %1\n").arg(d.tables.modelFreFlag);
    const QString date = progDate(d.image);
    s += QStringLiteral("Programming date %1\n").arg(date.isEmpty() ? QStringLiteral("-") : date);
    return s;
}

QJsonValue orNull(const QString& s) {
    return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

QString json(const Decoded& d) {
    QJsonArray channels;
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        const auto& row = d.tables.channels[c];
        QJsonObject o{{QStringLiteral("channel"), c}};
        if (row[conv::item::RxFreq] == conv::kNone) {
            o[QStringLiteral("empty")] = true;
        } else {
            o[QStringLiteral("receive")] = mhz(row[conv::item::RxFreq]);
            o[QStringLiteral("transmit")] = orNull(mhz(row[conv::item::TxFreq]));
            o[QStringLiteral("decode")] = tone(d, row[conv::item::RxCode]);
            o[QStringLiteral("encode")] = orNull(tone(d, row[conv::item::TxCode]));
            o[QStringLiteral("option")] = row[conv::item::Option];
        }
        channels.append(o);
    }
    QJsonArray tests;
    for (int t = 1; t <= d.settings.testChNum; ++t) {
        const auto& row = d.tables.tests[t];
        QJsonObject o{{QStringLiteral("channel"), t}};
        if (row[conv::item::RxFreq] == conv::kNone) {
            o[QStringLiteral("empty")] = true;
        } else {
            o[QStringLiteral("receive")] = mhz(row[conv::item::RxFreq]);
            o[QStringLiteral("transmit")] = orNull(mhz(row[conv::item::TxFreq]));
        }
        tests.append(o);
    }
    QJsonObject options;
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        options[QString::number(n)] = d.tables.options[n];
    const QJsonObject root{
        {QStringLiteral("channels"), channels},
        {QStringLiteral("testChannels"), tests},
        {QStringLiteral("options"), options},
        {QStringLiteral("rangeCode"), d.tables.modelFreFlag},
        {QStringLiteral("programmingDate"), orNull(progDate(d.image))},
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// The main program's channel list in the common exchange layout, from the tables the
// main program would hold after opening this file.
QString csv(const Invocation& inv, const Decoded& d) {
    std::vector<csvexchange::Channel> channels;
    for (int c = 1; c <= d.settings.chNumMax; ++c) {
        csvexchange::Channel ch;
        ch.number = c;
        ch.items = csvexchange::emptyItems();
        for (int i = conv::item::RxFreq; i <= conv::item::Max; ++i)
            ch.items[size_t(i)] = d.tables.channels[c][i];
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

int runDump(const Invocation& inv) {
    const QString format = inv.has("format") ? inv.value("format") : QStringLiteral("text");
    if (format != QLatin1String("text") && format != QLatin1String("csv") &&
        format != QLatin1String("json"))
        return usage(
            inv,
            QStringLiteral("Unknown format \"%1\": use --format text, csv or json.").arg(format));
    Model model;
    if (auto r = selectedModel(&model); !r)
        return fail(inv, r);
    Decoded d;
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
    const config::ModelParams params = config::ModelParams::read(model.freParaFir, conf);
    d.tones = codetable::loadDisplay(platform::qtdqtPath(), params.slot(config::slot::QtDqtList),
                                     d.settings.ctcDcsMax, 2);
    d.tables = ftod::decode(std::span<const Byte, image::kSize>(
                                reinterpret_cast<const Byte*>(d.image.constData()), image::kSize),
                            d.settings, codes);
    for (const QString& w : d.tables.warnings)
        note(inv, QStringLiteral("%1: %2").arg(inv.args[0], w));
    if (format == QLatin1String("json"))
        out(json(d));
    else if (format == QLatin1String("csv"))
        out(csv(inv, d));
    else
        out(text(d));
    return kOk;
}

} // namespace cli
