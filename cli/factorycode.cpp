// radio6347 factory-code: the site's own access codes of the factory test mode. A code is
// asked for without echo and kept only as a salted, slow hash (common/access).

#include "accesscodes.h"
#include "cli.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace cli {

namespace {

// Reads one line from standard input; on a terminal with the echo off. Standard input
// that is not a terminal gives the code of a script or a pipe.
bool askCode(const QString& prompt, QString* code) {
    // Echo is turned off and on again only when standard input is a terminal. Piped input is read
    // as it comes.
    const bool tty = ::isatty(STDIN_FILENO) != 0;
    termios old{};
    if (tty) {
        // The prompt goes to standard error, so standard output holds only the command's results.
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &old) == 0) {
            termios quiet = old;
            // ECHO is cleared so the code is not shown, and ECHONL is set so the newline after
            // Enter is still echoed and the next output starts on a new line.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            quiet.c_lflag |= ECHONL;
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    // Gives false at the end of input, for example an empty pipe or Ctrl-D, and the caller then
    // reports that no code was given.
    const bool got = bool(std::getline(std::cin, line));
    // The saved terminal settings are put back right after the read, before the line is converted
    // or checked.
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    *code = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    // Removes the carriage return that a line ending in CR LF leaves behind.
    if (code->endsWith(QLatin1Char('\r')))
        code->chop(1);
    // Overwrites the bytes of the local std::string with zeros once they have been converted.
    line.assign(line.size(), '\0');
    return got;
}

// Asks for the code, checks its length, asks for a confirmation on a terminal, rejects a code
// already stored, hashes it, and saves the whole list. Each refusal returns before anything is
// written.
int add(const Invocation& inv, const QString& path, QList<accesscodes::Record>& records) {
    QString code;
    if (!askCode(QStringLiteral("New access code: "), &code))
        return fail(inv, radio::Result::failure(QStringLiteral("No code was given.")));
    if (code.size() < accesscodes::kMinLength)
        return fail(inv,
                    radio::Result::failure(QStringLiteral("The code is shorter than %1 characters.")
                                               .arg(accesscodes::kMinLength),
                                           QStringLiteral("Choose a longer code.")));
    // Only a terminal is asked twice, so a script or a pipe supplies the code once.
    if (::isatty(STDIN_FILENO)) {
        QString again;
        if (!askCode(QStringLiteral("The same code again: "), &again) || again != code)
            return fail(inv, radio::Result::failure(QStringLiteral("The two codes differ."),
                                                    QStringLiteral("Nothing was stored.")));
    }
    // The new code is checked against every stored hash, so the same code cannot be stored twice
    // under different labels.
    if (accesscodes::matchesAny(code, records))
        return fail(inv, radio::Result::failure(QStringLiteral("This code is already stored.")));
    const auto record = accesscodes::makeRecord(code, inv.value("label"));
    if (!record)
        return fail(inv, radio::Result::failure(
                             QStringLiteral("The code could not be hashed (OpenSSL failed).")));
    // The record is appended before saving, so its number in the note is its place in the list, as
    // list shows it.
    records.append(*record);
    if (auto r = accesscodes::save(path, records); !r)
        return fail(inv, r);
    note(inv, QStringLiteral("access code %1 stored in %2").arg(records.size()).arg(path));
    return kOk;
}

// Removes by the 1-based number that list shows, when one is given. Otherwise it asks for the code
// and removes the stored record that matches it.
int remove(const Invocation& inv, const QString& path, QList<accesscodes::Record>& records) {
    qsizetype index = -1;
    if (inv.args.size() > 1) {
        bool ok = false;
        const int n = inv.args[1].toInt(&ok);
        // A number too large for an int makes toInt fail, and it is refused here as an unknown
        // number, just like 0 or one past the end.
        if (!ok || n < 1 || n > records.size())
            return fail(inv,
                        radio::Result::failure(
                            QStringLiteral("There is no access code number %1.").arg(inv.args[1]),
                            QStringLiteral("radio6347 factory-code list shows the numbers.")));
        index = n - 1;
    } else {
        QString code;
        if (!askCode(QStringLiteral("Access code to remove: "), &code))
            return fail(inv, radio::Result::failure(QStringLiteral("No code was given.")));
        // The loop does not stop at the first match, so when several records match, the last of
        // them is removed.
        for (qsizetype i = 0; i < records.size(); ++i)
            if (accesscodes::matches(code, records[i]))
                index = i;
        if (index < 0)
            return fail(inv, radio::Result::failure(
                                 QStringLiteral("No stored access code matches."),
                                 QStringLiteral("radio6347 factory-code list shows the codes by "
                                                "number; remove one by its number.")));
    }
    records.removeAt(index);
    if (auto r = accesscodes::save(path, records); !r)
        return fail(inv, r);
    // index + 1 is the number list showed for the code before it was removed.
    note(inv, QStringLiteral("access code %1 removed; %2 left").arg(index + 1).arg(records.size()));
    return kOk;
}

// Numbers are 1-based and right-aligned in three columns, and a record whose date is not valid
// shows "?".
void list(const QList<accesscodes::Record>& records) {
    if (records.isEmpty()) {
        out(QStringLiteral("No access codes: only the model's own code opens the test mode.\n"));
        return;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        out(QStringLiteral("%1  added %2  %3\n")
                .arg(i + 1, 3)
                .arg(r.added.isValid() ? dayText(r.added) : QStringLiteral("?"))
                .arg(r.label));
    }
}

} // namespace

const Command& factoryCodeCommand() {
    static const Command c{
        "factory-code",
        "Add, remove or list the site's access codes of the factory test mode",
        "add|remove [N]|list",
        {{"label", "TEXT", "add: a note shown by list (who or what the code is for)"}},
        1,
        2,
        "add asks for the new code (twice on a terminal) without showing it; remove asks\n"
        "for the code to remove, or takes its number from list. Codes are compared in\n"
        "upper case and have at least 8 characters. They are kept only as salted, slow\n"
        "hashes in CODES_6347.dat of the data folder, a file only you may write."};
    return c;
}

// The command line is checked in full before the codes file is loaded, so a wrong command line
// gives a usage message whatever the file holds.
int runFactoryCode(const Invocation& inv) {
    const QString what = inv.args.value(0);
    // The command line first: a wrong one is told as such, whatever the file holds.
    const bool add1 = what == QLatin1String("add") && inv.args.size() == 1;
    const bool remove1 = what == QLatin1String("remove");
    const bool list1 = what == QLatin1String("list") && inv.args.size() == 1;
    if (!add1 && !remove1 && !list1)
        return usage(inv, QStringLiteral("usage: radio6347 factory-code add|remove [N]|list"));
    // A non-numeric argument such as "x" or "-1" is a usage error here, not a failure to find a
    // code; a range check follows in remove.
    if (remove1 && inv.args.size() > 1 &&
        !QRegularExpression(QStringLiteral("^\\d+$")).match(inv.args[1]).hasMatch())
        return usage(inv, QStringLiteral("\"%1\" is no number: remove takes the number list shows")
                              .arg(inv.args[1]));
    if (inv.has("label") && !add1)
        return usage(inv, QStringLiteral("--label goes only with add"));
    const QString path = accesscodes::filePath();
    QList<accesscodes::Record> records;
    // A file that cannot be loaded stops every subcommand, list included.
    if (auto r = accesscodes::load(path, &records); !r)
        return fail(inv, r);
    if (add1)
        return add(inv, path, records);
    if (remove1)
        return remove(inv, path, records);
    list(records);
    return kOk;
}

} // namespace cli
