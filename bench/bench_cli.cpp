// radio6347 read against the simulated radio paced at 9600 baud (model 6347, a full read).
// Figure: the tool's wall time against the wire time of the bytes exchanged
// (bytes x 10 bits / 9600) plus the start-up of an empty Qt core program measured in the
// same run. Limit: wall <= 1.08 x wire + empty start-up. The tool runs the link in its own
// process, so no other program start is counted. For comparison the same read by the link
// program COMM_6347 alone (started the way the main program starts it) shows what the tool
// adds to the link.

#include "datafolder.h"
#include "handshake.h"
#include "simradio.h"
#include "simulator.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Wall time of one run of `args` (seconds); -1 when it failed.
double timed(std::vector<QByteArray> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0); // no terminal: no bar
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int st = 0;
    waitpid(pid, &st, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? s : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    testsupport::DataFolder win;
    if (!win.isValid())
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen"); // for COMM_6347; the tool needs no display
    const QByteArray tool = RADIO_BIN_DIR "/radio6347";
    const QByteArray empty = RADIO_BIN_DIR "/bench_empty_core";
    const QByteArray out = QFile::encodeName(win.windir() + "/radio.dat");

    radiosim::Simulator sim; // 9600 baud
    if (!testsupport::publishRadio(sim, 3))
        return 1;
    // The first run fills the data folder (a user's first start); it is not measured.
    if (timed({tool, "ports"}) < 0) {
        std::fprintf(stderr, "radio6347 ports failed\n");
        return 1;
    }

    std::vector<double> starts;
    for (int i = 0; i < 5; ++i)
        starts.push_back(timed({empty}));
    const double startUp = median(starts);

    bool ok = true;
    double worst = 0;
    for (int i = 0; i < 3; ++i) {
        const long before = sim.bytesIn() + sim.bytesOut();
        const double wall = timed({tool, "read", "--port", "COM3", "-o", out});
        // Let the last bytes of the end sequence reach the radio before counting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long bytes = sim.bytesIn() + sim.bytesOut() - before;
        const double wire = bytes * 10.0 / 9600.0;
        const double limit = 1.08 * wire + startUp;
        const bool pass = wall > 0 && wall <= limit;
        ok = ok && pass;
        worst = std::max(worst, wall / (wire + startUp));
        std::printf("read %d: bytes %5ld  wire %.3f s  empty Qt core start-up %.3f s  wall %.3f s"
                    "  limit %.3f s  wall/(wire+start-up) %.3f  %s\n",
                    i + 1, bytes, wire, startUp, wall, limit, wall / (wire + startUp),
                    wall < 0 ? "FAILED" : (pass ? "PASS" : "OVER"));
    }
    std::printf("worst wall/(wire+start-up) %.3f\n", worst);

    for (int i = 0; i < 3; ++i) {
        handshake::JobParams p;
        p.type = "6347";
        p.com = handshake::kRead;
        p.port = 3;
        p.readSeq = 127;
        p.writeSeq = 125;
        p.datNum = 1073;
        (void)handshake::SendParaExe(p);
        const double wall = timed({QByteArray(RADIO_BIN_DIR "/COMM_6347")});
        std::printf("same read by COMM_6347 alone: wall %.3f s\n", wall);
    }
    return ok ? 0 : 1;
}
