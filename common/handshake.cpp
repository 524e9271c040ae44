/*
 * Reads and writes ComConfig.ini and ComData.dat for both sides of a job. The main program's side
 * goes through ini::read, ini::write and ini::Batch on the config path. The link's side goes
 * through one ini::Watched per thread, which is rebuilt when the config path differs, so its
 * frequent reads and progress writes share that object. SendParaExe prepares a job and the link
 * reports through the link* writes. readOutcome gathers what the link left before DelFile clears
 * the job's keys. Each failed write ends in a failure that names the file.
 */
#include "handshake.h"

#include "ini.h"
#include "platform.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <memory>

namespace handshake {
namespace {

const QString kSection = QStringLiteral("config");
const QString kSectionCap = QStringLiteral("Config");
constexpr int kLinkRoom = 5; // the link reads every key with room for 4 characters

// The link reads the file at every block and writes it at every percent: through one
// watched file (a stat per read, no write that changes nothing), per data folder (tests
// change it) and per thread.
ini::Watched& linkFile() {
    thread_local std::unique_ptr<ini::Watched> watched;
    const QString path = configPath();
    if (!watched || watched->file() != path)
        watched = std::make_unique<ini::Watched>(path);
    return *watched;
}

QString linkRead(const char* key, const char* def) {
    return linkFile().read(kSectionCap, QString::fromLatin1(key), QString::fromLatin1(def),
                           kLinkRoom);
}
long linkReadLong(const char* key, const char* def) {
    return ini::toLong(linkRead(key, def));
}

// Every write of both sides ends here, so a failed write always names the file and points at the
// folder.
radio::Result written(bool ok, const QString& file) {
    if (ok)
        return {};
    return radio::Result::failure(
        QStringLiteral("The file %1 could not be written.").arg(file),
        QStringLiteral("Check that the data folder exists, is writable and has free space."));
}

// Writes through ini::write on the current config path, into the lower-case spelling unless told
// otherwise.
radio::Result put(const char* key, const QString& value, const QString& section = kSection) {
    return written(ini::write(configPath(), section, QString::fromLatin1(key), value),
                   configPath());
}

// A write of the link's side.
radio::Result linkPut(const char* key, const QString& value) {
    // Goes through the watched file, so the link's writes and reads share its state; its own
    // result is reduced to ok and reworded by written.
    ini::Watched& file = linkFile();
    return written(file.write(kSection, QString::fromLatin1(key), value).ok(), file.file());
}

QString yesNo(bool on) {
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

QString configPath() {
    return platform::dataFile(QString::fromLatin1(platform::kComConfigFile));
}
QString dataPath() {
    return platform::dataFile(QString::fromLatin1(platform::kComDataFile));
}

radio::Result SendParaExe(const JobParams& p) {
    // All keys collect in one batch and reach the file in a single commit, so the link never
    // starts on half the orders. ComPort is the port plus 1000: port 3 gives "1003".
    ini::Batch b(configPath());
    b.write(kSection, "Type", p.type);
    b.write(kSection, "Com", QString::number(p.com));
    b.write(kSection, "Status", QString::number(kPending));
    b.write(kSection, "ComPort", QString::number(p.port + kPortOffset));
    b.write(kSection, "ReadSeq", QString::number(p.readSeq));
    b.write(kSection, "WriteSeq", QString::number(p.writeSeq));
    b.write(kSection, "ComPercent", QStringLiteral("0"));
    b.write(kSection, "DatNum", QString::number(p.datNum));
    b.write(kSectionCap, "ShowForm", p.showForm ? QStringLiteral("1") : QStringLiteral("0"));
    b.write(kSection, "Cancel", QStringLiteral("no"));
    b.write(kSection, "Verify", yesNo(p.verify));
    b.write(kSection, "RangeChange", yesNo(p.rangeChange));
    b.write(kSection, "Starter", QString::number(QCoreApplication::applicationPid()));
    // Without these removals, readOutcome could report an earlier job's range, verification or
    // answer as this job's.
    for (const char* key : {"RadioRange", "Verifying", "VerifyDiff", "Waiting", "Answered"})
        b.removeKey(kSection, QString::fromLatin1(key));
    return written(b.commit(), configPath());
}

radio::Result DelFile() {
    ini::Batch b(configPath());
    for (const char* key : {"Type", "Com", "ComPort", "ReadSeq", "WriteSeq", "DatNum"})
        b.removeKey(kSection, QString::fromLatin1(key));
    // The keys this system added go with the job too.
    for (const char* key : {"Cancel", "Verify", "RangeChange", "Starter", "RadioRange", "Verifying",
                            "VerifyDiff", "Waiting", "Answered"})
        b.removeKey(kSection, QString::fromLatin1(key));
    // Status is written back rather than removed, so a later readStatus gets 3865 and not the
    // non-numeric default that gives -1.
    b.write(kSection, "Status", QString::number(kPending));
    return written(b.commit(), configPath());
}

radio::Result writeAutoRw(bool on) {
    return put("AutoRw", yesNo(on));
}

bool writeCancel(bool on) {
    return put("Cancel", yesNo(on)).ok();
}

int readRadioRange() {
    // The value is parsed as hexadecimal: "F1" gives 241 and "A" gives 10. An absent key reads as
    // empty text, which fails to parse and gives -1.
    const QString s = ini::read(configPath(), kSection, "RadioRange", "", 8);
    bool ok = false;
    const int v = s.toInt(&ok, 16);
    return ok ? v : -1;
}

bool readVerifying() {
    return ini::read(configPath(), kSection, "Verifying", "no", 8) == QLatin1String("yes");
}

QList<int> readVerifyDiff() {
    QList<int> out;
    const QString s = ini::read(configPath(), kSection, "VerifyDiff", "", 4096);
    for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            out << n;
    }
    return out;
}

bool readAnswered() {
    return ini::read(configPath(), kSection, "Answered", "no", 8) == QLatin1String("yes");
}

Waiting readWaiting() {
    const QString s = ini::read(configPath(), kSection, "Waiting", "no", 8);
    if (s == QLatin1String("radio"))
        return Waiting::Radio;
    if (s == QLatin1String("window"))
        return Waiting::Window;
    return Waiting::Nothing;
}

long readStarter() {
    return ini::readLong(configPath(), kSection, "Starter", 0, 16);
}

int readStatus() {
    // The room of 5 keeps at most 4 characters. The default "####" is not a number, so a missing
    // key gives -1 and never success.
    const QString s = ini::read(configPath(), kSectionCap, "Status", "####", 5);
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : -1;
}

// "99.6" parses as a double and rounds to 100. Text that is not a number, or that is infinite,
// falls back to ini::toLong of the same text.
int readPercent() {
    const QString s = ini::read(configPath(), kSection, "ComPercent", "0", 10);
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return int(ini::toLong(s));
    return int(std::lround(v));
}

LinkOrders readLinkOrders() {
    LinkOrders o;
    o.type = linkRead("Type", "0000");
    o.com = linkReadLong("Com", "0");
    o.status = linkReadLong("Status", "0");
    o.comPort = linkReadLong("ComPort", "0");
    o.readSeq = linkReadLong("ReadSeq", "0");
    o.writeSeq = linkReadLong("WriteSeq", "0");
    o.datNum = linkReadLong("DatNum", "2097");
    o.showForm = linkRead("ShowForm", "0") == QLatin1String("1");
    // AutoRw goes through the same watched read as every other order.
    o.autoRw = readAutoRw();
    o.verify = linkRead("Verify", "no") == QLatin1String("yes");
    o.rangeChange = linkRead("RangeChange", "no") == QLatin1String("yes");
    return o;
}

bool readAutoRw() {
    return linkRead("AutoRw", "no") == QLatin1String("yes");
}

bool readCancel() {
    return linkRead("Cancel", "no") == QLatin1String("yes");
}

bool writeStatus(int code) {
    return linkPut("Status", QString::number(code)).ok();
}

// Writes upper-case hexadecimal without leading zeros, so 241 becomes "F1" and readRadioRange's
// base-16 parse gives it back.
void writeRadioRange(int code) {
    (void)linkPut("RadioRange", QString::number(code, 16).toUpper());
}

void writeVerifying() {
    (void)linkPut("Verifying", yesNo(true));
}

void writeAnswered() {
    (void)linkPut("Answered", yesNo(true));
}

void writeWaiting(Waiting w) {
    (void)linkPut("Waiting", w == Waiting::Radio    ? QStringLiteral("radio")
                             : w == Waiting::Window ? QStringLiteral("window")
                                                    : QStringLiteral("no"));
}

// Block numbers are joined with commas, so {3, 17} gives "3,17". An empty list writes empty text,
// which readVerifyDiff turns back into an empty list.
void writeVerifyDiff(const QList<int>& blocks) {
    QStringList parts;
    for (int n : blocks)
        parts << QString::number(n);
    (void)linkPut("VerifyDiff", parts.join(QLatin1Char(',')));
}

// With eight significant digits, 37.5 gives "37.5" and 100.0 gives "100".
void writePercent(double percent) {
    (void)linkPut("ComPercent", QString::number(percent, 'g', 8));
}

jobs::Outcome readOutcome(bool read, const QByteArray& sent) {
    jobs::Outcome o;
    o.read = read;
    o.ok = readStatus() == kSuccess;
    o.answered = readAnswered();
    // Cancel counts only for a job that did not succeed; a read job returns after the fields
    // common to both directions.
    o.cancelled = !o.ok && readCancel();
    o.percent = readPercent();
    o.image = sent;
    if (read)
        return o;
    // The data's range comes from index 1028 of the sent image, only when the image reaches that
    // far.
    if (image::kRangeCode < sent.size())
        o.dataRange = quint8(sent[image::kRangeCode]);
    o.radioRange = readRadioRange();
    o.written = readVerifying();
    o.verifyDiff = readVerifyDiff();
    o.verified = !o.verifyDiff.isEmpty();
    // A blank radio holds no range to lose: the link writes it.
    o.refused = !o.ok && o.radioRange >= 0 && o.radioRange != image::kBlank &&
                o.radioRange != o.dataRange && !o.written;
    return o;
}

QByteArray readComData(int size, bool* ok) {
    // The buffer is zero-filled first, so a short file leaves zeros behind its bytes. A failed
    // open returns all zeros with ok false, while any successful read, even a short one, sets ok
    // true.
    QByteArray bytes(size, '\0');
    QFile f(dataPath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return bytes;
    }
    const qint64 n = f.read(bytes.data(), size);
    if (ok)
        *ok = n >= 0;
    return bytes;
}

radio::Result writeComData(const QByteArray& bytes) {
    // ini::replaceFile's boolean result becomes a failure that names ComData.dat.
    return written(ini::replaceFile(dataPath(), bytes), dataPath());
}

} // namespace handshake
