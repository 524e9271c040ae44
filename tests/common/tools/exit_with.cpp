// Test helper: sleeps the milliseconds named in $EXIT_WITH_SLEEP, writes a marker file
// named in $EXIT_WITH_MARKER, then exits with the status in $EXIT_WITH_STATUS.
#include <QFile>
#include <QThread>
#include <cstdlib>

int main() {
    const int ms = qEnvironmentVariableIntValue("EXIT_WITH_SLEEP");
    if (ms > 0)
        QThread::msleep(ms);
    const QString marker = qEnvironmentVariable("EXIT_WITH_MARKER");
    if (!marker.isEmpty()) {
        QFile f(marker);
        if (f.open(QIODevice::WriteOnly))
            f.write("ran");
    }
    return qEnvironmentVariableIntValue("EXIT_WITH_STATUS");
}
