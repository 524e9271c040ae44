// The main program and the command-line tool at once on one data folder: the main
// program reads its radio through COMM_6347 and the handshake files while the tool writes
// another radio, started at a random moment of the read; and both on one port. Neither may
// get the other's data or write the other's radio; on one port one of them is refused,
// naming the other.
#include "installed.h"
#include "simradio.h"

#include "image.h"
#include "simulator.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using namespace installed;

namespace {

int rounds() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RADIO_STRESS_RUNS", &ok);
    return ok && n > 0 ? n : 4;
}

// The default radio with channel 1 on `rx` (10 Hz units), so each round's radios differ.
radiosim::Memory memoryWith(long rx) {
    radiosim::Memory m = radiosim::defaultMemory();
    image::encodeFreq(&m[size_t(image::addressOf(image::channelBlock(1)))], rx);
    return m;
}

QByteArray channels(const radiosim::Memory& m) {
    return QByteArray(reinterpret_cast<const char*>(m.data()) +
                          image::addressOf(image::kChannels.first),
                      image::kChannels.size);
}
QByteArray channels(const QByteArray& img) {
    return img.mid(image::kChannels.first, image::kChannels.size);
}

QByteArray imageOf(const radiosim::Memory& m) {
    return QByteArray(image::kLeadSize, '\0') +
           QByteArray(reinterpret_cast<const char*>(m.data()), image::kRadioSize);
}

struct Tool {
    QProcess proc;
    void start(const QStringList& args) {
        proc.setProcessEnvironment(testsupport::unattended(qEnvironmentVariable("WINDIR")));
        proc.start(testsupport::builtProgram("radio6347"), args);
    }
    int finish(QString* err) {
        if (!proc.waitForFinished(60000))
            proc.kill();
        proc.waitForFinished(5000);
        *err = QString::fromUtf8(proc.readAllStandardError());
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    }
};

TEST(Concurrency, TheMainProgramAndTheToolAtOnceNeverMix) {
    System s;
    s.start();
    // The main program reads COM1 (its port); the tool writes COM2, or COM1 in the second
    // half of the rounds.
    testsupport::PublishedRadio mine(radiosim::defaultMemory(), {}, 0, 1);
    testsupport::PublishedRadio other(radiosim::defaultMemory(), {}, 0, 2);
    QRandomGenerator rng(6347);
    int wrong = 0, refusals = 0, failures = 0;
    const int n = rounds();
    for (int i = 0; i < 2 * n; ++i) {
        const bool onePort = i >= n;
        SCOPED_TRACE(i);
        const radiosim::Memory memMine = memoryWith(14500000 + 125 * i);
        const radiosim::Memory memOther = memoryWith(15500000 + 125 * i);
        mine.sim.setMemory(memMine);
        other.sim.setMemory(memOther);
        const QByteArray written = imageOf(memoryWith(16000000 + 125 * i));
        testsupport::putFile(s.windir + "/w.dat", written);
        s.boxes.texts.clear();

        Tool tool;
        QTimer::singleShot(int(rng.bounded(400)), [&] {
            tool.start({"write", "--port", onePort ? "COM1" : "COM2", s.windir + "/w.dat"});
        });
        s.w->action("mnuReadFre")->trigger();
        QString err;
        testsupport::waitUntil([&] { return tool.proc.state() != QProcess::NotRunning; }, 2000);
        const int rc = tool.finish(&err);

        const bool readOk = s.panel(1) == "Communication success";
        const QByteArray editor = s.p().document().image();
        bool bad = false;
        if (readOk)
            bad |= channels(editor) != channels(memMine) && channels(editor) != channels(written);
        if (!onePort) {
            bad |= readOk && channels(editor) != channels(memMine);
            bad |= mine.sim.memory() != memMine; // the tool never writes the other radio
            bad |= rc == 0 && channels(other.sim.memory()) != channels(written);
            bad |=
                s.boxes.texts.join('|').contains("in use") || (rc == 1 && err.contains("in use"));
        } else {
            if (rc == 0)
                bad |= channels(mine.sim.memory()) != channels(written);
            else if (err.contains("in use"))
                bad |= channels(mine.sim.memory()) != channels(memMine);
        }
        const bool refused =
            (rc == 1 && err.contains("in use")) || s.boxes.texts.join('|').contains("in use");
        refusals += refused ? 1 : 0;
        failures += (!readOk || rc != 0) && !refused ? 1 : 0;
        if (bad) {
            ++wrong;
            ADD_FAILURE() << "read " << s.panel(1).toStdString() << " ["
                          << s.boxes.texts.join('|').toStdString() << "], tool " << rc << " ["
                          << err.trimmed().toStdString() << "]";
        }
    }
    std::printf("[ figures  ] main program and tool: %d rounds, %d wrong outcomes, %d "
                "refusals, %d other failures\n",
                2 * n, wrong, refusals, failures);
    EXPECT_EQ(wrong, 0);
}

} // namespace
