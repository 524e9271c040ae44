#pragma once
// Starting a program of the data folder and waiting for it, as platform::LaunchWaitExe
// does, with a watch over the wait: the caller is asked at a steady pace whether to go on
// waiting, and a program it gives up on is ended. The main program uses it so that no
// wait for a link has no end.

#include <QString>

#include <functional>

namespace watched {

// Returned when the caller gave up on the program and it was ended.
inline constexpr int kEndedByCaller = -2;

// Starts `path` (the "X.exe" rule applies) without arguments and waits for its end while
// the windows process events. Every `checkMs` `keepWaiting` is asked whether to go on;
// when it says no, the program is asked to terminate and killed a second later if it has
// not ended. Returns the exit status, -1 when it could not start or crashed, or
// kEndedByCaller.
int LaunchWaitExe(const QString& path, const std::function<bool()>& keepWaiting, int checkMs);

} // namespace watched
