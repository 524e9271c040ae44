#pragma once
// Starting a program and waiting for its end with a time limit, and waiting in the event
// loop for a condition: a test never hangs on a program or a window that does not answer.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace testsupport {

struct RunOptions {
    RunOptions(int limitMs = 30000, QProcessEnvironment env = {}, bool forwardErr = false)
        : limitMs(limitMs), env(std::move(env)), forwardErr(forwardErr) {}
    int limitMs;
    // Empty: the test's own environment.
    QProcessEnvironment env;
    // The program's standard error goes to the test's own (kept in the log, not in Run).
    bool forwardErr;
};

struct Run {
    bool started = false;
    bool endedByItself = false; // false: killed at the time limit
    bool crashed = false;
    int exitCode = -1; // -1 unless the program ended normally
    qint64 ms = 0;     // from the start to the end
    QString out, err;
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

Run run(const QString& program, const QStringList& args = {}, const RunOptions& options = {});

// The test's environment with a data folder and the settings that keep windows from
// waiting for a click.
QProcessEnvironment unattended(const QString& windir);

// Processes events until `done` holds or `ms` have passed; false on time-out.
bool waitUntil(const std::function<bool()>& done, int ms = 20000);

} // namespace testsupport
