// radio6347 log: the job log of the data folder, one radio job a line.

#include "cli.h"
#include "joblog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

// The Command is built once, on the first call. It takes no positional arguments (minimum and
// maximum 0), and --since is checked by checkDay at parse time.
const Command& logCommand() {
    static const Command c{
        "log",
        "Print the job log: which radio got which image, and when",
        "[--result ok|failed|cancelled] [--since YYYY-MM-DD] [--format text|csv|json]",
        {{"result", "ok|failed|cancelled", "Only the jobs with this result"},
         {"since", "YYYY-MM-DD", "Only the jobs from this day on (UTC)", checkDay},
         {"format", "text|csv|json", "Output format (default text)"}},
        0,
        0,
        "Every radio job of the main program, a series, this tool, the batch writer and\n"
        "the version reader is one line of JobLog_6347.csv in the data folder: time (UTC),\n"
        "program, port and device, kind, result, range code, MCU version, backup file and the\n"
        "SHA-256 of the image read or written (sha256sum of the data file gives the same).\n"
        "Oldest first; the files moved aside at the size limit are included."};
    return c;
}

namespace {

// Writes one line per entry: the time (or '-' when invalid), program, port and device, kind and
// result. After these, each non-empty optional field follows with its label, and the detail comes
// last in parentheses.
QString text(const std::vector<joblog::Entry>& entries) {
    QString s;
    for (const auto& e : entries) {
        s += QStringLiteral("%1  %2  %3 %4  %5  %6")
                 .arg(e.time.isValid() ? momentText(e.time) : QStringLiteral("-"), e.program,
                      e.port, e.device, e.kind, e.result);
        if (!e.range.isEmpty())
            s += QStringLiteral("  range %1").arg(e.range);
        if (!e.version.isEmpty())
            s += QStringLiteral("  version %1").arg(e.version);
        if (!e.sha256.isEmpty())
            s += QStringLiteral("  sha256 %1").arg(e.sha256);
        if (!e.backup.isEmpty())
            s += QStringLiteral("  backup %1").arg(e.backup);
        if (!e.detail.isEmpty())
            s += QStringLiteral("  (%1)").arg(e.detail);
        s += QLatin1Char('\n');
    }
    return s;
}

// Produces an indented JSON array with all eleven fields of every entry, empty ones included, and
// the time in UTC ISO form.
QString json(const std::vector<joblog::Entry>& entries) {
    QJsonArray list;
    for (const auto& e : entries)
        list.append(QJsonObject{{QStringLiteral("time"), e.time.toUTC().toString(Qt::ISODate)},
                                {QStringLiteral("program"), e.program},
                                {QStringLiteral("port"), e.port},
                                {QStringLiteral("device"), e.device},
                                {QStringLiteral("kind"), e.kind},
                                {QStringLiteral("result"), e.result},
                                {QStringLiteral("range"), e.range},
                                {QStringLiteral("version"), e.version},
                                {QStringLiteral("backup"), e.backup},
                                {QStringLiteral("sha256"), e.sha256},
                                {QStringLiteral("detail"), e.detail}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
}

} // namespace

// Marks the entry as this tool's and settles its result from r. A failed r turns an empty or ok
// result into failed but keeps any other result, such as cancelled, and puts r's text into the
// detail. A good r fills only an empty result with ok. A log that cannot be written is only a note
// and never fails the job.
void logJob(const Invocation& inv, joblog::Entry e, const radio::Result& r) {
    e.program = QStringLiteral("radio6347");
    if (!r) {
        if (e.result.isEmpty() || e.result == QLatin1String(joblog::kOk))
            e.result = QLatin1String(joblog::kFailed);
        e.detail = r.what();
    } else if (e.result.isEmpty()) {
        e.result = QLatin1String(joblog::kOk);
    }
    if (auto w = joblog::append(e); !w)
        note(inv, QStringLiteral("The job log was not written: %1").arg(w.text()));
}

// Reads the whole log in order and keeps the entries that pass both filters. --result must match
// the stored text exactly, and --since compares against the entry's UTC day.
int runLog(const Invocation& inv) {
    // The values were checked with the command line.
    const QString format = inv.has("format") ? inv.value("format") : QStringLiteral("text");
    const QDate since =
        inv.has("since") ? QDate::fromString(inv.value("since"), Qt::ISODate) : QDate();
    std::vector<joblog::Entry> entries;
    for (const auto& e : joblog::readAll()) {
        if (inv.has("result") && e.result != inv.value("result"))
            continue;
        if (since.isValid() && e.time.toUTC().date() < since)
            continue;
        entries.push_back(e);
    }
    // Any value other than csv or json falls through to text, which is also the default.
    if (format == QLatin1String("csv"))
        out(QString::fromUtf8(joblog::toCsv(entries)));
    else if (format == QLatin1String("json"))
        out(json(entries));
    else
        out(text(entries));
    return kOk;
}

} // namespace cli
