// Test runner with an application object, for suites whose code under test needs one
// (windows, the clipboard, timers); offscreen unless the environment names a platform.
// The port locks of the programs a test starts go into a folder of this process (two
// tests at once may each get a pseudo-terminal with the number the other one had).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir portLocks;
    if (portLocks.isValid() && qEnvironmentVariableIsEmpty("RADIO_PORT_LOCK_DIR"))
        qputenv("RADIO_PORT_LOCK_DIR", QFile::encodeName(portLocks.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
