/*
 * Makes an isolated data folder for a test by pointing WINDIR at a fresh temporary directory and
 * copying files into the folder below it. The destructor restores WINDIR as it was, or unsets it
 * if it was unset before, so one test's folder does not reach the next test. The free helpers read
 * and write whole files.
 */
#include "datafolder.h"

#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

QString deliveredFile(const QString& name) {
    return QStringLiteral(RADIO_DATA_DIR "/") + name;
}

QString builtProgram(const QString& name) {
    return QStringLiteral(RADIO_BIN_DIR "/") + name;
}

DataFolder::DataFolder(const QString& under)
    : tmp_((under.isEmpty() ? QDir::tempPath() : under) + QStringLiteral("/radio-test-XXXXXX")) {
    hadWindir_ = qEnvironmentVariableIsSet("WINDIR");
    oldWindir_ = qgetenv("WINDIR");
    qputenv("WINDIR", QFile::encodeName(tmp_.path()));
    // Paths are per folder, but a cache filled by an earlier test must not answer here.
    ini::clearCache();
    // Read only after WINDIR is changed and the ini cache is cleared, so the path lies below the
    // new temporary folder.
    data_ = platform::dataFolder();
    // mkpath also succeeds when the folder already exists; valid_ is false if either the temporary
    // directory or the data folder is missing.
    valid_ = tmp_.isValid() && QDir().mkpath(data_);
}

DataFolder::~DataFolder() {
    if (hadWindir_)
        qputenv("WINDIR", oldWindir_);
    else
        qunsetenv("WINDIR");
}

QString DataFolder::data() const {
    return data_;
}

QString DataFolder::file(const QString& name) const {
    // No separator is added because data() already ends in '/'.
    return data() + name;
}

bool DataFolder::installData(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        const QString to = file(QString::fromLatin1(name));
        // Stops at the first failure and leaves earlier copies in place; QFile::copy does not
        // overwrite, so a name that is already there fails.
        if (!QFile::copy(deliveredFile(QString::fromLatin1(name)), to) ||
            !QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    return true;
}

bool DataFolder::installPrograms(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (!QFile::copy(builtProgram(QString::fromLatin1(name)), file(QString::fromLatin1(name))))
            return false;
    return true;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A missing file, an unreadable file and an empty file all give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure, the same as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

} // namespace testsupport
