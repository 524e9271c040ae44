#include "platform.h"

#include "watchedrun.h"

#include "ini.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSerialPortInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace platform {

QString windowsDirectory() {
    const QByteArray windir = qgetenv("WINDIR");
    if (!windir.isEmpty()) {
        // Asked for at every step of a job (the hand-over file's path): the last answer is
        // kept while the variable stays the same.
        static thread_local QByteArray lastWindir;
        static thread_local QString lastFolder;
        if (windir != lastWindir || lastFolder.isEmpty()) {
            lastFolder = QDir::cleanPath(QFile::decodeName(windir));
            lastWindir = windir;
        }
        return lastFolder;
    }
    QString base = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return QDir::cleanPath(base + "/radio6347");
}

QString systemFolder() {
    return windowsDirectory() + "/system32";
}

QString dataFolder() {
    return systemFolder() + "/mirvo/";
}

QString dataFile(const QString& name) {
    return dataFolder() + name;
}

QString resolveProgram(const QString& path) {
    if (path.isEmpty())
        return QString();
    const QFileInfo fi(path);
    if (fi.isFile())
        return fi.absoluteFilePath();
    if (path.endsWith(".exe", Qt::CaseInsensitive)) {
        const QFileInfo bare(path.left(path.size() - 4));
        if (bare.isFile())
            return bare.absoluteFilePath();
    }
    return QString();
}

QString serialPortDevice(int n) {
    if (n < 1 || n > 16)
        return QString();
    // A key that is present decides, also when its value is empty: "COMn=" says that COMn
    // has no device, and falling back to the n-th system port would pick another device.
    const ini::Snapshot map(dataFile(kSerialPortsFile));
    const QString key = QStringLiteral("COM%1").arg(n);
    if (map.keys("SerialPorts").contains(key, Qt::CaseInsensitive))
        return map.read("SerialPorts", key, QString(), 4096);
    // Listing the system's ports walks the device tree; a probe of all sixteen ports asks
    // sixteen times in a row, so the list is kept for a moment.
    static QStringList devices;
    static quint32 listedAt = 0;
    static bool listed = false;
    if (!listed || ticksSince(listedAt) > 2000) {
        QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
        std::sort(ports.begin(), ports.end(),
                  [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
                      return a.portName() < b.portName();
                  });
        devices.clear();
        for (const QSerialPortInfo& p : ports)
            devices << p.systemLocation();
        listedAt = tickCount();
        listed = true;
    }
    return n <= devices.size() ? devices[n - 1] : QString();
}

int systemLcid() {
    return lcidFor(QLocale::system());
}

int lcidFor(const QLocale& loc) {
    if (loc.language() == QLocale::Chinese && loc.territory() == QLocale::China)
        return 2052;
    if (loc.language() == QLocale::English && loc.territory() == QLocale::UnitedStates)
        return 1033;
    if (loc.language() == QLocale::Chinese)
        return 1028; // another Chinese locale
    if (loc.language() == QLocale::English)
        return 2057; // another English locale
    return 1024;     // any other locale
}

quint32 tickCount() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void DelayNms(int ms) {
    const quint32 start = tickCount();
    QCoreApplication::processEvents();
    // Block in a local event loop until the time is over: the windows keep working and
    // the wait costs no CPU. The loop repeats if a timer fires early.
    while (ms > 0 && ticksSince(start) < quint32(ms)) {
        QEventLoop loop;
        QTimer::singleShot(ms - int(ticksSince(start)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void DelayNmsSleep(int ms) {
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

int LaunchWaitExe(const QString& path) {
    // The watched wait without a watch: the caller never gives up on the program.
    return watched::LaunchWaitExe(path, {}, 0);
}

} // namespace platform
