#pragma once
// An installed system in a fresh temporary WINDIR for the end-to-end tests: the delivered
// data, the real helper programs in the data folder, the main window in-process, and a
// watcher that answers message boxes and records their texts.

#include "qtprint.h"

#include "chaninfo.h"
#include "chlock.h"
#include "commun.h"
#include "ini.h"
#include "jobhost.h"
#include "mainwindow.h"
#include "platform.h"
#include "statusnote.h"
#include "toolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace installed {

inline bool waitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer dl(ms);
    while (!done()) {
        if (dl.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers every message box that comes up (Yes/OK) and keeps its text.
struct BoxWatcher {
    QStringList texts;
    int portDialogs = 0;
    QTimer timer;
    BoxWatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The port dialog that follows a port that cannot be opened: Cancel.
                if (w->objectName() == QLatin1String("frmToolCom") && w->isVisible() &&
                    !w->property("answered").toBool()) {
                    w->setProperty("answered", true);
                    portDialogs++;
                    QTimer::singleShot(0, w, [w] { qobject_cast<QDialog*>(w)->reject(); });
                    continue;
                }
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->property("answered").toBool())
                    continue;
                box->setProperty("answered", true);
                texts << box->text();
                QAbstractButton* b = box->button(QMessageBox::Yes);
                if (!b)
                    b = box->button(QMessageBox::Ok);
                QTimer::singleShot(0, box, [box, b] {
                    if (b)
                        b->click();
                    else
                        box->accept();
                });
            }
        });
        timer.start(20);
    }
};

struct System {
    QTemporaryDir tmp;
    QString windir, mainFolder;
    std::unique_ptr<progmain::MainWindow> w;
    BoxWatcher boxes;

    // `settings`: [Setting] keys to set; `model`: model parameter slots of the English
    // VHF block (FreParaFir 20000000) to set.
    using Settings = std::map<QString, QString>;
    using Slots = std::map<int, QString>;
    explicit System(const Settings& settings = {}, const Slots& model = {}) {
        windir = tmp.path();
        qputenv("WINDIR", windir.toLocal8Bit());
        mainFolder = windir + "/programs/6347";
        QDir().mkpath(platform::dataFolder());
        QDir().mkpath(mainFolder);
        for (const char* name :
             {"CONF_6347.ini", "QTDQT_6347.ini", "TEST_6347.ini", "OCOM_6347.ini"}) {
            QFile::copy(QStringLiteral(RADIO_DATA_DIR "/") + name, platform::dataFile(name));
            QFile::setPermissions(platform::dataFile(name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ini::write(platform::confPath(), "Setting", "FirRun", "0");
        for (auto& [k, v] : settings)
            ini::write(platform::confPath(), "Setting", k, v);
        for (auto& [s, v] : model)
            ini::write(platform::confPath(), "Model", QString::number(20000000 + s), v);
        for (const char* prog : {"COMM_6347", "DTOF_6347", "FTOD_6347"})
            QFile::copy(QStringLiteral(RADIO_BIN_DIR "/") + prog, platform::dataFile(prog));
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

} // namespace installed
