#include "serialline.h"

#include "platform.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace serial {

void applyLineSettings(QSerialPort& port) {
    port.setBaudRate(kBaud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

QString OpenFailure::message() const {
    const QString name = QStringLiteral("COM%1").arg(com);
    if (device.isEmpty())
        return QStringLiteral("%1 is not connected to any serial device (no entry in "
                              "SerialPorts.ini and no such serial port on this computer).")
            .arg(name);
    const QString where = QStringLiteral("%1 (%2)").arg(name, device);
    switch (error) {
    case QSerialPort::NoError:
        return QString();
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("%1: the device does not exist. Check the cable and the "
                              "entry in SerialPorts.ini.")
            .arg(where);
    case QSerialPort::PermissionError: {
        const QByteArray path = device.toLocal8Bit();
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
            QString group = QFileInfo(device).group();
            if (group.isEmpty()) group = QStringLiteral("dialout");
            return QStringLiteral("%1: permission denied. Your user must belong to the "
                                  "group \"%2\" that owns the device (typically "
                                  "\"dialout\"): sudo usermod -aG %2 $USER, then log in "
                                  "again.")
                .arg(where, group);
        }
        return QStringLiteral("%1: the port is in use by another program.").arg(where);
    }
    case QSerialPort::OpenError:
        return QStringLiteral("%1: the port is already open.").arg(where);
    default:
        return QStringLiteral("%1: the port could not be opened (error %2).")
            .arg(where)
            .arg(int(error));
    }
}

bool openCom(QSerialPort& port, int com, OpenFailure* why) {
    if (port.isOpen()) port.close();
    OpenFailure f;
    f.com = com;
    f.device = (com >= 1 && com <= 16) ? platform::serialPortDevice(com) : QString();
    if (f.device.isEmpty()) {
        f.error = QSerialPort::DeviceNotFoundError;
        if (why) *why = f;
        return false;
    }
    port.setPortName(f.device);
    applyLineSettings(port);
    port.setReadBufferSize(0);
    if (!port.open(QIODevice::ReadWrite)) {
        f.error = port.error();
        if (f.error == QSerialPort::NoError) f.error = QSerialPort::UnknownError;
        port.clearError();
        if (why) *why = f;
        return false;
    }
    applyLineSettings(port);  // some drivers only take the settings once open
    if (why) *why = f;
    return true;
}

QString traceLine(bool received, const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QString s = received ? QStringLiteral("Rx: ") : QStringLiteral("Tx: ");
    s.reserve(4 + bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        s += QLatin1Char(hex[b >> 4]);
        s += QLatin1Char(hex[b & 0x0F]);
        s += QLatin1Char(' ');
    }
    return s;
}

namespace {
bool portFailed(const QSerialPort& port) {
    const auto e = port.error();
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}
}  // namespace

bool waitForBytes(QSerialPort& port, qint64 count, int polls, bool keepWindowsAlive) {
    if (port.bytesAvailable() >= count) return true;
    if (!port.isOpen()) return false;
    QDeadlineTimer deadline(std::max(polls, 1), Qt::PreciseTimer);
    if (!keepWindowsAlive) {
        while (port.bytesAvailable() < count) {
            if (deadline.hasExpired()) return false;
            if (!port.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
                if (portFailed(port)) return false;
                // TimeoutError: the budget is spent; loop ends above.
                if (port.error() == QSerialPort::TimeoutError) port.clearError();
            }
            if (!port.isOpen()) return false;
        }
        return true;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (port.bytesAvailable() >= count || portFailed(port) || !port.isOpen()) loop.quit();
    };
    const auto c1 = QObject::connect(&port, &QSerialPort::readyRead, &loop, check);
    const auto c2 = QObject::connect(&port, &QSerialPort::errorOccurred, &loop, check);
    while (port.bytesAvailable() < count && !deadline.hasExpired() && !portFailed(port) &&
           port.isOpen()) {
        timer.start(int(std::max<qint64>(deadline.remainingTime(), 1)));
        loop.exec();
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return port.bytesAvailable() >= count;
}

}  // namespace serial
