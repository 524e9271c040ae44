/*
 * Reads and writes the keys of OCOM_6347.ini and the transfer file, for both the link and its
 * callers. Writes of several keys go through one ini::Batch commit. The transfer file is found
 * only through transferPathFor(), which keeps it inside the data folder. The room given to
 * ini::read and ini::readLong limits how many characters a side reads, so the link and a caller
 * can read one value differently.
 */
#include "ocomfiles.h"

#include "image.h"
#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ocom {

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kProtocol = QStringLiteral("Protocol");
} // namespace

QString iniPath() {
    return platform::dataFile(QString::fromLatin1(platform::kOcomFile));
}

QString programPath() {
    return platform::dataFile(QString::fromLatin1(kProgram));
}

QString transferPathFor(const QString& name) {
    // An empty name, an absolute path or a name with a backslash gives an empty path.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('\\')))
        return QString();
    const QString folder = QDir::cleanPath(platform::dataFolder());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // cleanPath folds "..", so sub/../../x ends outside the folder and is refused.
    if (!path.startsWith(folder + QLatin1Char('/')))
        return QString();
    // A link in the data folder may lead elsewhere too.
    const QFileInfo fi(path);
    // Only an existing file is checked through its real path. A folder, or a link whose target
    // lies outside the real data folder, gives an empty path, while a missing file passes on its
    // cleaned path.
    if (fi.exists()) {
        const QString real = fi.canonicalFilePath();
        const QString realFolder = QDir(folder).canonicalPath();
        if (fi.isDir() || !real.startsWith(realFolder + QLatin1Char('/')))
            return QString();
    }
    return path;
}

QString callerTransferPath(int buffer) {
    return transferPathFor(ini::read(iniPath(), kConfig, QStringLiteral("TransferData"),
                                     QString::fromLatin1(kDefaultTransfer), buffer));
}

int readUsedPort() {
    return int(ini::readLong(iniPath(), kConfig, QStringLiteral("UsedCOM"), 0, 3));
}

LinkOrders readLinkOrders() {
    const QString file = iniPath();
    LinkOrders o;
    // Room for two digits: COM1 to COM16.
    o.com = int(ini::readLong(file, kConfig, QStringLiteral("COM"), 1, 3));
    o.mode = ini::readLong(file, kConfig, QStringLiteral("NowComMode"), 1, 30);
    o.transferName = ini::read(file, kConfig, QStringLiteral("TransferData"), QString(), 30);
    o.transferPath = transferPathFor(o.transferName);
    o.showForm = ini::read(file, kConfig, QStringLiteral("ShowForm"), QStringLiteral("0"), 30) ==
                 QLatin1String("1");
    o.script = scriptOf(o.mode);
    return o;
}

QString scriptOf(long mode) {
    return ini::read(iniPath(), kProtocol, QString::number(mode), QStringLiteral("1"), 200);
}

bool resetResult() {
    ini::Batch b(iniPath());
    b.write(kConfig, QStringLiteral("ComResult"), QStringLiteral("0"));
    // Removing UsedCOM with ComResult "0" leaves no port from an earlier success.
    b.removeKey(kConfig, QStringLiteral("UsedCOM"));
    return b.commit();
}

bool writeSuccess(int usedCom) {
    ini::Batch b(iniPath());
    b.write(kConfig, QStringLiteral("UsedCOM"), QString::number(usedCom));
    b.write(kConfig, QStringLiteral("ComResult"), QStringLiteral("1"));
    return b.commit();
}

radio::Result prepareCall(int mode, int com, bool showForm) {
    ini::Batch b(iniPath());
    // An earlier run's result is cleared in the same commit that sets the new orders.
    b.write(kConfig, QStringLiteral("ComResult"), QStringLiteral("0"));
    b.write(kConfig, QStringLiteral("NowComMode"), QString::number(mode));
    b.write(kConfig, QStringLiteral("COM"), QString::number(com));
    b.write(kConfig, QStringLiteral("ShowForm"),
            showForm ? QStringLiteral("1") : QStringLiteral("0"));
    b.removeKey(kConfig, QStringLiteral("UsedCOM"));
    if (!b.commit())
        return radio::Result::failure(
            QStringLiteral("%1 could not be written.").arg(iniPath()),
            QStringLiteral("Check that the data folder exists and is writable."));
    return {};
}

bool readResult(int buffer) {
    return ini::readLong(iniPath(), kConfig, QStringLiteral("ComResult"), 0, buffer) != 0;
}

QByteArray readTransfer(const QString& path, bool* ok) {
    QByteArray bytes;
    *ok = true;
    // A missing file, or an empty path, reads as kLinkSize zeros with ok true. A path that exists
    // but cannot be opened, or is not a plain file, also gives zeros but with ok false.
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile()) {
            *ok = false;
            return QByteArray(image::kLinkSize, '\0');
        }
        // At most kLinkSize bytes are read, so a longer file is cut and a shorter one is padded
        // with zeros.
        bytes = f.read(image::kLinkSize);
    }
    if (bytes.size() < image::kLinkSize)
        bytes.append(QByteArray(image::kLinkSize - bytes.size(), '\0'));
    return bytes;
}

radio::Result writeTransfer(const QString& path, const QByteArray& bytes) {
    // The bytes are written as given; their length is not checked here.
    if (!ini::replaceFile(path, bytes))
        return radio::Result::failure(
            QStringLiteral("The transfer file %1 could not be written.").arg(path),
            QStringLiteral("Check that the data folder exists and is writable."));
    return {};
}

} // namespace ocom
