#pragma once
// One radio job at a time on the shared files, and one job at a time on a serial port.
//
// A job that hands its orders to a link through the shared files of the data folder
// (ComConfig.ini and ComData.dat for COMM_6347; OCOM_6347.ini and its transfer file for
// OCOM_6347) holds the files' job lock from its first write of orders to its last read of
// results: a second job never runs on the first one's orders nor reads its data. A job on
// a serial port holds the port's lock for the same time, so two jobs of any programs
// (two data folders, two users) never share one radio.
//
// Each lock is an exclusive `flock` on a small file, which the operating system drops when
// the holder ends in any way: a crashed job never blocks the next one. The holder writes
// its process id and program name into the file, so a waiting or refused job can say whom
// it waits for. A lock file that cannot be made (a read-only data folder) does not stop a
// job: the job's own first write then fails and says why.

#include "result.h"

#include <QString>

#include <functional>

namespace joblock {

// Who holds a lock: the process id and program name it recorded (0 / empty when unknown).
struct Holder {
    qint64 pid = 0;
    QString program;
    // "PROGMAIN (process 1234)", or a plain "another program" when nothing is known.
    QString text() const;
};

// The shared files of one kind of job.
enum class Files {
    Link,        // ComConfig.ini and ComData.dat (COMM_6347)
    CommandLink, // OCOM_6347.ini and its transfer file (OCOM_6347)
};
QString lockPath(Files files);  // in the data folder
QString filesName(Files files); // "ComConfig.ini", "OCOM_6347.ini" (for messages)
// The lock file of serial device `device` (by its device number, so every path of one
// device meets on one lock); empty when the device does not exist.
QString portLockPath(const QString& device);

class Lock {
  public:
    Lock() = default;
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Takes the lock file `path` without waiting; `program` is the name recorded for
    // others (the application's name when empty). True when held now, also when the lock
    // file could not be made (nothing to guard with). False: holder() says who has it.
    bool tryTake(const QString& path, const QString& program = QString());
    // Takes it, waiting while another holds it: `waiting` is told the holder when the
    // wait begins and whenever the holder changes; the wait polls every `pollMs` (window
    // events served) and ends when the lock is taken (true), when `cancelled` says so or
    // after `limitMs` (false; a negative limit waits until cancelled).
    bool take(const QString& path, const std::function<void(const Holder&)>& waiting,
              const std::function<bool()>& cancelled, int limitMs, int pollMs = 50,
              const QString& program = QString());
    void release();
    bool held() const { return held_; }
    // The holder seen by the last tryTake that failed.
    const Holder& holder() const { return holder_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    Holder holder_;
};

// The holder recorded in the lock file `path` now (pid 0 when none or it has ended).
Holder holderOf(const QString& path);

// One job of `program` on port COMn through the shared files `files`: the port's lock
// (refused at once while another job has the port) and the files' lock (waited for up to
// `limitMs`, `waiting` told whom for; refused after that). Both stay held until the locks
// go or are released.
// How long a program of the factory tools waits for another job's command-mode run
// (a few seconds each) before it refuses.
inline constexpr int kCommandJobWaitMs = 15000;
radio::Result holdJob(Files files, int com, Lock* filesLock, Lock* portLock,
                      const std::function<void(const Holder&)>& waiting, int limitMs,
                      const QString& program);

// ---- texts, in the message language (radio::say) ----

// "Waiting for PROGMAIN (process 1234) to finish".
QString waitingText(const Holder& h);
// A second job refused because `files` are in use for another job.
radio::Result filesBusy(Files files, const Holder& h);
// A second job on port COMn (`device`) refused.
radio::Result portBusy(int com, const QString& device, const Holder& h);

} // namespace joblock
