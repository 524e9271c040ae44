// The test tool against the simulated radio paced at 9600 baud. Figures, each a ratio
// from this run:
// - start-up: from the start of TEST_6347 to "test mode idle" (the radio's answer to the
//   test-mode command after the radio information read) against the wire time of the
//   bytes exchanged until then plus the start-up of an empty Qt program (bench_empty_qt)
//   measured here; limit 1.3 x wire + empty.
// - slider step: from a new slider value to the radio's answer, against the wire time of
//   the exchange; limit wire + 20 ms (median and worst of 30 steps).
// - idle CPU: CPU time of the tool's thread against wall time during a 10 s adjustment
//   (one slider step a second, the 150 ms send timer running).
// Usage: bench_align [rounds]   (BENCH_DETAIL=1 prints the frames with their times)

#include "alignment.h"
#include "datafolder.h"
#include "ini.h"
#include "platform.h"
#include "simradio.h"
#include "simulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double nowMs() {
    return radiosim::Simulator::nowMs();
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

pid_t spawn(const QByteArray& prog) {
    char* argv[] = {const_cast<char*>(prog.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, prog.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double emptyQtMs() {
    const double t0 = nowMs();
    const pid_t pid = spawn(QByteArray(RADIO_BIN_DIR) + "/bench_empty_qt");
    int st = 0;
    waitpid(pid, &st, 0);
    return nowMs() - t0;
}

struct StartRun {
    double idleMs = -1; // start to the radio's answer to the test-mode command
    double wireMs = 0;
};

// One start of TEST_6347 until test mode idle; then a termination request closes it.
StartRun startUp(radiosim::Simulator& sim) {
    sim.clearLog();
    const double t0 = nowMs();
    const pid_t pid = spawn(QByteArray(RADIO_BIN_DIR) + "/TEST_6347");
    StartRun r;
    while (nowMs() - t0 < 15000 && r.idleMs < 0) {
        const auto log = sim.log();
        for (size_t i = 1; i < log.size(); ++i)
            if (log[i].fromRadio && !log[i - 1].fromRadio && log[i - 1].bytes.startsWith('\x54'))
                // The answer's last byte on the wire.
                r.idleMs = log[i].firstMs + log[i].bytes.size() * 10000.0 / 9600.0 - t0;
        QThread::msleep(2);
    }
    // Bytes up to and including that answer.
    long n = 0;
    for (const radiosim::Frame& f : sim.log()) {
        n += f.bytes.size();
        if (f.fromRadio && f.firstMs - t0 >= r.idleMs - 5)
            break;
    }
    if (getenv("BENCH_DETAIL")) // the frames and their times
        for (const radiosim::Frame& f : sim.log())
            std::printf("  %s %d bytes first %.1f last %.1f\n", f.fromRadio ? "radio" : "pc",
                        int(f.bytes.size()), f.firstMs - t0, f.lastMs - t0);
    r.wireMs = n * 10000.0 / 9600.0;
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    return r;
}

struct Host : align::AlignmentHost {};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    testsupport::DataFolder win;
    win.installData({"CONF_6347.ini", "TEST_6347.ini"});
    ini::Batch b(platform::testPath());
    for (int t = 1; t <= 16; ++t) {
        const QString f = QString::number(13605000 + 250000 * (t - 1));
        b.write("TestChTable", QString::number(101000 + t), f);
        b.write("TestChTable", QString::number(102000 + t), f);
    }
    b.commit();
    ini::write(platform::confPath(), "Setting", "COM", "1");
    qputenv("RADIO_AUTOCLOSE_MS", "0");

    radiosim::Simulator sim; // 9600 baud
    if (!testsupport::publishRadio(sim, 1))
        return 1;

    // ---- start-up
    std::vector<double> empty, idle, wire;
    for (int i = 0; i < rounds; ++i) {
        empty.push_back(emptyQtMs());
        const StartRun r = startUp(sim);
        idle.push_back(r.idleMs);
        wire.push_back(r.wireMs);
    }
    const double e = median(empty), s = median(idle), w = median(wire);
    const double limit = 1.3 * w + e;
    const bool startOk = s > 0 && s <= limit;
    std::printf("start-up to test mode idle: %.1f ms (median of %d); wire %.1f ms, empty Qt "
                "program %.1f ms; ratio to (1.3 x wire + empty) = %.2f  %s\n",
                s, rounds, w, e, limit > 0 ? s / limit : 0.0, startOk ? "PASS" : "OVER");

    // ---- slider steps and CPU, in-process through the real engine
    Host host;
    align::Alignment a(host, platform::confPath(), platform::testPath());
    if (!a.load()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    a.autoStart();
    a.gridClick(4);
    if (a.phase() != align::Alignment::Phase::Adjusting) {
        std::fprintf(stderr, "no adjustment\n");
        return 1;
    }
    std::vector<double> steps;
    const double stepWire = 4 * 10000.0 / 9600.0; // 56 code value -> 06
    for (int k = 0; k < 30; ++k) {
        sim.clearLog();
        const double t0 = nowMs();
        a.slidAdjust_Change(101 + k % 20);
        steps.push_back(nowMs() - t0);
        if (getenv("BENCH_DETAIL")) {
            for (const radiosim::Frame& f : sim.log())
                std::printf("  %s first %.1f last %.1f\n", f.fromRadio ? "radio" : "pc",
                            f.firstMs - t0, f.lastMs - t0);
            std::printf("  step %.1f\n", steps.back());
        }
    }
    const double m = median(steps), worst = *std::max_element(steps.begin(), steps.end());
    const bool stepOk = worst <= stepWire + 20.0;
    std::printf("slider step to the radio's answer: median %.1f ms, worst %.1f ms; wire %.1f ms; "
                "worst - wire = %.1f ms (limit 20 ms)  %s\n",
                m, worst, stepWire, worst - stepWire, stepOk ? "PASS" : "OVER");

    const double c0 = threadCpuMs(), w0 = nowMs();
    for (int sec = 0; sec < 10; ++sec) {
        a.slidAdjust_Change(110 + sec);
        platform::DelayNms(1000);
    }
    const double cpu = threadCpuMs() - c0, wall = nowMs() - w0;
    const double share = cpu / wall * 100.0;
    std::printf("10 s adjustment: CPU %.1f ms of %.0f ms wall = %.2f %%  %s\n", cpu, wall, share,
                share <= 3.0 ? "PASS" : "OVER");
    a.cmdOk_Click();
    a.closing();
    return startOk && stepOk ? 0 : 1;
}
