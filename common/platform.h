#pragma once
// The operating-system notions the programs were designed around, mapped onto Linux:
// the Windows directory, the system and data folders, program files "X.exe", the serial
// ports COM1..COM16, the system locale as an LCID, waits that keep windows alive, and
// starting a program and waiting for its end. What needs a screen or a window (twips,
// raising a window) is in ui/window.h of the window library.

#include <QString>

class QLocale;

namespace platform {

// ---- folders and file names ----

// `WINDIR` when set and not empty, else $XDG_DATA_HOME/radio6347 (~/.local/share/radio6347).
QString windowsDirectory();
// <windows directory>/system32
QString systemFolder();
// <windows directory>/system32/mirvo/ (with the trailing separator)
QString dataFolder();
// dataFolder() + name
QString dataFile(const QString& name);

// The shared file names.
inline constexpr const char* kConfFile = "CONF_6347.ini";
inline constexpr const char* kQtDqtFile = "QTDQT_6347.ini";
inline constexpr const char* kTestFile = "TEST_6347.ini";
inline constexpr const char* kDataFile = "DATA_6347.dat";
inline constexpr const char* kComConfigFile = "ComConfig.ini";
inline constexpr const char* kComDataFile = "ComData.dat";
inline constexpr const char* kOcomFile = "OCOM_6347.ini";
inline constexpr const char* kActiveExeIni = "ActiveExe.ini";
inline constexpr const char* kActiveExe = "ActiveExe.exe";
inline constexpr const char* kSerialPortsFile = "SerialPorts.ini";

inline QString confPath() {
    return dataFile(QString::fromLatin1(kConfFile));
}
inline QString qtdqtPath() {
    return dataFile(QString::fromLatin1(kQtDqtFile));
}
inline QString testPath() {
    return dataFile(QString::fromLatin1(kTestFile));
}

// The file that starting program `path` ("X.exe") runs: X.exe when it exists, else X
// (same folder, without the extension). Empty when neither exists.
QString resolveProgram(const QString& path);

// ---- serial ports ----

// Device path of COMn (n = 1..16): key COMn of [SerialPorts] in SerialPorts.ini of the
// data folder; without that key, the n-th serial port the system reports (sorted by
// name). Empty when there is no such port, or when the key is there with an empty value
// (no device for COMn).
QString serialPortDevice(int n);

// ---- locale ----

// LCID of the process locale: 2052 for Chinese (China), 1033 for English (United States),
// another number for any other locale.
int systemLcid();
int lcidFor(const QLocale& locale);

// ---- waiting and processes ----

// Milliseconds of a monotonic clock, as an unsigned 32-bit counter that wraps like the
// multimedia timer; elapsed times are computed modulo 2^32 so a wrap never lengthens a wait.
quint32 tickCount();
inline quint32 ticksSince(quint32 start) {
    return tickCount() - start;
}

// Waits `ms` milliseconds while the program's windows keep processing events. Sleeps in
// the event loop instead of spinning.
void DelayNms(int ms);
// A plain sleep of `ms` (no event processing).
void DelayNmsSleep(int ms);

// Starts the program file `path` (the "X.exe" rule applies) without arguments and
// returns when it has ended, letting the caller's windows process events meanwhile.
// Costs no CPU while waiting. Returns the exit status, or -1 when the program could not
// be started or crashed.
int LaunchWaitExe(const QString& path);

} // namespace platform
