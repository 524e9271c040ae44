// Test helper: writes keys <prefix>0 .. <prefix><count - 1> into section [S] of <file>,
// one ini::write each, as a program of the system writes its keys. Exits 1 when a write
// reports a failure.
#include "ini.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ini_writer FILE PREFIX COUNT\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i)
        if (!ini::write(file, "S", prefix + QString::number(i), QString::number(i)))
            return 1;
    return 0;
}
