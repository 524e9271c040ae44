#pragma once
// An installed system in a fresh temporary WINDIR for the end-to-end tests: the delivered
// data, the real helper programs in the data folder, the main window in-process, and a
// watcher that answers message boxes and records their texts.

#include "boxwatcher.h"
#include "datafolder.h"
#include "process.h"
#include "qtprint.h"

#include "chaninfo.h"
#include "chlock.h"
#include "commun.h"
#include "handshake.h"
#include "ini.h"
#include "jobhost.h"
#include "mainwindow.h"
#include "platform.h"
#include "statusnote.h"
#include "toolbar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>

namespace installed {

using testsupport::BoxWatcher;
using testsupport::waitUntil;
inline QByteArray readAll(const QString& path) {
    return testsupport::fileBytes(path);
}

struct System {
    testsupport::DataFolder folder;
    QString windir, mainFolder;
    std::unique_ptr<progmain::MainWindow> w;
    BoxWatcher boxes;

    // `settings`: [Setting] keys to set; `model`: model parameter slots of the English
    // VHF block (FreParaFir 20000000) to set.
    using Settings = std::map<QString, QString>;
    using Slots = std::map<int, QString>;
    explicit System(const Settings& settings = {}, const Slots& model = {}) {
        windir = folder.windir();
        mainFolder = windir + "/programs/6347";
        QDir().mkpath(mainFolder);
        folder.installData({"CONF_6347.ini", "QTDQT_6347.ini", "TEST_6347.ini", "OCOM_6347.ini"});
        ini::write(platform::confPath(), "Setting", "FirRun", "0");
        // The write preview waits for the user: the tests that look at it turn it on.
        ini::write(platform::confPath(), "Setting", "WritePreview", "no");
        for (auto& [k, v] : settings)
            ini::write(platform::confPath(), "Setting", k, v);
        for (auto& [s, v] : model)
            ini::write(platform::confPath(), "Model", QString::number(20000000 + s), v);
        folder.installPrograms({"COMM_6347", "COMMWIN_6347", "DTOF_6347", "FTOD_6347"});
    }
    ~System() {
        if (w) {
            w->program().allowClose();
            w->close();
        }
    }
    progmain::MainWindow& start() {
        w = std::make_unique<progmain::MainWindow>(mainFolder);
        w->start();
        w->show();
        QApplication::processEvents();
        return *w;
    }
    progmain::Program& p() { return w->program(); }
    QString panel(int n) { return w->statusPanel(n)->text(); }
};

// Starts the job of menu entry `entry` and clicks the job window's Cancel once the link has
// moved `percent` % of the image (not during the check that reads a write back).
struct Cancelled {
    bool clicked = false;
    double ms = -1; // from the click to the job window's cancelled text; -1: never shown
};
inline Cancelled cancelAt(System& s, const QString& entry, int percent) {
    QElapsedTimer clicked;
    Cancelled out;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (!job)
            return;
        // A write's own frames, not the read of the radio before them.
        const bool writing = !entry.contains(QLatin1String("Write")) || job->writeStarted();
        if (!clicked.isValid() && job->linkRunning() && writing && !handshake::readVerifying() &&
            handshake::readPercent() >= percent) {
            clicked.start();
            out.clicked = true;
            job->cmdCancel->click();
        }
        if (clicked.isValid() && out.ms < 0 && job->lblComStatus->text() == job->cancelledText())
            out.ms = clicked.nsecsElapsed() / 1e6;
    });
    driver.start(1);
    s.w->action(entry)->trigger();
    driver.stop();
    return out;
}

} // namespace installed
