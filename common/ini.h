#pragma once
// INI files with the observable behaviour of the Windows private-profile functions:
// section and key names compared without regard to case, the first match wins, values
// trimmed, a read with buffer N gives at most N - 1 characters, file/section/key created
// on the first write, existing lines, their order and comments kept, new keys appended
// to the end of their section.
//
// Every program of the system talks to the others through these files, so reads are
// cheap: a file is parsed once and the parse is reused for as long as the file on disk
// keeps its identity (size, modification time in nanoseconds, inode). A change made by
// another process is therefore seen at the next read. Writes replace the file whole
// through fileio::replaceFile (temporary file, flush, rename), so a reader never sees a
// half-written file and a failed write leaves the old file intact.
//
// Every write holds the file's advisory lock (fileio::Lock) from its read of the file to
// the rename, so two programs writing one file never lose each other's changes; reads take
// no lock.
//
// A file that does not exist reads as empty (every read gives its default) and is created
// by the first write. A file that exists but cannot be read (permissions, a folder in its
// place) also gives the defaults, but it is an error: check() and Snapshot::status() say
// so, and writes refuse to replace it, so its content is never lost for a stub.

#include "result.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ini {

// Value of `key` in `section`, trimmed and cut to `buffer` - 1 characters; `def` (also
// trimmed and cut) when the file, the section or the key is absent. A key whose value is
// empty or blank reads as an empty text, not as the default.
QString read(const QString& file, const QString& section, const QString& key, const QString& def,
             int buffer);

// Decimal integer read the way the programs convert their texts: leading blanks, an
// optional sign and the digits that follow; anything else stops the number (no digits
// gives 0). Clamped to the 32-bit range.
long readLong(const QString& file, const QString& section, const QString& key, long def,
              int buffer);
long toLong(const QString& text);

// Whether reads of `file` see its content: success when the file can be read or does not
// exist; otherwise what is wrong with it and the fix.
radio::Result check(const QString& file);

// Writes `value` (converted to a single line). Creates the file, the section and the key
// as needed. Fails when the file cannot be written (for example a missing folder) or
// exists but cannot be read; the old file is then unchanged.
radio::Result writeChecked(const QString& file, const QString& section, const QString& key,
                           const QString& value);
bool write(const QString& file, const QString& section, const QString& key, const QString& value);

// Removes the first line of `key` in `section`. Success when the file is as wanted
// afterwards (also when the key or the file was already absent).
radio::Result removeKeyChecked(const QString& file, const QString& section, const QString& key);
bool removeKey(const QString& file, const QString& section, const QString& key);

// Removes `section` with all its lines.
radio::Result removeSectionChecked(const QString& file, const QString& section);
bool removeSection(const QString& file, const QString& section);

// Key names of `section` in file order (each name once, first spelling).
QStringList keys(const QString& file, const QString& section);
// Section names in file order.
QStringList sections(const QString& file);

// Several writes to one file with one replacement of the file at the end, for the
// procedures that write hundreds of keys in a row. The changes are applied at the commit
// to the file as it is then (under its lock), so changes another program made meanwhile
// stay. Reads through the normal functions during a batch see the file as it was before
// the batch.
class Batch {
  public:
    explicit Batch(QString file);
    ~Batch(); // commits if no commit was called
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void write(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);
    bool commit();
    radio::Result commitChecked();

    // Commits two batches of two different files so that both files change or neither
    // does (a failed second replacement puts the first file back).
    static radio::Result commitTogether(Batch& first, Batch& second);

  private:
    struct Impl;
    Impl* d;
};

// One program's many reads and writes of one file that other programs change now and
// then: a link's handshake file during a job, read at every block and written at every
// percent. Same results as read() and write(), at a fraction of the cost: the lock file
// stays open, the content after each own write is known, a read looks at the file with
// one stat and parses it again only when another program replaced it, and a write that
// would leave the file as it is writes nothing. The file last seen is kept open, so its
// identity (device, inode, size, time) cannot come back with another content; every
// writer of the system replaces the file under its lock (a new inode), so one stat sees
// any change. Not for files edited in place.
class Watched {
  public:
    explicit Watched(const QString& file);
    ~Watched();
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    const QString& file() const;
    QString read(const QString& section, const QString& key, const QString& def, int buffer);
    radio::Result write(const QString& section, const QString& key, const QString& value);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

namespace detail {
struct Doc;
}

// One look at a file for many reads in a row: the file is checked (and parsed if it
// changed) once, when the snapshot is taken; its reads then cost only the lookups. Reads
// give the same results as ini::read at the moment the snapshot was taken.
class Snapshot {
  public:
    explicit Snapshot(const QString& file);
    bool exists() const { return doc_ != nullptr; }
    // Failure when the file exists but could not be read (every read gives its default).
    radio::Result status() const;
    QString read(const QString& section, const QString& key, const QString& def, int buffer) const;
    long readLong(const QString& section, const QString& key, long def, int buffer) const;
    QStringList keys(const QString& section) const;

  private:
    std::shared_ptr<const detail::Doc> doc_;
    int err_ = 0;
    QString file_;
};

// fileio::replaceFile, for callers that need only whether it worked.
bool replaceFile(const QString& file, const QByteArray& bytes);

// Drops every cached parse (tests use it to measure a cold read).
void clearCache();

} // namespace ini
