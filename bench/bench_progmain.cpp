// The main program: start to main window ready, Open of a data file to the grid filled
// (the image-to-table converter process included), and a change of range; medians of
// repeated runs with the delivered data in a temporary WINDIR, offscreen. Baselines of the
// same run: an empty Qt main window shown in-process, and the empty Qt program
// (bench_empty_qt) run as a process, the floor of any converter run. Open to grid filled
// must stay within 150 ms.

#include "datafolder.h"
#include "grideditor.h"
#include "image.h"
#include "ini.h"
#include "mainwindow.h"
#include "platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace progmain;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void install(const testsupport::DataFolder& folder) {
    QDir().mkpath(folder.windir() + "/programs/6347");
    folder.installData({"CONF_6347.ini", "QTDQT_6347.ini", "TEST_6347.ini"});
    folder.installPrograms({"DTOF_6347", "FTOD_6347"});
    ini::write(platform::confPath(), "Setting", "FirRun", "0");
}

// Answers every question with Yes and names fixed files.
struct Ui : ProgramUi {
    QString path;
    bool askYesNo(const QString&) override { return true; }
    void warn(const QString& t) override { std::fprintf(stderr, "warning: %s\n", qPrintable(t)); }
    QString chooseOpenFile(const QString&) override { return path; }
    QString chooseSaveFile(const QString&) override { return path; }
};

double emptyProcessMs() {
    QProcess p;
    const double t0 = nowMs();
    p.start(QStringLiteral(RADIO_BIN_DIR "/bench_empty_qt"), {});
    if (!p.waitForFinished(30000))
        return -1;
    return nowMs() - t0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RADIO_AUTOCLOSE_MS", "0");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 11;
    testsupport::DataFolder tmp;
    install(tmp);
    const QString mainFolder = tmp.windir() + "/programs/6347";

    // A data file with every channel in use.
    QString dataFile = tmp.windir() + "/full.dat";
    {
        Ui ui;
        ui.path = dataFile;
        Program p(ui, mainFolder);
        p.load();
        GridEditor ed(p.editContext());
        for (int ch = 1; ch <= p.session().chNum(); ++ch) {
            ed.afterEdit(ch, 1, QString::number(145 + ch * 0.0125, 'f', 5));
            ed.afterEdit(ch, 2, QString::number(146 + ch * 0.00625, 'f', 5));
        }
        if (p.SaveAsFile() != Program::SaveResult::Saved)
            return 1;
        p.allowClose();
    }

    // The port probe of every port, part of a start whose configured port fails.
    std::vector<double> probeMs;
    for (int i = 0; i < runs; ++i) {
        PortProbe probe;
        const double t0 = nowMs();
        probe.autoChoose();
        probeMs.push_back(nowMs() - t0);
    }

    std::vector<double> secondCopyMs;
    std::vector<double> startMs, baseStartMs, openMs, emptyMs, modelMs;
    for (int i = 0; i < runs; ++i) {
        {
            const double t0 = nowMs();
            QMainWindow w;
            w.resize(533, 507);
            w.show();
            QApplication::processEvents();
            baseStartMs.push_back(nowMs() - t0);
        }
        const double t0 = nowMs();
        MainWindow w(mainFolder);
        if (w.start() != Program::Start::Run)
            return 1;
        w.show();
        QApplication::processEvents();
        startMs.push_back(nowMs() - t0);

        // A second copy as a process: start, configuration, hand-over, end.
        {
            const QString installed = mainFolder + "/PROGMAIN";
            if (!QFile::exists(installed))
                QFile::copy(QStringLiteral(RADIO_BIN_DIR "/PROGMAIN"), installed);
            QProcess second;
            const double ts = nowMs();
            second.start(installed, {});
            if (second.waitForFinished(30000))
                secondCopyMs.push_back(nowMs() - ts);
        }

        Program& p = w.program();
        const double t1 = nowMs();
        if (!p.openDataFile(dataFile))
            return 1;
        openMs.push_back(nowMs() - t1);
        if (p.channels().grid().text(p.session().chNum(), 2).isEmpty())
            return 1;
        emptyMs.push_back(emptyProcessMs());

        // What the model dialog's confirmed OK sets, then the change applied.
        auto choose = [&](int r) {
            p.session().selectModel(p.session().modelType(), r);
            p.applyModelChange();
        };
        const double t2 = nowMs();
        choose((p.session().modelRange() + 1) % 2);
        QApplication::processEvents();
        modelMs.push_back(nowMs() - t2);
        choose(0);
        p.allowClose();
        w.close();
    }
    const double open = median(openMs), empty = median(emptyMs);
    std::printf("runs: %d (medians)\n", runs);
    std::printf(
        "start to main window ready, in-process: %.1f ms (an empty Qt main window %.1f ms)\n",
        median(startMs), median(baseStartMs));
    std::printf(
        "probing all 16 serial ports (added to a start whose configured port fails): %.1f ms\n",
        median(probeMs));
    std::printf("second copy as a process (start, configuration, hand-over, end): %.1f ms "
                "(empty Qt program run %.1f ms, ratio %.2f)\n",
                median(secondCopyMs), empty, median(secondCopyMs) / empty);
    std::printf("open data file to grid filled: %.1f ms, converter included "
                "(empty Qt program run %.1f ms, ratio %.2f); limit 150 ms: %s\n",
                open, empty, open / empty, open <= 150 ? "met" : "EXCEEDED");
    std::printf("model/range change: %.1f ms\n", median(modelMs));
    return open <= 150 ? 0 : 2;
}
