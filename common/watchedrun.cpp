/*
 * Runs the resolved program in a QProcess with forwarded channels and spins a local event loop
 * until it finishes or fails to start. A repeating timer polls keepWaiting; on its first false the
 * program is terminated, then killed after one second. The result becomes the exit code, -1 or
 * kEndedByCaller.
 */
#include "watchedrun.h"

#include "platform.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace watched {

int LaunchWaitExe(const QString& path, const std::function<bool()>& keepWaiting, int checkMs) {
    const QString program = platform::resolveProgram(path);
    if (program.isEmpty())
        return -1;
    QProcess proc;
    proc.setProgram(program);
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    bool ended = false, endedByCaller = false;
    QObject::connect(&proc, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&proc, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer watch;
    QTimer::connect(&watch, &QTimer::timeout, &loop, [&] {
        // A null keepWaiting never ends the program, and ticks after the end or after giving up do
        // nothing.
        if (ended || endedByCaller || !keepWaiting || keepWaiting())
            return;
        endedByCaller = true;
        proc.terminate();
        // A program that does not take the request (stopped, or stuck where the signal
        // waits) is killed.
        QTimer::singleShot(1000, &proc, [&proc] {
            if (proc.state() != QProcess::NotRunning)
                proc.kill();
        });
    });
    proc.start();
    if (checkMs > 0)
        watch.start(checkMs);
    // A start failure can already have been reported during start(); entering exec then would wait
    // for a quit that never comes.
    if (!ended)
        loop.exec();
    watch.stop();
    if (proc.error() == QProcess::FailedToStart && !endedByCaller)
        return -1;
    if (proc.state() != QProcess::NotRunning)
        proc.waitForFinished(-1);
    if (endedByCaller)
        return kEndedByCaller;
    if (proc.exitStatus() != QProcess::NormalExit)
        return -1;
    return proc.exitCode();
}

} // namespace watched
