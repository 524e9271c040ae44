/*
 * Stores and checks access codes as scrypt hashes. makeRecord draws a random salt and derives the
 * hash of the upper-cased code, and line and parse turn a record into one text line and back.
 * matches re-derives a typed code with the record's own salt and cost and compares the two hashes
 * in constant time. load takes records only from a regular file owned by the effective user and
 * writable by nobody else; save makes the file owner-only before replacing its contents.
 */
#include "accesscodes.h"

#include "fileio.h"
#include "platform.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace accesscodes {

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr char kSep = '$';

// The memory scrypt needs for `c`, with room to spare (128 · r · N for its table and
// 128 · r · p for its blocks).
quint64 memoryFor(const Cost& c) {
    // With the default cost (log2N 15, r 8, p 1) this is 128 · 8 · (32768 + 1 + 2) + 1 MiB =
    // 34,606,080 bytes; scrypt fails when its need exceeds the limit it is given.
    return 128ull * quint64(c.r) * ((1ull << c.log2N) + quint64(c.p) + 2) + (1u << 20);
}

bool sane(const Cost& c) {
    // Bounds both what is derived and what a parsed line may ask for, so a record cannot demand an
    // unbounded amount of memory or time.
    return c.log2N >= 1 && c.log2N <= 22 && c.r >= 1 && c.r <= 32 && c.p >= 1 && c.p <= 16;
}

std::optional<QByteArray> derive(const QString& code, const QByteArray& salt, const Cost& c) {
    if (!sane(c))
        return std::nullopt;
    const QByteArray pw = normalized(code).toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (EVP_PBE_scrypt(pw.constData(), size_t(pw.size()),
                       reinterpret_cast<const unsigned char*>(salt.constData()),
                       size_t(salt.size()), 1ull << c.log2N, quint64(c.r), quint64(c.p),
                       memoryFor(c), reinterpret_cast<unsigned char*>(out.data()),
                       size_t(out.size())) != 1)
        return std::nullopt;
    return out;
}
} // namespace

QString filePath() {
    return platform::dataFile(QString::fromLatin1(kFileName));
}

QString normalized(const QString& code) {
    return code.toUpper();
}

QByteArray Record::line() const {
    QByteArray l = "scrypt";
    l += kSep + QByteArray::number(cost.log2N) + kSep + QByteArray::number(cost.r) + kSep +
         QByteArray::number(cost.p) + kSep + salt.toBase64() + kSep + hash.toBase64() + kSep +
         added.toString(Qt::ISODate).toLatin1() + kSep;
    QString clean = label;
    // Line breaks in the label would split the record over two lines, which load would then read
    // as two bad records.
    clean.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return l + clean.toUtf8();
}

bool Record::parse(const QByteArray& line, Record* out) {
    // The label is last and may hold the separator.
    const QList<QByteArray> f = line.split(kSep);
    // Eight fields at least: the name, three cost numbers, salt, hash, date and a label that may
    // be empty.
    if (f.size() < 8 || f[0] != "scrypt")
        return false;
    Record r;
    bool ok1 = false, ok2 = false, ok3 = false;
    r.cost = {f[1].toInt(&ok1), f[2].toInt(&ok2), f[3].toInt(&ok3)};
    if (!ok1 || !ok2 || !ok3 || !sane(r.cost))
        return false;
    auto b64 = [](const QByteArray& t, QByteArray* v) {
        auto d = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
        if (!d)
            return false;
        *v = *d;
        return true;
    };
    // A salt shorter than 8 bytes, or a hash of any length but 32, rejects the line.
    if (!b64(f[4], &r.salt) || !b64(f[5], &r.hash) || r.salt.size() < 8 ||
        r.hash.size() != kHashBytes)
        return false;
    r.added = QDate::fromString(QString::fromLatin1(f[6]), Qt::ISODate);
    // Joining the fields from the eighth on restores separators inside the label, e.g. "a$b",
    // split into "a" and "b", comes back as "a$b".
    r.label = QString::fromUtf8(f.mid(7).join(kSep));
    *out = r;
    return true;
}

std::optional<Record> makeRecord(const QString& code, const QString& label, const Cost& cost) {
    Record r;
    r.cost = cost;
    r.salt.resize(kSaltBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(r.salt.data()), kSaltBytes) != 1)
        return std::nullopt;
    const auto h = derive(code, r.salt, cost);
    if (!h)
        return std::nullopt;
    r.hash = *h;
    r.added = QDate::currentDate();
    r.label = label;
    return r;
}

bool matches(const QString& code, const Record& record) {
    // An empty code never matches, whatever the records hold.
    if (code.isEmpty())
        return false;
    const auto h = derive(code, record.salt, record.cost);
    return h && h->size() == record.hash.size() &&
           CRYPTO_memcmp(h->constData(), record.hash.constData(), size_t(h->size())) == 0;
}

bool matchesAny(const QString& code, const QList<Record>& records) {
    bool found = false;
    // Every record is checked, so the time taken does not tell which one matched.
    for (const Record& r : records)
        found = matches(code, r) || found;
    return found;
}

radio::Result load(const QString& path, QList<Record>* records) {
    records->clear();
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? radio::Result() : fileio::readFailure(path, errno);
    if (!S_ISREG(st.st_mode))
        return fileio::readFailure(path, EISDIR);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_uid != ::geteuid())
        return radio::Result::failure(
            QStringLiteral("%1 may be changed by other users, so its access codes are not "
                           "trusted.")
                .arg(path),
            QStringLiteral("Make it yours and writable only by you (chmod 600 \"%1\"), then "
                           "check its codes with radio6347 factory-code list.")
                .arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fileio::readFailure(path, EACCES);
    int n = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        // Blank and comment lines are counted too, so n is the line number a failure reports.
        ++n;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        Record r;
        if (!Record::parse(line, &r))
            return radio::Result::failure(
                QStringLiteral("Line %1 of %2 is not an access code record.").arg(n).arg(path),
                QStringLiteral("Remove the line, or remove the file and add the codes again "
                               "with radio6347 factory-code add."));
        records->append(r);
    }
    return {};
}

radio::Result save(const QString& path, const QList<Record>& records) {
    const QByteArray native = QFile::encodeName(fileio::writeTarget(path));
    // Created owner-only before anything is in it; a replacement keeps these permissions.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fileio::writeFailure(path, errno);
    // fchmod sets 0600 also on a file that already existed, whose mode the third argument of open
    // does not change; errno is kept before close can overwrite it.
    const int rc = ::fchmod(fd, 0600);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        return fileio::writeFailure(path, err);
    QByteArray bytes = "# Access codes of the factory test mode: radio6347 factory-code\n";
    for (const Record& r : records)
        bytes += r.line() + '\n';
    return fileio::replaceFile(path, bytes);
}

} // namespace accesscodes
