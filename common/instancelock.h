#pragma once
// The main program's single-instance lock: PROGMAIN.lock in the data folder.
//
// The guard is an exclusive `flock` on the file, which the operating system drops when
// the process ends in any way, so a crashed copy never blocks the next start and only a
// live copy on this machine means "already running". The file's text (process id, program
// name, host name, one per line) is for people and for the foreign-host check only; an
// empty or garbage text, a copy that is gone, or a file left by a run as root that the
// user may not write never stop a start. A file that cannot be checked at all, or a lock
// last taken on another host (a shared or synced folder), is reported with its path and
// the fix.

#include "result.h"

#include <QString>

namespace instance {

inline constexpr const char* kLockFile = "PROGMAIN.lock";

class Lock {
  public:
    enum class State {
        Held,       // this copy holds the lock
        Running,    // a live copy on this machine holds it
        Unverified, // the lock could not be taken or checked; problem() says why
    };

    Lock() = default;
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Takes the lock file `path` without waiting.
    State take(const QString& path);
    void release();

    State state() const { return state_; }
    // Unverified: what went wrong and the fix. Held: empty, or what the user should know
    // although the lock is held (the last copy ran on another host).
    const radio::Result& problem() const { return problem_; }
    // Running: the process id the running copy wrote (0 when unknown).
    qint64 otherPid() const { return otherPid_; }

  private:
    int fd_ = -1;
    State state_ = State::Unverified;
    radio::Result problem_;
    qint64 otherPid_ = 0;
};

// The host name as the lock file records it.
QString hostName();

} // namespace instance
