// Safe transfers against the simulated radio on a pseudo-terminal, through the main window
// and the real link: backups of every read and of the radio before a write, restoring one,
// the check after a write, the range question, cancelling a read or a write, a link that
// is killed, and job keys left by a program that is gone.
#include "installed.h"
#include "simradio.h"

#include "backups.h"
#include "handshake.h"
#include "image.h"
#include "simulator.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace installed;

namespace {

constexpr int kF1 = 0xF1, kF3 = 0xF3, kF8 = 0xF8;
const QString kFailed = "Communication failed, please check communication port!";

radiosim::Memory radioMemory(int rangeCode, long rx1 = 41001250) {
    return testsupport::modelMemory(rangeCode, rx1);
}

using Radio = testsupport::PublishedRadio;

void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList backups(const System& s) {
    return progmain::Backups(s.mainFolder).list();
}

QList<qint32> tables(progmain::Program& p) {
    QList<qint32> v;
    for (int ch = 1; ch <= 100; ++ch)
        for (int it = 1; it <= 10; ++it)
            v << p.channels().table().at(ch, it);
    return v;
}

// Picks `path` in the next file dialog. An accept that comes while the dialog is still
// setting itself up can be lost: it is repeated until the dialog has gone.
void chooseInNextFileDialog(const QString& path) {
    auto* timer = new QTimer;
    auto accepted = std::make_shared<bool>(false);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, accepted, ticks] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                // selectFile leaves the name field alone while it has the focus (which it
                // may have got by now); the name is typed into it then. Accepted before the
                // dialog names the file, the dialog would do nothing.
                d->setDirectory(QFileInfo(path).absolutePath());
                d->selectFile(QFileInfo(path).fileName());
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(path).fileName());
                const QStringList chosen = d->selectedFiles();
                const bool named = chosen.size() == 1 && QFileInfo(chosen[0]).absoluteFilePath() ==
                                                             QFileInfo(path).absoluteFilePath();
                if (!named && ++*ticks < 300)
                    return; // again at the next tick
                QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
                *accepted = true;
                return;
            }
        if (*accepted) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The link process this test started (0 when none runs).
pid_t linkProcess() {
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const int close = s.lastIndexOf(')');
        if (!s.contains("(COMM_6347)") || close < 0)
            continue;
        const QList<QByteArray> f = s.mid(close + 2).split(' ');
        if (f.size() > 1 && f[1].toLong() == long(::getpid()))
            return pid_t(pid.toLong());
    }
    return 0;
}

} // namespace

// Every read leaves exactly one backup, byte for byte the image; a write keeps the radio's
// image from before it; only the oldest backups beyond the limit go, and files of other
// names stay. A backup restored into the grid goes back into the radio with Write.
TEST(Transfer, BackupsAndRestore) {
    System s(System::Settings{{"BackupKeep", "3"}});
    const QString folder = progmain::Backups(s.mainFolder).folder();
    QDir().mkpath(folder);
    const QStringList old = {"2020-01-01_000000_read_F1.dat", "2020-01-02_000000_read_F1.dat",
                             "2020-01-03_000000_write_F1.dat"};
    for (const QString& n : old)
        putFile(folder + "/" + n, "old");
    putFile(folder + "/notes.dat", "mine");
    progmain::MainWindow& w = s.start();
    progmain::Program& p = s.p();
    Radio radio(radioMemory(kF8));

    w.action("mnuReadFre")->trigger();
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    QStringList now = backups(s);
    ASSERT_EQ(now.size(), 3) << now.join(", ").toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/" + old[0])) << "the oldest goes";
    EXPECT_TRUE(QFile::exists(folder + "/notes.dat")) << "not a backup";
    const QString readBackup = now.last();
    EXPECT_TRUE(QRegularExpression("/\\d{4}-\\d\\d-\\d\\d_\\d{6}_read_F8\\.dat$")
                    .match(readBackup)
                    .hasMatch())
        << readBackup.toStdString();
    const QByteArray readImage = p.document().image();
    EXPECT_EQ(readAll(readBackup), readImage);

    // Edit and write: the radio's image before the write is kept.
    w.channelWindow()->editor().afterEdit(1, 1, "411.5");
    w.action("mnuWriteFre")->trigger();
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    now = backups(s);
    ASSERT_EQ(now.size(), 3);
    EXPECT_TRUE(now.last().contains("_write_F8")) << now.last().toStdString();
    EXPECT_EQ(readAll(now.last()), readImage);
    EXPECT_EQ(image::decodeFreq(&radio.sim.memory()[image::addressOf(image::channelBlock(1))]),
              41150000L);

    // Restore the read backup and write it: the radio holds it again, the backup file
    // stays as it was taken.
    s.boxes.sayYes = [](const QString& q) { return !q.contains("save them now"); };
    chooseInNextFileDialog(readBackup);
    w.action("mnuRestoreBackup")->trigger();
    EXPECT_EQ(p.channels().table().at(1, 1), 41001250);
    EXPECT_NE(p.document().currentFile(), readBackup);
    w.action("mnuWriteFre")->trigger();
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    const radiosim::Memory m = radio.sim.memory();
    for (int i = image::kChannels.first; i < image::kChannels.end(); ++i)
        ASSERT_EQ(m[image::addressOf(i)], quint8(readImage[i])) << "image index " << i;
    EXPECT_EQ(readAll(readBackup), readImage);
}

// A write's backup is what that radio held, read from it in the same job: after a read of
// one radio, a write into another (the next radio of a series) keeps the second one's
// image, never a copy of the earlier read. With ReadBeforeWrite = "no" no file is kept or
// named as the radio's backup.
TEST(Transfer, WriteBackupIsWhatThatRadioHeld) {
    System s;
    progmain::MainWindow& w = s.start();
    {
        Radio first(radioMemory(kF1, 14412500));
        w.action("mnuReadFre")->trigger();
        ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    }
    for (long rx : {14612500L, 14712500L}) {
        SCOPED_TRACE(rx);
        const radiosim::Memory held = radioMemory(kF1, rx);
        Radio next(held);
        const QStringList earlier = backups(s);
        w.action("mnuWriteFre")->trigger();
        ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
        // The file this write added (two backups of one second differ by "-2" only, and
        // the list's order does not say which came later).
        QStringList added = backups(s);
        for (const QString& e : earlier)
            added.removeAll(e);
        ASSERT_EQ(added.size(), 1) << added.join(", ").toStdString();
        const QString kept = added[0];
        ASSERT_TRUE(kept.contains("_write_F1")) << kept.toStdString();
        const QByteArray b = readAll(kept);
        for (int i = image::kChannels.first; i < image::kChannels.end(); ++i)
            ASSERT_EQ(quint8(b[i]), held[image::addressOf(i)]) << "image index " << i;
    }

    ini::write(platform::confPath(), "Setting", "ReadBeforeWrite", "no");
    const int before = int(backups(s).size());
    Radio last(radioMemory(kF1, 14812500), {}, 9600);
    s.boxes.texts.clear();
    const Cancelled c = cancelAt(s, "mnuWriteFre", 50);
    ASSERT_TRUE(c.clicked);
    EXPECT_EQ(backups(s).size(), before) << "no image of this radio, no backup";
    ASSERT_EQ(s.boxes.texts.size(), 1);
    EXPECT_TRUE(s.boxes.texts[0].contains("There is no backup")) << s.boxes.texts[0].toStdString();
    EXPECT_FALSE(s.boxes.texts[0].contains("_write_")) << s.boxes.texts[0].toStdString();
}

// Channels outside the radio's range (a list for another band, shown in red) are named
// before a write; No writes nothing and says so, Yes writes them.
TEST(Transfer, ChannelsOutsideTheRangeAreAskedAbout) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        System s;
        progmain::MainWindow& w = s.start();
        const radiosim::Memory held = radioMemory(kF1);
        Radio radio(held);
        w.channelWindow()->editor().afterEdit(1, 1, "145.5");
        w.channelWindow()->editor().afterEdit(3, 1, "438.5");
        s.boxes.sayYes = [yes](const QString&) { return yes; };
        w.action("mnuWriteFre")->trigger();
        ASSERT_GE(s.boxes.texts.size(), 1);
        const QString q = s.boxes.texts[0];
        EXPECT_TRUE(q.startsWith("1 channels have frequencies outside the radio's range 136 – "
                                 "174 MHz (channels 3)"))
            << q.toStdString();
        if (yes) {
            EXPECT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
        } else {
            EXPECT_EQ(s.boxes.texts.size(), 1);
            EXPECT_EQ(s.panel(1), "Not written, as you chose");
            EXPECT_TRUE(radio.sim.log().empty()) << "the radio was not even contacted";
            EXPECT_EQ(radio.sim.memory(), held);
        }
    }
}

// Cancelled while the radio is still being read for the backup, a write has written
// nothing: it says cancelled and warns of no partly written radio.
TEST(Transfer, CancelDuringTheReadBeforeAWrite) {
    System s;
    s.start();
    const radiosim::Memory held = radioMemory(kF1);
    Radio radio(held, {}, 9600);
    s.w->channelWindow()->editor().afterEdit(1, 1, "145.5");
    QTimer driver;
    bool clicked = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (job && !clicked && job->linkRunning() && !job->writeStarted() &&
            handshake::readPercent() >= 50) {
            clicked = true;
            job->cmdCancel->click();
        }
    });
    driver.start(1);
    s.w->action("mnuWriteFre")->trigger();
    driver.stop();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(s.panel(1), "Communication cancelled");
    EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();
    EXPECT_EQ(radio.sim.memory(), held) << "nothing written";
}

// The pruning keeps the backup just stored and the newest file, whatever their names say:
// after the clock went back (or a move to a time zone west), older files carry later names.
TEST(Transfer, PruningNeverRemovesTheNewestBackup) {
    QTemporaryDir dir;
    const progmain::Backups b(dir.path());
    QDir().mkpath(b.folder());
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    for (const char* n : {"2031-01-01_000000_read_F1.dat", "2031-01-02_000000_read_F1.dat",
                          "2031-01-03_000000_write_F1.dat"}) {
        const QString path = b.folder() + "/" + n;
        putFile(path, "older, with a later name");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    QString stored;
    ASSERT_TRUE(b.store(QByteArray(8, 'x'), "write", 2, &stored).ok());
    const QStringList left = b.list();
    EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
    EXPECT_TRUE(left.contains(stored)) << "the backup just stored stays";
    EXPECT_TRUE(left.contains(b.folder() + "/2031-01-03_000000_write_F1.dat"));
}

// A file named Backup where the folder belongs is named as such, and nothing is stored.
TEST(Transfer, FileInPlaceOfTheBackupFolder) {
    QTemporaryDir dir;
    const progmain::Backups b(dir.path());
    putFile(b.folder(), "not a folder");
    const radio::Result r = b.store(QByteArray(8, 'x'), "write", 2);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.text().contains(b.folder() + " is a file")) << r.text().toStdString();
    EXPECT_FALSE(r.text().contains("chattr")) << r.text().toStdString();
}

// Every write reads the radio first (ReadBeforeWrite is on unless "no"), and that image is
// its backup. VerifyWrite = "no": no read-back after the write.
TEST(Transfer, WriteSettings) {
    System s(System::Settings{{"VerifyWrite", "no"}});
    progmain::MainWindow& w = s.start();
    const radiosim::Memory before = radioMemory(kF1, 14412500);
    Radio radio(before);
    w.channelWindow()->editor().afterEdit(1, 1, "145.5");
    w.action("mnuWriteFre")->trigger();
    ASSERT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    const QStringList kept = backups(s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].contains("_write_F1")) << kept[0].toStdString();
    const QByteArray b = readAll(kept[0]);
    for (int i = image::kChannels.first; i < image::kChannels.end(); ++i)
        ASSERT_EQ(quint8(b[i]), before[image::addressOf(i)]) << "image index " << i;
    // After the write frames only the end sequence: no block was read back.
    int reads = 0, lastWrite = -1, i = 0;
    const auto log = radio.sim.log();
    for (const radiosim::Frame& f : log) {
        if (!f.fromRadio && f.bytes.size() >= 4 && f.bytes[0] == 'W')
            lastWrite = i;
        ++i;
    }
    for (int k = lastWrite + 1; k < int(log.size()); ++k)
        reads += !log[k].fromRadio && log[k].bytes.size() >= 4 && log[k].bytes[0] == 'R';
    EXPECT_GT(lastWrite, 0);
    EXPECT_EQ(reads, 0);
}

// A block the radio stores wrongly is found by the check after the write and named; the
// success text comes only after a clean check. Answered Yes, the write is repeated.
TEST(Transfer, VerifyAfterWriteNamesWhatDiffers) {
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "write again" : "give up");
        System s;
        s.boxes.sayYes = [again](const QString&) { return again; };
        progmain::MainWindow& w = s.start();
        Radio radio(radioMemory(kF1), radiosim::Fault{radiosim::FaultKind::Corrupt, 3});
        w.channelWindow()->editor().afterEdit(1, 1, "145.5");
        w.action("mnuWriteFre")->trigger();
        ASSERT_GE(s.boxes.texts.size(), 1);
        EXPECT_TRUE(s.boxes.texts[0].contains("completed, but the check after it read back other "
                                              "data than was written, in"))
            << s.boxes.texts[0].toStdString();
        EXPECT_TRUE(s.boxes.texts[0].contains("Write again?"));
        if (again) {
            EXPECT_EQ(s.boxes.texts.size(), 1) << s.boxes.texts.join("|").toStdString();
            EXPECT_EQ(s.panel(1), "Communication success");
        } else {
            ASSERT_EQ(s.boxes.texts.size(), 2);
            EXPECT_TRUE(s.boxes.texts[1].startsWith(kFailed + "\nThe write on COM"))
                << s.boxes.texts[1].toStdString();
            EXPECT_EQ(s.panel(1), "Communication failed");
        }
    }
}

// Data of one range never move a radio of another range without a yes that named both.
TEST(Transfer, RangeChangeIsAskedFirst) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        System s;
        s.boxes.sayYes = [yes](const QString&) { return yes; };
        progmain::MainWindow& w = s.start();
        const radiosim::Memory before = radioMemory(kF3);
        Radio radio(before);
        w.action("mnuWriteFre")->trigger();
        ASSERT_GE(s.boxes.texts.size(), 1);
        const QString q = s.boxes.texts[0];
        EXPECT_TRUE(q.contains("UHF2") && q.contains("(F3)")) << q.toStdString();
        EXPECT_TRUE(q.contains("VHF") && q.contains("(F1)")) << q.toStdString();
        const int code = radio.sim.memory()[image::addressOf(image::kRangeCode)];
        if (yes) {
            EXPECT_EQ(s.panel(1), "Communication success");
            EXPECT_EQ(code, kF1);
        } else {
            EXPECT_EQ(s.boxes.texts.size(), 1) << "no failure box after a No";
            EXPECT_EQ(radio.sim.memory(), before) << "nothing written";
            EXPECT_EQ(s.panel(1), "Not written, as you chose");
        }
    }
}

// Cancel during a read or a write at 10, 50 and 90 %: the job ends within a block's time
// and a little more, the radio leaves programming mode and answers the next read; a
// cancelled read leaves the editor alone, a cancelled write points to the backup.
TEST(Transfer, CancelStopsSafely) {
    for (bool read : {true, false}) {
        System s;
        progmain::MainWindow& w = s.start();
        progmain::Program& p = s.p();
        Radio radio(radioMemory(kF1, 14412500), {}, 9600);
        if (!read) {
            w.action("mnuReadFre")->trigger(); // the backup a cancelled write points to
            ASSERT_EQ(s.panel(1), "Communication success");
        }
        for (int percent : {10, 50, 90}) {
            SCOPED_TRACE(testing::Message() << (read ? "read " : "write ") << percent << " %");
            s.boxes.texts.clear();
            const QList<qint32> before = tables(p);
            const QByteArray image = p.document().image();
            const Cancelled c = cancelAt(s, read ? "mnuReadFre" : "mnuWriteFre", percent);
            ASSERT_TRUE(c.clicked);
            ASSERT_GE(c.ms, 0);
            // One block at 9600 baud is about 20 ms of wire time; a loaded machine adds.
            EXPECT_LT(c.ms, 400) << "ms from the click to the cancelled text";
            std::cout << "cancel at " << percent << " % of a " << (read ? "read" : "write") << ": "
                      << qint64(c.ms) << " ms\n";
            EXPECT_NE(radio.sim.state(), radiosim::State::Programming);
            EXPECT_EQ(s.panel(1), "Communication cancelled");
            if (read) {
                EXPECT_TRUE(s.boxes.texts.isEmpty()) << s.boxes.texts.join("|").toStdString();
                EXPECT_EQ(tables(p), before);
                EXPECT_EQ(p.document().image(), image);
            } else {
                ASSERT_EQ(s.boxes.texts.size(), 1);
                EXPECT_TRUE(s.boxes.texts[0].contains("partly written"));
                // Two backups within one second get "-2" and so on before ".dat".
                EXPECT_TRUE(s.boxes.texts[0].contains("_write_F1"))
                    << s.boxes.texts[0].toStdString();
            }
        }
        // The radio answers the next job (the edit counts as saved: no save question).
        s.boxes.texts.clear();
        s.p().history().saved();
        w.action("mnuReadFre")->trigger();
        EXPECT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
    }
}

// What a failed write says comes from its outcome: one that broke off half-way says that
// the radio may be partly written and names the backup (as a cancelled write does); one
// that reached no radio says that it did not answer and nothing of a partly written radio.
TEST(Transfer, AFailedWriteSaysWhatReallyHappened) {
    System s;
    progmain::MainWindow& w = s.start();
    int readBlocks = 0; // block frames of a whole read: the write reads the radio first
    {
        Radio first(radioMemory(kF1, 14412500));
        w.action("mnuReadFre")->trigger();
        ASSERT_EQ(s.panel(1), "Communication success");
        for (const radiosim::Frame& f : first.sim.log())
            readBlocks += !f.fromRadio && f.bytes.size() >= 4 && f.bytes[0] == 'R';
    }
    struct Case {
        int silentAfter;
        const char* says;
        bool partly;
    };
    for (const Case c : {Case{readBlocks + 30, "\nThe write broke off at ", true},
                         Case{0, "\nThe radio on COM", false}}) {
        SCOPED_TRACE(c.silentAfter);
        s.boxes.texts.clear();
        Radio radio(radioMemory(kF1, 14412500),
                    radiosim::Fault{radiosim::FaultKind::Silent, c.silentAfter});
        w.action("mnuWriteFre")->trigger();
        ASSERT_EQ(s.boxes.texts.size(), 1) << s.boxes.texts.join("|").toStdString();
        const QString box = s.boxes.texts[0];
        EXPECT_TRUE(box.startsWith(kFailed + c.says)) << box.toStdString();
        EXPECT_EQ(box.contains("the radio may be partly written"), c.partly) << box.toStdString();
        EXPECT_EQ(box.contains("_write_F1"), c.partly) << box.toStdString();
        if (!c.partly) {
            EXPECT_TRUE(box.contains("did not answer")) << box.toStdString();
        }
    }
}

// A link killed during a write is noticed at once, its keys are cleaned, and the next
// read works without restarting anything.
TEST(Transfer, KilledLinkIsNoticedAndTheNextJobWorks) {
    System s;
    progmain::MainWindow& w = s.start();
    Radio radio(radioMemory(kF1), {}, 9600);
    QElapsedTimer killed;
    qint64 noticed = -1;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        progmain::JobWindow* job = s.w->jobs().jobWindow();
        if (!job)
            return;
        if (!killed.isValid() && job->linkRunning() && handshake::readPercent() >= 30) {
            if (const pid_t link = linkProcess()) {
                ::kill(link, SIGKILL);
                killed.start();
            }
        }
        if (killed.isValid() && noticed < 0 && job->lblComStatus->text() == job->failedText())
            noticed = killed.elapsed();
    });
    driver.start(1);
    w.action("mnuWriteFre")->trigger();
    driver.stop();
    ASSERT_TRUE(killed.isValid());
    ASSERT_GE(noticed, 0);
    EXPECT_LT(noticed, 1000);
    ASSERT_EQ(s.boxes.texts.size(), 1);
    EXPECT_TRUE(s.boxes.texts[0].contains("did not end normally"))
        << s.boxes.texts[0].toStdString();
    EXPECT_EQ(ini::read(handshake::configPath(), "config", "Com", "<none>", 9), "<none>");
    s.boxes.texts.clear();
    w.action("mnuReadFre")->trigger();
    EXPECT_EQ(s.panel(1), "Communication success") << s.boxes.texts.join("|").toStdString();
}

// Job keys left by a program that is gone are cleared at start (nothing is ended); those
// of a program that still runs stay.
TEST(Transfer, StaleJobKeysAreClearedAtStart) {
    QProcess alive;
    alive.start("sleep", {"30"});
    ASSERT_TRUE(alive.waitForStarted(5000));
    for (bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "starter gone" : "starter alive");
        System s;
        const QString cfg = handshake::configPath();
        ini::write(cfg, "config", "Starter", gone ? "999999" : QString::number(alive.processId()));
        ini::write(cfg, "config", "AutoRw", "yes");
        ini::write(cfg, "config", "Status", "2750");
        ini::write(cfg, "config", "Com", "1985");
        s.start();
        EXPECT_EQ(ini::read(cfg, "config", "AutoRw", "", 9), gone ? "no" : "yes");
        EXPECT_EQ(ini::read(cfg, "config", "Status", "", 9), gone ? "3865" : "2750");
        EXPECT_EQ(ini::read(cfg, "config", "Com", "<none>", 9), gone ? "<none>" : "1985");
    }
    alive.kill();
    alive.waitForFinished(2000);
}

// Every job starts by writing Status 3865; when that fails, no link runs and the user
// hears which file could not be written.
TEST(Transfer, AJobWhoseStatusCannotBeWrittenNeverStarts) {
    System s;
    progmain::MainWindow& w = s.start();
    Radio radio(radioMemory(kF1));
    QFile::remove(handshake::configPath());
    QDir().mkpath(handshake::configPath() + "/x");
    for (const char* entry : {"mnuReadFre", "mnuWriteFre"}) {
        SCOPED_TRACE(entry);
        s.boxes.texts.clear();
        w.action(entry)->trigger();
        ASSERT_EQ(s.boxes.texts.size(), 1) << s.boxes.texts.join("|").toStdString();
        EXPECT_TRUE(s.boxes.texts[0].startsWith(kFailed + "\n"));
        EXPECT_TRUE(s.boxes.texts[0].contains("ComConfig.ini")) << s.boxes.texts[0].toStdString();
        EXPECT_EQ(radio.sim.bytesIn(), 0) << "no link ran";
    }
}
