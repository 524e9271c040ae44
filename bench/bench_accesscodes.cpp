// The work of one access code check: the median time of checking a typed code against
// one stored record with the default cost, against the floor of 100 ms a check and
// against a plain SHA-256 of the same text measured in the same run.

#include "accesscodes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    QString code;
    for (int i = 0; i < 12; ++i)
        code += QLatin1Char(char('A' + QRandomGenerator::system()->bounded(26)));
    const auto record = accesscodes::makeRecord(code);
    if (!record) {
        std::fprintf(stderr, "bench_accesscodes: no record\n");
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        const bool ok = accesscodes::matches(code, *record);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!ok)
            return 1;
    }
    std::sort(ms.begin(), ms.end());
    QElapsedTimer t;
    t.start();
    constexpr int kDigests = 100000;
    for (int i = 0; i < kDigests; ++i)
        (void)QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256);
    const double sha = double(t.nsecsElapsed()) / 1e6 / kDigests;
    const accesscodes::Cost c;
    std::printf("scrypt N=2^%d r=%d p=%d: median %.1f ms a check (min %.1f, max %.1f)\n", c.log2N,
                c.r, c.p, ms[ms.size() / 2], ms.front(), ms.back());
    std::printf("  %.2f x the floor of 100 ms; %.0f x a plain SHA-256 (%.4f ms)\n",
                ms[ms.size() / 2] / 100.0, ms[ms.size() / 2] / sha, sha);
    return 0;
}
