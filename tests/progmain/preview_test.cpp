// The write preview: what the radio will hold after a write (only the blocks the write
// transfers, the date it stamps), what the session knows of a radio, and the preview in the
// main window against the simulated radio: Cancel writes nothing, nothing to change writes
// nothing unless asked, Write writes; the skip setting; a radio known from earlier in the
// session. Also the job log lines of the main program's jobs and the Compare window's
// radio side, which runs the normal read job.
#include "installed.h"
#include "simradio.h"

#include "backups.h"
#include "frmcompare.h"
#include "frmwritepreview.h"
#include "image.h"
#include "joblog.h"
#include "simulator.h"
#include "writepreview.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace installed;

namespace {

constexpr int kF1 = 0xF1;
using Radio = testsupport::PublishedRadio;

// A VHF radio (F1) with channel 1 on `rx1` and MCU version 1.6.
radiosim::Memory radioMemory(long rx1) {
    return testsupport::modelMemory(kF1, rx1, 1, 6);
}

int writeFrames(const radiosim::Simulator& r) {
    int n = 0;
    for (const QByteArray& f : testsupport::pcFrames(r))
        n += f.size() >= 4 && f[0] == 'W';
    return n;
}

// What one preview window showed, and how it was answered.
struct Seen {
    bool shown = false;
    QString source, summary, writeText, cancelText;
    QStringList rows; // "place|item|now|after"
};

enum class Answer { EnterKey, EscapeKey, ClickWrite, ClickCancel, TickSkipThenWrite };

// Starts `job` and answers the write previews it opens, one answer each in order (Escape
// beyond them); what each showed.
std::vector<Seen> runWithPreviews(const std::function<void()>& job,
                                  const std::vector<Answer>& answers) {
    std::vector<Seen> seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<progmain::FrmWritePreview*>(top);
            if (!d || !d->isVisible())
                continue;
            Seen one;
            one.shown = true;
            one.source = d->findChild<QLabel*>("lblSource")->text();
            one.summary = d->summaryLabel()->text();
            one.writeText = d->writeButton()->text();
            one.cancelText = d->cancelButton()->text();
            for (int r = 0; r < d->list()->topLevelItemCount(); ++r) {
                const QTreeWidgetItem* it = d->list()->topLevelItem(r);
                one.rows << QStringList{it->text(0), it->text(1), it->text(2), it->text(3)}.join(
                    '|');
            }
            const Answer answer =
                seen.size() < answers.size() ? answers[seen.size()] : Answer::EscapeKey;
            seen.push_back(one);
            // Answered, the window hides at once: the next tick does not see it again.
            switch (answer) {
            case Answer::EnterKey:
                QTest::keyClick(d, Qt::Key_Return);
                break;
            case Answer::EscapeKey:
                QTest::keyClick(d, Qt::Key_Escape);
                break;
            case Answer::ClickWrite:
                QTest::mouseClick(d->writeButton(), Qt::LeftButton);
                break;
            case Answer::ClickCancel:
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                break;
            case Answer::TickSkipThenWrite:
                QTest::mouseClick(d->skipBox(), Qt::LeftButton, {}, QPoint(4, 4));
                QTest::mouseClick(d->writeButton(), Qt::LeftButton);
                break;
            }
            return;
        }
    });
    driver.start(10);
    job();
    driver.stop();
    return seen;
}

// The one preview of `job`, answered with `answer` (shown is false when none came).
Seen runWithPreview(const std::function<void()>& job, Answer answer) {
    const std::vector<Seen> seen = runWithPreviews(job, {answer});
    EXPECT_LE(seen.size(), 1u);
    return seen.empty() ? Seen() : seen.front();
}

std::vector<joblog::Entry> logLines() {
    return joblog::readAll(joblog::logPath());
}

} // namespace

// ---------------------------------------------------------------- the radio after a write

// Only the blocks the write transfers change; the blocks the model skips and the lead area
// keep what the radio held; the programming date is today's whatever the data say.
TEST(WritePreview, RadioAfterWriteTakesOnlyTransferredBlocks) {
    const QByteArray before(image::kSize, char(0x11));
    const QByteArray written(image::kSize, char(0x22));
    const QDate today(2026, 12, 13);
    const QByteArray after = progmain::radioAfterWrite(before, written, 6347, 127, today);
    ASSERT_EQ(after.size(), image::kSize);
    const struct {
        const char* what;
        int index;
        int expected;
    } rows[] = {
        {"lead area", 3, 0x11},
        {"first block", image::linkBlock(0), 0x22},
        {"a channel", image::channelBlock(5) + 2, 0x22},
        {"last block before the skip", image::linkBlock(67) + 7, 0x22},
        {"first skipped block", image::linkBlock(68), 0x11},
        {"last skipped block", image::linkBlock(116) + 7, 0x11},
        {"first block after the skip", image::linkBlock(117), 0x22},
        {"alignment", image::kAlignment.first + 3, 0x22},
        {"programming date year", image::kProgDate.first, 26},
        {"programming date month", image::kProgDate.first + 1, 12},
        {"programming date day", image::kProgDate.first + 2, 13},
    };
    for (const auto& row : rows)
        EXPECT_EQ(quint8(after[row.index]), row.expected) << row.what;

    // A shorter write sequence leaves the blocks after it alone.
    const QByteArray shortWrite = progmain::radioAfterWrite(before, written, 6347, 40, today);
    EXPECT_EQ(quint8(shortWrite[image::linkBlock(40)]), 0x22);
    EXPECT_EQ(quint8(shortWrite[image::linkBlock(41)]), 0x11);
}

// What the session knows of the radio on a port: a read or a successful write; never in a
// series, never for another port; a failed write forgets it; a write keeps the bytes of the
// blocks it does not transfer from the read before it.
TEST(WritePreview, WhatTheSessionKnowsOfTheRadio) {
    const QDateTime at(QDate(2026, 12, 13), QTime(10, 0));
    const QByteArray read(image::kSize, char(0x11));
    const QByteArray sent(image::kSize, char(0x22));
    handshake::JobParams job;
    job.type = "6347";
    job.port = 1;
    job.writeSeq = 127;

    struct Step {
        const char* what;
        std::function<void(progmain::KnownRadio&)> act;
        int askPort;
        bool askSeries;
        int expectedFirstChannelByte; // -1: nothing known
    };
    const Step steps[] = {
        {"nothing yet", [](auto&) {}, 1, false, -1},
        {"a read", [&](auto& k) { k.read(read, 1, false, at); }, 1, false, 0x11},
        {"the same read, another port", [](auto&) {}, 2, false, -1},
        {"the same read, a series", [](auto&) {}, 1, true, -1},
        {"a successful write", [&](auto& k) { k.written(sent, job, true, false, at); }, 1, false,
         0x22},
        {"a failed write", [&](auto& k) { k.written(sent, job, false, false, at); }, 1, false, -1},
        {"a read in a series", [&](auto& k) { k.read(read, 1, true, at); }, 1, false, -1},
        {"a read again", [&](auto& k) { k.read(read, 1, false, at); }, 1, false, 0x11},
        {"a write of a series", [&](auto& k) { k.written(sent, job, true, true, at); }, 1, false,
         -1},
    };
    progmain::KnownRadio known;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(known);
        const QByteArray* k = known.forWrite(s.askPort, s.askSeries);
        if (s.expectedFirstChannelByte < 0) {
            EXPECT_EQ(k, nullptr);
            continue;
        }
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(quint8((*k)[image::channelBlock(1)]), s.expectedFirstChannelByte);
    }
    // After a read and a write, the skipped blocks are still the read's.
    known.read(read, 1, false, at);
    known.written(sent, job, true, false, at);
    ASSERT_NE(known.forWrite(1, false), nullptr);
    EXPECT_EQ(quint8((*known.forWrite(1, false))[image::linkBlock(70)]), 0x11);
    EXPECT_EQ(quint8((*known.forWrite(1, false))[image::linkBlock(10)]), 0x22);
}

// ---------------------------------------------------------------- the preview in the window

// One radio, written again and again: Cancel (Escape) writes nothing; Write (mouse) writes
// what the preview named; the same data again has nothing to change, and Enter then writes
// nothing; Write Anyway writes. The job log has a line for each of them.
TEST(WritePreview, CancelWritesNothingAndNothingToChangeWritesNothingUnlessAsked) {
    System s(System::Settings{{"WritePreview", "yes"}});
    progmain::MainWindow& w = s.start();
    const radiosim::Memory held = radioMemory(14412500);
    Radio radio(held);
    w.action("mnuReadFre")->trigger();
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    auto write = [&] { w.action("mnuWriteFre")->trigger(); };

    // Cancel: the radio unchanged, told as not written, no box.
    int frames = writeFrames(radio.sim);
    Seen seen = runWithPreview(write, Answer::EscapeKey);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.source.contains("read just now, in this job")) << seen.source.toStdString();
    EXPECT_TRUE(seen.summary.startsWith("The write changes ")) << seen.summary.toStdString();
    EXPECT_TRUE(seen.rows.contains("Channel 1|Rx|144.12500 MHz|145.50000 MHz"))
        << seen.rows.join("\n").toStdString();
    EXPECT_EQ(seen.writeText, "&Write");
    EXPECT_EQ(radio.sim.memory(), held) << "Cancel writes nothing";
    EXPECT_EQ(writeFrames(radio.sim), frames);
    EXPECT_EQ(s.panel(1), "Not written, as you chose");
    EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();

    // Write: the radio holds the new frequency.
    seen = runWithPreview(write, Answer::ClickWrite);
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    EXPECT_EQ(image::decodeFreq(&radio.sim.memory()[image::addressOf(image::channelBlock(1))]),
              14550000L);
    const radiosim::Memory written = radio.sim.memory();

    // The same data again: nothing to change; Enter does not write.
    frames = writeFrames(radio.sim);
    seen = runWithPreview(write, Answer::EnterKey);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.summary.startsWith("Nothing to change")) << seen.summary.toStdString();
    EXPECT_EQ(seen.writeText, "&Write Anyway");
    EXPECT_EQ(seen.cancelText, "&Don't Write");
    EXPECT_EQ(writeFrames(radio.sim), frames) << "nothing written";
    EXPECT_EQ(radio.sim.memory(), written);
    EXPECT_EQ(s.panel(1), "Not written: the radio already holds this data");

    // Asked to, it writes all the same.
    seen = runWithPreview(write, Answer::ClickWrite);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(s.panel(1), "Communication success");
    EXPECT_GT(writeFrames(radio.sim), frames);

    // Read, then cancelled, written, nothing to change, written anyway.
    const std::vector<joblog::Entry> lines = logLines();
    ASSERT_EQ(lines.size(), 5u);
    const struct {
        const char* kind;
        const char* result;
        bool hash;
    } expected[] = {{"read", "ok", true},
                    {"write", "cancelled", false},
                    {"write", "ok", true},
                    {"write", "ok", true},
                    {"write", "ok", true}};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].program, "PROGMAIN");
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].result, expected[i].result);
        EXPECT_EQ(lines[i].sha256.isEmpty(), !expected[i].hash);
        EXPECT_EQ(lines[i].range, "F1");
    }
    EXPECT_EQ(lines[3].detail, "Not written: the radio already holds this data");
    EXPECT_EQ(lines[1].detail, "Not written, as you chose");
}

// The skip tick turns the preview off (setting and menu entry); the menu entry turns it on.
// Without the read before a write, the radio read earlier in this session on this port is
// what the preview compares with; nothing known, no preview.
TEST(WritePreview, SkipSettingAndTheRadioKnownFromThisSession) {
    System s(System::Settings{{"WritePreview", "yes"}, {"ReadBeforeWrite", "no"}});
    progmain::MainWindow& w = s.start();
    Radio radio(radioMemory(14412500));
    auto write = [&] { w.action("mnuWriteFre")->trigger(); };
    QAction* entry = w.action("mnuWritePreview");
    ASSERT_TRUE(entry->isCheckable());
    EXPECT_TRUE(entry->isChecked());

    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    Seen seen = runWithPreview(write, Answer::EscapeKey);
    EXPECT_FALSE(seen.shown) << "nothing is known of the radio";
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();

    // What this session wrote is what the radio holds: the next edit is all it changes.
    w.channelWindow()->editor().afterEdit(1, 1, "146.5");
    seen = runWithPreview(write, Answer::TickSkipThenWrite);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.source.contains("on COM1")) << seen.source.toStdString();
    EXPECT_EQ(seen.rows, QStringList{"Channel 1|Rx|145.50000 MHz|146.50000 MHz"});
    EXPECT_EQ(s.panel(1), "Communication success");
    EXPECT_EQ(ini::read(platform::confPath(), "Setting", "WritePreview", "", 8), "no");
    EXPECT_FALSE(entry->isChecked());

    w.channelWindow()->editor().afterEdit(1, 1, "147.5");
    seen = runWithPreview(write, Answer::EscapeKey);
    EXPECT_FALSE(seen.shown) << "skipped";
    EXPECT_EQ(s.panel(1), "Communication success");

    entry->trigger();
    EXPECT_EQ(ini::read(platform::confPath(), "Setting", "WritePreview", "", 8), "yes");
    w.channelWindow()->editor().afterEdit(1, 1, "148.5");
    seen = runWithPreview(write, Answer::EscapeKey);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(s.panel(1), "Not written, as you chose");
}

// In a series every radio, read before its write, gets its own preview: the first radio
// is written; Cancel at the second writes nothing into it and ends the series.
TEST(WritePreview, EveryRadioOfASeriesHasItsOwnPreview) {
    System s(System::Settings{{"WritePreview", "yes"}});
    progmain::MainWindow& w = s.start();
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    const radiosim::Memory held = radioMemory(14412500);
    std::vector<std::unique_ptr<Radio>> radios;
    radios.push_back(std::make_unique<Radio>(held));
    int jobs = 0;
    bool started = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (!job)
            return;
        if (!started) {
            started = true;
            job->txtRwInterval->setText("100");
            QObject::connect(job, &progmain::JobWindow::jobFinished, [&] {
                // The next radio of the series is connected.
                if (++jobs == 1) {
                    radios.back()->sim.stop();
                    radios.push_back(std::make_unique<Radio>(held));
                }
            });
            job->chkBatchRw->click();
            return;
        }
        if (jobs >= 2 && !job->chkBatchRw->isChecked() && job->cmdRW->isEnabled() &&
            !job->linkRunning())
            job->reject();
    });
    driver.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* job = s.w->jobs().jobWindow()) {
            job->chkBatchRw->setChecked(false);
            job->closeForPortDialog();
        }
    });
    guard.start(60000);
    const std::vector<Seen> seen = runWithPreviews([&] { w.action("mnuReadWriteFre")->trigger(); },
                                                   {Answer::ClickWrite, Answer::ClickCancel});
    driver.stop();
    ASSERT_TRUE(guard.isActive()) << "the series did not end";
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& one : seen)
        EXPECT_TRUE(one.rows.contains("Channel 1|Rx|144.12500 MHz|145.50000 MHz"))
            << one.rows.join("\n").toStdString();
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(image::decodeFreq(&radios[0]->sim.memory()[image::addressOf(image::channelBlock(1))]),
              14550000L);
    EXPECT_EQ(radios[1]->sim.memory(), held) << "Cancel wrote nothing into the second radio";
    const std::vector<joblog::Entry> lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].kind, "series-write");
    EXPECT_EQ(lines[0].result, "ok");
    EXPECT_EQ(lines[1].kind, "series-write");
    EXPECT_EQ(lines[1].result, "cancelled");
}

// ---------------------------------------------------------------- the job log

// Each job of the main program leaves one line: a read with its backup and the backup's
// SHA-256, the radio's range and version; a write with the backup of what the radio held and
// the SHA-256 of the data written; a read of a radio that does not answer, failed with why.
TEST(MainProgramJobLog, OneLinePerJob) {
    System s;
    progmain::MainWindow& w = s.start();
    auto radio = std::make_unique<Radio>(radioMemory(14412500));
    const struct {
        const char* entry;
        bool silent;
        const char* kind;
        const char* result;
    } rows[] = {
        {"mnuReadFre", false, "read", "ok"},
        {"mnuWriteFre", false, "write", "ok"},
        {"mnuReadFre", true, "read", "failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        if (row.silent)
            radio->sim.setFault({radiosim::FaultKind::Silent, 0});
        const size_t before = logLines().size();
        s.boxes.texts.clear();
        w.action(row.entry)->trigger();
        const std::vector<joblog::Entry> lines = logLines();
        ASSERT_EQ(lines.size(), before + 1);
        const joblog::Entry& e = lines.back();
        EXPECT_EQ(e.program, "PROGMAIN");
        EXPECT_EQ(e.kind, row.kind);
        EXPECT_EQ(e.result, row.result);
        EXPECT_EQ(e.port, "COM1");
        EXPECT_EQ(e.device, platform::serialPortDevice(1));
        if (row.silent) {
            EXPECT_TRUE(e.detail.contains("COM1")) << e.detail.toStdString();
            EXPECT_TRUE(e.sha256.isEmpty());
            continue;
        }
        const QStringList kept = progmain::Backups(s.mainFolder).list();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(e.backup, kept.last());
        EXPECT_EQ(e.range, "F1");
        EXPECT_EQ(e.version, "1.6");
        EXPECT_TRUE(e.detail.isEmpty()) << e.detail.toStdString();
        const QByteArray hashed =
            QString(row.kind) == "read" ? readAll(e.backup) : s.p().document().image();
        EXPECT_EQ(e.sha256, joblog::sha256(hashed));
    }
}

// ---------------------------------------------------------------- compare with the radio

// "Radio (read now)" runs the normal read job: the radio's image is compared, the editor
// keeps its table, the read is backed up and logged. A radio that does not answer is told
// and nothing is compared.
TEST(CompareWindow, RadioReadNow) {
    System s;
    progmain::MainWindow& w = s.start();
    progmain::Program& p = s.p();
    Radio radio(radioMemory(14412500));
    ASSERT_EQ(p.channels().table().at(1, 1), -1) << "a new table: channel 1 empty";
    progmain::FrmCompare dlg(
        p.editContext(), [&w](QByteArray* image) { return w.jobs().readForCompare(image); }, &w);
    ASSERT_TRUE(dlg.setSide(0, progmain::FrmCompare::Source::Current));
    ASSERT_TRUE(dlg.setSide(1, progmain::FrmCompare::Source::Radio));
    dlg.compareNow();
    bool channel1 = false;
    for (const compare::Difference& d : dlg.comparison().differences)
        channel1 |= d.place == compare::Place::Channel && d.number == 1 &&
                    d.item == compare::Item::Used && d.rowB[1] == 14412500;
    EXPECT_TRUE(channel1) << dlg.summaryLabel()->text().toStdString();
    EXPECT_EQ(p.channels().table().at(1, 1), -1) << "the editor keeps its table";
    const std::vector<joblog::Entry> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].kind, "read");
    EXPECT_EQ(lines[0].result, "ok");
    EXPECT_EQ(lines[0].sha256,
              joblog::sha256(readAll(progmain::Backups(s.mainFolder).list().last())));

    radio.sim.setFault({radiosim::FaultKind::Silent, 0});
    s.boxes.texts.clear();
    EXPECT_FALSE(dlg.setSide(1, progmain::FrmCompare::Source::Radio));
    ASSERT_EQ(s.boxes.texts.size(), 1) << "the read job tells why";
    EXPECT_TRUE(s.boxes.texts[0].contains("COM1")) << s.boxes.texts[0].toStdString();
}
