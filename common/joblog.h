#pragma once
// The job log: one CSV line per radio job (read, write, a series' radio, a batch write, a
// version read) in the data folder, so that a dealer can prove afterwards which radio got
// which image. Every program that talks to a radio appends; the main program shows the log
// (File → Job Log…) and `radio6347 log` prints it.
//
// Appends are safe with several programs at once: each takes the file's advisory lock
// (fileio::Lock), writes its line with one append, and flushes it. A log that would grow
// past its limit is first moved aside (JobLog_6347.1.csv, .2, …; the oldest beyond the
// kept count is dropped), so the log never fills the disk.

#include "joboutcome.h"
#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace joblog {

inline constexpr const char* kFileName = "JobLog_6347.csv";
inline constexpr qint64 kDefaultLimit = 1024 * 1024; // bytes of one file
inline constexpr int kDefaultKeep = 4;               // files moved aside that are kept

// Results.
inline constexpr const char* kOk = "ok";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kCancelled = "cancelled";

struct Entry {
    QDateTime time;  // when the job ended (written in UTC, ISO 8601)
    QString program; // PROGMAIN, radio6347, BATC_6347, MCUT_6347
    QString port;    // COMn
    QString device;  // what COMn names (/dev/ttyUSB0)
    QString kind;    // read, write, series-read, series-write, batch-write, version
    QString result;  // ok, failed, cancelled
    QString range;   // range code of the image (hexadecimal, as the model list names it)
    QString version; // the radio's MCU version where the job learnt it
    QString backup;  // the backup file of the job
    QString sha256;  // of the image read or written (the whole data file)
    QString detail;  // what went wrong, or a remark (one line)

    bool operator==(const Entry&) const = default;
};

struct Options {
    qint64 limit = kDefaultLimit;
    int keep = kDefaultKeep;
};

// The log of the data folder.
QString logPath();
// The file that the n-th move aside gives (n ≥ 1): "JobLog_6347.1.csv".
QString rotatedPath(const QString& file, int n);

// SHA-256 of `bytes` in lower-case hexadecimal.
QString sha256(const QByteArray& bytes);

// The header line and one entry's line (without the line end).
QByteArray header();
QByteArray line(const Entry& e);
// An entry from one line; false for the header or a line that is not an entry.
bool parse(const QByteArray& line, Entry* e);

// Appends `e` to `file` (created with its header when missing). A time left null is now.
radio::Result append(Entry e, const QString& file = logPath(), const Options& o = Options());

// Every entry of `file` and of the files moved aside from it, oldest first.
std::vector<Entry> readAll(const QString& file = logPath(), const Options& o = Options());

// Entries as CSV (with the header), for an export.
QByteArray toCsv(const std::vector<Entry>& entries);

// The range code of an image as the model list writes it ("F1"); empty when the image is
// too short to hold one.
QString rangeOf(const QByteArray& image);
// The radio's MCU version in an image ("1.6"); empty when the image is too short or the
// bytes hold no version.
QString versionOf(const QByteArray& image);
// The entry of a read or write from its outcome: port and device, result, the MCU
// version, and range and hash of `image`, the data file read or written (empty: none).
Entry fromOutcome(const jobs::Outcome& o, const QString& program, const QString& kind,
                  const QByteArray& image);

} // namespace joblog
