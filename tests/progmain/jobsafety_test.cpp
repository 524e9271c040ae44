// Jobs that fail for another reason than the radio or the cable say so: the job's own
// first line stays, the line below names the real cause and the fix. The real link,
// converters and the simulated radio on a pseudo-terminal.
#include "installed.h"
#include "simradio.h"

#include "handshake.h"
#include "image.h"
#include "simulator.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace installed;

namespace {

const QString kFailed = "Communication failed, please check communication port!";

radiosim::Memory blankRadio(int rangeCode = 0xF1) {
    radiosim::Memory m;
    m.fill(0xFF);
    m[image::addressOf(image::kRangeCode)] = std::uint8_t(rangeCode);
    return m;
}

using Radio = testsupport::PublishedRadio;

void writeScript(const QString& path, const QByteArray& body) {
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// The causes that used to be reported as a port problem: the link program missing or
// crashing, a transfer file that cannot be written, another program reading the port.
TEST(JobCauses, TheSecondLineNamesTheRealCause) {
    struct Case {
        const char* what;
        std::function<void(System&, Radio&, QProcess&)> setUp;
        QStringList cause; // texts of the lines under the first
    };
    const Case cases[] = {
        {"link program missing",
         [](System&, Radio&, QProcess&) { QFile::remove(platform::dataFile("COMM_6347")); },
         {"COMM_6347 is not installed (", "Install the software again"}},
        {"link program crashes",
         [](System&, Radio&, QProcess&) {
             writeScript(platform::dataFile("COMM_6347"), "kill -9 $$");
         },
         {"COMM_6347", "did not end normally"}},
        {"a folder in place of the transfer file",
         [](System&, Radio&, QProcess&) { QDir().mkpath(handshake::dataPath() + "/x"); },
         {"ComData.dat", "folder"}},
        {"another program reads the port",
         [](System&, Radio& r, QProcess& other) {
             // It holds the port open and takes the radio's answers (here: none come).
             r.sim.setFault(radiosim::Fault{radiosim::FaultKind::Silent, 0});
             other.start("/bin/sh", {"-c", "exec 3<>\"$0\"; exec sleep 30", r.sim.devicePath()});
             ASSERT_TRUE(other.waitForStarted(5000));
             QThread::msleep(200);
         },
         {"in use by another program", "sleep"}},
        {"the radio's own end of the line is no rival",
         [](System&, Radio& r, QProcess& other) {
             // The simulated radio as a program holds the master side and the slave.
             r.sim.setFault(radiosim::Fault{radiosim::FaultKind::Silent, 0});
             other.start("/bin/sh",
                         {"-c", "exec 3<>\"$0\" 4<>/dev/ptmx; exec sleep 30", r.sim.devicePath()});
             ASSERT_TRUE(other.waitForStarted(5000));
             QThread::msleep(200);
         },
         // No rival found: the outcome's own text (the radio did not answer).
         {"did not answer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System s;
        progmain::MainWindow& w = s.start();
        Radio radio(blankRadio());
        QProcess other;
        c.setUp(s, radio, other);
        w.action("mnuReadFre")->trigger();
        other.kill();
        other.waitForFinished(2000);
        ASSERT_EQ(s.boxes.texts.size(), 1) << s.boxes.texts.join("|").toStdString();
        const QStringList lines = s.boxes.texts[0].split('\n');
        EXPECT_EQ(lines[0], kFailed);
        const QString below = lines.mid(1).join('\n');
        for (const QString& t : c.cause)
            EXPECT_TRUE(below.contains(t)) << s.boxes.texts[0].toStdString();
        if (c.cause.isEmpty()) {
            EXPECT_TRUE(below.isEmpty()) << s.boxes.texts[0].toStdString();
        }
        EXPECT_EQ(s.panel(1), "Communication failed");
    }
}
