// Radio jobs of the main program against the simulated radio paced at 9600 baud (8N1):
// from the Read command to the grid filled, and from the Write command to the success text
// after the check that reads the written blocks back, with the real link and converters;
// the write once with the read of the radio that gives its backup and once without it.
// The figure is compared with the wire time of the bytes the link and the radio exchanged
// (10 bits per byte at 9600 baud), measured in the same run: a read must take at most
// 1.15 x wire time + 0.3 s, a write with its check 1.10 x wire time + 0.3 s. Then Cancel
// is clicked halfway through a write: the time from the click to the job window's
// cancelled text is compared with one block's wire time + 100 ms.
//   bench_jobs [runs]   (default 3; the median run is reported)

#include "installed.h"

#include "commun.h"
#include "simradio.h"
#include "simulator.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double jobMs = 0;  // command to grid filled (read) or radio written and checked (write)
    double wireMs = 0; // bytes on the line x 10 bits / 9600 baud
    int blocks = 0;    // block frames the link sent ("R" and "W")
};

Run measure(installed::System& s, radiosim::Simulator& sim, const char* entry) {
    sim.clearLog();
    const long in0 = sim.bytesIn(), out0 = sim.bytesOut();
    QElapsedTimer t;
    double doneMs = -1;
    QTimer hook;
    bool hooked = false;
    QObject::connect(&hook, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (!job || hooked)
            return;
        hooked = true;
        QObject::connect(job, &progmain::JobWindow::jobFinished,
                         [&] { doneMs = t.nsecsElapsed() / 1e6; });
    });
    hook.start(1);
    t.start();
    s.w->action(QLatin1String(entry))->trigger();
    hook.stop();
    const long bytes = (sim.bytesIn() - in0) + (sim.bytesOut() - out0);
    int blocks = 0;
    for (const radiosim::Frame& f : sim.log())
        if (!f.fromRadio && f.bytes.size() >= 4 && (f.bytes[0] == 'R' || f.bytes[0] == 'W'))
            ++blocks;
    return {doneMs, bytes * 10.0 * 1000.0 / 9600.0, blocks};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    installed::System s;
    s.start();
    s.w->channelWindow()->editor().afterEdit(1, 1, "145.5");
    s.p().history().saved(); // no save question before the reads
    radiosim::Simulator sim; // 9600 baud
    if (!testsupport::publishRadio(sim, 1))
        return 1;
    bool ok = true;
    double blockMs = 0;
    // The write reads the radio first for its backup; the third row leaves that read out
    // (ReadBeforeWrite = "no") to show what the backup costs.
    double writeMs = 0, writeWithoutReadMs = 0;
    for (const char* entry : {"mnuReadFre", "mnuWriteFre", "mnuWriteFre-"}) {
        const bool write = entry[3] == 'W';
        const bool withoutRead = QByteArray(entry).endsWith('-');
        ini::write(platform::confPath(), "Setting", "ReadBeforeWrite",
                   withoutRead ? QStringLiteral("no") : QStringLiteral("yes"));
        const QByteArray name = QByteArray(entry).chopped(withoutRead ? 1 : 0);
        std::vector<double> job, wire;
        for (int i = 0; i < runs; ++i) {
            const Run r = measure(s, sim, name.constData());
            if (r.jobMs < 0 || !s.boxes.texts.isEmpty()) {
                std::fprintf(stderr, "%s failed: %s\n", entry,
                             qPrintable(s.boxes.texts.join(" | ")));
                return 1;
            }
            job.push_back(r.jobMs);
            wire.push_back(r.wireMs);
            if (write && withoutRead && r.blocks > 0)
                blockMs = r.wireMs / r.blocks;
        }
        const double j = median(job), w = median(wire);
        const double factor = write ? 1.10 : 1.15;
        const double limit = factor * w + 300;
        const bool pass = j <= limit;
        ok = ok && pass;
        std::printf("%-19s  job %7.0f ms  wire %7.0f ms  ratio %.3f  limit %7.0f ms  (%.2f x wire "
                    "+ 300 ms)  %s\n",
                    !write        ? "read"
                    : withoutRead ? "write without read"
                                  : "write, read first",
                    j, w, j / w, limit, factor, pass ? "ok" : "TOO SLOW");
        (withoutRead ? writeWithoutReadMs : writeMs) = write ? j : 0;
    }
    std::printf("backup read before a write  costs %5.0f ms  write time x %.2f\n",
                writeMs - writeWithoutReadMs, writeMs / writeWithoutReadMs);
    ini::write(platform::confPath(), "Setting", "ReadBeforeWrite", QStringLiteral("yes"));
    // A write with its check: the read-back doubles the traffic; the limit holds it.
    const double c = installed::cancelAt(s, QStringLiteral("mnuWriteFre"), 50).ms;
    const double goal = blockMs + 100;
    std::printf("cancel  click to cancelled text %5.0f ms  one block %4.1f ms  ratio to goal %.2f  "
                "goal %5.0f ms (one block + 100 ms)  %s\n",
                c, blockMs, c / goal, goal, c >= 0 && c <= goal ? "ok" : "TOO SLOW");
    ok = ok && c >= 0 && c <= goal;
    s.p().allowClose();
    return ok ? 0 : 2;
}
