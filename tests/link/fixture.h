#pragma once
// A fresh data folder, a simulated radio on COM3 and the real COMM_6347 started the way
// the main program starts it: through the handshake file, without arguments.

#include "datafolder.h"
#include "handshake.h"
#include "image.h"
#include "ini.h"
#include "process.h"
#include "simradio.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using testsupport::fileBytes;
using testsupport::putFile;

using radiosim::Fault;
using radiosim::FaultKind;

inline constexpr int kRead = handshake::kRead;
inline constexpr int kWrite = handshake::kWrite;
// The PC's request to enter programming mode.
inline const QByteArray kProgram("\x02PROGRAM", 8);

class LinkFixture : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    std::unique_ptr<radiosim::Simulator> sim;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
        sim = testsupport::startRadio(o, 3);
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
    static QString key(const char* name) {
        return ini::read(handshake::configPath(), "config", name, "", 256);
    }

    // Starts COMM_6347 and waits for its end (never longer than `limitMs`).
    static testsupport::Run runLink(int limitMs = 30000) {
        return testsupport::run(testsupport::builtProgram("COMM_6347"), {}, {limitMs, {}, true});
    }

    // Waits until the link tells its caller that it waits for a radio (a silent radio in
    // an auto-repeat job); false when it did not within 10 s.
    static bool waitUntilWaitingForRadio() {
        QElapsedTimer t;
        t.start();
        while (handshake::readWaiting() != handshake::Waiting::Radio && t.elapsed() < 10000)
            QThread::msleep(20);
        return handshake::readWaiting() == handshake::Waiting::Radio;
    }

    std::vector<QByteArray> pcFrames() const { return testsupport::pcFrames(*sim); }
    // Block numbers of the "R" or "W" frames the PC sent.
    std::vector<int> blocks(char op) const {
        std::vector<int> out;
        for (const auto& f : pcFrames())
            if (f.size() >= 4 && f[0] == op && f[3] == 8)
                out.push_back(quint8(f[1]) * 32 + quint8(f[2]) / 8);
        return out;
    }

    // A link image with a recognisable byte at every index, except the range code: that
    // of the default simulated radio (F1), so that a write is not refused for its range.
    static QByteArray patternImage() {
        QByteArray b(handshake::kLinkImageSize, '\0');
        for (int i = 0; i < b.size(); ++i)
            b[i] = char((i * 7 + 3) & 0xFF);
        b[image::kRangeCode] = char(0xF1);
        return b;
    }
};
