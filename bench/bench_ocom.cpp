// The command-mode link OCOM_6347 against the simulated radio paced at 9600 baud: a
// version read (script 100) and a batch write (script 2), each from the program's start
// to its end. Figures from one run each: the wall time against the wire time of the
// bytes exchanged (bytes x 10 bits / 9600) plus the start-up of an empty Qt program
// measured in the same run (limit: wall <= 1.2 x wire + start-up), and the CPU time
// against the wall time (the link sleeps while it waits for the radio). Every figure is
// the fastest of several runs: on a shared machine the others only add other programs'
// load.

#include "datafolder.h"
#include "ini.h"
#include "platform.h"
#include "simradio.h"
#include "simulator.h"
#include "spawntimed.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Run = bench::Timed;

constexpr int kRepeats = 7;

// The fastest of kRepeats runs (its CPU time with it).
template <typename F> Run fastest(F once) {
    Run best;
    for (int i = 0; i < kRepeats; ++i) {
        const Run r = once();
        if (i == 0 || (r.status == 0 && r.wallS < best.wallS) || best.status != 0)
            best = r;
    }
    return best;
}

bool script(radiosim::Simulator& sim, int mode, const char* name, const Run& empty) {
    const QString ini = platform::dataFile("OCOM_6347.ini");
    ini::write(ini, "Config", "ComResult", "0");
    ini::write(ini, "Config", "NowComMode", QString::number(mode));
    ini::write(ini, "Config", "COM", "1");
    ini::write(ini, "Config", "ShowForm", "0");
    long bytes = 0;
    const Run r = fastest([&] {
        const long before = sim.bytesIn() + sim.bytesOut();
        const Run one = bench::spawnTimed(QByteArray(RADIO_BIN_DIR) + "/OCOM_6347");
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last byte's way
        bytes = sim.bytesIn() + sim.bytesOut() - before;
        return one;
    });
    const double wire = bytes * 10.0 / 9600.0;
    const double limit = 1.2 * wire + empty.wallS;
    const bool ok =
        r.status == 0 && ini::read(ini, "Config", "ComResult", "0", 2) == QLatin1String("1");
    const double cpuShare = r.wallS > 0 ? r.cpuS / r.wallS * 100.0 : 0;
    // What the link spends beyond an empty program's start-up, against the time it talks.
    const double runCpu = std::max(0.0, r.cpuS - empty.cpuS);
    std::printf("%-12s %s bytes %4ld  wire %.3f s  wall %.3f s  wall/(1.2 wire + start-up) "
                "%.3f (limit 1.00)  wall - start-up = %.2f x wire  cpu/wall %.1f %%  "
                "cpu beyond start-up / wire %.1f %%  %s\n",
                name, ok ? "ok    " : "FAILED", bytes, wire, r.wallS, r.wallS / limit,
                (r.wallS - empty.wallS) / wire, cpuShare, runCpu / wire * 100.0,
                ok && r.wallS <= limit ? "PASS" : "OVER");
    return ok && r.wallS <= limit;
}

} // namespace

int main() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::DataFolder win;
    if (!win.isValid() || !win.installData({"OCOM_6347.ini"}))
        return 1;
    for (int n = 2; n <= 16; ++n) // no real port of this machine takes part
        ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts",
                   QStringLiteral("COM%1").arg(n), "/nonexistent");
    radiosim::Simulator sim; // 9600 baud
    if (!testsupport::publishRadio(sim, 1))
        return 1;
    const Run empty =
        fastest([] { return bench::spawnTimed(QByteArray(RADIO_BIN_DIR) + "/bench_empty_qt"); });
    std::printf("start-up of an empty Qt program: wall %.3f s, cpu %.3f s (fastest of %d)\n",
                empty.wallS, empty.cpuS, kRepeats);
    bool ok = script(sim, 100, "version read", empty);
    ok = script(sim, 2, "batch write", empty) && ok;
    return ok ? 0 : 1;
}
