#pragma once
// A fresh data folder with the delivered OCOM_6347.ini, every COMn mapped to a device
// that does not exist (so no real port of the machine takes part), simulated radios on
// chosen ports, and the programs started as their callers start them.

#include "image.h"
#include "ini.h"
#include "platform.h"
#include "simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

class CommandModeFixture : public ::testing::Test {
  protected:
    QTemporaryDir win;
    QByteArray oldWindir;
    std::map<int, std::unique_ptr<radiosim::Simulator>> radios; // by COM number

    void SetUp() override {
        ASSERT_TRUE(win.isValid());
        oldWindir = qgetenv("WINDIR");
        qputenv("WINDIR", QFile::encodeName(win.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("RADIO_AUTOCLOSE_MS", "0");
        ASSERT_TRUE(QDir().mkpath(platform::dataFolder()));
        ini::clearCache();
        for (const char* name : {"OCOM_6347.ini", "CONF_6347.ini", "TEST_6347.ini"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(RADIO_DATA_DIR "/") + name, platform::dataFile(name)));
        for (int n = 1; n <= 16; ++n)
            ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts",
                       QStringLiteral("COM%1").arg(n), QStringLiteral("/nonexistent/tty%1").arg(n));
        for (const char* prog : {"OCOM_6347", "BATC_6347", "MCUT_6347"})
            QFile::copy(QStringLiteral(RADIO_BIN_DIR "/") + prog, platform::dataFile(prog));
    }
    void TearDown() override {
        for (auto& [com, r] : radios)
            r->stop();
        radios.clear();
        qputenv("WINDIR", oldWindir);
    }

    radiosim::Simulator& radio(int com, radiosim::Fault fault = {}, int baud = 0) {
        radiosim::Options o;
        o.baud = baud;
        o.fault = fault;
        auto sim = std::make_unique<radiosim::Simulator>(o);
        QString why;
        EXPECT_TRUE(sim->start(&why)) << why.toStdString();
        EXPECT_TRUE(sim->publish(com));
        auto& r = *sim;
        radios[com] = std::move(sim);
        return r;
    }

    static QString ocomIni() { return platform::dataFile("OCOM_6347.ini"); }
    static QString transferPath() { return platform::dataFile("OCOM_COMM.dat"); }
    void setOcom(const char* key, const QString& value) {
        ASSERT_TRUE(ini::write(ocomIni(), "Config", key, value));
    }
    static QString comResult() { return ini::read(ocomIni(), "Config", "ComResult", "?", 10); }

    struct Run {
        int exitCode = -1;
        bool endedByItself = false;
        qint64 ms = 0;
        QString err;
    };
    // Starts `program` from the data folder without arguments and waits for its end.
    Run run(const char* program, int limitMs = 30000) {
        QProcess p;
        p.setProgram(platform::dataFile(program));
        QElapsedTimer t;
        t.start();
        p.start();
        Run r;
        if (!p.waitForStarted(10000))
            return r;
        r.endedByItself = p.waitForFinished(limitMs);
        if (!r.endedByItself) {
            p.kill();
            p.waitForFinished(5000);
        }
        r.ms = t.elapsed();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void putFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Frames the PC sent to `radio`.
    static std::vector<QByteArray> pcFrames(const radiosim::Simulator& r) {
        std::vector<QByteArray> out;
        for (const auto& f : r.log())
            if (!f.fromRadio)
                out.push_back(f.bytes);
        return out;
    }
    static int entries(const radiosim::Simulator& r) {
        int n = 0;
        for (const auto& f : pcFrames(r))
            n += f.startsWith(QByteArray("\x02TESTMODE"));
        return n;
    }
    // Radio memory bytes at addresses [from, from + n).
    static QByteArray memoryBytes(const radiosim::Simulator& r, int from, int n) {
        const auto m = r.memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()) + from, n);
    }
};
