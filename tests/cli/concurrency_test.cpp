// Two command-line jobs started together on one data folder, again and again with random
// offsets: a read of one radio and a write of another (a dealer with two cables), and a
// read and a write of the same radio. However the two overlap, no job may report the other
// one's data, write the other one's radio, or say it succeeded when it did not. Each job
// either does its own work, waits for the other (said on standard error), or is refused
// with one line naming the other.
//
// The number of rounds is RADIO_STRESS_RUNS (a few in the everyday run; the figures of the
// closing note come from 100).

#include "datafolder.h"
#include "image.h"
#include "process.h"
#include "simradio.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using testsupport::fileBytes;
using testsupport::putFile;

int rounds() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RADIO_STRESS_RUNS", &ok);
    return ok && n > 0 ? n : 8;
}

// A radio's memory whose channel 1 receives on `marker` (10 Hz units): each round gives
// every radio and the written file a frequency of their own.
radiosim::Memory memoryWith(long marker) {
    radiosim::Memory m = radiosim::defaultMemory();
    image::encodeFreq(&m[size_t(image::addressOf(image::channelBlock(1)))], marker);
    return m;
}

QByteArray imageOf(const radiosim::Memory& m) {
    return QByteArray(image::kLeadSize, '\0') +
           QByteArray(reinterpret_cast<const char*>(m.data()), image::kRadioSize);
}

// The channel blocks: what tells one round's data from another's.
QByteArray channels(const QByteArray& img) {
    return img.mid(image::kChannels.first, image::kChannels.size);
}
QByteArray channels(const radiosim::Memory& m) {
    return channels(imageOf(m));
}

struct Job {
    std::unique_ptr<QProcess> proc;
    int exitCode = -1;
    QString err;

    void start(const QStringList& args) {
        proc = std::make_unique<QProcess>();
        proc->setProcessEnvironment(testsupport::unattended(qEnvironmentVariable("WINDIR")));
        proc->start(testsupport::builtProgram("radio6347"), args);
    }
    void finish() {
        if (!proc->waitForFinished(120000)) {
            proc->kill();
            proc->waitForFinished(5000);
        }
        exitCode = proc->exitStatus() == QProcess::NormalExit ? proc->exitCode() : -1;
        err = QString::fromUtf8(proc->readAllStandardError());
    }
    bool waited() const { return err.contains(QLatin1String("Waiting for")); }
    bool refused() const { return exitCode == 1 && err.contains(QLatin1String("in use")); }
};

struct Tally {
    int runs = 0, wrong = 0, waits = 0, refusals = 0, otherFailures = 0;
    QStringList notes;
    void count(const Job& j) {
        waits += j.waited() ? 1 : 0;
        if (j.exitCode != 0) {
            if (j.refused())
                ++refusals;
            else
                ++otherFailures, notes << j.err.trimmed();
        }
    }
    void report(const char* what) const {
        std::printf("[ figures  ] %s: %d rounds, %d wrong outcomes, %d waits, %d refusals, %d "
                    "other failures\n",
                    what, runs, wrong, waits, refusals, otherFailures);
        for (const QString& n : notes.mid(0, 5))
            std::printf("             %s\n", qPrintable(n));
    }
};

class Concurrency : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    QRandomGenerator rng{22};

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The first start fills the data folder; the rounds start from a filled one.
        ASSERT_EQ(testsupport::run(testsupport::builtProgram("radio6347"), {"ports"}).exitCode, 0);
    }
    QString path(const QString& name) const { return folder.windir() + "/" + name; }

    // Starts `first`, then `second` after a random 0..`spreadMs`, in a random order.
    void together(Job& a, const QStringList& argsA, Job& b, const QStringList& argsB,
                  int spreadMs) {
        const bool swap = rng.bounded(2) == 1;
        const int offset = int(rng.bounded(spreadMs + 1));
        (swap ? b : a).start(swap ? argsB : argsA);
        QThread::msleep(ulong(offset));
        (swap ? a : b).start(swap ? argsA : argsB);
        a.finish();
        b.finish();
    }
};

// A read on COM3 and a write on COM4 of one data folder.
TEST_F(Concurrency, AReadAndAWriteOnTwoRadiosNeverMix) {
    radiosim::Simulator a(radiosim::Options{0, 6347, {}}), b(radiosim::Options{0, 6347, {}});
    ASSERT_TRUE(testsupport::publishRadio(a, 3) && testsupport::publishRadio(b, 4));
    Tally t;
    for (int i = 0; i < rounds(); ++i) {
        const radiosim::Memory memA = memoryWith(14500000 + 125 * i);
        const radiosim::Memory memB = memoryWith(43500000 + 125 * i);
        a.setMemory(memA);
        b.setMemory(memB);
        const QByteArray written = imageOf(memoryWith(44000000 + 125 * i));
        putFile(path("w.dat"), written);
        QFile::remove(path("r.dat"));
        Job read, write;
        together(read, {"read", "--port", "COM3", "-o", path("r.dat")}, write,
                 {"write", "--port", "COM4", path("w.dat")}, 600);
        ++t.runs;
        t.count(read);
        t.count(write);
        bool wrong = false;
        if (read.exitCode == 0)
            wrong |= channels(fileBytes(path("r.dat"))) != channels(memA);
        wrong |= a.memory() != memA; // nobody writes the first radio
        // A write that failed left the radio as it was, or wrote it whole (a check that
        // broke off afterwards), or says the radio may be partly written.
        if (write.exitCode == 0)
            wrong |= channels(b.memory()) != channels(written);
        else
            wrong |= channels(b.memory()) != channels(memB) &&
                     channels(b.memory()) != channels(written) &&
                     !write.err.contains(QLatin1String("part"));
        if (wrong) {
            ++t.wrong;
            t.notes << QStringLiteral("round %1: read %2 [%3], write %4 [%5]")
                           .arg(i)
                           .arg(read.exitCode)
                           .arg(read.err.trimmed())
                           .arg(write.exitCode)
                           .arg(write.err.trimmed());
        }
    }
    t.report("two radios");
    EXPECT_EQ(t.wrong, 0);
    // Two ports: nothing refuses the other job.
    EXPECT_EQ(t.refusals, 0);
}

// A read and a write of the same radio on COM3: one of them may be refused by the port's
// lock, but neither does anything but its own job.
TEST_F(Concurrency, AReadAndAWriteOfOneRadioNeverMix) {
    radiosim::Simulator a(radiosim::Options{0, 6347, {}});
    ASSERT_TRUE(testsupport::publishRadio(a, 3));
    Tally t;
    for (int i = 0; i < rounds(); ++i) {
        const radiosim::Memory before = memoryWith(14500000 + 125 * i);
        a.setMemory(before);
        const QByteArray written = imageOf(memoryWith(15000000 + 125 * i));
        putFile(path("w.dat"), written);
        QFile::remove(path("r.dat"));
        Job read, write;
        together(read, {"read", "--port", "COM3", "-o", path("r.dat")}, write,
                 {"write", "--port", "COM3", path("w.dat")}, 600);
        ++t.runs;
        t.count(read);
        t.count(write);
        bool wrong = false;
        if (read.exitCode == 0) {
            const QByteArray got = channels(fileBytes(path("r.dat")));
            wrong |= got != channels(before) && got != channels(written);
        }
        if (write.exitCode == 0)
            wrong |= channels(a.memory()) != channels(written);
        else if (write.refused())
            wrong |= channels(a.memory()) != channels(before);
        if (wrong) {
            ++t.wrong;
            t.notes << QStringLiteral("round %1: read %2 [%3], write %4 [%5]")
                           .arg(i)
                           .arg(read.exitCode)
                           .arg(read.err.trimmed())
                           .arg(write.exitCode)
                           .arg(write.err.trimmed());
        }
    }
    t.report("one radio");
    EXPECT_EQ(t.wrong, 0);
}

} // namespace
