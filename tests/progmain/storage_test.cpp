// Start-up under storage faults and lock troubles: a second copy writes nothing, a lock
// that cannot be checked is named with its fix, a full or read-only data folder and a
// missing or unreadable delivered file are told once, with the file and the cause, and
// the user's files stay as they were.

#include "fixture.h"

#include "fileio.h"
#include "instancelock.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <sys/mount.h>
#include <unistd.h>

using namespace progmain;
using fixture::FakeUi;
using fixture::Folder;

namespace {

QByteArray slurp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the data folder and the main program folder with its content.
std::map<QString, QByteArray> filesUnder(const QString& windir) {
    std::map<QString, QByteArray> out;
    QDirIterator it(windir, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out[f] = slurp(f);
    }
    return out;
}

QString lockPath() {
    return platform::dataFile(QString::fromLatin1(instance::kLockFile));
}

// A small file system mounted over the data folder (root only), unmounted at the end.
struct SmallDataFolder {
    QByteArray where;
    bool mounted = false;
    std::map<QString, QByteArray> saved;
    explicit SmallDataFolder(const QString& data) : where(QFile::encodeName(data)) {
        QDirIterator it(data, QDir::Files);
        while (it.hasNext()) {
            const QString f = it.next();
            saved[QFileInfo(f).fileName()] = slurp(f);
        }
        mounted = ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") == 0;
        if (mounted)
            for (auto& [name, bytes] : saved)
                fixture::writeFile(platform::dataFile(name), bytes);
    }
    void fill() {
        QFile f(platform::dataFile("fill"));
        f.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    void readOnly() {
        mounted =
            ::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~SmallDataFolder() {
        if (mounted)
            ::umount(where.constData());
    }
};

// A second copy leaves every file of the running one alone: the lock is checked before
// anything is written; only the hand-over file for the running copy is written.
TEST(StartupStorage, SecondCopyWritesNothing) {
    Folder f;
    instance::Lock running;
    ASSERT_EQ(running.take(lockPath()), instance::Lock::State::Held);
    const auto before = filesUnder(f.windir);
    FakeUi ui;
    Program p(ui, f.mainFolder);
    EXPECT_EQ(p.load(), Program::Start::SecondInstance);
    auto after = filesUnder(f.windir);
    after.erase(platform::dataFile(platform::kActiveExeIni));
    after.erase(fileio::Lock::lockFileOf(platform::dataFile(platform::kActiveExeIni)));
    QStringList changed;
    for (auto& [file, bytes] : after)
        if (!before.count(file) || before.at(file) != bytes)
            changed << file;
    for (auto& [file, bytes] : before)
        if (!after.count(file))
            changed << file;
    EXPECT_TRUE(changed.isEmpty()) << changed.join(", ").toStdString();
    EXPECT_EQ(
        ini::read(platform::dataFile(platform::kActiveExeIni), "Setting", "ExeTitle", "", 200),
        "Caption   Range 0   Desc 0");
}

// Only a live copy on this machine stops a start; a lock that cannot be checked is named
// with its path and the fix, and the program does not start over it.
TEST(StartupStorage, LockCases) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Program::Start start;
        QStringList told; // texts the one warning contains (none expected when empty)
    };
    const Case cases[] = {
        {"garbage",
         [] { fixture::writeFile(lockPath(), "\x01\x02garbage"); },
         Program::Start::Run,
         {}},
        {"empty", [] { fixture::writeFile(lockPath(), ""); }, Program::Start::Run, {}},
        {"copy that is gone",
         [] {
             fixture::writeFile(lockPath(),
                                "999999\nPROGMAIN\n" + instance::hostName().toUtf8() + "\n");
         },
         Program::Start::Run,
         {}},
        {"last taken on another host",
         [] { fixture::writeFile(lockPath(), "1234\nPROGMAIN\nother-host\n"); },
         Program::Start::Run,
         {"other-host"}},
        {"a folder in its place",
         [] { QDir().mkpath(lockPath() + "/x"); },
         Program::Start::Refused,
         {instance::kLockFile, "folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        c.setUp();
        FakeUi ui;
        Program p(ui, f.mainFolder);
        EXPECT_EQ(p.load(), c.start);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(ui.warnings.isEmpty()) << ui.warnings.join("|").toStdString();
        } else {
            ASSERT_EQ(ui.warnings.size(), 1);
            for (const QString& t : c.told)
                EXPECT_TRUE(ui.warnings[0].contains(t)) << ui.warnings[0].toStdString();
        }
        if (c.start == Program::Start::Run) {
            // This copy holds the lock now: another one is turned away.
            instance::Lock other;
            EXPECT_EQ(other.take(lockPath()), instance::Lock::State::Running);
        } else {
            EXPECT_EQ(f.setting("PrintNow"), "<none>") << "nothing written";
        }
    }
}

// Storage faults at start: each is told once, naming the file or folder and the cause;
// the user's settings file keeps every byte.
// Settings written while the program runs (option defaults, a channel's defaults, the
// test channels) that cannot reach the disk are told with the file; nothing is silent.
TEST(StartupStorage, SettingsThatCannotBeWrittenAreTold) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    Folder f;
    FakeUi ui;
    Program p(ui, f.mainFolder);
    ASSERT_EQ(p.load(), Program::Start::Run);
    SmallDataFolder small(platform::dataFolder());
    if (!small.mounted)
        GTEST_SKIP() << "cannot mount a file system here";
    small.fill();
    const struct {
        const char* what;
        std::function<void()> run;
    } writes[] = {
        {"option defaults", [&] { p.OptDefNow(0); }},
        {"channel defaults",
         [&] {
             p.channels().setPopupRow(1);
             p.mnuSaveDef();
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        ui.warnings.clear();
        w.run();
        ASSERT_EQ(ui.warnings.size(), 1);
        EXPECT_TRUE(ui.warnings[0].contains("could not be written"))
            << ui.warnings[0].toStdString();
        EXPECT_TRUE(ui.warnings[0].contains(platform::confPath())) << ui.warnings[0].toStdString();
    }
}

TEST(StartupStorage, FaultsAreNamedAndNothingIsLost) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        bool needsRoot, needsUser;
        std::function<void(std::unique_ptr<SmallDataFolder>&)> setUp;
        Program::Start start;
        QStringList told;
    };
    const QString conf = "CONF_6347.ini", qtdqt = "QTDQT_6347.ini", test = "TEST_6347.ini";
    const Case cases[] = {
        {"tone table missing",
         false,
         false,
         [&](auto&) { QFile::remove(platform::qtdqtPath()); },
         Program::Start::Run,
         {qtdqt, "installation"}},
        {"tone table and test file missing",
         false,
         false,
         [&](auto&) {
             QFile::remove(platform::qtdqtPath());
             QFile::remove(platform::testPath());
         },
         Program::Start::Run,
         {qtdqt, test}},
        {"a folder in place of the tone table",
         false,
         false,
         [&](auto&) {
             QFile::remove(platform::qtdqtPath());
             QDir().mkpath(platform::qtdqtPath());
         },
         Program::Start::Run,
         {qtdqt}},
        {"a folder in place of the settings",
         false,
         false,
         [&](auto&) {
             QFile::remove(platform::confPath());
             QDir().mkpath(platform::confPath());
         },
         Program::Start::Refused,
         {conf}},
        {"settings empty",
         false,
         false,
         [&](auto&) { fixture::writeFile(platform::confPath(), ""); },
         Program::Start::Refused,
         {conf, "empty"}},
        {"settings unreadable",
         false,
         true,
         [&](auto&) { QFile::setPermissions(platform::confPath(), QFileDevice::WriteOwner); },
         Program::Start::Refused,
         {conf}},
        {"read-only data folder",
         false,
         true,
         [&](auto&) {
             QFile::setPermissions(platform::dataFolder(),
                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         Program::Start::Refused,
         {"may not write in the folder", "system32/mirvo", "chmod"}},
        {"full data folder",
         true,
         false,
         [&](auto& small) {
             small = std::make_unique<SmallDataFolder>(platform::dataFolder());
             small->fill();
         },
         Program::Start::Refused,
         {"full"}},
        {"read-only file system",
         true,
         false,
         [&](auto& small) {
             small = std::make_unique<SmallDataFolder>(platform::dataFolder());
             small->readOnly();
         },
         Program::Start::Refused,
         {"read-only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.needsRoot && !root) || (c.needsUser && root)) {
            std::cout << "[ SKIPPED  ] " << c.what
                      << (root ? ": root reads and writes everywhere; runs as an ordinary user"
                               : ": mounting a small file system needs root")
                      << "\n";
            continue;
        }
        Folder f;
        std::unique_ptr<SmallDataFolder> small;
        QByteArray confBefore = slurp(platform::confPath());
        c.setUp(small);
        if (QFileInfo(platform::confPath()).isReadable())
            confBefore = slurp(platform::confPath());
        if (small && !small->mounted) {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot mount a file system here\n";
            continue;
        }
        {
            FakeUi ui;
            Program p(ui, f.mainFolder);
            EXPECT_EQ(p.load(), c.start);
            ASSERT_EQ(ui.warnings.size(), 1) << ui.warnings.join("|").toStdString();
            for (const QString& t : c.told)
                EXPECT_TRUE(ui.warnings[0].contains(t, Qt::CaseInsensitive))
                    << ui.warnings[0].toStdString();
        }
        QFile::setPermissions(platform::dataFolder(), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
        QFile::setPermissions(platform::confPath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (c.start == Program::Start::Refused && QFileInfo(platform::confPath()).isFile()) {
            EXPECT_EQ(slurp(platform::confPath()), confBefore);
        }
    }
}

} // namespace
