// A stand-in for the link program COMM_6347 in the job window's tests. It does to the
// handshake files what the link does, without a radio: reads the orders from
// ComConfig.ini, writes Status 3865, reports ComPercent step by step, on a read writes
// the 2098-byte image to ComData.dat and on a write keeps a copy of what it was given,
// then writes Status 2750. FakeLink.ini in the data folder steers it:
//   [Run] Mode = ok | fail | noresult | hang | crash | noimage | shortimage | noradio | window
//         fail: exit status 1 without the success code, as the link after a failure;
//         noresult: exit status 0 without it; hang: after the steps, silent until killed
//         noradio: an auto-repeat job whose radio never answers: Waiting = radio until
//         AutoRw is no longer "yes", Cancel is "yes" or RadioMs have passed, then failed;
//         window: a job done, then Waiting = window for WindowMs (or until Cancel)
//         Image = file whose bytes a read delivers (zero-padded to 2098)
//         Written = file that receives ComData.dat as a write found it
//         Steps = number of progress reports, StepMs = pause after each, Last = last percent
// Every run appends the orders it saw to FakeLink.log.
#include "ini.h"
#include "platform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdlib>

namespace {
QString cfg(const QString& key, const QString& def = QString()) {
    return ini::read(platform::dataFile("ComConfig.ini"), "Config", key, def, 200);
}
QString run(const QString& key, const QString& def = QString()) {
    return ini::read(platform::dataFile("FakeLink.ini"), "Run", key, def, 500);
}
// Waits while `go` holds, at most `ms`.
template <typename F> void waitWhile(F go, int ms) {
    QElapsedTimer t;
    t.start();
    while (go() && t.elapsed() < ms)
        QThread::msleep(10);
}
} // namespace

int main() {
    const QString com = cfg("Com"), autoRw = cfg("AutoRw", "no");
    {
        QFile log(platform::dataFile("FakeLink.log"));
        log.open(QIODevice::Append);
        QByteArray line;
        for (const char* k : {"Type", "Com", "Status", "ComPort", "ReadSeq", "WriteSeq",
                              "ComPercent", "DatNum", "ShowForm", "AutoRw"})
            line += QByteArray(k) + "=" + cfg(k, "<none>").toUtf8() + ";";
        log.write(line + "\n");
    }
    ini::write(platform::dataFile("ComConfig.ini"), "config", "Status", "3865");
    const QString mode = run("Mode", "ok");
    const int steps = run("Steps", "4").toInt();
    const int stepMs = run("StepMs", "20").toInt();
    const QString last = run("Last", "100");
    for (int i = 1; i <= steps; ++i) {
        const QString p = i == steps ? last : QString::number(100.0 * i / steps, 'g', 4);
        ini::write(platform::dataFile("ComConfig.ini"), "config", "ComPercent", p);
        QThread::msleep(ulong(stepMs));
    }
    if (mode == "crash")
        std::abort();
    if (mode == "fail")
        return 1; // as the link ends when the radio or the line failed it
    if (mode == "noresult")
        return 0; // ended without the success code and without failing
    if (mode == "hang") {
        // Alive but silent: no step, no result, no answer to Cancel.
        for (;;)
            QThread::sleep(60);
    }
    if (mode == "noradio") {
        ini::write(platform::dataFile("ComConfig.ini"), "config", "Waiting", "radio");
        waitWhile([] { return cfg("AutoRw") == "yes" && cfg("Cancel") != "yes"; },
                  run("RadioMs", "30000").toInt());
        return 0;
    }
    if (com == "1985") {
        if (mode != "noimage") {
            QFile in(run("Image"));
            QByteArray img = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
            img.resize(2098, '\0');
            if (mode == "shortimage")
                img.truncate(100);
            QFile out(platform::dataFile("ComData.dat"));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(img);
        }
    } else if (com == "2579") {
        QFile in(platform::dataFile("ComData.dat"));
        in.open(QIODevice::ReadOnly);
        QFile out(run("Written"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(in.readAll());
    } else {
        return 0;
    }
    ini::write(platform::dataFile("ComConfig.ini"), "config", "Status", "2750");
    if (mode == "window") {
        ini::write(platform::dataFile("ComConfig.ini"), "config", "Waiting", "window");
        waitWhile([] { return cfg("Cancel") != "yes"; }, run("WindowMs", "400").toInt());
    }
    return 0;
}
