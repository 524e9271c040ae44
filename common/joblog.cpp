/*
 * Writes and reads the job log as CSV. line() turns an Entry into fields through field(), and
 * parse() and split() undo it. append() adds one line while holding the file's fileio::Lock; when
 * the new line would pass the size limit, it first moves the file aside through rotate().
 * readAll() goes from the highest rotated file down to the live one, so entries come out oldest
 * first, and it skips headers and any line parse() rejects. fromOutcome() builds an entry from a
 * job outcome, using rangeOf() and sha256() on the image.
 */
#include "joblog.h"

#include "fileio.h"
#include "image.h"
#include "platform.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace joblog {

namespace {

// This order is the column order of header() and line(), and it matches the f[] indexes in
// parse(). Changing one means changing all three.
const char* const kColumns[] = {"time",  "program", "port",   "device", "kind",  "result",
                                "range", "version", "backup", "sha256", "detail"};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

// A field is quoted when it holds a comma, a quote, or a leading or trailing blank, and inner
// quotes are doubled. For example, say "hi", x becomes "say ""hi"", x".
QByteArray field(QString s) {
    // One line per entry: line ends inside a text become blanks.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // \r\n is replaced before the single characters, so it gives one blank rather than two.
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QByteArray b = s.toUtf8();
    if (b.contains(',') || b.contains('"') || b.startsWith(' ') || b.endsWith(' ')) {
        b.replace("\"", "\"\"");
        b = '"' + b + '"';
    }
    return b;
}

// The fields of one CSV line (quotes as RFC 4180; no line ends inside).
QStringList split(const QByteArray& line) {
    // A quote opens or closes quoting anywhere in a field, and a doubled quote inside quoting
    // gives one quote. For example, "a,""b""",c splits into a,"b" and c.
    QStringList out;
    QByteArray cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out << QString::fromUtf8(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field is pushed after the loop. So an empty line gives one empty field, and a
    // trailing comma gives an empty last field.
    out << QString::fromUtf8(cur);
    return out;
}

int openAppend(const QString& file) {
    const QByteArray p = QFile::encodeName(file);
    // O_APPEND puts each write at the current end, even when another process also has the file
    // open.
    return fileio::openRetry(p, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Moves `file` aside: .keep is dropped, .n becomes .n+1, the file becomes .1.
void rotate(const QString& file, int keep) {
    // A keep below 1 keeps no copies: the full log is deleted and append() starts a new one.
    if (keep < 1) {
        QFile::remove(file);
        return;
    }
    // The oldest copy is dropped first, then the copies shift from the highest number down,
    // because QFile::rename does not overwrite. With keep 4, .4 goes, .3 becomes .4, .2 becomes
    // .3, .1 becomes .2, and the file becomes .1.
    QFile::remove(rotatedPath(file, keep));
    for (int n = keep - 1; n >= 1; --n)
        if (QFileInfo::exists(rotatedPath(file, n)))
            QFile::rename(rotatedPath(file, n), rotatedPath(file, n + 1));
    QFile::rename(file, rotatedPath(file, 1));
}

} // namespace

QString logPath() {
    return platform::dataFile(QString::fromLatin1(kFileName));
}

// The number goes before the last suffix, so JobLog_6347.csv with n 2 gives JobLog_6347.2.csv. A
// name without a suffix gets .2 at its end.
QString rotatedPath(const QString& file, int n) {
    const QFileInfo fi(file);
    const QString suffix = fi.suffix();
    const QString stem = suffix.isEmpty() ? file : file.left(file.size() - suffix.size() - 1);
    return stem + QLatin1Char('.') + QString::number(n) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray header() {
    QByteArrayList names;
    for (const char* c : kColumns)
        names << c;
    return names.join(',');
}

QByteArray line(const Entry& e) {
    // A null time gives an empty first field, which parse() refuses.
    const QString time = e.time.isValid() ? e.time.toUTC().toString(Qt::ISODate) : QString();
    const QString values[] = {time,    e.program, e.port,   e.device, e.kind,  e.result,
                              e.range, e.version, e.backup, e.sha256, e.detail};
    QByteArrayList out;
    for (const QString& v : values)
        out << field(v);
    return out.join(',');
}

bool parse(const QByteArray& text, Entry* e) {
    QByteArray l = text;
    // Trailing line ends are cut, so lines split on \n from a CRLF file, as toCsv writes, parse
    // too.
    while (l.endsWith('\n') || l.endsWith('\r'))
        l.chop(1);
    if (l.isEmpty() || l == header())
        return false;
    QStringList f = split(l);
    // Fewer than six fields means the line has no result column and is not an entry. Missing later
    // columns are filled with empty text, and columns past the eleventh are ignored.
    if (f.size() < 6)
        return false;
    while (f.size() < kColumnCount)
        f << QString();
    Entry r;
    r.time = QDateTime::fromString(f[0], Qt::ISODate);
    // A time that does not parse marks the line as not an entry. This also drops a header whose
    // text differs from header().
    if (!r.time.isValid())
        return false;
    r.program = f[1];
    r.port = f[2];
    r.device = f[3];
    r.kind = f[4];
    r.result = f[5];
    r.range = f[6];
    r.version = f[7];
    r.backup = f[8];
    r.sha256 = f[9];
    r.detail = f[10];
    *e = r;
    return true;
}

radio::Result append(Entry e, const QString& file, const Options& o) {
    if (!e.time.isValid())
        e.time = QDateTime::currentDateTimeUtc();
    const QByteArray text = line(e) + '\n';
    // The lock is held from the size check until the descriptor is closed, so writers that take it
    // never both rotate or both write a header.
    const fileio::Lock lock(file);
    struct stat st {};
    // A failed stat, as when there is no file yet, counts as size 0.
    qint64 size = ::stat(QFile::encodeName(file).constData(), &st) == 0 ? qint64(st.st_size) : 0;
    // An empty file is never rotated, so a line longer than the limit still goes into the fresh
    // file. With the 1 MiB limit, a file of 1048500 bytes plus a 100-byte line is moved aside
    // first.
    if (size > 0 && size + text.size() > o.limit) {
        rotate(file, o.keep);
        size = 0;
    }
    const int fd = openAppend(file);
    if (fd < 0)
        return fileio::writeFailure(file, errno);
    bool ok = true;
    if (size == 0) {
        // A new file, or one cut short by a crash before its header: the header first.
        struct stat now {};
        // The header is written only if the opened file is really empty, checked again on the
        // descriptor.
        if (::fstat(fd, &now) == 0 && now.st_size == 0)
            ok = fileio::writeAll(fd, header() + '\n');
    }
    ok = ok && fileio::writeAll(fd, text);
    // errno is taken at once, before later calls can change it. EIO is reported when a failed
    // write left errno at 0.
    int err = ok ? 0 : errno;
    // The log is a record of what each radio got: flushed like the user's data.
    if (ok && ::fdatasync(fd) != 0) {
        ok = false;
        err = errno;
    }
    ::close(fd);
    if (!ok)
        return fileio::writeFailure(file, err ? err : EIO);
    return {};
}

std::vector<Entry> readAll(const QString& file, const Options& o) {
    std::vector<Entry> out;
    QStringList files;
    // The highest number holds the oldest entries and the live file the newest. Files that are
    // missing or cannot be opened are skipped.
    for (int n = o.keep; n >= 1; --n)
        files << rotatedPath(file, n);
    files << file;
    for (const QString& f : files) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArrayList lines = in.readAll().split('\n');
        for (const QByteArray& l : lines) {
            Entry e;
            if (parse(l, &e))
                out.push_back(e);
        }
    }
    return out;
}

QByteArray toCsv(const std::vector<Entry>& entries) {
    // The export uses CRLF line ends, unlike the log's own LF; parse() accepts both.
    QByteArray out = header() + "\r\n";
    for (const Entry& e : entries)
        out += line(e) + "\r\n";
    return out;
}

QString rangeOf(const QByteArray& image) {
    if (image.size() <= image::kRangeCode)
        return QString();
    // The byte is written as upper-case hexadecimal without padding: 0xF1 gives F1 and 0x05 gives
    // 5.
    return QString::number(quint8(image[image::kRangeCode]), 16).toUpper();
}

QString versionOf(const QByteArray& image) {
    if (image.size() <= image::kMcuVersionMinor)
        return QString();
    const int a = quint8(image[image::kMcuVersionMajor]),
              b = quint8(image[image::kMcuVersionMinor]);
    // Each byte must be a single digit: bytes 1 and 6 give 1.6, while a byte of 10 or more gives
    // an empty version.
    if (a >= 10 || b >= 10)
        return QString();
    return QStringLiteral("%1.%2").arg(a).arg(b);
}

Entry fromOutcome(const jobs::Outcome& o, const QString& program, const QString& kind,
                  const QByteArray& image) {
    Entry e;
    e.time = QDateTime::currentDateTimeUtc();
    e.program = program;
    e.port = o.com > 0 ? QStringLiteral("COM%1").arg(o.com) : QString();
    e.device = o.device;
    e.kind = kind;
    // Cancelled is recorded only when the outcome is not ok.
    e.result = QLatin1String(o.ok ? kOk : (o.cancelled ? kCancelled : kFailed));
    e.version = o.version;
    // An empty image leaves range and hash empty, instead of giving the hash of no bytes.
    if (!image.isEmpty()) {
        e.range = rangeOf(image);
        e.sha256 = sha256(image);
    }
    return e;
}

} // namespace joblog
