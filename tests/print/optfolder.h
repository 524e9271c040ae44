#pragma once
// A fresh data folder under a temporary WINDIR with the delivered CONF_6347.ini, and
// OPTI_6347 started in it the way the main program starts it.

#include "ini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

struct OptFolder {
    QTemporaryDir win;
    QString data;
    static constexpr long kBase = 20000000; // the delivered English block

    OptFolder() {
        data = win.path() + "/system32/mirvo/";
        QDir().mkpath(data);
        QFile::copy(QStringLiteral(RADIO_DATA_DIR "/CONF_6347.ini"), conf());
        QFile::setPermissions(conf(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString conf() const { return data + "CONF_6347.ini"; }
    bool set(const char* section, const QString& key, const QString& value) {
        return ini::write(conf(), section, key, value);
    }
    bool slot(int s, long value) {
        return set("Model", QString::number(kBase + s), QString::number(value));
    }
    QString get(const char* section, const QString& key) const {
        return ini::read(conf(), section, key, "absent", 1024);
    }
    QString slot(int s) const { return get("Model", QString::number(kBase + s)); }

    struct Run {
        int status;
        QString err;
        qint64 ms;
    };
    // Starts the program file of the build with WINDIR pointing here.
    Run run(const QString& program = QStringLiteral(RADIO_BIN_DIR "/OPTI_6347")) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WINDIR", win.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("RADIO_AUTOCLOSE_MS", "0");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(2000);
            return {-100, "timeout", t.elapsed()};
        }
        if (p.exitStatus() != QProcess::NormalExit)
            return {-1, "crashed", t.elapsed()};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), t.elapsed()};
    }
};
