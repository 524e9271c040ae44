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
// through a temporary file in the same folder and a rename, so a reader never sees a
// half-written file and a failed write leaves the old file intact.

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

// Writes `value` (converted to a single line). Creates the file, the section and the key
// as needed. Returns false when the file cannot be written (for example a missing
// folder); the old file is then unchanged.
bool write(const QString& file, const QString& section, const QString& key, const QString& value);

// Removes the first line of `key` in `section`. True when the file is as wanted afterwards
// (also when the key was already absent).
bool removeKey(const QString& file, const QString& section, const QString& key);

// Removes `section` with all its lines.
bool removeSection(const QString& file, const QString& section);

// Key names of `section` in file order (each name once, first spelling).
QStringList keys(const QString& file, const QString& section);
// Section names in file order.
QStringList sections(const QString& file);

// Several writes to one file with one replacement of the file at the end, for the
// procedures that write hundreds of keys in a row. Reads through the normal functions
// during a batch see the file as it was before the batch.
class Batch {
  public:
    explicit Batch(QString file);
    ~Batch(); // commits if commit() was not called
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void write(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);
    bool commit();

  private:
    struct Impl;
    Impl* d;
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
    QString read(const QString& section, const QString& key, const QString& def, int buffer) const;
    long readLong(const QString& section, const QString& key, long def, int buffer) const;
    QStringList keys(const QString& section) const;

  private:
    std::shared_ptr<const detail::Doc> doc_;
};

// Replaces `file` whole with `bytes` the way every write above stores a file: through a
// temporary file in the same folder and a rename, keeping the old file's permissions. A
// reader never sees a half-written file; on failure the old file is unchanged. Also used
// for the flat byte files (the memory image).
bool replaceFile(const QString& file, const QByteArray& bytes);

// Drops every cached parse (tests use it to measure a cold read).
void clearCache();

} // namespace ini
