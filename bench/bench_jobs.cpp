// Radio jobs of the main program against the simulated radio paced at 9600 baud (8N1):
// from the Read command to the grid filled, and from the Write command to the radio
// written, with the real link and converters. The figure is compared with the wire time
// of the bytes the link and the radio exchanged (10 bits per byte at 9600 baud), measured
// in the same run: a job must take at most 1.15 x wire time + 0.3 s.
//   bench_jobs [runs]   (default 3; the median run is reported)

#include "installed.h"

#include "commun.h"
#include "simulator.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double jobMs = 0;  // command to grid filled (read) or radio written (write)
    double wireMs = 0; // bytes on the line x 10 bits / 9600 baud
};

Run measure(installed::System& s, radiosim::Simulator& sim, const char* entry) {
    sim.clearLog();
    const long in0 = sim.bytesIn(), out0 = sim.bytesOut();
    QElapsedTimer t;
    double doneMs = -1;
    QTimer hook;
    bool hooked = false;
    QObject::connect(&hook, &QTimer::timeout, [&] {
        progmain::frmCommun* job = s.w->jobs().jobWindow();
        if (!job || hooked)
            return;
        hooked = true;
        QObject::connect(job, &progmain::frmCommun::jobFinished,
                         [&] { doneMs = t.nsecsElapsed() / 1e6; });
    });
    hook.start(1);
    t.start();
    s.w->action(QLatin1String(entry))->trigger();
    hook.stop();
    const long bytes = (sim.bytesIn() - in0) + (sim.bytesOut() - out0);
    return {doneMs, bytes * 10.0 * 1000.0 / 9600.0};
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
    radiosim::Simulator sim(radiosim::Options{9600, 6347, {}});
    QString err;
    if (!sim.start(&err) || !sim.publish(1)) {
        std::fprintf(stderr, "simulated radio: %s\n", qPrintable(err));
        return 1;
    }
    bool ok = true;
    for (const char* entry : {"mnuReadFre", "mnuWriteFre"}) {
        std::vector<double> job, wire;
        for (int i = 0; i < runs; ++i) {
            const Run r = measure(s, sim, entry);
            if (r.jobMs < 0 || !s.boxes.texts.isEmpty()) {
                std::fprintf(stderr, "%s failed: %s\n", entry,
                             qPrintable(s.boxes.texts.join(" | ")));
                return 1;
            }
            job.push_back(r.jobMs);
            wire.push_back(r.wireMs);
        }
        const double j = median(job), w = median(wire);
        const double limit = 1.15 * w + 300;
        const bool pass = j <= limit;
        ok = ok && pass;
        std::printf("%-5s  job %7.0f ms  wire %7.0f ms  ratio %.3f  limit %7.0f ms  (1.15 x wire + "
                    "300 ms)  %s\n",
                    entry[3] == 'R' ? "read" : "write", j, w, j / w, limit,
                    pass ? "ok" : "TOO SLOW");
    }
    s.p().allowClose();
    return ok ? 0 : 2;
}
