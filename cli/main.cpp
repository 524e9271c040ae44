// radio6347: reads and writes radios of the 6347 family from a shell, with the data
// folder and configuration of the desktop programs. See docs/command-line.md.

#include "cli.h"
#include "setup.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using cli::Command;

struct Entry {
    const Command& (*command)();
    int (*run)(const cli::Invocation&);
};

// No command needs a window object: the links run through their cores in this process.
const Entry kCommands[] = {
    {cli::readCommand, cli::runRead},
    {cli::writeCommand, cli::runWrite},
    {cli::dumpCommand, cli::runDump},
    {cli::infoCommand, cli::runInfo},
    {cli::portsCommand, cli::runPorts},
    {cli::guiCommand, cli::runGui},
    {cli::diffCommand, cli::runDiff},
    {cli::logCommand, cli::runLog},
    {cli::factoryCodeCommand, cli::runFactoryCode},
};

// These options are accepted by every command. findOption searches them after the command's own
// options, so a command option with the same name is found first.
const std::vector<cli::OptionSpec> kCommon = {
    {"quiet", nullptr, "No remarks and no progress bar; only failures"},
    {"verbose", nullptr, "Show the traffic with the radio on standard error"},
    {"help", nullptr, "Show this help"},
};

// Writes the text in the local 8-bit encoding and adds no newline, so callers include it in the
// text.
void print(FILE* to, const QString& s) {
    const QByteArray b = s.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), to);
}

// Pads "  --name VALUE" to 24 columns before the help text. A longer left part is not cut and
// simply pushes the help to the right.
QString optionLines(const std::vector<cli::OptionSpec>& options) {
    QString s;
    for (const auto& o : options) {
        QString left = QStringLiteral("  --") + QLatin1String(o.name);
        if (o.value)
            left += QLatin1Char(' ') + QLatin1String(o.value);
        s += left.leftJustified(24) + QLatin1Char(' ') + QLatin1String(o.help) + QLatin1Char('\n');
    }
    return s;
}

QString commandHelp(const Command& c) {
    QString s = QStringLiteral("Usage: radio6347 %1 %2\n%3\n")
                    .arg(QLatin1String(c.name), QLatin1String(c.usage), QLatin1String(c.summary));
    if (c.details)
        s += QLatin1Char('\n') + QLatin1String(c.details) + QLatin1Char('\n');
    s += QStringLiteral("\nOptions:\n") + optionLines(c.options) + optionLines(kCommon);
    return s;
}

QString mainHelp() {
    QString s = QStringLiteral(
        "Usage: radio6347 <command> [options]\n"
        "Reads and writes radios of the 6347 family with the data folder and settings of\n"
        "the desktop programs.\n\nCommands:\n");
    for (const auto& e : kCommands) {
        const Command& c = e.command();
        s += QStringLiteral("  %1 %2\n")
                 .arg(QString::fromLatin1(c.name).leftJustified(8), QLatin1String(c.summary));
    }
    s += QStringLiteral(
        "\n`radio6347 <command> --help` describes a command. Exit status: 0 success, 1 the\n"
        "job failed (one line on standard error says why), 2 a wrong command line.\n"
        "The data folder is $WINDIR/system32/mirvo when WINDIR is set, else\n"
        "~/.local/share/radio6347/system32/mirvo.\n");
    return s;
}

// Prints, for example, "radio6347 read: unknown option --x (see radio6347 read --help)". When no
// command is known, the command and its space are left out. Returns the wrong-command-line exit
// status.
int usage(const QString& command, const QString& text) {
    print(stderr, QStringLiteral("radio6347%1: %2 (see radio6347 %3--help)\n")
                      .arg(command.isEmpty() ? QString() : QLatin1Char(' ') + command, text,
                           command.isEmpty() ? QString() : command + QLatin1Char(' ')));
    return cli::kUsage;
}

const cli::OptionSpec* findOption(const Command& c, const QString& name) {
    for (const auto& o : c.options)
        if (name == QLatin1String(o.name))
            return &o;
    for (const auto& o : kCommon)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // With no arguments, the main help goes to standard error and the exit status is the usage
    // one. An explicit help request prints it to standard output and succeeds.
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") ||
        args[0] == QLatin1String("help")) {
        print(args.isEmpty() ? stderr : stdout, mainHelp());
        return args.isEmpty() ? cli::kUsage : cli::kOk;
    }
    const Entry* entry = nullptr;
    // The loop does not stop at a match, so the last matching entry is the one kept.
    for (const auto& e : kCommands)
        if (args[0] == QLatin1String(e.command().name))
            entry = &e;
    if (!entry)
        return usage(QString(), QStringLiteral("unknown command \"%1\"").arg(args[0]));
    const Command& c = entry->command();

    cli::Invocation inv;
    inv.command = QLatin1String(c.name);
    bool help = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-h"))
            help = true;
        else if (a == QLatin1String("-q"))
            inv.quiet = true;
        else if (a == QLatin1String("-v"))
            inv.verbose = true;
        else if (a == QLatin1String("-o") && findOption(c, QStringLiteral("output")))
            args[i] = QStringLiteral("--output"), --i;
        else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            // '--name=value' splits at the first '=': '--port=COM3' gives the name port and the
            // value COM3, and any later '=' stays inside the value.
            QString name = a.mid(2), value;
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name.truncate(eq);
            }
            const cli::OptionSpec* o = findOption(c, name);
            if (!o)
                return usage(inv.command, QStringLiteral("unknown option --%1").arg(name));
            // Without '=', an option that takes a value consumes the next argument whatever it
            // looks like. When none is left, it is a usage error.
            if (o->value && eq < 0) {
                if (i + 1 >= args.size())
                    return usage(inv.command, QStringLiteral("--%1 needs a value (%2)")
                                                  .arg(name, QLatin1String(o->value)));
                value = args[++i];
            } else if (!o->value && eq >= 0) {
                return usage(inv.command, QStringLiteral("--%1 takes no value").arg(name));
            }
            // A value the option does not take is a wrong command line as well.
            if (o->value) {
                // The choices listed in the value spec are checked first. The option's own check
                // function runs when the value is among them or when there are none.
                const QStringList choices = cli::choicesOf(o->value);
                QString why;
                if (!choices.isEmpty() && !choices.contains(value))
                    why = QStringLiteral("--%1 takes %2, not \"%3\"")
                              .arg(name, choices.join(QStringLiteral(", ")), value);
                else if (o->check)
                    why = o->check(value);
                if (!why.isEmpty())
                    return usage(inv.command, why);
            }
            // help, quiet and verbose only set flags and never enter inv.options. Every other
            // option is stored by name, and one that takes no value is stored with an empty value.
            if (name == QLatin1String("help"))
                help = true;
            else if (name == QLatin1String("quiet"))
                inv.quiet = true;
            else if (name == QLatin1String("verbose"))
                inv.verbose = true;
            else
                inv.options.insert(name, value);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // A lone '-' does not match this branch, so it ends up among the positional arguments.
            return usage(inv.command, QStringLiteral("unknown option %1").arg(a));
        } else {
            inv.args << a;
        }
    }
    // Help is printed before the argument count is checked, so "read --help" works without -o. An
    // option error found earlier still wins over it.
    if (help) {
        print(stdout, commandHelp(c));
        return cli::kOk;
    }
    // The number of positional arguments must lie within the command's minArgs..maxArgs; for
    // example, write needs exactly one.
    if (inv.args.size() < c.minArgs || inv.args.size() > c.maxArgs)
        return usage(
            inv.command,
            QStringLiteral("usage: radio6347 %1 %2").arg(inv.command, QLatin1String(c.usage)));

    // The tool and the programs it starts never show a window: they work the same with
    // or without a display. The main program (gui) keeps the environment as it was.
    if (entry->run != cli::runGui)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own remarks (no runtime folder, an off-screen window that cannot be raised) are
    // not the user's business: a failure is one line, and the output is the tool's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Only fatal messages are printed. Warnings, info and debug output from Qt are dropped.
        if (type == QtFatalMsg)
            print(stderr, msg + QLatin1Char('\n'));
    });
    QCoreApplication app(argc, argv);

    // The first start of a user fills the data folder from the delivered data.
    if (auto r = cli::setup::seedData(cli::setup::locate()); !r)
        return cli::fail(inv, r);
    const int rc = entry->run(inv);
    // Flushes every C output stream, so all output is out before the exit status is returned.
    std::fflush(nullptr);
    return rc;
}
