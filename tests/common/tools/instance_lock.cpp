// Test helper: takes the single-instance lock PATH and prints its state ("Held",
// "Running <pid>" or "Unverified") and, on further lines, the problem text. With "hold" it
// keeps the lock until its standard input closes.
#include "instancelock.h"

#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    instance::Lock lock;
    const auto state = lock.take(QString::fromLocal8Bit(argv[1]));
    switch (state) {
    case instance::Lock::State::Held:
        std::printf("Held\n");
        break;
    case instance::Lock::State::Running:
        std::printf("Running %lld\n", static_cast<long long>(lock.otherPid()));
        break;
    case instance::Lock::State::Unverified:
        std::printf("Unverified\n");
        break;
    }
    if (!lock.problem().ok())
        std::printf("%s\n", lock.problem().text().toLocal8Bit().constData());
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        char buf[64];
        while (std::fgets(buf, sizeof buf, stdin)) {
        }
    }
    return 0;
}
