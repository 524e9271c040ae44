#include "ini.h"

#include "fileio.h"
#include "platform.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ini {
namespace detail {

// Case-folded name; names without upper-case or non-ASCII letters (the numeric keys that
// make up most of the files) are returned as they are, without a copy.
QString fold(const QString& name) {
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 'A' && u <= 'Z'))
            return name.toCaseFolded();
    }
    return name;
}

QString foldTrimmed(const QString& name) {
    const QString t = name.trimmed();
    return fold(t);
}

struct Line {
    QByteArray raw;     // the line as it stands in the file, without its line end
    bool isKey = false; // "name=value"
    QString folded;     // case-folded key name (keys only)
    QString name;       // key name as spelled in the file
    QString value;      // trimmed value (keys only)
};

struct Section {
    QString name;          // empty for the lines before the first section header
    bool isHeader = false; // false only for the leading pseudo-section
    QByteArray headerRaw;
    std::vector<Line> lines;
    QHash<QString, int> keyIndex; // first line of each folded key name

    void reindex() {
        keyIndex.clear();
        for (int i = 0; i < int(lines.size()); ++i)
            if (lines[i].isKey && !keyIndex.contains(lines[i].folded))
                keyIndex.insert(lines[i].folded, i);
    }
    int lastKeyLine() const {
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            if (lines[i].isKey)
                return i;
        return -1;
    }
};

struct Doc {
    std::vector<Section> sections; // sections[0] is the leading pseudo-section
    QHash<QString, int> sectionIndex;
    bool crlf = false;
    bool bom = false;

    void reindexSections() {
        sectionIndex.clear();
        for (int i = 1; i < int(sections.size()); ++i) {
            const QString f = fold(sections[i].name);
            if (!sectionIndex.contains(f))
                sectionIndex.insert(f, i);
        }
    }
    int indexOf(const QString& section) const {
        auto it = sectionIndex.constFind(foldTrimmed(section));
        return it == sectionIndex.constEnd() ? -1 : *it;
    }
    const Section* find(const QString& section) const {
        const int i = indexOf(section);
        return i < 0 ? nullptr : &sections[i];
    }
    Section* find(const QString& section) {
        const int i = indexOf(section);
        return i < 0 ? nullptr : &sections[i];
    }
};

} // namespace detail
namespace {
using namespace detail;

// The value as the platform hands it back: trimmed, and a pair of matching quotes around
// it removed.
QString cleanValue(QStringView v) {
    QString s = v.trimmed().toString();
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
        s = s.mid(1, s.size() - 2);
    return s;
}

// A line's text without the blanks around it. The blanks are cut from the bytes before
// decoding, so that a line reads the same whether or not a line end follows it (a broken
// UTF-8 sequence at its end would otherwise decode differently). A byte order mark inside
// the file is an ordinary character (the one at the start of the file is handled by the
// parser).
QString decodeTrimmed(const QByteArray& raw) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype b = 0, e = raw.size();
    while (b < e && blank(raw[b]))
        ++b;
    while (e > b && blank(raw[e - 1]))
        --e;
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return QString(toUtf16(QByteArrayView(raw).sliced(b, e - b))).trimmed();
}

Line parseLine(const QByteArray& raw) {
    Line l;
    l.raw = raw;
    const QString text = decodeTrimmed(raw);
    const QStringView t(text);
    if (t.isEmpty() || t.front() == u';')
        return l;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return l; // a line without '=' is kept but holds no value
    l.name = t.left(eq).trimmed().toString();
    if (l.name.isEmpty())
        return l;
    l.isKey = true;
    l.folded = fold(l.name);
    l.value = cleanValue(t.mid(eq + 1));
    return l;
}

bool isSectionHeader(const QByteArray& raw, QString* name) {
    const QString text = decodeTrimmed(raw);
    const QStringView t(text);
    if (t.isEmpty() || t.front() != u'[')
        return false;
    const QStringView inner = t.mid(1);
    const qsizetype close = inner.indexOf(u']');
    *name = (close < 0 ? inner : inner.left(close)).trimmed().toString();
    return true;
}

std::shared_ptr<Doc> parse(const QByteArray& bytes) {
    auto doc = std::make_shared<Doc>();
    doc->sections.emplace_back();
    qsizetype pos = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc->bom = true;
        pos = 3;
    }
    bool firstLine = true;
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype end = nl < 0 ? bytes.size() : nl;
        qsizetype lineEnd = end;
        if (lineEnd > pos && bytes[lineEnd - 1] == '\r') {
            --lineEnd;
            if (firstLine && nl >= 0)
                doc->crlf = true;
        }
        firstLine = false;
        const QByteArray raw = bytes.mid(pos, lineEnd - pos);
        pos = nl < 0 ? bytes.size() : nl + 1;
        QString name;
        if (isSectionHeader(raw, &name)) {
            Section s;
            s.name = name;
            s.isHeader = true;
            s.headerRaw = raw;
            doc->sections.push_back(std::move(s));
        } else {
            doc->sections.back().lines.push_back(parseLine(raw));
        }
    }
    for (auto& s : doc->sections)
        s.reindex();
    doc->reindexSections();
    return doc;
}

QByteArray serialize(const Doc& doc) {
    const QByteArray eol = doc.crlf ? "\r\n" : "\n";
    QByteArray out;
    if (doc.bom)
        out += "\xEF\xBB\xBF";
    for (const Section& s : doc.sections) {
        if (s.isHeader)
            out += s.headerRaw + eol;
        for (const Line& l : s.lines)
            out += l.raw + eol;
    }
    return out;
}

QString oneLine(QString s) {
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

void setKey(Doc& doc, const QString& section, const QString& key, const QString& value) {
    const QString keyName = oneLine(key).trimmed();
    const QString v = oneLine(value);
    Section* s = doc.find(section);
    if (!s) {
        // A new section goes to the end of the file, after a blank line.
        Section& last = doc.sections.back();
        const bool fileEmpty = doc.sections.size() == 1 && last.lines.empty();
        if (!fileEmpty) {
            const bool endsBlank =
                !last.lines.empty() ? last.lines.back().raw.trimmed().isEmpty() : !last.isHeader;
            if (!endsBlank)
                last.lines.push_back(Line{});
        }
        Section ns;
        ns.name = oneLine(section).trimmed();
        ns.isHeader = true;
        ns.headerRaw = ("[" + ns.name + "]").toUtf8();
        doc.sections.push_back(std::move(ns));
        doc.reindexSections();
        s = &doc.sections.back();
    }
    auto it = s->keyIndex.constFind(foldTrimmed(key));
    if (it != s->keyIndex.constEnd()) {
        Line& l = s->lines[*it];
        l.raw = (l.name + "=" + v).toUtf8();
        l.value = cleanValue(v);
        return;
    }
    Line l = parseLine((keyName + "=" + v).toUtf8());
    l.isKey = true; // even a key name that would not parse back stays addressable
    l.name = keyName;
    l.folded = fold(keyName);
    l.value = cleanValue(v);
    const int at = s->lastKeyLine() + 1;
    s->lines.insert(s->lines.begin() + at, std::move(l));
    s->reindex();
}

bool eraseKey(Doc& doc, const QString& section, const QString& key) {
    Section* s = doc.find(section);
    if (!s)
        return false;
    auto it = s->keyIndex.constFind(foldTrimmed(key));
    if (it == s->keyIndex.constEnd())
        return false;
    s->lines.erase(s->lines.begin() + *it);
    s->reindex();
    return true;
}

bool eraseSection(Doc& doc, const QString& section) {
    auto it = doc.sectionIndex.constFind(foldTrimmed(section));
    if (it == doc.sectionIndex.constEnd())
        return false;
    doc.sections.erase(doc.sections.begin() + *it);
    doc.reindexSections();
    return true;
}

// ---- file identity and the parse cache ----

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// 0, or the error number: why the path is not a regular file we can look at.
int identityOf(const QByteArray& path, Identity* id) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    id->dev = st.st_dev;
    id->ino = st.st_ino;
    id->size = st.st_size;
    id->mtime = st.st_mtim;
    return 0;
}

// File times advance in coarse ticks, so a file changed within the same tick as our parse
// can keep its identity. Such a "racy" entry is checked against the bytes until the file
// is older than this.
constexpr qint64 kRacyNs = 100'000'000;

qint64 nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct CacheEntry {
    Identity id;
    std::shared_ptr<const Doc> doc;
    QByteArray bytes; // kept only while the entry is racy
    bool racy = false;
};

QMutex cacheMutex;
QHash<QString, CacheEntry>& cache() {
    static QHash<QString, CacheEntry> c;
    return c;
}

// Absolute, clean path of `file`. The programs read one file many times in a row, so the
// last answer is kept.
QString canonical(const QString& file) {
    static thread_local QString lastFile, lastCanonical;
    if (file == lastFile && !lastCanonical.isEmpty())
        return lastCanonical;
    QString c = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    lastFile = file;
    lastCanonical = c;
    return c;
}

// The rest of open file `fd` into `out`: 0, or the error number (`out` then unchanged).
int readToEnd(int fd, QByteArray* out) {
    QByteArray buf;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        buf.append(chunk, n);
    }
    *out = std::move(buf);
    return 0;
}

// 0, or the error number.
int readAll(const QByteArray& path, QByteArray* out) {
    const int fd = fileio::openRetry(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = readToEnd(fd, out);
    ::close(fd);
    return err;
}

void remember(const QString& key, const Identity& id, std::shared_ptr<const Doc> doc,
              const QByteArray& bytes) {
    CacheEntry e;
    e.id = id;
    e.doc = std::move(doc);
    const qint64 mt = qint64(id.mtime.tv_sec) * 1'000'000'000 + id.mtime.tv_nsec;
    e.racy = nowNs() - mt < kRacyNs;
    if (e.racy)
        e.bytes = bytes;
    cache().insert(key, std::move(e));
}

// The parse of `file`: null with `err` 0 when the file does not exist, null with the
// error number when it exists but cannot be read (or is not a regular file).
struct Loaded {
    std::shared_ptr<const Doc> doc;
    int err = 0;
};

Loaded load(const QString& file) {
    const QString key = canonical(file);
    const QByteArray path = QFile::encodeName(key);
    QMutexLocker lock(&cacheMutex);
    Identity id;
    if (const int err = identityOf(path, &id)) {
        cache().remove(key);
        return {nullptr, err == ENOENT || err == ENOTDIR ? 0 : err};
    }
    auto it = cache().find(key);
    if (it != cache().end() && it->id == id) {
        if (!it->racy)
            return {it->doc};
        QByteArray bytes;
        if (const int err = readAll(path, &bytes))
            return {nullptr, err};
        if (bytes == it->bytes) {
            const qint64 mt = qint64(id.mtime.tv_sec) * 1'000'000'000 + id.mtime.tv_nsec;
            if (nowNs() - mt >= kRacyNs) {
                it->racy = false;
                it->bytes.clear();
            }
            return {it->doc};
        }
        auto doc = parse(bytes);
        remember(key, id, doc, bytes);
        return {doc};
    }
    QByteArray bytes;
    if (const int err = readAll(path, &bytes)) {
        cache().remove(key);
        return {nullptr, err};
    }
    auto doc = parse(bytes);
    // The identity may have changed while reading; take the one after the read.
    Identity after;
    if (identityOf(path, &after) == 0)
        remember(key, after, doc, bytes);
    return {doc};
}

} // namespace

bool replaceFile(const QString& file, const QByteArray& bytes) {
    return fileio::replaceFile(file, bytes).ok();
}

namespace {

// The hand-over files between two programs are rewritten for every step of a job (the
// progress after each block of a read); they are not the user's data, so they are not
// flushed to the disk after each write.
fileio::Flush flushFor(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    for (const char* scratch :
         {platform::kComConfigFile, platform::kOcomFile, platform::kActiveExeIni})
        if (name.compare(QLatin1String(scratch), Qt::CaseInsensitive) == 0)
            return fileio::Flush::Scratch;
    return fileio::Flush::Durable;
}

void rememberStored(const QString& file, std::shared_ptr<const Doc> doc, const QByteArray& bytes) {
    const QString key = canonical(file);
    QMutexLocker lock(&cacheMutex);
    Identity id;
    if (identityOf(QFile::encodeName(key), &id) == 0)
        remember(key, id, std::move(doc), bytes);
}

struct Op {
    enum Kind { Set, RemoveKey, RemoveSection } kind;
    QString section, key, value;
};

// True when the document changed.
bool apply(Doc& doc, const Op& op) {
    switch (op.kind) {
    case Op::Set:
        setKey(doc, op.section, op.key, op.value);
        return true;
    case Op::RemoveKey:
        return eraseKey(doc, op.section, op.key);
    case Op::RemoveSection:
        return eraseSection(doc, op.section);
    }
    return false;
}

// The new content of `file` after `ops`, read under the caller's lock. Null `*out` when
// nothing changes. A file that exists but cannot be read is never replaced: its content
// would be lost.
radio::Result edited(const QString& file, const std::vector<Op>& ops, std::shared_ptr<Doc>* out) {
    out->reset();
    const Loaded current = load(file);
    if (current.err)
        return fileio::readFailure(fileio::writeTarget(file), current.err);
    auto doc = current.doc ? std::make_shared<Doc>(*current.doc) : parse(QByteArray());
    bool changed = false;
    for (const Op& op : ops)
        changed |= apply(*doc, op);
    if (changed)
        *out = std::move(doc);
    return {};
}

// Every change of a file: the lock is held from the read to the rename, so two programs
// writing one file never lose each other's changes.
radio::Result edit(const QString& file, const std::vector<Op>& ops) {
    fileio::Lock lock(file);
    std::shared_ptr<Doc> doc;
    if (auto r = edited(file, ops, &doc); !r || !doc)
        return r;
    const QByteArray bytes = serialize(*doc);
    if (auto r = fileio::replaceFile(file, bytes, flushFor(file)); !r)
        return r;
    rememberStored(file, std::move(doc), bytes);
    return {};
}

QString cut(const QString& s, int buffer) {
    if (buffer <= 1)
        return QString();
    return s.left(buffer - 1).trimmed();
}

QString lookup(const Doc* doc, const QString& section, const QString& key, const QString& def,
               int buffer) {
    if (doc) {
        if (const Section* s = doc->find(section)) {
            auto it = s->keyIndex.constFind(foldTrimmed(key));
            if (it != s->keyIndex.constEnd())
                return cut(s->lines[*it].value, buffer);
        }
    }
    return cut(def.trimmed(), buffer);
}

QStringList keysOf(const Doc* doc, const QString& section) {
    QStringList out;
    const Section* s = doc ? doc->find(section) : nullptr;
    if (!s)
        return out;
    for (int i = 0; i < int(s->lines.size()); ++i)
        if (s->lines[i].isKey && s->keyIndex.value(s->lines[i].folded, -1) == i)
            out << s->lines[i].name;
    return out;
}

} // namespace

QString read(const QString& file, const QString& section, const QString& key, const QString& def,
             int buffer) {
    return lookup(load(file).doc.get(), section, key, def, buffer);
}

radio::Result check(const QString& file) {
    const Loaded l = load(file);
    return l.err ? fileio::readFailure(fileio::writeTarget(file), l.err) : radio::Result();
}

Snapshot::Snapshot(const QString& file) {
    const Loaded l = load(file);
    doc_ = l.doc;
    err_ = l.err;
    if (err_)
        file_ = fileio::writeTarget(file);
}

radio::Result Snapshot::status() const {
    return err_ ? fileio::readFailure(file_, err_) : radio::Result();
}

QString Snapshot::read(const QString& section, const QString& key, const QString& def,
                       int buffer) const {
    return lookup(doc_.get(), section, key, def, buffer);
}

long Snapshot::readLong(const QString& section, const QString& key, long def, int buffer) const {
    return toLong(read(section, key, QString::number(def), buffer));
}

QStringList Snapshot::keys(const QString& section) const {
    return keysOf(doc_.get(), section);
}

long toLong(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    long long v = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        v = v * 10 + (t[i].unicode() - u'0');
        if (v > 1LL << 32)
            v = 1LL << 32; // keep clamping exact without overflow
    }
    if (neg)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return long(v);
}

long readLong(const QString& file, const QString& section, const QString& key, long def,
              int buffer) {
    return toLong(read(file, section, key, QString::number(def), buffer));
}

radio::Result writeChecked(const QString& file, const QString& section, const QString& key,
                           const QString& value) {
    return edit(file, {Op{Op::Set, section, key, value}});
}

radio::Result removeKeyChecked(const QString& file, const QString& section, const QString& key) {
    return edit(file, {Op{Op::RemoveKey, section, key, {}}});
}

radio::Result removeSectionChecked(const QString& file, const QString& section) {
    return edit(file, {Op{Op::RemoveSection, section, {}, {}}});
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    return writeChecked(file, section, key, value).ok();
}

bool removeKey(const QString& file, const QString& section, const QString& key) {
    return removeKeyChecked(file, section, key).ok();
}

bool removeSection(const QString& file, const QString& section) {
    return removeSectionChecked(file, section).ok();
}

QStringList keys(const QString& file, const QString& section) {
    return keysOf(load(file).doc.get(), section);
}

QStringList sections(const QString& file) {
    QStringList out;
    auto doc = load(file).doc;
    if (!doc)
        return out;
    for (size_t i = 1; i < doc->sections.size(); ++i)
        out << doc->sections[i].name;
    return out;
}

// ---- a watched file ----

struct Watched::Impl {
    QString file;
    QByteArray path;   // the write target (the end of a chain of links)
    int lockFd = -1;   // the file's lock file, open for the object's life
    int heldFd = -1;   // the file as last seen, open so that its inode stays taken
    bool seen = false; // `id`, `doc` and `bytes` describe the file (absent: id.size -1)
    Identity id;
    struct stat looked {}; // the file's status at the last look (mode, owner, group)
    std::shared_ptr<const Doc> doc;
    QByteArray bytes;

    void hold(int fd) {
        if (heldFd >= 0)
            ::close(heldFd);
        heldFd = fd;
    }

    // Brings `doc` up to the file; 0 or the error number of a file that cannot be read.
    int refresh() {
        struct stat st {};
        if (::stat(path.constData(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return errno;
            hold(-1);
            seen = true;
            id = Identity();
            doc = parse(QByteArray());
            bytes.clear();
            return 0;
        }
        looked = st;
        Identity now;
        now.dev = st.st_dev;
        now.ino = st.st_ino;
        now.size = st.st_size;
        now.mtime = st.st_mtim;
        if (seen && heldFd >= 0 && now == id)
            return 0;
        // Read through one descriptor, so that the identity kept is that of the bytes read.
        const int fd = fileio::openRetry(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        struct stat fst {};
        if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
            const int err = S_ISDIR(fst.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            return err;
        }
        QByteArray b;
        if (const int err = readToEnd(fd, &b); err != 0) {
            ::close(fd);
            return err;
        }
        ::fstat(fd, &fst);
        id.dev = fst.st_dev;
        id.ino = fst.st_ino;
        id.size = fst.st_size;
        id.mtime = fst.st_mtim;
        hold(fd);
        seen = true;
        bytes = std::move(b);
        doc = parse(bytes);
        return 0;
    }
};

Watched::Watched(const QString& file) : d(std::make_unique<Impl>()) {
    d->file = file;
    d->path = QFile::encodeName(fileio::writeTarget(file));
    const QByteArray lock = QFile::encodeName(fileio::Lock::lockFileOf(file));
    d->lockFd = fileio::openRetry(lock, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    // Without a lock file (a folder the user may not write) the writes go unlocked and
    // fail by themselves, as fileio::Lock does.
}

Watched::~Watched() {
    d->hold(-1);
    if (d->lockFd >= 0)
        ::close(d->lockFd);
}

const QString& Watched::file() const {
    return d->file;
}

QString Watched::read(const QString& section, const QString& key, const QString& def, int buffer) {
    if (d->refresh() != 0)
        return lookup(nullptr, section, key, def, buffer);
    return lookup(d->doc.get(), section, key, def, buffer);
}

radio::Result Watched::write(const QString& section, const QString& key, const QString& value) {
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0)
                ::flock(fd, LOCK_UN);
        }
    } unlock{-1};
    if (d->lockFd >= 0) {
        while (::flock(d->lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
        unlock.fd = d->lockFd;
    }
    if (const int err = d->refresh())
        return fileio::readFailure(QFile::decodeName(d->path), err);
    auto doc = std::make_shared<Doc>(*d->doc);
    setKey(*doc, section, key, value);
    QByteArray bytes = serialize(*doc);
    if (bytes == d->bytes && d->heldFd >= 0)
        return {}; // the file holds it already
    const fileio::Flush flush = flushFor(d->file);
    int fd = -1;
    struct stat st {};
    if (flush == fileio::Flush::Scratch && d->id.size >= 0) {
        // The file was looked at under the lock just now: it is swapped without another look.
        if (auto r = fileio::swapInScratch(d->path, bytes, d->looked, &fd, &st); !r)
            return r;
    } else {
        if (auto r = fileio::replaceFile(d->file, bytes, flush); !r)
            return r;
        // Under the lock nobody else replaces the file: what is there now is what was written.
        fd = fileio::openRetry(d->path, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            d->seen = false;
            d->hold(-1); // written; the next read looks again
            return {};
        }
    }
    d->id.dev = st.st_dev;
    d->id.ino = st.st_ino;
    d->id.size = st.st_size;
    d->id.mtime = st.st_mtim;
    d->looked = st;
    d->hold(fd);
    d->seen = true;
    d->bytes = std::move(bytes);
    d->doc = std::move(doc);
    return {};
}

void clearCache() {
    QMutexLocker lock(&cacheMutex);
    cache().clear();
}

// The changes are kept as a list and applied to the file as it is at the commit, under
// its lock: a batch never undoes what another program wrote meanwhile.
struct Batch::Impl {
    QString file;
    std::vector<Op> ops;
    bool done = false;
};

Batch::Batch(QString file) : d(new Impl) {
    d->file = std::move(file);
}

Batch::~Batch() {
    if (!d->done)
        (void)commitChecked();
    delete d;
}

void Batch::write(const QString& section, const QString& key, const QString& value) {
    d->ops.push_back(Op{Op::Set, section, key, value});
}

void Batch::removeKey(const QString& section, const QString& key) {
    d->ops.push_back(Op{Op::RemoveKey, section, key, {}});
}

void Batch::removeSection(const QString& section) {
    d->ops.push_back(Op{Op::RemoveSection, section, {}, {}});
}

bool Batch::commit() {
    return commitChecked().ok();
}

radio::Result Batch::commitChecked() {
    d->done = true;
    std::vector<Op> ops;
    ops.swap(d->ops);
    if (ops.empty())
        return {};
    return edit(d->file, ops);
}

radio::Result Batch::commitTogether(Batch& first, Batch& second) {
    Batch* batches[] = {&first, &second};
    fileio::Lock lock(QStringList{first.d->file, second.d->file});
    std::vector<fileio::Replacement> replacements;
    std::vector<std::pair<QString, std::shared_ptr<Doc>>> stored;
    // Neither batch commits on its own later, whatever happens here.
    first.d->done = second.d->done = true;
    for (Batch* b : batches) {
        std::shared_ptr<Doc> doc;
        if (auto r = edited(b->d->file, b->d->ops, &doc); !r)
            return r;
        if (doc) {
            replacements.push_back({b->d->file, serialize(*doc)});
            stored.emplace_back(b->d->file, std::move(doc));
        }
    }
    first.d->ops.clear();
    second.d->ops.clear();
    if (auto r = fileio::replaceFiles(replacements); !r)
        return r;
    for (size_t i = 0; i < stored.size(); ++i)
        rememberStored(stored[i].first, std::move(stored[i].second), replacements[i].bytes);
    return {};
}

} // namespace ini
