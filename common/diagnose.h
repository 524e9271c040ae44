#pragma once
// The real cause of a failure that a program would otherwise blame on the serial port:
// a data folder that cannot take a file (read-only, full, another user's), a file left
// owned by another user, a helper program that is missing or crashed, a delivered file
// that is missing or unreadable. Each check names the file or folder and the fix, in the
// message language of fileio (the main program's interface language).

#include "result.h"

#include <QString>
#include <QStringList>

namespace diagnose {

// Whether `folder` takes a new file of `bytes` bytes: a temporary file is written and
// removed. Failure for a missing, read-only or full folder or one the user may not write.
radio::Result folderWritable(const QString& folder, int bytes = 16384);

// Whether the user may read and replace `file` (success when it does not exist and the
// folder takes it). Names the owner and the chown to run for a file left by another user.
radio::Result fileUsable(const QString& file);

// A program of the data folder that was to be started: missing (`resolved` empty: "X is
// not installed (path)"), not executable, or ended abnormally (`exitStatus` -1 from
// platform::LaunchWaitExe). `path` is the file name the caller asked for ("X.exe" in the
// data folder).
radio::Result program(const QString& path, const QString& resolved, int exitStatus);

// The delivered files the programs read their configuration from: one failure naming
// every file that is missing or cannot be read, with the installation as the fix.
radio::Result deliveredFiles(const QStringList& files);

// Other programs that hold the serial device `device` open (a terminal program, a
// modem manager): the port opens for us too, but they take the radio's answers. Only
// processes the user may look into are found. Success when there are none.
radio::Result portUsers(const QString& device);

} // namespace diagnose
