// The single-instance lock: only a live copy on this machine means "already running";
// a lock file with any other history never stops a start silently.

#include "instancelock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = instance::Lock::State;

const QString kHelper = QStringLiteral(RADIO_BIN_DIR "/instance_lock");

void spit(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class InstanceLock : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString lockPath;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        lockPath = dir.filePath(instance::kLockFile);
    }
};

// Texts a lock file may hold when no copy holds the lock: each start goes ahead and
// records itself; only the foreign host is worth a word.
TEST_F(InstanceLock, LeftoverFilesNeverStopAStart) {
    const struct {
        const char* name;
        QByteArray text;
        bool told;
    } cases[] = {
        {"empty", "", false},
        {"garbage", "\x01\xff garbage\n\n\n\n", false},
        {"copy that is gone", "999999\nPROGMAIN\n" + instance::hostName().toUtf8() + "\n", false},
        {"other host", "4242\nPROGMAIN\nfar-away-host\n", true},
    };
    for (const auto& c : cases) {
        spit(lockPath, c.text);
        instance::Lock lock;
        EXPECT_EQ(lock.take(lockPath), State::Held) << c.name;
        EXPECT_EQ(!lock.problem().ok(), c.told) << c.name;
        if (c.told) {
            EXPECT_TRUE(lock.problem().what().contains("far-away-host"));
            EXPECT_TRUE(lock.problem().what().contains(lockPath));
        }
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readLine().trimmed().toLongLong(), qint64(::getpid())) << c.name;
    }
}

// A live copy holds the lock: the next start sees it running and learns its process id;
// once that copy has ended (even killed), the next start takes the lock.
TEST_F(InstanceLock, OnlyALiveCopyMeansRunning) {
    QProcess holder;
    holder.start(kHelper, {lockPath, "hold"});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "Held");

    instance::Lock lock;
    EXPECT_EQ(lock.take(lockPath), State::Running);
    EXPECT_EQ(lock.otherPid(), holder.processId());

    holder.kill();
    holder.waitForFinished(10000);
    EXPECT_EQ(lock.take(lockPath), State::Held);
    EXPECT_TRUE(lock.problem().ok());
}

// A copy on another host holding the lock through a network file system cannot be brought
// to the front: reported, not taken for a local copy.
TEST_F(InstanceLock, LockHeldOnAnotherHostIsReported) {
    instance::Lock first;
    ASSERT_EQ(first.take(lockPath), State::Held);
    QFile f(lockPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("4242\nPROGMAIN\nfar-away-host\n");
    f.close();
    instance::Lock second;
    EXPECT_EQ(second.take(lockPath), State::Unverified);
    EXPECT_TRUE(second.problem().what().contains("far-away-host"));
}

// A lock left by a run as root: the user's start goes ahead and the file becomes the
// user's. The start as an ordinary user is played by the helper under runuser.
TEST_F(InstanceLock, StaleRootLockDoesNotStopTheUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "leaving a root-owned lock needs root";
    if (QStandardPaths::findExecutable("runuser").isEmpty())
        GTEST_SKIP() << "no runuser to start as another user";
    ::chmod(QFile::encodeName(dir.path()), 0755);
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()), 65534, 65534), 0);
    for (mode_t mode : {0644, 0600}) {
        spit(lockPath, "1\nPROGMAIN\n" + instance::hostName().toUtf8() + "\n");
        ::chown(QFile::encodeName(lockPath), 0, 0);
        ::chmod(QFile::encodeName(lockPath), mode);
        QProcess user;
        user.start("runuser", {"-u", "nobody", "--", kHelper, lockPath});
        ASSERT_TRUE(user.waitForFinished(20000));
        EXPECT_EQ(user.readAllStandardOutput().trimmed(), "Held") << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lockPath), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << std::oct << mode;
    }
}

// The same lock in a folder the user may not change: it cannot be checked, and the
// message names the file, its owner and the command that clears it.
TEST_F(InstanceLock, UncheckableLockNamesPathAndFix) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "leaving a root-owned lock needs root";
    if (QStandardPaths::findExecutable("runuser").isEmpty())
        GTEST_SKIP() << "no runuser to start as another user";
    ::chmod(QFile::encodeName(dir.path()), 0755);
    spit(lockPath, "1\nPROGMAIN\n");
    ::chmod(QFile::encodeName(lockPath), 0600);
    QProcess user;
    user.start("runuser", {"-u", "nobody", "--", kHelper, lockPath});
    ASSERT_TRUE(user.waitForFinished(20000));
    const QString out = QString::fromLocal8Bit(user.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("Unverified")) << out.toStdString();
    EXPECT_TRUE(out.contains(lockPath)) << out.toStdString();
    EXPECT_TRUE(out.contains("root")) << out.toStdString();
    EXPECT_TRUE(out.contains("sudo rm")) << out.toStdString();
}

} // namespace
