#include "serialline.h"

#include "diagnose.h"
#include "fileio.h"
#include "joblock.h"
#include "platform.h"
#include "texts.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace serial {

using radio::say;
using radio::Text;

void applyLineSettings(QSerialPort& port) {
    port.setBaudRate(kBaud);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

QString permissionAdvice(const QString& where, const QString& group, bool groupMayReadWrite) {
    // Joining a group only helps when that group may read and write the device; root is
    // never the answer.
    if (groupMayReadWrite && !group.isEmpty() && group != QLatin1String("root"))
        return say(Text::PortDeniedGroup).arg(where, group);
    return say(Text::PortDeniedNoGroup).arg(where);
}

QString OpenFailure::message() const {
    const QString name = QStringLiteral("COM%1").arg(com);
    if (device.isEmpty())
        return say(Text::PortNotMapped).arg(name);
    const QString where = QStringLiteral("%1 (%2)").arg(name, device);
    switch (error) {
    case QSerialPort::NoError:
        return QString();
    case QSerialPort::DeviceNotFoundError:
        return say(Text::PortNoDevice).arg(where);
    case QSerialPort::PermissionError: {
        const QByteArray path = device.toLocal8Bit();
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
            const QFileInfo info(device);
            const bool groupRw =
                (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup)) ==
                (QFileDevice::ReadGroup | QFileDevice::WriteGroup);
            return permissionAdvice(where, info.group(), groupRw);
        }
        // Whoever has it, where it can be found: a radio job of ours by its port lock,
        // any other program by its open descriptors.
        if (const joblock::Holder h = joblock::holderOf(joblock::portLockPath(device));
            h.pid > 0 && h.pid != qint64(::getpid()))
            return say(Text::PortUsedByJob).arg(where, h.text());
        if (const radio::Result users = diagnose::portUsers(device); !users)
            return users.what();
        return say(Text::PortUsedByOther).arg(where);
    }
    case QSerialPort::OpenError:
        return say(Text::PortAlreadyOpen).arg(where);
    default:
        return say(Text::PortOpenError).arg(where).arg(int(error));
    }
}

bool openCom(QSerialPort& port, int com, OpenFailure* why) {
    if (port.isOpen())
        port.close();
    OpenFailure f;
    f.com = com;
    f.device = (com >= 1 && com <= 16) ? platform::serialPortDevice(com) : QString();
    if (f.device.isEmpty()) {
        f.error = QSerialPort::DeviceNotFoundError;
        if (why)
            *why = f;
        return false;
    }
    port.setPortName(f.device);
    applyLineSettings(port);
    port.setReadBufferSize(0);
    if (!port.open(QIODevice::ReadWrite)) {
        f.error = port.error();
        if (f.error == QSerialPort::NoError)
            f.error = QSerialPort::UnknownError;
        port.clearError();
        if (why)
            *why = f;
        return false;
    }
    applyLineSettings(port); // some drivers only take the settings once open
    if (why)
        *why = f;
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
constexpr qint64 kWakeMargin = 3;       // bytes awaited event-driven at the end of a frame
constexpr qint64 kPaceSlackNs = 50000;  // a paced sleep's aim past the answer's due time
constexpr qint64 kPaceShrinkNs = 20000; // what a whole answer takes off the learned delay
constexpr qint64 kPaceGrowNs = 100000;  // the most a late answer adds to it

qint64 steadyNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleepUntil(qint64 ns) {
    const timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}
bool portFailed(const QSerialPort& port) {
    const auto e = port.error();
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}
} // namespace

bool lineFailed(const QSerialPort& port) {
    return portFailed(port) || !port.isOpen();
}

void Pace::sent() {
    sentAtNs_ = steadyNs();
}

qint64 Pace::takeSent() {
    return std::exchange(sentAtNs_, -1);
}

size_t Pace::slot(qint64 answerBytes) {
    return size_t(std::clamp<qint64>(answerBytes, 0, qint64(kSlots) - 1));
}

qint64 Pace::due(qint64 sentAtNs, qint64 sentBytes, qint64 answerBytes, qint64 byteNs) const {
    return sentAtNs + (sentBytes + answerBytes) * byteNs + turnaroundNs_[slot(answerBytes)] +
           kPaceSlackNs;
}

void Pace::whole(qint64 answerBytes) {
    qint64& t = turnaroundNs_[slot(answerBytes)];
    t = std::max<qint64>(0, t - kPaceShrinkNs);
}

// Learned in small steps, so that a late answer now and then (the machine busy) does not
// slow every later one.
void Pace::late(qint64 answerBytes, qint64 delayNs) {
    qint64& t = turnaroundNs_[slot(answerBytes)];
    t = std::clamp<qint64>(delayNs, 0, t + kPaceGrowNs);
}

namespace {

// The thread blocks in the port; the window system waits.
bool waitBlocking(QSerialPort& port, qint64 count, const QDeadlineTimer& deadline, qint64 justSent,
                  Pace* pace, qint64 sentAt) {
    const qint64 baud = port.baudRate() > 0 ? port.baudRate() : kBaud;
    const qint64 byteNs = 10 * 1000000000LL / baud;
    auto pull = [&] { // take what the driver holds, without waiting
        port.waitForReadyRead(0);
        if (port.error() == QSerialPort::TimeoutError)
            port.clearError();
    };
    // The whole answer is due when the request and the answer have crossed the line
    // and the radio has taken its time: one sleep till then. Each wake-up costs more
    // than the syscalls around it, so sleeping a little too long (kPaceSlackNs, and
    // the learned delay shrinks at every answer that was whole until one is not) is
    // cheaper than a wake-up per late byte; an answer that is not whole yet is awaited
    // as below, and its lateness is learned.
    bool paced = false;
    if (sentAt >= 0 && port.bytesAvailable() == 0 && justSent + count > kWakeMargin) {
        const qint64 due = pace->due(sentAt, justSent, count, byteNs);
        sleepUntil(std::min(due, steadyNs() + deadline.remainingTimeNSecs()));
        pull();
        if (port.bytesAvailable() >= count) {
            pace->whole(count);
            return true;
        }
        paced = true;
    } else if (count > kWakeMargin) {
        pull(); // only needed to size the first sleep
    }
    bool first = !paced;
    while (port.bytesAvailable() < count) {
        if (portFailed(port) || !port.isOpen() || deadline.hasExpired())
            return false;
        // Before anything has come, the request itself is still crossing the line.
        const qint64 ahead = (first && port.bytesAvailable() == 0) ? justSent : 0;
        first = false;
        const qint64 missing = ahead + count - port.bytesAvailable();
        if (missing > kWakeMargin) {
            // The missing bytes need their wire time to arrive: sleep through all but
            // the last few of them instead of waking for each byte; the last ones are
            // awaited event-driven, so a late wake-up from the sleep costs nothing.
            const qint64 us = (missing - kWakeMargin) * 10 * 1000000 / baud;
            const qint64 left = deadline.remainingTimeNSecs() / 1000;
            QThread::usleep(ulong(std::max<qint64>(0, std::min(us, left))));
            pull();
            continue;
        }
        if (!port.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            if (portFailed(port))
                return false;
            if (port.error() == QSerialPort::TimeoutError)
                port.clearError();
        }
    }
    if (paced)
        pace->late(count, steadyNs() - sentAt - (justSent + count) * byteNs);
    return true;
}

// The program's windows and timers are served while it waits (a local event loop).
bool waitServingWindows(QSerialPort& port, qint64 count, int polls) {
    // With the windows served, the budget counts only the time the thread really waited:
    // a long event handler (the first paint of a window) uses up no polls, as a poll of
    // the original wait lasted as long as the events it processed.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (port.bytesAvailable() >= count || portFailed(port) || !port.isOpen())
            loop.quit();
    };
    const auto c1 = QObject::connect(&port, &QSerialPort::readyRead, &loop, check);
    const auto c2 = QObject::connect(&port, &QSerialPort::errorOccurred, &loop, check);
    qint64 waitedNs = 0;
    QElapsedTimer blockedSince;
    QMetaObject::Connection c3, c4;
    if (auto* d = QAbstractEventDispatcher::instance()) {
        c3 = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &loop,
                              [&] { blockedSince.start(); });
        c4 = QObject::connect(d, &QAbstractEventDispatcher::awake, &loop, [&] {
            if (blockedSince.isValid())
                waitedNs += blockedSince.nsecsElapsed();
            blockedSince.invalidate();
        });
    }
    const qint64 budgetNs = qint64(std::max(polls, 1)) * 1000000;
    int rounds = 0;
    while (port.bytesAvailable() < count && !portFailed(port) && port.isOpen()) {
        // Every round counts as at least one poll, so the wait ends even when the thread
        // never blocks.
        const qint64 used = std::max(waitedNs, qint64(rounds) * 1000000);
        if (used >= budgetNs)
            break;
        timer.start(int(std::max<qint64>((budgetNs - used) / 1000000, 1)));
        loop.exec();
        ++rounds;
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    if (c3)
        QObject::disconnect(c3);
    if (c4)
        QObject::disconnect(c4);
    return port.bytesAvailable() >= count;
}

} // namespace

bool waitForBytes(QSerialPort& port, qint64 count, int polls, bool keepWindowsAlive,
                  qint64 justSent, Pace* pace) {
    // The frame's send time serves this wait only: a later wait without a send has none.
    const qint64 sentAt = pace ? pace->takeSent() : -1;
    if (port.bytesAvailable() >= count)
        return true;
    if (!port.isOpen())
        return false;
    if (keepWindowsAlive)
        return waitServingWindows(port, count, polls);
    return waitBlocking(port, count, QDeadlineTimer(std::max(polls, 1), Qt::PreciseTimer), justSent,
                        pace, sentAt);
}

} // namespace serial
