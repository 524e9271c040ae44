/*
 * Finds the delivered data and programs beside the running tool and copies them into the user's
 * folders. locate picks the installed layout or, when the tool runs from the build folder, the
 * source tree's data and the tool's own folder. seedData and placePrograms then create the folders
 * and copy file by file, each copy through a '.part' name and a rename. Data files are copied only
 * where absent, while programs are recopied whenever their content differs. The first failing step
 * ends the whole operation with its Result.
 */
#include "setup.h"

#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cli::setup {

namespace {

// Returns the canonical path of an existing folder, else an empty string; the empty string is how
// Layout marks a folder as not found.
QString existingDir(const QString& path) {
    const QFileInfo fi(path);
    return fi.isDir() ? fi.canonicalFilePath() : QString();
}

// Compares the sizes first, then 64 KiB chunks in order. A file that cannot be opened counts as
// different, which leads to a fresh copy.
bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk))
            return false;
    }
    return true;
}

radio::Result makeFolder(const QString& path) {
    if (QDir().mkpath(path))
        return {};
    return radio::Result::failure(QStringLiteral("Cannot create the folder %1.").arg(path),
                                  QStringLiteral("Check the permissions of its parent folder "
                                                 "or point WINDIR at a writable folder."));
}

// QFile::copy and QFile::rename do not overwrite, so a stale .part and the old target are removed
// first. If the old target cannot be removed, the rename fails and the .part is removed again.
radio::Result copyFile(const QString& from, const QString& to) {
    // Through a temporary name, so a half-copied file never takes the place.
    const QString tmp = to + QStringLiteral(".part");
    QFile::remove(tmp);
    if (QFile::copy(from, tmp)) {
        QFile::remove(to);
        if (QFile::rename(tmp, to))
            return {};
    }
    QFile::remove(tmp);
    return radio::Result::failure(QStringLiteral("Cannot copy %1 to %2.").arg(from, to),
                                  QStringLiteral("Check the free space and the permissions "
                                                 "of %1.")
                                      .arg(QFileInfo(to).absolutePath()));
}

// Copies only plain files at the top level; subfolders are not copied. With skipScripts, .py files
// are left out. An existing target is kept whatever its content.
radio::Result copyAbsent(const QString& fromDir, const QString& toDir, bool skipScripts) {
    const QDir from(fromDir);
    for (const QFileInfo& fi : from.entryInfoList(QDir::Files)) {
        if (skipScripts && fi.suffix() == QLatin1String("py"))
            continue;
        const QString target = toDir + QLatin1Char('/') + fi.fileName();
        if (QFileInfo::exists(target))
            continue;
        if (auto r = copyFile(fi.filePath(), target); !r)
            return r;
    }
    return {};
}

// After the copy, the permissions of the source are applied, so an executable program stays
// executable.
radio::Result copyProgram(const QString& from, const QString& toDir) {
    const QString target = toDir + QLatin1Char('/') + QFileInfo(from).fileName();
    if (QFileInfo::exists(target) && sameContent(from, target))
        return {};
    if (auto r = copyFile(from, target); !r)
        return r;
    QFile::setPermissions(target, QFile::permissions(from));
    return {};
}

} // namespace

// Paths are relative to the tool's own folder. The build-folder fallback is taken only when no
// installed data exists and the tool runs from the build's bin folder.
Layout locate() {
    const QString bin = QCoreApplication::applicationDirPath();
    Layout l;
    l.deliveredData = existingDir(bin + QStringLiteral("/" RADIO_INSTALLED_DATA));
    l.programs = existingDir(bin + QStringLiteral("/" RADIO_INSTALLED_PROGRAMS));
    if (l.deliveredData.isEmpty() &&
        bin == QFileInfo(QStringLiteral(RADIO_BIN_DIR)).canonicalFilePath()) {
        // Started from the build folder: the programs lie beside the tool.
        l.deliveredData = existingDir(QStringLiteral(RADIO_DATA_DIR));
        l.programs = bin;
    }
    return l;
}

QString mainProgramFolder() {
    return platform::windowsDirectory() + QStringLiteral("/programs/6347");
}

radio::Result seedData(const Layout& layout) {
    if (layout.deliveredData.isEmpty())
        return {}; // nothing delivered to copy; whatever the data folder holds is used
    const QString data = platform::dataFolder();
    if (auto r = makeFolder(data); !r)
        return r;
    if (auto r = copyAbsent(layout.deliveredData, data, true); !r)
        return r;
    // copyAbsent skips subfolders, so Image/ gets its own copy into the main program folder, with
    // .py files kept this time.
    const QString image = layout.deliveredData + QStringLiteral("/Image");
    if (QFileInfo(image).isDir()) {
        const QString target = mainProgramFolder() + QStringLiteral("/Image");
        if (auto r = makeFolder(target); !r)
            return r;
        if (auto r = copyAbsent(image, target, false); !r)
            return r;
    }
    return {};
}

radio::Result placePrograms(const Layout& layout) {
    // Unlike seedData, a missing programs folder is a failure here.
    if (layout.programs.isEmpty())
        return radio::Result::failure(
            QStringLiteral("The programs of the radio software are not installed."),
            QStringLiteral("Install the radio6347 package again."));
    const QString data = platform::dataFolder();
    const QString main = mainProgramFolder();
    if (auto r = makeFolder(data); !r)
        return r;
    if (auto r = makeFolder(main); !r)
        return r;
    const QDir dir(layout.programs);
    // Only executable files ending in _6347 are copied into the data folder.
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*_6347")}, QDir::Files)) {
        if (!fi.isExecutable())
            continue;
        if (auto r = copyProgram(fi.filePath(), data); !r)
            return r;
    }
    for (const char* name : {"PROGMAIN", "radio-sim"}) {
        const QFileInfo fi(dir.filePath(QLatin1String(name)));
        // A missing or non-executable PROGMAIN or radio-sim is skipped and not treated as an
        // error.
        if (!fi.isExecutable())
            continue;
        if (auto r = copyProgram(fi.filePath(), main); !r)
            return r;
    }
    return {};
}

} // namespace cli::setup
