// The job window against a stand-in link program in a fresh data folder: the order of a
// read and a write, the handshake keys, what reaches the editor, the failure paths, the
// progress display, auto repeat and the text-field rules.
#include "qtprint.h"

#include "commun.h"
#include "radiojob.h"

#include "datafolder.h"
#include "handshake.h"
#include "image.h"
#include "ini.h"
#include "installed.h"
#include "joblock.h"
#include "platform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

using progmain::JobWindow;
using radio::Language;

namespace {

constexpr int kImage = 1074;

QByteArray pattern(int size, int seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// A converted image as a data file of the host's model: every byte two decimal digits (so
// every frequency decodes), the model code 63 47 and the range code F1.
QByteArray dataImage(int seed) {
    QByteArray b(kImage, '\0');
    for (int i = 0; i < kImage; ++i) {
        const int v = (i * 7 + seed) % 100;
        b[i] = char((v / 10) << 4 | (v % 10));
    }
    b[image::modelParam(1)] = char(0x63);
    b[image::modelParam(2)] = char(0x47);
    b[image::kRangeCode] = char(0xF1);
    return b;
}

void writeBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}

using installed::waitUntil;

enum class Port { Opens, NotSet, Fails };

struct Host : progmain::CommunHost {
    QByteArray img = QByteArray(kImage, char(0x11));
    radio::Language lang = radio::Language::English;
    QString progress = "yes";
    bool showLink = false;
    Port port = Port::Opens;
    bool convertOk = true;
    QByteArray converted = dataImage(3); // what the table-to-image step produces
    bool displayOk = true;
    QString link = FAKE_LINK;
    QStringList notices, warnings, events;
    QList<QByteArray> displayed;
    // The sequence numbers of the selected range; `shown` runs when an image is shown (a
    // read may select another range there).
    int readSeq = 127, writeSeq = 126;
    std::function<void()> shown;

    progmain::JobSettings settings() const override {
        progmain::JobSettings s;
        s.language = lang;
        s.texts = [](int entry) { return QStringLiteral("#%1").arg(entry); };
        s.percentProgress = progress == "yes";
        s.params.type = "6347";
        s.params.port = 3;
        s.params.readSeq = readSeq;
        s.params.writeSeq = writeSeq;
        s.params.datNum = kImage - 1;
        s.linkProgram = link;
        s.imageFile = imageFilePath();
        s.marks.model = "M1";
        s.marks.ranges.push_back({0xF1, 0x63, 0x47, "Range 0", "136-174 MHz"});
        return s;
    }
    bool& showLinkWindow() override { return showLink; }
    // Records what `w` reports, as the main window's status bar and document would take it.
    void follow(JobWindow& w) {
        QObject::connect(&w, &JobWindow::statusNotice, &w,
                         [this](const QString& t) { notices << t; });
        QObject::connect(&w, &JobWindow::statusFileChanged, &w, [this] { events << "file"; });
        QObject::connect(&w, &JobWindow::jobStarting, &w, [this] { events << "stopNote"; });
        QObject::connect(&w, &JobWindow::closing, &w, [this] { events << "ComEndInit"; });
        QObject::connect(&w, &JobWindow::readSucceeded, &w, [this] { events << "readSucceeded"; });
        QObject::connect(&w, &JobWindow::writeSucceeded, &w,
                         [this] { events << "writeSucceeded"; });
    }
    bool OpenCom(JobWindow& w) override {
        events << "OpenCom";
        if (port == Port::NotSet) {
            warn("#75");
            return false;
        }
        if (port == Port::Fails) {
            warn("#81");
            w.closeForPortDialog();
            events << "portDialog";
            return false;
        }
        return true;
    }
    void releasePort() override { events << "release"; }
    QByteArray image() const override { return img; }
    void setImage(const QByteArray& b) override { img = b; }
    static QString imageFilePath() { return platform::dataFile("DATA_6347.dat"); }
    radio::Result storeImage() override {
        writeBytes(imageFilePath(), img);
        return {};
    }
    radio::Result convertTablesToImage() override {
        events << "convertTablesToImage";
        if (!convertOk)
            return radio::Result::failure(QString());
        writeBytes(imageFilePath(), converted);
        return {};
    }
    radio::Result showImageInGrid() override {
        displayed << img;
        if (shown)
            shown();
        return displayOk ? radio::Result() : radio::Result::failure(QString());
    }
    void warn(const QString& t) override { warnings << t; }
    bool writeOutside = true; // the answer to the out-of-range question
    int rangeAsked = 0;
    bool outsideRangeConfirmed() override {
        ++rangeAsked;
        return writeOutside;
    }
};

struct JobFixture : ::testing::Test {
    testsupport::DataFolder tmp;
    Host host;
    QByteArray radio = pattern(2098, 5); // what the fake radio delivers on a read

    void SetUp() override {
        writeBytes(platform::dataFile("radio.bin"), radio);
        fake("Image", platform::dataFile("radio.bin"));
        fake("Written", platform::dataFile("written.bin"));
    }
    void fake(const char* key, const QString& value) {
        ini::write(platform::dataFile("FakeLink.ini"), "Run", key, value);
    }
    QStringList runs() const {
        const QString log =
            QString::fromUtf8(installed::readAll(platform::dataFile("FakeLink.log")));
        return log.split('\n', Qt::SkipEmptyParts);
    }
    QString key(const char* k) const {
        return ini::read(handshake::configPath(), "config", k, "<none>", 50);
    }
    // Runs one job in a window opened by the read or write entry; returns when it closed.
    void runOne(bool read, JobWindow** seen = nullptr,
                const std::function<void(JobWindow&)>& setup = {}) {
        JobWindow w(host, false, read);
        host.follow(w);
        if (seen)
            *seen = &w;
        if (setup)
            setup(w);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &w, [&] { w.closeForPortDialog(); });
        guard.start(20000);
        w.exec();
        EXPECT_TRUE(guard.isActive()) << "the job window did not close by itself";
        lastStatus = w.lblComStatus->text();
        lastColor = w.lblComStatus->palette().color(QPalette::WindowText);
        lastBarMax = w.prgCommunicate->maximum();
        lastPercent = w.lblComPercent->text();
    }
    QString lastStatus, lastPercent;
    QColor lastColor;
    int lastBarMax = 0;
};

} // namespace

TEST_F(JobFixture, ReadHandsTheRadiosImageToTheEditor) {
    runOne(true);
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs()[0], "Type=6347;Com=1985;Status=3865;ComPort=1003;ReadSeq=127;WriteSeq=126;"
                         "ComPercent=0;DatNum=1073;ShowForm=0;AutoRw=no;");
    ASSERT_EQ(host.displayed.size(), 1);
    EXPECT_EQ(host.displayed[0], radio.left(kImage));
    EXPECT_EQ(host.img, radio.left(kImage));
    EXPECT_TRUE(host.warnings.isEmpty());
    EXPECT_EQ(host.notices, (QStringList{"#76", "#77"}));
    EXPECT_EQ(host.events, (QStringList{"stopNote", "OpenCom", "release", "file", "readSucceeded",
                                        "ComEndInit"}));
    EXPECT_EQ(lastStatus, "Communication Successful");
    EXPECT_NE(lastColor, QColor(Qt::red)) << "a success is not shown in the failure colour";
    EXPECT_EQ(lastPercent, "100 %");
    // Closing cleaned the job keys; ComPercent, ShowForm and AutoRw stay.
    for (const char* k : {"Type", "Com", "ComPort", "ReadSeq", "WriteSeq", "DatNum"})
        EXPECT_EQ(key(k), "<none>") << k;
    EXPECT_EQ(key("Status"), "3865");
    EXPECT_EQ(key("AutoRw"), "no");
}

TEST_F(JobFixture, FailedReadsLeaveTheEditorAlone) {
    struct Case {
        const char* what;
        std::function<void(JobFixture&)> arrange;
        QString box;
        QString cause = QString(); // on the lines under the box's first line
    };
    const Case cases[] = {
        // No cause outside the radio and the line: the job's outcome says what happened.
        {"link leaves 3865", [](JobFixture& f) { f.fake("Mode", "fail"); }, "#79",
         "did not answer"},
        {"link ends without a result", [](JobFixture& f) { f.fake("Mode", "noresult"); }, "#79",
         "ended without a result (exit status 0, Status = 3865)"},
        {"link crashes", [](JobFixture& f) { f.fake("Mode", "crash"); }, "#79",
         "did not end normally"},
        {"link missing", [](JobFixture& f) { f.host.link = platform::dataFile("COMM_6347.exe"); },
         "#79", "COMM_6347 is not installed (" + platform::dataFile("COMM_6347") + ")"},
        {"no image file", [](JobFixture& f) { f.fake("Mode", "noimage"); }, "#79"},
        {"short image file", [](JobFixture& f) { f.fake("Mode", "shortimage"); }, "#79"},
        // The image arrived but could not be converted: the grid keeps its tables.
        {"conversion fails", [](JobFixture& f) { f.host.displayOk = false; }, "#89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        host = Host();
        QFile::remove(platform::dataFile("ComData.dat"));
        c.arrange(*this);
        const QByteArray before = host.img;
        runOne(true);
        EXPECT_EQ(host.img, before);
        ASSERT_EQ(host.warnings.size(), 1);
        EXPECT_EQ(host.warnings[0].section('\n', 0, 0), c.box);
        EXPECT_EQ(host.warnings[0].section('\n', 1).contains(c.cause), true)
            << host.warnings[0].toStdString();
        if (c.cause.isEmpty()) {
            EXPECT_EQ(host.warnings[0], c.box); // the port and the radio are all there is
        }
        EXPECT_EQ(host.notices.last(), "#80");
        EXPECT_FALSE(host.events.contains("readSucceeded"));
        EXPECT_EQ(lastStatus, "Communication Failed");
        EXPECT_EQ(lastColor, QColor(Qt::red));
        EXPECT_EQ(key("Status"), "3865");
        fake("Mode", "ok");
    }
}

TEST_F(JobFixture, PortProblemsStartNoLink) {
    host.port = Port::NotSet;
    runOne(true);
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(host.warnings, QStringList{"#75"});
    EXPECT_TRUE(host.events.contains("ComEndInit")); // closed normally after the job

    host = Host();
    host.port = Port::Fails;
    runOne(false);
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_EQ(host.warnings, QStringList{"#81"});
    EXPECT_FALSE(host.events.contains("convertTablesToImage"));
    EXPECT_TRUE(host.events.contains("portDialog"));
    EXPECT_TRUE(host.events.contains("ComEndInit")); // the close path ran
}

// A series whose port cannot be opened closes like any other: no job keys and no
// AutoRw=yes left for the link, the status bar back to Ready later.
TEST_F(JobFixture, PortFailureInASeriesClosesCleanly) {
    host.port = Port::Fails;
    JobWindow w(host, true, true);
    host.follow(w);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &w, [&] { w.closeForPortDialog(); });
    guard.start(20000);
    QTimer::singleShot(0, &w, [&] { w.chkBatchRw->click(); });
    w.exec();
    EXPECT_TRUE(guard.isActive());
    EXPECT_TRUE(host.events.contains("portDialog"));
    EXPECT_TRUE(host.events.contains("ComEndInit"));
    for (const char* k : {"Type", "Com", "ComPort", "ReadSeq", "WriteSeq", "DatNum"})
        EXPECT_EQ(key(k), "<none>") << k;
    EXPECT_EQ(key("AutoRw"), "no");
    EXPECT_FALSE(host.showLink);
}

TEST_F(JobFixture, WriteSendsTheConvertedImageWholeAndPadded) {
    // A longer ComData.dat of an earlier radio must not lend its tail to this write.
    writeBytes(handshake::dataPath(), QByteArray(3000, char(0xAA)));
    runOne(false);
    ASSERT_EQ(runs().size(), 1);
    EXPECT_TRUE(runs()[0].startsWith("Type=6347;Com=2579;Status=3865;ComPort=1003;"));
    const QByteArray sent = installed::readAll(platform::dataFile("written.bin"));
    ASSERT_EQ(sent.size(), 2098);
    EXPECT_EQ(sent.left(kImage), host.converted);
    EXPECT_EQ(sent.mid(kImage), QByteArray(2098 - kImage, '\0'));
    EXPECT_EQ(host.img, host.converted); // the image buffer took the converted image
    EXPECT_EQ(host.events, (QStringList{"stopNote", "OpenCom", "release", "convertTablesToImage",
                                        "writeSucceeded", "ComEndInit"}));
    EXPECT_TRUE(host.warnings.isEmpty());
    EXPECT_EQ(host.notices, (QStringList{"#76", "#77"}));
    EXPECT_EQ(lastStatus, "Communication Successful");
}

TEST_F(JobFixture, WriteStopsBeforeAnyTrafficWhenTheImageIsNotReady) {
    struct Case {
        const char* what;
        std::function<void(Host&)> arrange;
    };
    const Case cases[] = {
        {"conversion fails", [](Host& h) { h.convertOk = false; }},
        {"image file short", [](Host& h) { h.converted = QByteArray(100, 1); }},
        {"no data file of the model", [](Host& h) { h.converted = pattern(kImage, 3); }},
        {"a range the model does not have",
         [](Host& h) { h.converted[image::kRangeCode] = char(0x77); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = Host();
        QFile::remove(platform::dataFile("DATA_6347.dat"));
        c.arrange(host);
        runOne(false);
        EXPECT_TRUE(runs().isEmpty());
        ASSERT_EQ(host.warnings.size(), 1);
        EXPECT_TRUE(host.warnings[0].startsWith("#79")) << host.warnings[0].toStdString();
        EXPECT_EQ(host.notices.last(), "#80");
        EXPECT_FALSE(host.events.contains("writeSucceeded"));
        EXPECT_EQ(lastStatus, "Communication Failed");
    }
}

// Orders that did not reach ComConfig.ini would send the link on an earlier job's: the job
// fails before the link starts and the box says which file could not be written.
TEST_F(JobFixture, UnwritableOrdersFailTheJobBeforeTheLinkStarts) {
    ASSERT_TRUE(QDir().mkpath(handshake::configPath())); // a folder in place of the file
    {
        progmain::RadioJob job(host);
        const radio::Result r = job.runLink(true, false);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.what().contains("ComConfig.ini")) << r.what().toStdString();
    }
    for (bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "write");
        host.warnings.clear();
        host.events.clear();
        runOne(read);
        EXPECT_TRUE(runs().isEmpty());
        ASSERT_EQ(host.warnings.size(), 1);
        EXPECT_TRUE(host.warnings[0].startsWith("#79\n")) << host.warnings[0].toStdString();
        EXPECT_TRUE(host.warnings[0].contains("ComConfig.ini"));
        EXPECT_EQ(lastStatus, "Communication Failed");
        EXPECT_FALSE(host.events.contains("readSucceeded") ||
                     host.events.contains("writeSucceeded"));
    }
    EXPECT_TRUE(host.displayed.isEmpty());
}

TEST_F(JobFixture, ProgressFollowsTheLinkOrRuns) {
    // The link's percentage, rounded: 99.6 shows as 100.
    fake("Mode", "fail");
    fake("Steps", "3");
    fake("StepMs", "150");
    fake("Last", "99.6");
    runOne(true);
    EXPECT_EQ(lastBarMax, 100);
    EXPECT_EQ(lastPercent, "100 %");

    // Without FactComProgress the bar runs 0..49 and wraps; no percentage.
    host = Host();
    host.progress = "no";
    fake("Steps", "10");
    fake("StepMs", "200"); // 2 s: the bar wraps even when timers run late
    JobWindow* w = nullptr;
    int top = 0, wraps = 0, prev = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w)
            return;
        const int v = w->prgCommunicate->value();
        top = std::max(top, v);
        if (v < prev)
            ++wraps;
        prev = v;
    });
    probe.start(3);
    runOne(true, &w);
    w = nullptr;
    EXPECT_EQ(lastBarMax, 50);
    EXPECT_TRUE(lastPercent.isEmpty());
    EXPECT_LE(top, 49);
    EXPECT_GE(wraps, 1);
}

TEST_F(JobFixture, ShowFormFollowsTheFlagAndTheDoubleClick) {
    host.showLink = true;
    runOne(true);
    EXPECT_TRUE(runs().last().contains(";ShowForm=1;"));
    EXPECT_TRUE(host.showLink); // kept after a single job

    // A double-click on the status text toggles the flag.
    JobWindow w(host, true, true);
    host.follow(w);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.lblComStatus, &dbl);
    EXPECT_FALSE(host.showLink);
    EXPECT_FALSE(w.chkShowProgress->isChecked());
}

TEST_F(JobFixture, AutoRepeatCountsASeriesAndStopsWhenUnticked) {
    fake("StepMs", "5");
    JobWindow w(host, true, false);
    host.follow(w);
    w.show();
    EXPECT_TRUE(w.fraOne->isVisible());
    EXPECT_EQ(w.cmdRW->text(), "#101");
    EXPECT_EQ(key("AutoRw"), "<none>"); // nothing starts by itself
    w.optBatchRead->click();
    EXPECT_EQ(w.cmdRW->text(), "#100");
    w.txtRwInterval->setText("100");
    int jobs = 0;
    QObject::connect(&w, &JobWindow::jobFinished, [&] {
        if (++jobs == 3)
            w.chkBatchRw->click(); // untick during the third job's end
    });
    w.chkBatchRw->click();
    // Written by the series' first job once the shared files are its own.
    EXPECT_TRUE(waitUntil([&] { return key("AutoRw") == "yes"; }, 5000));
    // Closing is refused while the series runs.
    w.reject();
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(
        waitUntil([&] { return jobs >= 3 && w.cmdRW->isEnabled() && !w.inInterval(); }, 20000));
    // No fourth job starts.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(jobs, 3);
    EXPECT_EQ(runs().size(), 3);
    for (const QString& r : runs())
        EXPECT_TRUE(r.contains("Com=1985;") && r.endsWith("AutoRw=yes;")) << r.toStdString();
    EXPECT_EQ(w.txtTimes->text(), "3");
    EXPECT_EQ(key("AutoRw"), "no");
    EXPECT_TRUE(w.tmrWaitCom.isActive());
    EXPECT_EQ(w.tmrWaitCom.interval(), 25000);
    EXPECT_TRUE(host.warnings.isEmpty());
    // Changing the direction resets the counter.
    w.optBatchWrite->click();
    EXPECT_EQ(w.txtTimes->text(), "0");
    // The display is cleared when tmrWaitCom fires with the box still unticked.
    w.tmrWaitCom.setInterval(1);
    w.tmrWaitCom.start();
    ASSERT_TRUE(waitUntil([&] { return w.lblComStatus->text().isEmpty(); }, 2000));
    EXPECT_EQ(w.prgCommunicate->value(), 0);
    // Now it closes, and clears the show-link flag of the series.
    host.showLink = true;
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(host.showLink);
}

// A series window opened for reading asks about channels outside the radio's range at its
// first write (the entry asked nothing: it opened for a read); No writes nothing and says
// so; after a read brought other channels in, the next write asks again.
TEST_F(JobFixture, SwitchingASeriesToWriteAsksAboutChannelsOutsideTheRange) {
    fake("StepMs", "5");
    JobWindow w(host, true, true);
    host.follow(w);
    w.show();
    w.optBatchWrite->click();
    host.writeOutside = false;
    w.cmdRW->click();
    EXPECT_EQ(host.rangeAsked, 1);
    EXPECT_TRUE(runs().isEmpty()) << "no link was started";
    EXPECT_EQ(w.lblComStatus->text(), "Not written, as you chose");
    EXPECT_TRUE(w.cmdRW->isEnabled() && w.optBatchRead->isEnabled());

    host.writeOutside = true;
    w.cmdRW->click();
    EXPECT_EQ(host.rangeAsked, 2);
    ASSERT_TRUE(waitUntil([&] { return w.cmdRW->isEnabled() && !w.linkRunning(); }, 20000));
    ASSERT_EQ(runs().size(), 1);
    EXPECT_TRUE(runs()[0].contains("Com=2579;")) << runs()[0].toStdString();
    w.cmdRW->click(); // the same data again: asked once is enough
    ASSERT_TRUE(waitUntil([&] { return w.cmdRW->isEnabled() && !w.linkRunning(); }, 20000));
    EXPECT_EQ(host.rangeAsked, 2);

    w.optBatchRead->click();
    w.cmdRW->click();
    ASSERT_TRUE(waitUntil([&] { return w.cmdRW->isEnabled() && !w.linkRunning(); }, 20000));
    w.optBatchWrite->click();
    host.writeOutside = false;
    w.cmdRW->click();
    EXPECT_EQ(host.rangeAsked, 3);
    EXPECT_EQ(runs().size(), 3);
    w.reject();
}

// A read may select another range of the model (by the radio's range code): the next job
// of the same window goes out with that range's parameters, not those of the window's start.
TEST_F(JobFixture, TheNextJobOfAWindowTakesTheRangeAReadSelected) {
    fake("StepMs", "5");
    JobWindow w(host, true, true);
    host.follow(w);
    w.show();
    host.shown = [&] { host.readSeq = 125, host.writeSeq = 124; };
    const auto jobEnded = [&] { return w.cmdRW->isEnabled() && !w.linkRunning(); };
    w.cmdRW->click();
    ASSERT_TRUE(waitUntil(jobEnded, 20000));
    w.cmdRW->click();
    ASSERT_TRUE(waitUntil(jobEnded, 20000));
    w.optBatchWrite->click();
    w.cmdRW->click();
    ASSERT_TRUE(waitUntil(jobEnded, 20000));
    ASSERT_EQ(runs().size(), 3);
    EXPECT_TRUE(runs()[0].contains(";ReadSeq=127;WriteSeq=126;")) << runs()[0].toStdString();
    for (const QString& r : runs().mid(1))
        EXPECT_TRUE(r.contains(";ReadSeq=125;WriteSeq=124;")) << r.toStdString();
    EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join('|').toStdString();
    w.reject();
}

TEST_F(JobFixture, AutoRepeatFailuresShowNoBox) {
    fake("Mode", "fail");
    fake("StepMs", "5");
    JobWindow w(host, true, true);
    host.follow(w);
    w.show();
    w.cmdRW->click();
    EXPECT_TRUE(host.warnings.isEmpty());
    EXPECT_EQ(w.lblComStatus->text(), "Communication Failed");
    EXPECT_EQ(w.txtTimes->text(), "0");
    EXPECT_EQ(host.notices.last(), "#80");
}

// A job that waits says what for and what to do: the link's visible window waits for
// "Auto Close", a series for a radio. A series stopped while no radio answered (its box
// unticked, or Cancel) says "stopped": nothing failed and nothing was written. Both
// languages.
TEST_F(JobFixture, WaitingJobsSayWhatTheyWaitFor) {
    struct Texts {
        Language lang;
        const char *window, *radio, *stopped;
    } langs[] = {
        {Language::English, "tick Auto Close", "Waiting for a radio", "Auto read/write stopped"},
        {Language::Chinese, "勾选 Auto Close", "正在等待电台", "自动读写已停止"},
    };
    fake("StepMs", "5");
    for (const Texts& l : langs) {
        host = Host();
        host.lang = l.lang;
        host.showLink = true;
        fake("Mode", "window");
        QStringList seen;
        JobWindow* shown = nullptr;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (shown)
                seen << shown->lblComStatus->text();
        });
        probe.start(5);
        runOne(true, &shown);
        shown = nullptr;
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& t) {
            return t.contains(l.window);
        })) << seen.join('|').toStdString();
        EXPECT_TRUE(host.events.contains("readSucceeded"));

        host.showLink = false;
        fake("Mode", "noradio");
        for (bool read : {true, false}) {
            JobWindow w(host, true, read);
            host.follow(w);
            w.show();
            w.txtRwInterval->setText("100");
            // Stopped by the user once the window says it waits for a radio: a read series
            // by unticking its box, a write series by Cancel.
            bool waited = false;
            QTimer stop;
            QObject::connect(&stop, &QTimer::timeout, [&] {
                if (waited || !w.lblComStatus->text().contains(l.radio))
                    return;
                waited = true;
                (read ? static_cast<QAbstractButton*>(w.chkBatchRw) : w.cmdCancel)->click();
            });
            stop.start(5);
            int jobs = 0;
            QObject::connect(&w, &JobWindow::jobFinished, [&] { ++jobs; });
            host.notices.clear();
            w.chkBatchRw->click();
            ASSERT_TRUE(waitUntil([&] { return jobs == 1 && w.cmdRW->isEnabled(); }, 20000));
            EXPECT_TRUE(waited);
            EXPECT_EQ(w.lblComStatus->text(), l.stopped);
            EXPECT_EQ(host.notices.last(), l.stopped);
            EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join('|').toStdString();
            w.reject();
        }
    }
}

// A series job that ended on the link's time limit while no radio answered is no
// failure: the window still says it waits for a radio, and the series goes on.
TEST_F(JobFixture, SeriesWithoutARadioKeepsWaiting) {
    fake("StepMs", "5");
    fake("Mode", "noradio");
    fake("RadioMs", "100");
    JobWindow w(host, true, true);
    host.follow(w);
    w.show();
    w.txtRwInterval->setText("100");
    int jobs = 0;
    QString afterFirst;
    QObject::connect(&w, &JobWindow::jobFinished, [&] {
        if (++jobs == 1)
            afterFirst = w.lblComStatus->text();
        else
            w.chkBatchRw->click(); // the second ends the series
    });
    w.chkBatchRw->click();
    ASSERT_TRUE(
        waitUntil([&] { return jobs == 2 && w.cmdRW->isEnabled() && !w.inInterval(); }, 20000));
    EXPECT_EQ(afterFirst, "Waiting for a radio: connect one and switch it on");
    EXPECT_FALSE(host.notices.contains("#80")) << host.notices.join('|').toStdString();
    EXPECT_EQ(runs().size(), 2);
    w.reject();
}

TEST_F(JobFixture, TextFieldRules) {
    ini::write(platform::confPath(), "Setting", "AutoRwInterval", "4000");
    JobWindow w(host, true, false);
    host.follow(w);
    EXPECT_EQ(w.txtRwInterval->text(), "4000");
    auto stored = [] {
        return ini::read(platform::confPath(), "Setting", "AutoRwInterval", "", 10);
    };
    // The field is checked when editing ends, not per keystroke: an emptied field takes
    // the next digits as typed.
    struct Case {
        const char* typed;
        const char* afterFocusLoss;
    };
    const Case cases[] = {
        {"", "2500"},    {"abc", "2500"}, {"1.5", "2500"}, {"50", "2500"},   {"300", "300"},
        {"0300", "300"}, {"100", "100"},  {"99", "2500"},  {"1000", "1000"},
    };
    for (const Case& c : cases) {
        const QString before = stored();
        w.txtRwInterval->setText(c.typed);
        EXPECT_EQ(w.txtRwInterval->text(), c.typed) << c.typed;
        EXPECT_EQ(stored(), before) << c.typed;
        emit w.txtRwInterval->editingFinished();
        EXPECT_EQ(w.txtRwInterval->text(), c.afterFocusLoss) << c.typed;
        EXPECT_EQ(stored(), c.afterFocusLoss) << c.typed;
    }
    // Backspace over the whole field, then a new value.
    w.txtRwInterval->setText("2500");
    w.txtRwInterval->end(false);
    for (int i = 0; i < 4; ++i)
        w.txtRwInterval->backspace();
    for (const char* digit : {"1", "0", "0", "0"})
        w.txtRwInterval->insert(digit);
    emit w.txtRwInterval->editingFinished();
    EXPECT_EQ(w.txtRwInterval->text(), "1000");
    EXPECT_EQ(stored(), "1000");
    for (auto [typed, shown] :
         {std::pair{"12", "12"}, {"9998", "9998"}, {"9999", "0"}, {"x", "0"}}) {
        w.txtTimes->setText(typed);
        EXPECT_EQ(w.txtTimes->text(), shown) << typed;
    }
}

// ---------------------------------------------------------------- jobs of other programs

// Another program's job holds ComConfig.ini and ComData.dat: the window waits and says
// for whom, starts no link and writes nothing into that job's keys (not even Cancel);
// Escape ends the wait with nothing sent. Once the files are free the next job runs.
TEST_F(JobFixture, AJobWaitsWhileAnotherProgramsJobHasTheFiles) {
    joblock::Lock other;
    ASSERT_TRUE(other.tryTake(joblock::lockPath(joblock::Files::Link), "radio6347"));
    ini::write(handshake::configPath(), "config", "ComPercent", "37"); // the other job's
    for (bool read : {true, false}) {
        SCOPED_TRACE(read ? "read" : "write");
        host = Host();
        JobWindow* seen = nullptr;
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (seen && seen->waitingForFiles() && shown.isEmpty()) {
                shown = seen->lblComStatus->text();
                seen->reject(); // Escape
            }
        });
        poll.start(20);
        runOne(read, &seen);
        EXPECT_EQ(shown,
                  QStringLiteral("Waiting for radio6347 (process %1) to finish").arg(::getpid()));
        EXPECT_TRUE(runs().isEmpty()) << "no link ran";
        EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join('|').toStdString();
        EXPECT_EQ(lastStatus, "Communication cancelled");
        EXPECT_FALSE(host.events.contains("convertTablesToImage")) << "the write never began";
        EXPECT_EQ(key("ComPercent"), "37");
        EXPECT_EQ(key("Cancel"), "<none>");
    }
    host = Host();
    QTimer::singleShot(300, [&] { other.release(); });
    runOne(true);
    EXPECT_EQ(lastStatus, "Communication Successful");
    EXPECT_EQ(runs().size(), 1);
}

// Every wait for the link has an end: a link that stays alive but shows nothing is ended
// after the silence limit and the box says so; one that ignores Cancel is ended too, and
// the job ends as cancelled (Cancel and Escape work while the link hangs).
TEST_F(JobFixture, ALinkThatHangsIsEndedAndNamed) {
    fake("Mode", "hang");
    fake("Steps", "1");
    QElapsedTimer t;
    t.start();
    runOne(true, nullptr, [](JobWindow& w) { w.job().silenceLimitMs = 1000; });
    EXPECT_LT(t.elapsed(), 8000);
    ASSERT_EQ(host.warnings.size(), 1);
    EXPECT_EQ(host.warnings[0].section('\n', 0, 0), "#79");
    EXPECT_TRUE(host.warnings[0].contains("COMM_6347") || host.warnings[0].contains("fake_link"))
        << host.warnings[0].toStdString();
    EXPECT_TRUE(host.warnings[0].contains("showed no progress for 1 s (its own time limit is "
                                          "35 s) and was ended"))
        << host.warnings[0].toStdString();
    EXPECT_EQ(lastStatus, "Communication Failed");

    for (const char* how : {"Cancel", "Escape"}) {
        SCOPED_TRACE(how);
        host = Host();
        JobWindow* seen = nullptr;
        bool asked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (seen && seen->linkRunning() && !asked && key("ComPercent") == "100") {
                asked = true;
                if (QLatin1String(how) == QLatin1String("Cancel"))
                    seen->cmdCancel->click();
                else
                    seen->reject();
            }
        });
        poll.start(20);
        t.restart();
        runOne(true, &seen, [](JobWindow& w) { w.job().cancelGraceMs = 300; });
        EXPECT_TRUE(asked);
        EXPECT_LT(t.elapsed(), 8000);
        EXPECT_EQ(lastStatus, "Communication cancelled");
        EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join('|').toStdString();
    }
}
