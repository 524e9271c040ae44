/*
 * Reads and writes the link's contract files in the data folder. Callers prepare OCOM_6347.ini and
 * read its result through these functions, and both sides read and write the transfer file, where
 * missing data reads as zeros.
 */
#include "ocomfiles.h"

#include "image.h"
#include "ini.h"
#include "platform.h"

#include <QFile>
#include <QFileInfo>

namespace ocom {

namespace {
const QString kConfig = QStringLiteral("Config");
}

QString iniPath() {
    return platform::dataFile(QString::fromLatin1(platform::kOcomFile));
}

QString programPath() {
    return platform::dataFile(QString::fromLatin1(kProgram));
}

QString callerTransferPath(int buffer) {
    return platform::dataFile(ini::read(iniPath(), kConfig, QStringLiteral("TransferData"),
                                        QString::fromLatin1(kDefaultTransfer), buffer));
}

radio::Result prepareCall(int mode, int com, bool showForm) {
    ini::Batch b(iniPath());
    b.write(kConfig, QStringLiteral("ComResult"), QStringLiteral("0"));
    b.write(kConfig, QStringLiteral("NowComMode"), QString::number(mode));
    b.write(kConfig, QStringLiteral("COM"), QString::number(com));
    b.write(kConfig, QStringLiteral("ShowForm"),
            showForm ? QStringLiteral("1") : QStringLiteral("0"));
    if (!b.commit())
        return radio::Result::failure(
            QStringLiteral("%1 could not be written.").arg(iniPath()),
            QStringLiteral("Check that the data folder exists and is writable."));
    return {};
}

bool readResult(int buffer) {
    // A missing key reads as the default 0, so a file the link never wrote counts as a failure.
    return ini::readLong(iniPath(), kConfig, QStringLiteral("ComResult"), 0, buffer) != 0;
}

QByteArray readTransfer(const QString& path, bool* ok) {
    QByteArray bytes;
    *ok = true;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        // A path that exists but is a folder or cannot be opened reports ok false and still hands
        // back a full buffer of zeros.
        if (!f.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile()) {
            *ok = false;
            return QByteArray(image::kLinkSize, '\0');
        }
        // At most kLinkSize bytes are read, so a longer file is cut there; a shorter one is padded
        // below, e.g. a 100-byte file becomes its 100 bytes followed by kLinkSize − 100 zeros.
        bytes = f.read(image::kLinkSize);
    }
    if (bytes.size() < image::kLinkSize)
        bytes.append(QByteArray(image::kLinkSize - bytes.size(), '\0'));
    return bytes;
}

radio::Result writeTransfer(const QString& path, const QByteArray& bytes) {
    if (!ini::replaceFile(path, bytes))
        return radio::Result::failure(
            QStringLiteral("The transfer file %1 could not be written.").arg(path),
            QStringLiteral("Check that the data folder exists and is writable."));
    return {};
}

} // namespace ocom
