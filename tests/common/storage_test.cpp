// Storage faults against the INI engine and the one atomic replace: a file that exists
// but cannot be read is never replaced, two writing processes lose nothing, links stay
// links, owners stay owners, two files change together or not at all, and each failure
// names the file and the cause.
//
// Permission faults never show to root, so those cases run only as an ordinary user
// (suite names containing "Unprivileged"; CI runs them again as nobody). Cases that need
// root to set up the fault (a small full file system, an immutable file, a file of
// another user) run only as root.

#include "fileio.h"
#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRoot() {
    return ::geteuid() == 0;
}

QByteArray slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void spit(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Every file of `dir`, hidden ones too, without the lock files.
QStringList filesIn(const QString& dir) {
    QStringList out;
    for (const QString& f : QDir(dir).entryList(
             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!f.endsWith(".lock"))
            out << f;
    return out;
}

class Storage : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini::clearCache();
    }
};

// ---- a file that exists but cannot be read ----

struct UnreadableCase {
    const char* name;
    bool needsUser; // permissions do not stop root
    std::function<void(const QString& file)> make;
    std::function<void(const QString& file)> undo; // lets the test look at the file again
};

const QByteArray kSettings = "[Setting]\nLanguage=1\nCOM=3\n[Model]\nModelListNum=300\n";

class UnreadableFile : public Storage, public ::testing::WithParamInterface<UnreadableCase> {};

// Reads give the default and the engine says why; every kind of write refuses and leaves
// the file as it was (before, one write replaced 21 kB of settings with a 52-byte stub).
TEST_P(UnreadableFile, ReadsReportItAndWritesLeaveItWhole) {
    const UnreadableCase& c = GetParam();
    if (c.needsUser && isRoot())
        GTEST_SKIP() << "root reads every file; runs as an ordinary user";
    const QString file = path("CONF_6347.ini");
    spit(file, kSettings);
    c.make(file);

    EXPECT_EQ(ini::read(file, "Setting", "Language", "2", 9), "2");
    const radio::Result seen = ini::check(file);
    ASSERT_FALSE(seen.ok());
    EXPECT_TRUE(seen.what().contains(file)) << seen.text().toStdString();
    EXPECT_FALSE(seen.fix().isEmpty());
    EXPECT_FALSE(ini::Snapshot(file).status().ok());

    const radio::Result w = ini::writeChecked(file, "Setting", "FirRun", "1");
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.what().contains(file)) << w.text().toStdString();
    EXPECT_FALSE(ini::write(file, "Setting", "Path", "/x"));
    EXPECT_FALSE(ini::removeKey(file, "Setting", "COM"));
    EXPECT_FALSE(ini::removeSection(file, "Model"));
    {
        ini::Batch b(file);
        b.write("Setting", "PrintNow", "no");
        EXPECT_FALSE(b.commitChecked().ok());
    }

    c.undo(file);
    EXPECT_EQ(slurp(file), kSettings);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"CONF_6347.ini"});
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFile,
                         ::testing::Values(UnreadableCase{"FolderInItsPlace", false,
                                                          [](const QString& f) {
                                                              QFile::rename(f, f + ".kept");
                                                              QDir().mkdir(f);
                                                              spit(f + "/inside", "x");
                                                          },
                                                          [](const QString& f) {
                                                              QFile::remove(f + "/inside");
                                                              QDir().rmdir(f);
                                                              QFile::rename(f + ".kept", f);
                                                          }},
                                           UnreadableCase{"UnprivilegedNoReadPermission", true,
                                                          [](const QString& f) {
                                                              ::chmod(QFile::encodeName(f), 0200);
                                                          },
                                                          [](const QString& f) {
                                                              ::chmod(QFile::encodeName(f), 0600);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- concurrent writers ----

// Two programs writing one file at the same time (the link and the main program both
// write ComConfig.ini): every key of both arrives. Without the lock about half of them
// were lost, each write reporting success.
TEST_F(Storage, TwoProcessesWritingOneFileLoseNothing) {
    const QString file = path("ComConfig.ini");
    const int count = 1000;
    QProcess a, b;
    const QString exe = QStringLiteral(RADIO_BIN_DIR "/ini_writer");
    a.start(exe, {file, "a", QString::number(count)});
    b.start(exe, {file, "b", QString::number(count)});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    ini::clearCache();
    const QStringList keys = ini::keys(file, "S");
    EXPECT_EQ(keys.size(), 2 * count);
    int lost = 0;
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < count; ++i)
            if (ini::read(file, "S", prefix + QString::number(i), "<lost>", 9) !=
                QString::number(i))
                ++lost;
    EXPECT_EQ(lost, 0);
}

// A batch is applied to the file as it is at the commit: what another program wrote
// between the batch's start and its commit stays.
TEST_F(Storage, BatchKeepsWhatAnotherWriterAddedMeanwhile) {
    const QString file = path("CONF_6347.ini");
    spit(file, kSettings);
    ini::Batch b(file);
    b.write("Setting", "COM", "5");
    QProcess other;
    other.start(QStringLiteral(RADIO_BIN_DIR "/ini_writer"), {file, "k", "3"});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(ini::read(file, "Setting", "COM", "", 9), "5");
    EXPECT_EQ(ini::keys(file, "S"), (QStringList{"k0", "k1", "k2"}));
}

// ---- links, owners, modes ----

// A settings file kept elsewhere and linked into the data folder stays a link; the write
// lands in the file it points to (also when that does not exist yet).
TEST_F(Storage, WritesGoThroughASymbolicLinkToItsTarget) {
    QDir().mkdir(path("real"));
    spit(path("real/CONF_6347.ini"), kSettings);
    ASSERT_TRUE(QFile::link("real/CONF_6347.ini", path("CONF_6347.ini")));
    ASSERT_TRUE(QFile::link("real/fresh.ini", path("fresh.ini")));
    spit(path("real/ComConfig.ini"), "[config]\n");
    ASSERT_TRUE(QFile::link("real/ComConfig.ini", path("ComConfig.ini")));

    ASSERT_TRUE(ini::write(path("CONF_6347.ini"), "Setting", "COM", "7"));
    ASSERT_TRUE(ini::write(path("fresh.ini"), "S", "k", "v"));
    {
        ini::Watched handOver(path("ComConfig.ini")); // the link's way, twice
        ASSERT_TRUE(handOver.write("config", "Status", "1").ok());
        ASSERT_TRUE(handOver.write("config", "Status", "2").ok());
    }

    EXPECT_TRUE(QFileInfo(path("CONF_6347.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("fresh.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("ComConfig.ini")).isSymLink());
    EXPECT_EQ(slurp(path("real/ComConfig.ini")), "[config]\nStatus=2\n");
    EXPECT_EQ(slurp(path("real/CONF_6347.ini")),
              "[Setting]\nLanguage=1\nCOM=7\n[Model]\nModelListNum=300\n");
    EXPECT_EQ(slurp(path("real/fresh.ini")), "[S]\nk=v\n");
    EXPECT_EQ(ini::read(path("CONF_6347.ini"), "Setting", "COM", "", 9), "7");
    EXPECT_EQ(filesIn(path("real")), (QStringList{"CONF_6347.ini", "ComConfig.ini", "fresh.ini"}));
}

// Every way a file is replaced keeps its mode, also one the umask would take away, and
// a run as root keeps the user's file the user's (a root-owned settings file locks the
// user out of the next save): a user's settings file written once, and a hand-over file written
// again and again by a link that keeps it open between writes.
TEST_F(Storage, ReplacementKeepsModeAndOwner) {
    struct Writer {
        const char* name;
        std::function<bool(const QString&)> write;
    };
    const Writer writers[] = {
        {"TEST_6347.ini", [](const QString& f) { return ini::write(f, "S", "k", "v"); }},
        {platform::kComConfigFile,
         [](const QString& f) {
             ini::Watched w(f);
             for (int i = 0; i < 3; ++i)
                 if (!w.write("S", "k", QString::number(i)).ok())
                     return false;
             return true;
         }},
    };
    const mode_t oldMask = ::umask(022);
    for (const Writer& w : writers)
        for (const mode_t mode : {mode_t(0640), mode_t(0666)}) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(mode));
            const QString file = path(w.name);
            spit(file, "[S]\n");
            ::chmod(QFile::encodeName(file), mode);
            if (isRoot()) {
                ASSERT_EQ(::chown(QFile::encodeName(file), 65534, 65534), 0);
            }
            ASSERT_TRUE(w.write(file));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode);
            if (isRoot()) {
                EXPECT_EQ(st.st_uid, 65534u);
                EXPECT_EQ(st.st_gid, 65534u);
            }
            QFile::remove(file);
        }
    ::umask(oldMask);
}

// ---- two files together ----

// The second of two replacements fails (a folder stands where its file should be): the
// first file is put back, nothing is left behind, and the message names the second file.
TEST_F(Storage, TwoFilesChangeTogetherOrNotAtAll) {
    spit(path("CONF_6347.ini"), "old conf");
    QDir().mkdir(path("TEST_6347.ini"));
    spit(path("TEST_6347.ini/inside"), "x");
    const radio::Result r = fileio::replaceFiles(
        {{path("CONF_6347.ini"), "new conf"}, {path("TEST_6347.ini"), "new test"}});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains(path("TEST_6347.ini"))) << r.text().toStdString();
    EXPECT_EQ(slurp(path("CONF_6347.ini")), "old conf");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"CONF_6347.ini", "TEST_6347.ini"}));

    QFile::remove(path("TEST_6347.ini/inside"));
    QDir().rmdir(path("TEST_6347.ini"));
    ASSERT_TRUE(fileio::replaceFiles(
                    {{path("CONF_6347.ini"), "new conf"}, {path("TEST_6347.ini"), "new test"}})
                    .ok());
    EXPECT_EQ(slurp(path("CONF_6347.ini")), "new conf");
    EXPECT_EQ(slurp(path("TEST_6347.ini")), "new test");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"CONF_6347.ini", "TEST_6347.ini"}));
}

// The same through two INI batches, with the second file one that cannot be read.
TEST_F(Storage, TwoBatchesRefusedTogether) {
    spit(path("CONF_6347.ini"), kSettings);
    QDir().mkdir(path("TEST_6347.ini"));
    ini::Batch conf(path("CONF_6347.ini")), test(path("TEST_6347.ini"));
    conf.write("Setting", "COM", "9");
    test.write("TestChTable", "100001", "1");
    EXPECT_FALSE(ini::Batch::commitTogether(conf, test).ok());
    EXPECT_EQ(slurp(path("CONF_6347.ini")), kSettings);
}

// An immutable second file: its rename fails after the first file was already renamed,
// and the first is put back. Needs root to mark the file immutable.
TEST_F(Storage, ImmutableSecondFilePutsTheFirstBack) {
    if (!isRoot())
        GTEST_SKIP() << "marking a file immutable needs root";
    spit(path("CONF_6347.ini"), "old conf");
    spit(path("TEST_6347.ini"), "old test");
    if (QProcess::execute("chattr", {"+i", path("TEST_6347.ini")}) != 0)
        GTEST_SKIP() << "this file system has no immutable files";
    const radio::Result r = fileio::replaceFiles(
        {{path("CONF_6347.ini"), "new conf"}, {path("TEST_6347.ini"), "new test"}});
    QProcess::execute("chattr", {"-i", path("TEST_6347.ini")});
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fix().contains("chattr -i")) << r.text().toStdString();
    EXPECT_EQ(slurp(path("CONF_6347.ini")), "old conf");
    EXPECT_EQ(slurp(path("TEST_6347.ini")), "old test");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"CONF_6347.ini", "TEST_6347.ini"}));
}

// ---- a full disk, a read-only folder ----

// A small file system filled to the last block: the write fails, the old file stays whole,
// nothing is left behind, and the message says the disk is full. The same for a settings
// file and for the hand-over file a link keeps open (replaced another way). Mounting needs
// root.
TEST_F(Storage, FullDiskLeavesTheFileWholeAndSaysSo) {
    if (!isRoot())
        GTEST_SKIP() << "mounting a small file system needs root";
    struct Writer {
        const char* name;
        std::function<radio::Result(const QString&)> write;
    };
    const Writer writers[] = {
        {"CONF_6347.ini",
         [](const QString& f) { return ini::writeChecked(f, "Setting", "COM", "4"); }},
        {platform::kComConfigFile,
         [](const QString& f) { return ini::Watched(f).write("Setting", "COM", "4"); }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const QString mnt = path("small");
        QDir().mkdir(mnt);
        if (::mount("tmpfs", QFile::encodeName(mnt), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a file system here";
        const QString file = mnt + "/" + w.name;
        spit(file, kSettings);
        {
            QFile fill(mnt + "/fill");
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (fill.write(block) == block.size() && fill.flush()) {
            }
        }
        const radio::Result r = w.write(file);
        const QByteArray after = slurp(file);
        const QStringList left = filesIn(mnt);
        ::umount(QFile::encodeName(mnt));
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.what().contains("disk is full")) << r.text().toStdString();
        EXPECT_EQ(after, kSettings);
        EXPECT_EQ(left, (QStringList{QString::fromLatin1(w.name), "fill"}));
    }
}

// A folder the user may not write in: the message names the folder, its owner and the
// fix; the file is unchanged.
TEST_F(Storage, UnprivilegedReadOnlyFolderNamesFolderAndFix) {
    if (isRoot())
        GTEST_SKIP() << "root writes in every folder; runs as an ordinary user";
    const QString file = path("CONF_6347.ini");
    spit(file, kSettings);
    ::chmod(QFile::encodeName(dir.path()), 0555);
    const radio::Result r = ini::writeChecked(file, "Setting", "COM", "4");
    ::chmod(QFile::encodeName(dir.path()), 0700);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains(dir.path())) << r.text().toStdString();
    EXPECT_TRUE(r.fix().contains("chmod u+rwx")) << r.text().toStdString();
    EXPECT_EQ(slurp(file), kSettings);
}

} // namespace
