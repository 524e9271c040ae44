/*
 * Runs a program synchronously, allowing it ten seconds to start and the caller's limit to finish,
 * and kills it once the limit passes. Both output channels are read only after the end. waitUntil
 * waits for a condition by pumping the event loop, so timers and windows keep working while it
 * waits.
 */
#include "process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace testsupport {

Run run(const QString& program, const QStringList& args, const RunOptions& options) {
    QProcess p;
    if (!options.env.isEmpty())
        p.setProcessEnvironment(options.env);
    if (options.forwardErr)
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    Run r;
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    // On time-out the program is killed and given up to 5 s to go, so ms then includes that wait.
    r.endedByItself = p.waitForFinished(options.limitMs);
    if (!r.endedByItself) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.ms = t.elapsed();
    // A killed program is not reported as crashed; exitCode stays -1 both for a killed and for a
    // crashed program.
    r.crashed = r.endedByItself && p.exitStatus() != QProcess::NormalExit;
    if (r.endedByItself && !r.crashed)
        r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QProcessEnvironment unattended(const QString& windir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINDIR", windir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RADIO_AUTOCLOSE_MS", "0"); // warning boxes close themselves
    return env;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer dl(ms);
    // done is checked before the deadline, so a condition that already holds returns true even
    // with ms 0.
    while (!done()) {
        if (dl.hasExpired())
            return false;
        // Handles events for up to 20 ms, then sleeps 2 ms, so done is checked again about every 2
        // to 22 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace testsupport
