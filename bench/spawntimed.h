#pragma once
// One run of a program without arguments, timed with nothing of the harness in the way:
// posix_spawn and wait4 give the wall time and the child's own CPU time.

#include <QByteArray>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

struct Timed {
    double wallS = 0;
    double cpuS = 0;
    int status = -1; // -1: not started or not ended normally
};

inline Timed spawnTimed(const QByteArray& prog) {
    char* argv[] = {const_cast<char*>(prog.constData()), nullptr};
    Timed r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, prog.constData(), nullptr, nullptr, argv, environ) != 0)
        return r;
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    r.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpuS = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
             ru.ru_stime.tv_usec / 1e6;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

} // namespace bench
