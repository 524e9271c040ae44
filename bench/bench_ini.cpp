// How much reading the configuration the way the main program does costs, against one
// parse of the same file: the model list (ModelListNum + 1 keys) and one parameter block
// (701 keys, slot 40 twice) of the delivered CONF_6347.ini. Then the share of the writers'
// lock in one write of a key.

#include "config.h"
#include "fileio.h"
#include "ini.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double nowUs() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString conf = dir.filePath("CONF_6347.ini");
    if (!QFile::copy(QStringLiteral(RADIO_DATA_DIR "/CONF_6347.ini"), conf)) {
        std::fprintf(stderr, "no delivered CONF_6347.ini\n");
        return 1;
    }
    // Age the file so that the parse cache trusts its identity (as on a real machine,
    // where the file was written long before the program starts).
    QFile f(conf);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    f.close();

    const int rounds = 41;
    std::vector<double> parseOnce, mainProgram;
    long keysRead = 0;
    for (int i = 0; i < rounds; ++i) {
        ini::clearCache();
        double t0 = nowUs();
        volatile auto one = ini::read(conf, "Model", "ModelListNum", "", 5);
        parseOnce.push_back(nowUs() - t0);
        (void)one;

        ini::clearCache();
        t0 = nowUs();
        const auto list = config::ModelList::read(radio::Language::English, conf);
        const long base = list.block(0, 0);
        const auto params = config::ModelParams::read(base, conf);
        mainProgram.push_back(nowUs() - t0);
        keysRead = 1 + (list.highest() + 1) + 702;
        if (params.slot(config::slot::ModelNumber) != "6347") {
            std::fprintf(stderr, "unexpected block\n");
            return 1;
        }
    }
    const double p = median(parseOnce), m = median(mainProgram);
    std::printf("one parse of CONF_6347.ini (%lld bytes):   %8.1f us\n",
                static_cast<long long>(QFileInfo(conf).size()), p);
    std::printf("model list + parameter block (%ld keys):   %8.1f us\n", keysRead, m);
    std::printf("ratio (limit 2.0):                         %8.2f\n", m / p);

    // One write of a key holds the file's lock from its read to its rename. The lock's
    // share: a write as the programs make it against taking and dropping the lock alone,
    // for the job hand-over file (not flushed) and the settings (flushed to the disk).
    bool lockCheap = true;
    const QString handover = dir.filePath("ComConfig.ini");
    for (int k = 0; k < 9; ++k)
        ini::write(handover, "config", QStringLiteral("Key%1").arg(k), "3865");
    for (const QString& file : {handover, conf}) {
        const int writes = file == conf ? 41 : 401;
        std::vector<double> write, lock;
        for (int i = 0; i < writes; ++i) {
            double t0 = nowUs();
            ini::write(file, "Setting", "PrintNow", i % 2 ? "yes" : "no");
            write.push_back(nowUs() - t0);
            t0 = nowUs();
            { fileio::Lock l(file); }
            lock.push_back(nowUs() - t0);
        }
        const double w = median(write), l = median(lock);
        std::printf("%-14s one write with its lock:  %8.1f us, without: %8.1f us, lock %5.2f %% "
                    "(limit 10 %%)\n",
                    qPrintable(QFileInfo(file).fileName()), w, w - l, 100 * l / (w - l));
        lockCheap &= l / (w - l) < 0.10;
    }
    if (m / p > 2.0)
        return 2;
    return lockCheap ? 0 : 3;
}
