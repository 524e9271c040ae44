#pragma once
// Storing files so that nothing the user saved is lost: the one way every program
// replaces a file, several files replaced both-or-neither, the advisory lock that keeps
// two writers of one file from losing each other's changes, and messages that name the
// file, the real cause and the fix when the storage says no.
//
// A replacement goes through a temporary file in the target's folder that is flushed to
// the disk before it is renamed over the target, and the folder is flushed after the
// rename: a reader sees the old file or the new one, never a mix, and after a power cut
// the file is whole (old or new), never empty. A symbolic link is written through to its
// target and stays a link. The old file's permissions, owner and group are kept, so a run
// as root does not leave the user's files owned by root.

#include "result.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <vector>

namespace fileio {

// Durable: flushed to the disk (the user's settings, tables and images). Scratch: files
// that carry one job's hand-over between two programs and are written many times a
// second (progress); losing their last write in a power cut costs nothing, a flush per
// write would slow every job.
enum class Flush { Durable, Scratch };

// Replaces `file` whole with `bytes`. On failure the old file is unchanged and the result
// names the file, the cause and the fix.
radio::Result replaceFile(const QString& file, const QByteArray& bytes,
                          Flush flush = Flush::Durable);

// Replaces several files so that either all of them change or none does: every new
// content is written and flushed first; when a later rename fails, the files already
// renamed are put back.
struct Replacement {
    QString file;
    QByteArray bytes;
};
radio::Result replaceFiles(const std::vector<Replacement>& files);

// The scratch replacement of a writer that holds the file's lock and has just looked at the
// file (ini::Watched): `old` is the status of `targetPath` (the write target, see
// writeTarget) taken under the lock. The new content goes into a new file with the old
// one's mode, owner and group, which is swapped in whole; the old inode is removed. On
// success `*fd` is the new file's descriptor (open, for the caller to keep or close) and
// `*now` its status. Costs a third of the system calls of replaceFile, which looks the
// target, the attributes and the new file up again.
radio::Result swapInScratch(const QByteArray& targetPath, const QByteArray& bytes,
                            const struct stat& old, int* fd, struct stat* now);

// The path a write of `file` lands on: `file`, or the end of its chain of symbolic links
// (also when that end does not exist yet).
QString writeTarget(const QString& file);

// Exclusive advisory lock of one or more files, held while the object lives: a `flock`
// on a lock file beside each file's write target (".<name>.lock"; never removed, so two
// writers always meet on the same lock). Files are locked in a fixed order, so two
// writers of the same pair never wait for each other. Readers take no lock: the rename
// keeps what they read whole. When the lock file cannot be created (a folder the user
// may not write), the lock is skipped: the write that follows fails and says why.
class Lock {
  public:
    explicit Lock(const QString& file);
    explicit Lock(QStringList files);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // The lock file that belongs to `file`.
    static QString lockFileOf(const QString& file);

  private:
    std::vector<int> fds_;
};

// ---- messages ----

// What went wrong when `file` could not be read or written, with error number `err`:
// the file, the cause in plain words (the owner when permissions are the cause, a full
// disk, a read-only file system, a folder in the place of the file) and the fix (the
// command to run where there is one).
radio::Result readFailure(const QString& file, int err);
radio::Result writeFailure(const QString& file, int err);

// Whether `file` can be read: success also when it does not exist (the defaults apply);
// a failure for a file that exists but cannot be read (permissions, a folder in its
// place).
radio::Result checkReadable(const QString& file);

// ---- descriptors ----

// open(2), again while a signal interrupts it; -1 with errno as open(2) leaves it.
int openRetry(const QByteArray& path, int flags, unsigned mode = 0);
// Writes all of `bytes` (again after a signal or a short write); false with errno set.
bool writeAll(int fd, const QByteArray& bytes);
// The start of an open file, read from its offset 0 up to about `limit` bytes (lock files
// and other small notes).
QByteArray readStart(int fd, int limit);

} // namespace fileio
