// The two converters: one in-process conversion of a full image (16 used channels and 16
// used test channels) in each direction, against copying the image; and a whole
// DTOF_6347 / FTOD_6347 process run against an empty Qt widget program (bench_empty_qt),
// all with the offscreen platform, measured in the same run. The process runs must cost
// at most 1.5 times the empty program.

#include "datafolder.h"
#include "dtof.h"
#include "ftod.h"
#include "ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using radio::Channel;

namespace {

// Microseconds on the steady clock since its own epoch; only the difference of two calls means
// anything.
double nowUs() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}
// Sorts its own copy and takes the element at size/2, which is the upper middle for an even count
// (four values give the third smallest); it needs at least one value.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

codetable::CodeTable codes() {
    std::vector<QString> t;
    for (int i = 0; i <= 204; ++i)
        t.push_back(QString::number(0x0100 + 0x37 * i, 16).toUpper().rightJustified(4, u'0'));
    return codetable::CodeTable(std::move(t));
}

// Builds 16 used channels and 16 used test channels with distinct values, 11 options and 8 model
// parameters, the same tables for the in-process runs and for the file the processes read.
dtof::Input fullInput() {
    dtof::Input in;
    in.settings.testItemNum = 2;
    in.settings.ctcDcsMax = 204;
    in.codes = codes();
    // Fills a channel's items from index 0 in the order given.
    auto put = [](Channel& ch, std::initializer_list<qint32> items) {
        int k = 0;
        for (const qint32 v : items)
            ch[k++] = v;
    };
    for (int c = 1; c <= 16; ++c) {
        put(in.channels[c], {1, 43500000 + 1250 * c, 43500000 + 625 * c, c, 2 * c, c & 1});
        // The test channel's second frequency is -1 unless c is a multiple of 3: c = 3 gives
        // 40001500, c = 4 gives -1.
        put(in.tests[c], {1, 40000000 + 2500 * c, c % 3 ? -1 : 40000000 + 500 * c, 0, 0, 0});
    }
    for (int n = 1; n <= 11; ++n)
        in.options[n] = n % 2;
    for (int k = 1; k <= 8; ++k)
        in.modelParams[k] = 16 * k;
    return in;
}

// Summed user and system time of the children that have already been waited for, in microseconds,
// so runProcess reads it again only after the child is finished.
double childCpuUs() {
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e6 + ru.ru_utime.tv_usec +
           ru.ru_stime.tv_usec;
}

struct Cost {
    // -1 in both fields marks a run that failed.
    double wallUs = -1, cpuUs = -1;
};

Cost runProcess(const QString& program, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const double c0 = childCpuUs();
    const double t0 = nowUs();
    p.start(program, {});
    // A timeout of 30 s, a crash or a non-zero exit code all count as failure; the merged channels
    // let readAll show both outputs of the child.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAll().constData());
        // Kill and wait again so the child does not outlive the benchmark.
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    const double wall = nowUs() - t0;
    return {wall, childCpuUs() - c0};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    // ---- in-process ----
    const dtof::Input in = fullInput();
    if (!dtof::check(in))
        return 1;
    image::Image img = image::blankImage();
    const int reps = 20000;
    // Writes to a volatile cannot be dropped, so each loop must really read the image it produced.
    volatile int sink = 0;
    double t0 = nowUs();
    for (int i = 0; i < reps; ++i) {
        image::Image copy;
        std::memcpy(copy.data(), img.data(), image::kSize);
        sink = sink + copy[i % image::kSize];
    }
    const double copyUs = (nowUs() - t0) / reps;
    t0 = nowUs();
    for (int i = 0; i < reps; ++i) {
        // Patches the same image on every turn; the patched image is what the decode loop below
        // reads.
        dtof::patch(img, in);
        sink = sink + img[i % image::kSize];
    }
    const double patchUs = (nowUs() - t0) / reps;
    int used = 0;
    t0 = nowUs();
    for (int i = 0; i < reps; ++i) {
        const ftod::Result r = ftod::decode(img, in.settings, in.codes);
        // Counts the decodes that find channel 16's receive frequency set; anything short of reps
        // ends the benchmark with 1.
        used += r.channels[16][Channel::RxFreq] != -1;
    }
    const double decodeUs = (nowUs() - t0) / reps;
    std::printf("in-process, full image (16 channels, 16 test channels), %d runs each:\n", reps);
    std::printf("  image copy (baseline)      %8.3f us\n", copyUs);
    std::printf("  tables -> image (patch)    %8.3f us  (%.0f x copy)\n", patchUs,
                patchUs / copyUs);
    std::printf("  image -> tables (decode)   %8.3f us  (%.0f x copy)\n", decodeUs,
                decodeUs / copyUs);
    if (used != reps)
        return 1;

    // ---- whole processes ----
    testsupport::DataFolder win;
    const QString data = win.data();
    win.installData({"CONF_6347.ini", "QTDQT_6347.ini", "TEST_6347.ini"});
    const conv::Settings delivered = conv::Settings::read(data + "CONF_6347.ini");
    dtof::Input procIn = fullInput();
    // The process runs use the delivered settings and code table, so check() must accept the
    // benchmark tables against them before anything is written.
    procIn.codes =
        codetable::CodeTable::load(data + "QTDQT_6347.ini", delivered.qtdqt, delivered.ctcDcsMax);
    procIn.settings = delivered;
    if (!dtof::check(procIn)) {
        std::fprintf(stderr, "delivered data do not fit the benchmark tables\n");
        return 1;
    }
    image::Image full = image::blankImage();
    dtof::patch(full, procIn);
    QFile out(data + "DATA_6347.dat");
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(full.data()), image::kSize);
    out.close();
    {
        ini::Batch b(data + "CONF_6347.ini");
        for (int c = 1; c <= 16; ++c)
            b.write("ChannelTable", Channel::tableKey(0, c), "1");
    }
    {
        ini::Batch b(data + "TEST_6347.ini");
        for (int c = 1; c <= 16; ++c)
            b.write("TestChTable", Channel::tableKey(0, c), "1");
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINDIR", win.windir());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RADIO_AUTOCLOSE_MS", "0");
    const QString bin = QStringLiteral(RADIO_BIN_DIR "/");
    // The argument sets the rounds but never fewer than 3 ("1" gives 3); 21 without one.
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 21;
    const char* names[3] = {"empty Qt widget program", "FTOD_6347", "DTOF_6347"};
    const QString programs[3] = {bin + "bench_empty_qt", bin + "FTOD_6347", bin + "DTOF_6347"};
    std::vector<double> wall[3], cpu[3];
    // The three programs take turns inside each round, so slow drift of the machine affects all of
    // them alike; round 0 is run but not kept.
    for (int i = 0; i < rounds + 1; ++i) { // interleaved; the first round warms the caches
        for (int k = 0; k < 3; ++k) {
            const Cost c = runProcess(programs[k], env);
            if (c.wallUs < 0)
                return 1;
            if (i == 0)
                continue;
            wall[k].push_back(c.wallUs);
            cpu[k].push_back(c.cpuUs);
        }
    }
    std::printf(
        "process start to end, offscreen, %d runs each (wall median / wall min / CPU median):\n",
        rounds);
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        const double wm = median(wall[k]), wn = *std::min_element(wall[k].begin(), wall[k].end());
        const double cm = median(cpu[k]);
        std::printf("  %-24s %6.1f ms  %6.1f ms  %6.1f ms", names[k], wm / 1000, wn / 1000,
                    cm / 1000);
        if (k > 0) {
            // Only the median wall ratio decides the result; the minimum and CPU ratios are
            // printed for information.
            const double ratio = wm / median(wall[0]);
            std::printf("   %.2f / %.2f / %.2f x empty", ratio,
                        wn / *std::min_element(wall[0].begin(), wall[0].end()),
                        cm / median(cpu[0]));
            ok = ok && ratio <= 1.5;
        }
        std::printf("\n");
    }
    std::printf("  limit 1.50 x empty (wall median): %s\n", ok ? "met" : "NOT met");
    // 0 when the limit is met, 2 when it is not; failures before this point return 1.
    return ok ? 0 : 2;
}
