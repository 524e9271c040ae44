// End to end: the main window in-process, the real link, converters and the simulated
// radio on a pseudo-terminal. A radio is read into the grid, edited and written back,
// a series of radios is programmed in auto repeat, and the failure paths leave the
// editor's data as they were.
#include "installed.h"
#include "simradio.h"

#include "channeltable.h"
#include "commun.h"
#include "image.h"
#include "rawdata.h"
#include "simulator.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace installed;
using radio::Channel;
using radiosim::Memory;

namespace {

constexpr long kRx1 = 41001250, kTx1 = 41060000, kRx2 = 41100625, kTestRx = 41002500;
constexpr int kUhf1Code = 0xF8; // range code of the second range (400-420 MHz)

// Builds a radio memory with every byte 0xFF, then fills in channels 1 and 2, test channel 1,
// option value 2 and `rangeCode`. Bytes are placed through image::addressOf, so each index below
// is an image index and lands at its radio address.
Memory radioMemory(int rangeCode = kUhf1Code) {
    Memory m;
    m.fill(0xFF);
    auto put = [&](int index, int b) { m[image::addressOf(index)] = std::uint8_t(b); };
    auto freq = [&](int index, long f) {
        image::Byte b[4];
        image::encodeFreq(b, f);
        for (int i = 0; i < 4; ++i)
            put(index + i, b[i]);
    };
    // A channel without a transmit frequency keeps 0xFF in its TxFreq bytes. After a read, that
    // shows up as Channel::kEmpty in column 2, which the read test checks for channel 2.
    auto channel = [&](int first, long rx, long tx) {
        freq(first + image::field::RxFreq, rx);
        if (tx != image::kFreqNone)
            freq(first + image::field::TxFreq, tx);
        for (int i = 8; i < 12; ++i)
            put(first + i, 0);
        put(first + image::field::ChannelOption, 0);
        put(first + image::field::RxStep, image::stepFlag(rx));
        put(first + image::field::TxStep, image::stepFlag(tx));
    };
    channel(image::channelBlock(1), kRx1, kTx1);
    channel(image::channelBlock(2), kRx2, image::kFreqNone);
    channel(image::testChannelBlock(1), kTestRx, kTestRx);
    put(image::kOptionValues.first, 2); // option 2
    put(image::kRangeCode, rangeCode);
    return m;
}

using Radio = testsupport::PublishedRadio;

// Every cell of both tables, to see that a failed job changed nothing.
QList<qint32> tables(progmain::Program& p) {
    // Holds 100 channels by columns 1 to 10, from both tables interleaved, so 2000 values. Column
    // 0 is not compared.
    QList<qint32> v;
    for (int ch = 1; ch <= 100; ++ch)
        for (int it = 1; it <= 10; ++it)
            v << p.channels().table().at(ch, it) << p.channels().testTable().at(ch, it);
    return v;
}

// The radio as a write of `img` must leave it: every block the link sends holds the
// image, with today's programming date; the blocks it skips keep what they held.
void expectWritten(const Memory& radio, const QByteArray& img, const Memory& before) {
    const QDate d = QDate::currentDate();
    // The year is kept as two digits, so 2024 gives 24.
    const int date[3] = {d.year() % 100, d.month(), d.day()};
    for (int a = 0; a < radiosim::kMemorySize; ++a) {
        // Radio memory is in 8-byte blocks. Blocks 0 to 125 are written except 68 to 116. For
        // example, address 600 is in block 75 and keeps its old byte, address 1000 is in block 125
        // and takes the image byte, and address 1008 is in block 126 and stays as it was.
        const int block = a / 8, index = image::indexOf(a);
        const bool sent = block <= 125 && !(block >= 68 && block <= 116);
        int want = before[a];
        if (sent)
            want = quint8(img[index]);
        // The programming date bytes are set by the write itself, so they hold today's date and
        // not what the image holds.
        if (sent && image::kProgDate.contains(index))
            want = date[index - image::kProgDate.first];
        // ASSERT_EQ returns from this function at the first differing address, so only one
        // mismatch is reported.
        ASSERT_EQ(int(radio[a]), want) << "radio address " << a;
    }
}

} // namespace

TEST(EndToEnd, ReadEditWriteWithTheSimulatedRadio) {
    System s(System::Settings{{"ShowReadData", "64213973"}});
    progmain::MainWindow& w = s.start();
    progmain::Program& p = s.p();
    // The range starts at 0, so the read's switch to range 1 by the radio's range code can be
    // seen.
    ASSERT_EQ(p.session().modelRange(), 0);
    Radio radio(radioMemory());

    // Read: the range code switches the range, the tables fill the grid.
    w.action("mnuReadFre")->trigger();
    EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();
    EXPECT_EQ(p.session().modelRange(), 1);
    EXPECT_TRUE(w.windowTitle().contains("UHF1")) << w.windowTitle().toStdString();
    EXPECT_EQ(p.channels().table().at(1, 1), kRx1);
    EXPECT_EQ(p.channels().table().at(1, 2), kTx1);
    EXPECT_EQ(p.channels().table().at(2, 1), kRx2);
    EXPECT_EQ(p.channels().table().at(2, 2), Channel::kEmpty);
    EXPECT_EQ(p.channels().table().at(3, 1), Channel::kEmpty);
    EXPECT_EQ(p.channels().grid().text(1, 1), progmain::freqText(kRx1));
    EXPECT_EQ(p.channels().testTable().at(1, 1), kTestRx);
    EXPECT_EQ(p.session().params().slot(config::slot::OptCurrent + 2), "2");
    EXPECT_TRUE(p.document().modified());
    EXPECT_TRUE(p.document().radioContacted());
    EXPECT_TRUE(s.p().document().testFreInRadio()); // the radio brought test channel 1
    EXPECT_EQ(p.document().currentFile(), p.session().tempDataPath());
    EXPECT_EQ(s.panel(1), "Communication success");
    EXPECT_TRUE(s.panel(3).endsWith("TempData.dat"));
    // The image buffer holds the radio's bytes; the viewer shows them.
    const Memory read = radio.sim.memory();
    // Compares the same blocks that expectWritten treats as sent. Blocks 68 to 116 are left out.
    for (int a = 0; a < 1024; ++a)
        if (a / 8 < 68 || a / 8 > 116) {
            ASSERT_EQ(quint8(p.document().image()[image::indexOf(a)]), read[a]) << a;
        }
    ASSERT_NE(s.w->dataViewer(), nullptr);
    EXPECT_EQ(s.w->dataViewer()->text()->toPlainText(),
              progmain::buildReadDataDump(p.document().image()));
    // The status note returns to Ready after the job.
    EXPECT_TRUE(s.w->statusNote().tmrNoteStatus.isActive());
    EXPECT_EQ(s.w->statusNote().tmrNoteStatus.interval(), 5000);
    // Job keys are cleaned.
    EXPECT_EQ(ini::read(platform::dataFile("ComConfig.ini"), "config", "Com", "<none>", 9),
              "<none>");

    // Edit and write: the radio holds the converted image byte for byte.
    w.channelWindow()->editor().afterEdit(1, 1, "411.5");
    ASSERT_EQ(p.channels().table().at(1, 1), 41150000);
    // A snapshot of the radio before the write, so expectWritten can check that skipped blocks
    // stay unchanged.
    const Memory before = radio.sim.memory();
    w.action("mnuWriteFre")->trigger();
    EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();
    EXPECT_EQ(s.panel(1), "Communication success");
    const QByteArray img = readAll(platform::dataFile("DATA_6347.dat"));
    ASSERT_EQ(img.size(), image::kSize);
    EXPECT_EQ(p.document().image(), img);
    expectWritten(radio.sim.memory(), img, before);
    const Memory after = radio.sim.memory();
    EXPECT_EQ(image::decodeFreq(&after[image::addressOf(image::channelBlock(1))]), 41150000L);
    // ComData.dat: the image followed by zeros to the link's size.
    const QByteArray com = readAll(platform::dataFile("ComData.dat"));
    // The link's file is 2098 bytes: the image, then zeros for the rest.
    ASSERT_EQ(com.size(), 2098);
    EXPECT_EQ(com.left(image::kSize), img);
    EXPECT_EQ(com.mid(image::kSize), QByteArray(2098 - image::kSize, '\0'));
    EXPECT_TRUE(s.p().document().testFreInRadio());
}

TEST(EndToEnd, AutoRepeatProgramsThreeRadiosInARow) {
    System s;
    progmain::MainWindow& w = s.start();
    progmain::Program& p = s.p();
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    ASSERT_EQ(p.channels().table().at(1, 1), 14550000);

    std::vector<std::unique_ptr<Radio>> radios;
    Memory blank;
    blank.fill(0xFF);
    radios.push_back(std::make_unique<Radio>(blank));
    int jobs = 0;
    bool started = false;
    QTimer driver;
    // The timers fire while trigger() below is still running, so the job window is driven from
    // here. It is polled every 20 ms until it exists.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (!job)
            return;
        if (!started) {
            started = true;
            // A short interval between radios, so the three jobs finish within the guard's time.
            job->txtRwInterval->setText("100");
            // Connected only once, on the first tick that sees the window. After each of the first
            // two jobs, the current simulated radio is stopped and a new blank one is published.
            // The third job unticks auto repeat, which ends the series.
            QObject::connect(job, &progmain::JobWindow::jobFinished, [&, job] {
                ++jobs;
                if (jobs < 3) {
                    // The next radio of the series is connected.
                    radios.back()->sim.stop();
                    radios.push_back(std::make_unique<Radio>(blank));
                } else {
                    job->chkBatchRw->click();
                }
            });
            job->chkBatchRw->click();
            return;
        }
        // Closes the window only when the third job is done and neither an interval nor the link
        // is running. The counter must then read 3. reject() lets trigger() return.
        if (jobs >= 3 && job->cmdRW->isEnabled() && !job->inInterval() && !job->linkRunning()) {
            EXPECT_EQ(job->txtTimes->text(), "3");
            job->reject();
        }
    });
    driver.start(20);
    // If the series stalls, after 60 s this unticks auto repeat and closes the window so the test
    // cannot hang. The guard is then no longer active, and the check after trigger() fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* job = s.w->jobs().jobWindow()) {
            job->chkBatchRw->setChecked(false);
            job->closeForPortDialog();
        }
    });
    guard.start(60000);
    w.action("mnuReadWriteFre")->trigger();
    driver.stop();
    ASSERT_TRUE(guard.isActive()) << "the series did not end";
    EXPECT_EQ(jobs, 3);
    ASSERT_EQ(radios.size(), 3u);
    EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();
    const QByteArray img = readAll(platform::dataFile("DATA_6347.dat"));
    // Every radio started blank, so its skipped blocks must still be 0xFF.
    for (auto& r : radios)
        expectWritten(r->sim.memory(), img, blank);
    // After the series, the AutoRw key is left at "no".
    EXPECT_EQ(ini::read(platform::dataFile("ComConfig.ini"), "config", "AutoRw", "", 9), "no");
}

TEST(EndToEnd, FailedJobsLeaveTheGridAndTellTheUser) {
    struct Case {
        const char* what;
        radiosim::FaultKind fault;
        int afterBlocks;
        bool portMissing;
        QString box;
    };
    const QString failed = "Communication failed, please check communication port!";
    // A silent fault after 0 blocks means the radio never answers. After 20 blocks, the radio
    // stops answering partway through. The port-missing case points COM1 at a path that does not
    // exist and starts no radio.
    const Case cases[] = {
        {"no radio", radiosim::FaultKind::Silent, 0, false, failed},
        {"radio silent at a block", radiosim::FaultKind::Silent, 20, false, failed},
        {"port missing", radiosim::FaultKind::None, 0, true, "Failed to open port!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System s;
        progmain::MainWindow& w = s.start();
        progmain::Program& p = s.p();
        w.channelWindow()->editor().afterEdit(1, 1, "145.5");
        // Marks the edit as saved, so Read does not ask first. Otherwise the question box would be
        // counted among the texts.
        p.history().saved(); // nothing unsaved: Read starts without the save question
        const QList<qint32> before = tables(p);
        const QByteArray image = p.document().image();
        std::unique_ptr<Radio> radio;
        if (c.portMissing)
            ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts", "COM1",
                       s.windir + "/no-such-tty");
        else
            radio = std::make_unique<Radio>(radioMemory(), radiosim::Fault{c.fault, c.afterBlocks});
        // Read and then Write run against the same System and radio. Only the box texts are
        // cleared between them.
        for (const char* entry : {"mnuReadFre", "mnuWriteFre"}) {
            s.boxes.texts.clear();
            w.action(entry)->trigger();
            ASSERT_EQ(s.boxes.texts.size(), 1)
                << entry << " " << s.boxes.texts.join("|").toStdString();
            EXPECT_TRUE(s.boxes.texts[0].startsWith(c.box)) << s.boxes.texts[0].toStdString();
            EXPECT_EQ(tables(p), before) << entry;
            // The image is compared only after the read.
            if (QLatin1String(entry) == QLatin1String("mnuReadFre")) {
                EXPECT_EQ(p.document().image(), image);
            }
            if (!c.portMissing) {
                EXPECT_EQ(s.panel(1), "Communication failed") << entry;
            } else {
                // The job window closed and the port dialog came up.
                EXPECT_EQ(s.boxes.portDialogs,
                          QLatin1String(entry) == QLatin1String("mnuReadFre") ? 1 : 2);
            }
            EXPECT_EQ(s.w->jobs().jobWindow(), nullptr);
        }
        // Only a radio that never answered is checked for unchanged memory. The case that fails
        // partway through is left out.
        if (radio && c.afterBlocks == 0) {
            EXPECT_EQ(radio->sim.memory(), radioMemory());
        }
    }
}
