// radio6347 diff: what differs between two data files, or a data file and the radio.

#include "cli.h"
#include "codetable.h"
#include "compare.h"
#include "convtable.h"
#include "linkjob.h"
#include "platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

// The help text sets out the exit statuses that kSame, kDiffer and kTrouble below return, in the
// manner of diff(1). The Command is built once, on the first call, and the same object is returned
// after that.
const Command& diffCommand() {
    static const Command c{
        "diff",
        "Show what differs between two data files or a data file and the radio",
        "A B [--format text|json] [--port COMn|DEVICE]",
        {{"format", "text|json", "Output format (default text)"},
         {"port", "COMn|DEVICE", "Serial port for \"radio\" (default: the main program's port)",
          checkPort}},
        2,
        2,
        "A and B are data files, or the word radio for the radio read now. Every difference\n"
        "is listed by place and item (\"Channel 3: Rx 145.50000 → 145.52500 MHz\"), with the\n"
        "model and range selected in the main program. Exit status as diff(1): 0 when A and\n"
        "B are equal, 1 when they differ, 2 for trouble (a file that cannot be read, no\n"
        "radio, a wrong command line)."};
    return c;
}

namespace {

// The exit statuses promised in the help text: 0 when A and B are equal, 1 when they differ, 2 for
// any trouble.
constexpr int kSame = 0, kDiffer = 1, kTrouble = 2;

// Reports r through fail but discards what fail returns, so every failure in diff exits with
// status 2 rather than fail's own status.
int trouble(const Invocation& inv, const radio::Result& r) {
    fail(inv, r);
    return kTrouble;
}

// Only the exact lower-case word counts: "Radio" or "./radio" is taken as a file name.
bool isRadio(const QString& arg) {
    return arg == QLatin1String("radio");
}

// The image of one side: the data file, or the radio read now (once for both sides).
radio::Result sideImage(const Invocation& inv, const QString& arg, const Model& model,
                        QByteArray* radioImage, QString* radioName, QByteArray* out) {
    // A file is read with a size limit that is the larger of the model's image size and
    // image::kSize.
    if (!isRadio(arg))
        return readDataFile(arg, std::max(model.imageSize(), image::kSize), out);
    // The radio image is shared by both sides: the first side naming the radio reads it, and a
    // second one reuses the bytes, so "diff radio radio" reads the radio once and compares the
    // image with itself.
    if (radioImage->isEmpty()) {
        LinkJob job;
        job.read = true;
        job.model = model;
        // The port is chosen and then probed before any link job, and either failure is returned
        // unchanged.
        if (auto r = choosePort(inv, &job.port); !r)
            return r;
        if (auto r = probePort(job.port); !r)
            return r;
        // The port is filled in before the job runs so that the log entry names it even when the
        // link fails.
        jobs::Outcome outcome;
        outcome.com = job.port.com;
        outcome.device = job.port.device;
        // The job is logged before its result is checked, so a failed read is recorded too, with
        // an empty image in place of the bytes.
        const radio::Result linked = runLinkJob(inv, job, &outcome);
        logJob(inv,
               joblog::fromOutcome(outcome, QString(), QStringLiteral("read"),
                                   linked ? outcome.image : QByteArray()),
               linked);
        if (!linked)
            return linked;
        *radioImage = outcome.image;
        *radioName = QStringLiteral("radio on COM%1 (%2)").arg(job.port.com).arg(job.port.device);
    }
    *out = *radioImage;
    // This check covers both a fresh read and a reused image, so a short reply fails on each side
    // that names the radio.
    if (out->size() < image::kSize)
        return radio::Result::failure(
            QStringLiteral("The radio gave %1 bytes, fewer than an image holds.").arg(out->size()),
            QStringLiteral("Read the radio again."));
    return {};
}

// A header with both names and the summary of the counts, then one line per difference, in the
// order compare::compare gave them.
QString text(const compare::Comparison& c, const compare::Terms& terms, const QString& a,
             const QString& b) {
    QString s = QStringLiteral("A: %1\nB: %2\n%3\n").arg(a, b, compare::summary(c.counts, terms));
    for (const auto& d : c.differences)
        s += compare::describe(d, terms).line() + QLatin1Char('\n');
    return s;
}

// Each difference becomes an object. "number" is present only when it is nonzero, "itemNumber"
// only for a channel option, and OtherBytes gives a byte count taken from d.a in place of the "a"
// and "b" texts.
QString json(const compare::Comparison& c, const compare::Terms& terms, const QString& a,
             const QString& b) {
    QJsonArray list;
    for (const auto& d : c.differences) {
        const compare::Described w = compare::describe(d, terms);
        QJsonObject o{{QStringLiteral("place"), compare::placeKey(d.place)},
                      {QStringLiteral("item"), compare::itemKey(d.item)},
                      {QStringLiteral("text"), w.line()}};
        if (d.number)
            o[QStringLiteral("number")] = d.number;
        if (d.item == compare::Item::ChannelOption)
            o[QStringLiteral("itemNumber")] = d.sub;
        if (d.item == compare::Item::OtherBytes) {
            o[QStringLiteral("bytes")] = qint64(d.a);
        } else {
            o[QStringLiteral("a")] = w.a;
            o[QStringLiteral("b")] = w.b;
        }
        list.append(o);
    }
    const compare::Counts& n = c.counts;
    const QJsonObject counts{
        {QStringLiteral("model"), n.model},        {QStringLiteral("channels"), n.channels},
        {QStringLiteral("testChannels"), n.tests}, {QStringLiteral("options"), n.options},
        {QStringLiteral("memory"), n.memory},      {QStringLiteral("total"), n.total}};
    const QJsonObject root{{QStringLiteral("a"), a},
                           {QStringLiteral("b"), b},
                           {QStringLiteral("equal"), c.equal()},
                           {QStringLiteral("counts"), counts},
                           {QStringLiteral("differences"), list}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace

// Checks the model and the configuration, gets both images, decodes each into a channel set,
// compares them, and prints the result unless quiet.
int runDiff(const Invocation& inv) {
    // The format was checked with the command line.
    const QString format = inv.has("format") ? inv.value("format") : QStringLiteral("text");
    Model model;
    if (auto r = selectedModel(&model); !r)
        return trouble(inv, r);
    const QString conf = platform::confPath();
    const conv::Settings settings = conv::Settings::read(conf);
    // The configuration is checked before either side is read, so bad channel counts fail without
    // touching the radio.
    if (!settings.withinLimits())
        return trouble(inv,
                       radio::Result::failure(
                           QStringLiteral("The channel counts in %1 are out of range.").arg(conf),
                           QStringLiteral("Restore the delivered configuration.")));
    QByteArray radioImage, images[2];
    QString radioName, names[2];
    // A is read before B, and a failure on A returns before B is opened or the radio is read.
    for (int i = 0; i < 2; ++i) {
        if (auto r = sideImage(inv, inv.args[i], model, &radioImage, &radioName, &images[i]); !r)
            return trouble(inv, r);
    }
    // The radio's name is known only once it has been read, so the names are set after both images
    // are in hand.
    for (int i = 0; i < 2; ++i)
        names[i] = isRadio(inv.args[i]) ? radioName : inv.args[i];
    // One code table serves the decoding of both sides.
    const auto codes =
        codetable::CodeTable::load(platform::qtdqtPath(), settings.qtdqt, settings.ctcDcsMax);
    compare::ChannelSet sets[2];
    for (int i = 0; i < 2; ++i) {
        QStringList warnings;
        sets[i] = compare::ChannelSet::fromImage(images[i], settings, codes, &warnings);
        for (const QString& w : warnings)
            note(inv, QStringLiteral("%1: %2").arg(names[i], w));
    }
    const compare::Comparison c = compare::compare(sets[0], sets[1]);
    const compare::Terms terms =
        compare::Terms::fromConfiguration(conf, platform::qtdqtPath(), radio::Language::English);
    // With quiet, nothing is printed, but the exit status still tells whether the two sides are
    // equal.
    if (!inv.quiet)
        out(format == QLatin1String("json") ? json(c, terms, names[0], names[1])
                                            : text(c, terms, names[0], names[1]));
    return c.equal() ? kSame : kDiffer;
}

} // namespace cli
