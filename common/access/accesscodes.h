#pragma once
// The site's own access codes of the factory test mode. A site sets them with
// `radio6347 factory-code`; the programs hold none. Each code is kept only as a salted,
// deliberately slow hash (scrypt of OpenSSL) in CODES_6347.dat of the data folder, one
// record a line, in a file that only its owner may write. The main program's access
// window checks a typed code against these records (besides the model's own code).
//
// A record line: "scrypt$<log2 N>$<r>$<p>$<salt, base64>$<hash, base64>$<added,
// yyyy-MM-dd>$<label>". The cost travels with the record, so a later, dearer cost leaves older
// records valid.

#include "result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace accesscodes {

inline constexpr const char* kFileName = "CODES_6347.dat";
// A code has at least this many characters (it is compared upper-cased).
inline constexpr int kMinLength = 8;

// The data folder's file of records.
QString filePath();

// scrypt's cost: N = 2^log2N, block size r, parallelism p. The default takes well over
// 100 ms a check on the machines the programs run on (docs/alignment-tool.md has the
// measurement); tests pass a cheaper one.
struct Cost {
    int log2N = 15;
    int r = 8;
    int p = 1;
};

struct Record {
    Cost cost;
    QByteArray salt, hash;
    QDate added;
    QString label;

    QByteArray line() const;
    // False for a line that is not a record of this form.
    static bool parse(const QByteArray& line, Record* out);
};

// The form in which a code is hashed and compared: trimmed of nothing, upper-cased (the
// access window upper-cases what is typed).
QString normalized(const QString& code);

// A new record of `code` with a fresh random salt. An empty result on a failure of the
// library (which does not happen with the default cost).
std::optional<Record> makeRecord(const QString& code, const QString& label = QString(),
                                 const Cost& cost = Cost());
// Whether `code` is the code of `record` (a comparison in constant time).
bool matches(const QString& code, const Record& record);
// True when any record matches.
bool matchesAny(const QString& code, const QList<Record>& records);

// Reads the records of `path`. A missing file is no records. A file that others than its
// owner may write, or that another user owns, is refused: anybody could have put a code
// in it. Lines that are not records are a failure that names the file and the line.
radio::Result load(const QString& path, QList<Record>* records);
// Replaces `path` with `records`, readable and writable by its owner only.
radio::Result save(const QString& path, const QList<Record>& records);

} // namespace accesscodes
