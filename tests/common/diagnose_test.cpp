// The real causes the programs report instead of blaming the serial port: each names the
// file, folder or program and the fix.

#include "diagnose.h"
#include "fileio.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture with a temporary folder, and touch, which creates an empty file and then sets its
// permission bits, by default owner read, write and execute.
class Diagnose : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const QString& n) const { return dir.filePath(n); }
    void touch(const QString& f, QFileDevice::Permissions p = QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(p);
    }
    // The message language is process-wide and some tests switch it to Chinese, so it is reset to
    // keep later tests reading English texts.
    void TearDown() override { radio::setMessageLanguage(radio::Language::English); }
};

TEST_F(Diagnose, HelperProgramMissingNotExecutableOrCrashed) {
    const QString exe = path("COMM_6347.exe");
    // The second argument is where the program was found, and an empty string means it was not
    // found. The third is the exit status: -1 is reported as an abnormal end, while 1 counts as a
    // normal end.
    auto r = diagnose::program(exe, QString(), -1);
    // Named as installed here, without ".exe", with the full path.
    EXPECT_EQ(r.what(), QString("COMM_6347 is not installed (%1).").arg(path("COMM_6347")));
    EXPECT_TRUE(r.fix().contains(dir.path())) << r.text().toStdString();

    // A file found without its execute bit gets "chmod +x" as the fix.
    touch(path("COMM_6347"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    r = diagnose::program(exe, path("COMM_6347"), -1);
    EXPECT_TRUE(r.fix().contains("chmod +x")) << r.text().toStdString();
    // touch again with the default permissions restores the execute bit, so only the -1 status is
    // left to report.
    touch(path("COMM_6347"));
    r = diagnose::program(exe, path("COMM_6347"), -1);
    EXPECT_TRUE(r.what().contains("did not end normally")) << r.text().toStdString();
    EXPECT_TRUE(diagnose::program(exe, path("COMM_6347"), 1).ok());
}

// Missing and unreadable delivered files are named together in one message, with the
// installation as the fix; in Chinese when that is the interface language.
TEST_F(Diagnose, DeliveredFilesNamedInOneMessage) {
    // CONF exists, QTDQT does not exist, and TEST is a folder, not a readable file. Only the last
    // two must be named.
    touch(path("CONF_6347.ini"));
    QDir().mkdir(path("TEST_6347.ini"));
    const QStringList files{path("CONF_6347.ini"), path("QTDQT_6347.ini"), path("TEST_6347.ini")};
    auto r = diagnose::deliveredFiles(files);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains(path("QTDQT_6347.ini"))) << r.text().toStdString();
    EXPECT_TRUE(r.what().contains(path("TEST_6347.ini")));
    EXPECT_FALSE(r.what().contains(path("CONF_6347.ini")));
    EXPECT_TRUE(r.fix().contains("installation"));
    radio::setMessageLanguage(radio::Language::Chinese);
    r = diagnose::deliveredFiles(files);
    EXPECT_TRUE(r.what().contains(QStringLiteral("缺少"))) << r.text().toStdString();
    EXPECT_TRUE(diagnose::deliveredFiles({path("CONF_6347.ini")}).ok());
}

TEST_F(Diagnose, FullDataFolderIsNamed) {
    // Mounting a 64 KiB tmpfs is the only way here to get a full disk, and it needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString mnt = path("small");
    QDir().mkdir(mnt);
    if (::mount("tmpfs", QFile::encodeName(mnt), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a file system here";
    EXPECT_TRUE(diagnose::folderWritable(mnt).ok());
    {
        QFile fill(mnt + "/fill");
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Blocks of 4 KiB are written until a write or a flush fails. The flush matters because
        // QFile buffers, so write alone can keep succeeding after the disk is full.
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    // The result is taken while the small file system is still mounted and full. It is unmounted
    // before the ASSERT so that a failing assertion cannot leave the mount behind.
    const radio::Result r = diagnose::folderWritable(mnt);
    ::umount(QFile::encodeName(mnt));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains("disk is full")) << r.text().toStdString();
    EXPECT_TRUE(r.fix().contains(mnt));
}

TEST_F(Diagnose, UnprivilegedReadOnlyFolderAndFile) {
    // Root ignores permission bits, so the read-only checks would pass and prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere; runs as an ordinary user";
    // A file the owner can only read is refused, with "chmod u+rw" as the fix.
    touch(path("ComData.dat"), QFileDevice::ReadOwner);
    auto r = diagnose::fileUsable(path("ComData.dat"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains(path("ComData.dat"))) << r.text().toStdString();
    EXPECT_TRUE(r.fix().contains("chmod u+rw"));

    ::chmod(QFile::encodeName(dir.path()), 0555);
    // The folder is 0555 only around this call and gets 0700 back before any assertion can leave
    // the test, so the temporary folder can still be removed.
    r = diagnose::folderWritable(dir.path());
    ::chmod(QFile::encodeName(dir.path()), 0700);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.what().contains(dir.path())) << r.text().toStdString();
}

} // namespace
