// The platform layer's fixed rules: where the folders are, the program-file rule, the
// serial port map, the locale number, and waits that keep the event loop running without
// burning the processor.

#include "application.h"
#include "datafolder.h"
#include "platform.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// CPU time of this process (user + system), milliseconds.
double cpuMs() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

class EnvGuard {
  public:
    explicit EnvGuard(const char* name)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

using testsupport::application;

TEST(Folders, WindowsDirectoryFollowsWindirElseXdg) {
    EnvGuard w("WINDIR"), x("XDG_DATA_HOME"), h("HOME");
    qputenv("WINDIR", "/tmp/win//dir/");
    EXPECT_EQ(platform::windowsDirectory(), "/tmp/win/dir");
    EXPECT_EQ(platform::systemFolder(), "/tmp/win/dir/system32");
    EXPECT_EQ(platform::dataFolder(), "/tmp/win/dir/system32/mirvo/");
    EXPECT_EQ(platform::confPath(), "/tmp/win/dir/system32/mirvo/CONF_6347.ini");

    qputenv("WINDIR", ""); // empty counts as unset
    qputenv("XDG_DATA_HOME", "/tmp/xdg");
    EXPECT_EQ(platform::windowsDirectory(), "/tmp/xdg/radio6347");
    qunsetenv("XDG_DATA_HOME");
    qputenv("HOME", "/tmp/home");
    EXPECT_EQ(platform::windowsDirectory(), "/tmp/home/.local/share/radio6347");

    const QString longDir = "/tmp/" + QString(300, 'w'); // longer than any fixed buffer
    qputenv("WINDIR", longDir.toUtf8());
    EXPECT_EQ(platform::windowsDirectory(), longDir);
}

TEST(Programs, ExeNameFallsBackToTheBareFile) {
    QTemporaryDir dir;
    auto touch = [&](const QString& n) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("ONLYBARE");
    touch("BOTH.exe");
    touch("BOTH");
    EXPECT_EQ(platform::resolveProgram(dir.filePath("ONLYBARE.exe")), dir.filePath("ONLYBARE"));
    EXPECT_EQ(platform::resolveProgram(dir.filePath("BOTH.exe")), dir.filePath("BOTH.exe"));
    EXPECT_EQ(platform::resolveProgram(dir.filePath("MISSING.exe")), QString());
    EXPECT_EQ(platform::resolveProgram(QString()), QString());
}

TEST(SerialPorts, MappedThroughTheDataFolderFile) {
    testsupport::DataFolder win;
    QFile f(platform::dataFile("SerialPorts.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[serialports]\ncom3 = /dev/pts/42\nCOM16=/dev/ttyUSB9\n");
    f.close();
    EXPECT_EQ(platform::serialPortDevice(3), "/dev/pts/42");
    EXPECT_EQ(platform::serialPortDevice(16), "/dev/ttyUSB9");
    EXPECT_EQ(platform::serialPortDevice(0), QString());
    EXPECT_EQ(platform::serialPortDevice(17), QString());
    // COM15 is not mapped: the 15th port the system reports; no machine here has that many.
    EXPECT_EQ(platform::serialPortDevice(15), QString());
}

// "COMn=" with nothing after it says that COMn has no device; it must not fall back to the
// n-th port the system reports (which would be some other device).
TEST(SerialPorts, EmptyValueMeansNoDevice) {
    testsupport::DataFolder win;
    // Whatever the system reports as its first port; the test needs one to mean anything.
    const QString first = platform::serialPortDevice(1);
    QFile f(platform::dataFile("SerialPorts.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SerialPorts]\nCOM1=\nCOM2 =   \n");
    f.close();
    if (first.isEmpty())
        GTEST_SKIP() << "no serial port on this machine to fall back to";
    EXPECT_EQ(platform::serialPortDevice(1), QString());
    EXPECT_EQ(platform::serialPortDevice(2), QString());
}

TEST(Locale, LcidOfTheLocale) {
    EXPECT_EQ(platform::lcidFor(QLocale(QLocale::Chinese, QLocale::China)), 2052);
    EXPECT_EQ(platform::lcidFor(QLocale(QLocale::English, QLocale::UnitedStates)), 1033);
    for (const QLocale& other : {QLocale(QLocale::English, QLocale::UnitedKingdom),
                                 QLocale(QLocale::Chinese, QLocale::Taiwan),
                                 QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        EXPECT_NE(platform::lcidFor(other), 2052) << other.name().toStdString();
        EXPECT_NE(platform::lcidFor(other), 1033) << other.name().toStdString();
    }
}

TEST(Units, TwipsFollowTheLogicalDpi) {
    application();
    const double perPixel = platform::twipsPerPixel();
    EXPECT_GT(perPixel, 0);
    EXPECT_EQ(platform::pixelsToTwips(100), int(100 * perPixel + 0.5));
    EXPECT_NEAR(platform::twipsToPixels(platform::pixelsToTwips(250)), 250, 1);
}

TEST(Waiting, DelayKeepsEventsFlowingWithoutBurningTheProcessor) {
    application();
    int fired = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++fired; });
    t.start(20);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    platform::DelayNms(300);
    const double cpu = cpuMs() - cpu0;
    EXPECT_GE(wall.elapsed(), 299);
    EXPECT_LT(wall.elapsed(), 1500);
    EXPECT_GE(fired, 5);       // the window's timers kept running
    EXPECT_LT(cpu, 0.2 * 300); // a spinning loop would use the whole 300 ms

    QWidget w;
    bool disabledDuring = false;
    QTimer::singleShot(50, [&] { disabledDuring = !w.isEnabled(); });
    platform::DelayNmsDisabled(120, &w);
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(w.isEnabled());
}

class Launch : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString exe = QStringLiteral(RADIO_BIN_DIR "/exit_with");
    void SetUp() override { application(); }
    void TearDown() override {
        qunsetenv("EXIT_WITH_SLEEP");
        qunsetenv("EXIT_WITH_STATUS");
        qunsetenv("EXIT_WITH_MARKER");
    }
};

TEST_F(Launch, WaitsForTheEndAndGivesTheStatus) {
    qputenv("EXIT_WITH_SLEEP", "400");
    qputenv("EXIT_WITH_STATUS", "3");
    qputenv("EXIT_WITH_MARKER", dir.filePath("marker").toUtf8());
    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
    t.start(25);
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    // Started by the "X.exe" name, as the programs name each other.
    EXPECT_EQ(platform::LaunchWaitExe(exe + ".exe"), 3);
    EXPECT_GE(wall.elapsed(), 390);
    EXPECT_TRUE(QFile::exists(dir.filePath("marker"))); // the child ran to its end
    EXPECT_GE(ticks, 5);                                // our window stayed alive
    EXPECT_LT(cpuMs() - cpu0, 150);                     // and the wait cost no processor
}

TEST_F(Launch, MissingProgramIsSkippedAtOnce) {
    QElapsedTimer wall;
    wall.start();
    EXPECT_EQ(platform::LaunchWaitExe(dir.filePath("NOPE.exe")), -1);
    QFile notExecutable(dir.filePath("PLAIN"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    EXPECT_EQ(platform::LaunchWaitExe(dir.filePath("PLAIN.exe")), -1);
    EXPECT_LT(wall.elapsed(), 2000);
}

} // namespace
