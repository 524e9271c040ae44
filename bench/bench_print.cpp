// The whole printout of 100 channels into one PDF: the cover, the settings page (OPTI_6347
// started in print mode, recording its page) and the channel table, from the Print
// command to the finished file, with the delivered data in a temporary WINDIR and the
// offscreen platform. The settings page's program start is reported separately, against
// an empty Qt program (bench_empty_qt) started in the same run.
//   bench_print [rounds]     exits non-zero when the printout takes more than 1.5 s

#include "datafolder.h"
#include "frmprint.h"
#include "ini.h"
#include "mainwindow.h"
#include "printing.h"
#include "printpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double runMs(const QString& program, const QString& windir) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINDIR", windir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RADIO_AUTOCLOSE_MS", "0");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    testsupport::DataFolder tmp;
    const QString conf = platform::confPath();
    tmp.installData({"CONF_6347.ini"});
    tmp.installPrograms({"OPTI_6347"});
    {
        ini::Batch b(conf);
        b.write("Setting", "FirRun", "0");
        b.write("Model", QString::number(20000000 + 28), "100"); // 100 channels
        for (int c = 1; c <= 100; ++c) {
            const QString f = QString::number(14500000 + 2500 * c);
            b.write("ChannelTable", QString::number(101000 + c), f);
            b.write("ChannelTable", QString::number(102000 + c), f);
        }
        if (!b.commit())
            return 2;
    }
    progmain::MainWindow w(tmp.windir() + "/programs/6347");
    QDir().mkpath(tmp.windir() + "/programs/6347");
    w.start();
    w.show();
    w.program().channels().GetChTable();
    w.program().channels().ChTableShow();
    const progmain::Printing::Host host = progmain::printHost(w);
    if (host.grid().rows() != 100) {
        std::fprintf(stderr, "the grid has %d rows, not 100\n", host.grid().rows());
        return 2;
    }

    progmain::Printing printing(host);
    const QString pdf = tmp.windir() + "/printout.pdf";
    printing.present = [&](progmain::PrintContent& c) {
        return progmain::exportPdf(pdf, c, printpage::a4Layout());
    };
    printing.selection = {true, true, true};

    std::vector<double> whole, opti, empty;
    for (int i = 0; i < rounds; ++i) {
        QTimer::singleShot(0, [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<progmain::frmPrint*>(t); d && d->isVisible())
                    d->cmdPrint->click();
        });
        QElapsedTimer t;
        t.start();
        if (!printing.PrintData())
            return 1;
        whole.push_back(t.nsecsElapsed() / 1e6);

        // The settings page's program alone, as PrintData starts it.
        ini::write(conf, "Setting", "PrintNow", "yes");
        ini::write(conf, "Setting", "PrintOptFile", tmp.windir() + "/settings.pic");
        opti.push_back(runMs(platform::dataFile("OPTI_6347"), tmp.windir()));
        empty.push_back(runMs(QStringLiteral(RADIO_BIN_DIR "/bench_empty_qt"), tmp.windir()));
    }
    const double wholeMs = median(whole), optiMs = median(opti), emptyMs = median(empty);
    QFile f(pdf);
    std::printf("whole printout, 100 channels, cover + settings page + channel table into one "
                "PDF (%lld bytes), median of %d:\n",
                f.size(), rounds);
    std::printf("  Print command to finished PDF   %8.1f ms (limit 1500 ms)\n", wholeMs);
    std::printf("  of which OPTI_6347 print run    %8.1f ms (%.2f x an empty Qt program, "
                "%.1f ms)\n",
                optiMs, optiMs / emptyMs, emptyMs);
    std::printf("  the rest (cover, table, PDF)    %8.1f ms\n", wholeMs - optiMs);
    return wholeMs <= 1500 ? 0 : 1;
}
