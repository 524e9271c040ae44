// Read/write link against the simulated radio paced at 9600 baud: a full read and a full
// write (last block 127) of model 6347. Figures: the link process's wall time against the
// wire time of the bytes exchanged (bytes x 10 bits / 9600), and its CPU time against its
// wall time, both from one run each. Limits: wall <= 1.10 x wire, CPU <= 2 % of wall.
// Baseline in the same run: the link started with a job it refuses at once (start-up cost).
// With RADIO_LINK_BASELINE=<another COMM_6347> each job runs with that program too, in
// turns with this build's (old, new, old, new), so a change is measured against the
// program before it under the same load.

#include "datafolder.h"
#include "handshake.h"
#include "simradio.h"
#include "simulator.h"
#include "spawntimed.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Run = bench::Timed;

constexpr double kCpuLimit = 2.0; // percent of the wall time

QByteArray linkProgram(bool baseline) {
    return baseline ? qgetenv("RADIO_LINK_BASELINE") : QByteArray(RADIO_BIN_DIR) + "/COMM_6347";
}

Run runLink(bool baseline = false) {
    return bench::spawnTimed(linkProgram(baseline));
}

bool job(radiosim::Simulator& sim, int com, const char* name, bool baseline = false) {
    handshake::JobParams p;
    p.type = "6347";
    p.com = com;
    p.port = 3;
    p.readSeq = 127;
    p.writeSeq = 127;
    p.datNum = 1073;
    (void)handshake::SendParaExe(p);
    const long before = sim.bytesIn() + sim.bytesOut();
    const Run r = runLink(baseline);
    // Let the last bytes of the end sequence reach the radio before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long bytes = sim.bytesIn() + sim.bytesOut() - before;
    const double wire = bytes * 10.0 / 9600.0;
    const bool ok = handshake::readStatus() == handshake::kSuccess;
    // Turnaround of the link: from the last byte of a radio answer on the wire to the
    // first byte of the link's next frame reaching the radio.
    const auto log = sim.log();
    double sum = 0, worst = 0, sumAck = 0, sumLong = 0;
    int n = 0, nAck = 0, nLong = 0;
    for (size_t i = 1; i < log.size(); ++i) {
        if (log[i].fromRadio || !log[i - 1].fromRadio)
            continue;
        const double lastByte = log[i - 1].firstMs + log[i - 1].bytes.size() * 10000.0 / 9600.0;
        const double t = log[i].firstMs - lastByte;
        sum += t;
        worst = std::max(worst, t);
        ++n;
        if (t > 9)
            continue; // the protocol's 10 ms pause before the end sequence
        if (log[i - 1].bytes.size() == 1)
            sumAck += t, ++nAck;
        else
            sumLong += t, ++nLong;
    }
    sim.clearLog();
    std::printf("%-6s link turnaround: mean %.3f ms, worst %.3f ms over %d answers; after a "
                "1-byte answer %.3f ms, after a longer one %.3f ms\n",
                name, n ? sum / n : 0.0, worst, n, nAck ? sumAck / nAck : 0.0,
                nLong ? sumLong / nLong : 0.0);
    const double wallRatio = r.wallS / wire;
    const double cpuShare = r.cpuS / r.wallS * 100.0;
    const bool within = ok && wallRatio <= 1.10 && cpuShare <= kCpuLimit;
    std::printf("%-6s %s  bytes %5ld  wire %.3f s  wall %.3f s  ratio %.3f (limit 1.10)  "
                "cpu %.3f s = %.2f %% of wall (limit %.0f %%)  %s%s\n",
                name, ok ? "ok    " : "FAILED", bytes, wire, r.wallS, wallRatio, r.cpuS, cpuShare,
                kCpuLimit, within ? "PASS" : "OVER", baseline ? "  (baseline program)" : "");
    return baseline || within;
}

} // namespace

// One read and one write with the data folder under `base`.
bool runAll(const QString& base, const char* what) {
    testsupport::DataFolder win(base);
    if (!win.isValid())
        return true;
    std::printf("-- data folder %s (%s)\n", qPrintable(win.windir()), what);

    radiosim::Simulator sim; // 9600 baud
    if (!testsupport::publishRadio(sim, 3))
        return false;
    const bool compare = !qgetenv("RADIO_LINK_BASELINE").isEmpty();
    bool ok = true;
    for (int round = 0; round < (compare ? 2 : 1); ++round) {
        for (const bool baseline : {true, false}) {
            if (baseline && !compare)
                continue;
            // Start-up: the link refusing a job (unknown direction) costs only that.
            handshake::JobParams p;
            p.type = "6347";
            p.com = 1;
            p.port = 3;
            (void)handshake::SendParaExe(p);
            const Run base0 = runLink(baseline);
            sim.clearLog();
            std::printf("start-up baseline%s: wall %.3f s, cpu %.3f s\n",
                        baseline ? " (baseline program)" : "", base0.wallS, base0.cpuS);
            ok = job(sim, handshake::kRead, baseline ? "read0" : "read", baseline) && ok;
            ok = job(sim, handshake::kWrite, baseline ? "write0" : "write", baseline) && ok;
        }
    }
    return ok;
}

// Usage: bench_link [folder]. Without a folder: the temporary folder (on disk), then
// /dev/shm (in memory) when it exists: the difference is what the file system costs for
// the handshake file that is replaced after every block.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1)
        return runAll(QString::fromLocal8Bit(argv[1]), "given") ? 0 : 1;
    bool ok = runAll(QDir::tempPath(), "temporary folder");
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        runAll("/dev/shm", "in memory");
    return ok ? 0 : 1;
}
