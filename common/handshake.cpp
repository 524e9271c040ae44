#include "handshake.h"

#include "ini.h"
#include "platform.h"

#include <QFile>

#include <cmath>

namespace handshake {
namespace {

const QString kSection = QStringLiteral("config");
const QString kSectionCap = QStringLiteral("Config");
constexpr int kLinkRoom = 5; // the link reads every key with room for 4 characters

QString linkRead(const char* key, const char* def) {
    return ini::read(configPath(), kSectionCap, QString::fromLatin1(key), QString::fromLatin1(def),
                     kLinkRoom);
}
long linkReadLong(const char* key, const char* def) {
    return ini::toLong(linkRead(key, def));
}

radio::Result written(bool ok, const QString& file) {
    if (ok)
        return {};
    return radio::Result::failure(
        QStringLiteral("The file %1 could not be written.").arg(file),
        QStringLiteral("Check that the data folder exists, is writable and has free space."));
}

radio::Result put(const char* key, const QString& value, const QString& section = kSection) {
    return written(ini::write(configPath(), section, QString::fromLatin1(key), value),
                   configPath());
}

} // namespace

QString configPath() {
    return platform::dataFile(QString::fromLatin1(platform::kComConfigFile));
}
QString dataPath() {
    return platform::dataFile(QString::fromLatin1(platform::kComDataFile));
}

radio::Result SendParaExe(const JobParams& p) {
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
    return written(b.commit(), configPath());
}

radio::Result DelFile() {
    ini::Batch b(configPath());
    for (const char* key : {"Type", "Com", "ComPort", "ReadSeq", "WriteSeq", "DatNum"})
        b.removeKey(kSection, QString::fromLatin1(key));
    b.write(kSection, "Status", QString::number(kPending));
    return written(b.commit(), configPath());
}

radio::Result writeAutoRw(bool on) {
    return put("AutoRw", on ? QStringLiteral("yes") : QStringLiteral("no"));
}

int readStatus() {
    const QString s = ini::read(configPath(), kSectionCap, "Status", "####", 5);
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : -1;
}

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
    o.autoRw = readAutoRw();
    return o;
}

bool readAutoRw() {
    return linkRead("AutoRw", "no") == QLatin1String("yes");
}

void writeStatus(int code) {
    (void)put("Status", QString::number(code));
}

void writePercent(double percent) {
    (void)put("ComPercent", QString::number(percent, 'g', 8));
}

QByteArray readComData(int size, bool* ok) {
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
    return written(ini::replaceFile(dataPath(), bytes), dataPath());
}

} // namespace handshake
