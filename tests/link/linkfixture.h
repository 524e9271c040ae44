#pragma once
// A fresh data folder, a simulated radio on COM3 and the real COMM_6347 started the way
// the main program starts it: through the handshake file, without arguments.

#include "handshake.h"
#include "ini.h"
#include "simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class LinkFixture : public ::testing::Test {
  protected:
    QTemporaryDir win;
    std::unique_ptr<radiosim::Simulator> sim;

    void SetUp() override {
        ASSERT_TRUE(win.isValid());
        qputenv("WINDIR", QFile::encodeName(win.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QDir().mkpath(win.path() + "/system32/mirvo");
        ini::clearCache();
    }
    void TearDown() override {
        if (sim)
            sim->stop();
    }

    void startRadio(int baud = 0, int model = 6347, radiosim::Fault fault = {}) {
        radiosim::Options o;
        o.baud = baud;
        o.model = model;
        o.fault = fault;
        sim = std::make_unique<radiosim::Simulator>(o);
        QString why;
        ASSERT_TRUE(sim->start(&why)) << why.toStdString();
        ASSERT_TRUE(sim->publish(3));
    }

    // Writes the job keys as the main program does.
    void prepare(const QString& type, int com, long seq, bool show = false) {
        handshake::JobParams p;
        p.type = type;
        p.com = com;
        p.port = 3;
        p.readSeq = seq;
        p.writeSeq = seq;
        p.datNum = 1073;
        p.showForm = show;
        ASSERT_TRUE(handshake::SendParaExe(p).ok());
    }
    void setKey(const char* key, const QString& value) {
        ini::write(handshake::configPath(), "config", key, value);
    }

    struct Run {
        int exitCode = -1;
        bool endedByItself = false;
        qint64 ms = 0;
    };
    // Starts COMM_6347 and waits for its end (never longer than `limitMs`).
    Run runLink(int limitMs = 30000) {
        QProcess p;
        p.setProgram(QStringLiteral(RADIO_BIN_DIR "/COMM_6347"));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
        return r;
    }

    // Frames the PC sent, in order.
    std::vector<QByteArray> pcFrames() const {
        std::vector<QByteArray> out;
        for (const auto& f : sim->log())
            if (!f.fromRadio)
                out.push_back(f.bytes);
        return out;
    }
    // Block numbers of the "R" or "W" frames the PC sent.
    std::vector<int> blocks(char op) const {
        std::vector<int> out;
        for (const auto& f : pcFrames())
            if (f.size() >= 4 && f[0] == op && f[3] == 8)
                out.push_back(quint8(f[1]) * 32 + quint8(f[2]) / 8);
        return out;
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
    // A link image with a recognisable byte at every index.
    static QByteArray patternImage() {
        QByteArray b(handshake::kLinkImageSize, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 7 + 3) & 0xFF);
        return b;
    }
};
