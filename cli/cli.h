#pragma once
// radio6347, the command-line tool: shared pieces of its subcommands (arguments, the one
// error line, the port and model of a job, the user's data folder).

#include "joblog.h"
#include "result.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace cli {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1; // the job failed; one line on standard error says why
inline constexpr int kUsage = 2;  // the command line was wrong

struct OptionSpec {
    const char* name;  // without the leading "--"
    const char* value; // name of the value shown in the help, nullptr for a switch
    const char* help;
    // Whether a value is one the option takes; empty when it is, else what is wrong. A
    // value spelled as choices ("text|csv|json") takes only those and needs no check.
    QString (*check)(const QString& value) = nullptr;
};

// A value of an option that names choices in lower case ("text|csv|json"): those
// choices; empty for any other value name ("COMn|DEVICE", "FILE.dat").
QStringList choicesOf(const char* valueName);
// The checks of the values that are no list of choices.
QString checkPort(const QString& value); // COM1..COM16, 1..16 or a device path
QString checkDay(const QString& value);  // YYYY-MM-DD

// What a subcommand accepts and does.
struct Command {
    const char* name;
    const char* summary;
    const char* usage; // after "radio6347 <name> "
    std::vector<OptionSpec> options;
    int minArgs = 0;
    int maxArgs = 0;
    const char* details = nullptr; // more help text, may be nullptr
};

// A parsed command line.
struct Invocation {
    QString command;
    QMap<QString, QString> options; // set options; a switch maps to an empty value
    QStringList args;
    bool quiet = false;
    bool verbose = false;

    bool has(const char* name) const { return options.contains(QLatin1String(name)); }
    QString value(const char* name) const { return options.value(QLatin1String(name)); }
};

// The subcommands, one source file each.
const Command& readCommand();
const Command& writeCommand();
const Command& dumpCommand();
const Command& infoCommand();
const Command& portsCommand();
const Command& guiCommand();
const Command& factoryCodeCommand();
const Command& diffCommand();
const Command& logCommand();
int runRead(const Invocation& inv);
int runWrite(const Invocation& inv);
int runDump(const Invocation& inv);
int runInfo(const Invocation& inv);
int runPorts(const Invocation& inv);
int runGui(const Invocation& inv);
int runFactoryCode(const Invocation& inv);
int runDiff(const Invocation& inv);
int runLog(const Invocation& inv);

// ---- output ----

// The one line on standard error that a failure ends with: "radio6347 <command>: what
// fix", line breaks of the texts folded into blanks. Returns kFailed.
int fail(const Invocation& inv, const radio::Result& r);
// The one line of a wrong command line (a missing or wrong argument the parser cannot
// see): "radio6347 <command>: text (see radio6347 <command> --help)". Returns kUsage.
int usage(const Invocation& inv, const QString& text);
// A remark on standard error unless --quiet ("radio6347: text").
void note(const Invocation& inv, const QString& text);
// A line of the traffic trace on standard error with --verbose.
void trace(const Invocation& inv, const QString& line);
void out(const QString& text); // standard output, as it is

// The tool's one way of writing a day and a moment in its text output: "2026-12-09" and
// "2026-12-09 14:03:27 UTC". JSON and CSV carry moments as ISO 8601 ("...T14:03:27Z").
QString dayText(const QDate& day);
QString momentText(const QDateTime& moment);
// A date as the radio stores it (three plain bytes: year of the century, month, day, at
// image index `first` of `bytes`): the day, or an empty text when the bytes hold none (a
// blank radio's FF FF FF).
QString radioDayText(const QByteArray& bytes, int first);

// ---- the job log ----

// Appends the job's line to the job log of the data folder: `r` fills in the result and
// the detail of a failure. A log that cannot be written is remarked on, never a failure
// of the job.
void logJob(const Invocation& inv, joblog::Entry e, const radio::Result& r);

// ---- the port of a job ----

struct Port {
    int com = 0;    // 1..16
    QString device; // what COMn names
};
// The COM number of a --port value that names one ("COM3", "com3", "3"), 0 for a device
// path; -1 for a number outside COM1..COM16.
int comNumberOf(const QString& portValue);
// --port COMn or a device path; without it the port the main program uses ([Setting]
// COM). A device that no COMn names yet is entered in SerialPorts.ini under the first
// free COMn, so the link (which knows ports only by number) can use it.
radio::Result choosePort(const Invocation& inv, Port* port);
// Takes the port's job lock for the rest of the run (refused while another job of any
// program holds it, naming that program), then opens and closes the port: the cause (no
// device, no permission and the group to join, in use) before any job starts.
radio::Result probePort(const Port& port);

// ---- the selected model ----

struct Model {
    int typeIndex = 0; // ModelType: the model's place in the model list
    long freParaFir = 0;
    QString type; // model code (parameter slot 39)
    long readSeq = 0;
    long writeSeq = 0;
    long datNum = 0; // last index of the image: a data file holds datNum + 1 bytes
    int imageSize() const { return int(datNum + 1); }
};
// The model and range selected in CONF_6347.ini, as the main program chooses them.
radio::Result selectedModel(Model* model);

// Reads a whole data file of `size` bytes. A missing, unreadable or shorter file is a
// failure that names the file and its length.
radio::Result readDataFile(const QString& path, int size, QByteArray* bytes);

} // namespace cli
