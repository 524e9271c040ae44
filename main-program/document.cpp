/*
 * Keeps the editor's image buffer in step with the image file and the two converter programs.
 * convertToTables stores the buffer, then runs the file-to-tables converter. convertFromTables
 * runs the tables-to-file converter and reads the file back, replacing the buffer only when the
 * file is full length. Each failure comes back as a radio::Result that carries its cause.
 */
#include "document.h"

#include "diagnose.h"
#include "fileio.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "session.h"
#include "texts.h"

#include <QFile>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

namespace {
radio::Result cannotWrite(const QString& path) {
    return radio::Result::failure(say(Text::FileNotWritten).arg(path),
                                  say(Text::FixFolderWritable));
}

radio::Result runConverter(const QString& program) {
    const int rc = platform::LaunchWaitExe(program);
    // A nonzero exit is explained first by the program itself, then by a data folder that cannot
    // be written; only then is the bare status with its code reported.
    if (rc == 0)
        return {};
    if (radio::Result r = diagnose::program(program, platform::resolveProgram(program), rc); !r)
        return r;
    // A converter that refused may have met a folder that takes no file.
    if (radio::Result r = diagnose::folderWritable(platform::dataFolder()); !r)
        return r;
    return radio::Result::failure(say(Text::ConverterStatus).arg(program).arg(rc));
}
} // namespace

void Document::fitImage(int size) {
    const int oldSize = int(image_.size());
    // Shrinking cuts the tail; growing fills the new bytes with kBlank.
    image_.resize(size);
    if (image_.size() > oldSize)
        std::fill(image_.begin() + oldSize, image_.end(), char(image::kBlank));
}

void Document::blank() {
    image_.fill(char(image::kBlank));
}

bool Document::fillFrom(const QByteArray& bytes) {
    const qsizetype n = std::min(bytes.size(), image_.size());
    std::copy(bytes.begin(), bytes.begin() + n, image_.begin());
    std::fill(image_.begin() + n, image_.end(), char(image::kBlank));
    // For example, 100 bytes into a 120-byte buffer leave 20 blank bytes and return true; longer
    // input is cut to the buffer and returns false.
    return bytes.size() < image_.size();
}

QString Document::imageFilePath() const {
    return session_.dataFileOfSlot(slot::ImageFile);
}

radio::Result Document::storeImage() const {
    return writeTo(imageFilePath());
}

radio::Result Document::writeTo(const QString& path) const {
    if (!ini::replaceFile(path, image_))
        return cannotWrite(path);
    return {};
}

radio::Result Document::convertToTables() const {
    // The converter reads the image file, so the buffer is stored first; a failed store skips the
    // converter.
    if (radio::Result r = storeImage(); !r)
        return r;
    return runConverter(session_.dataFileOfSlot(slot::FtodProgram));
}

radio::Result Document::convertFromTables() {
    if (radio::Result r = runConverter(session_.dataFileOfSlot(slot::DtofProgram)); !r)
        return r;
    // The converted image must be complete.
    QFile img(imageFilePath());
    QByteArray bytes;
    if (img.open(QIODevice::ReadOnly))
        bytes = img.read(image_.size());
    // A short or unreadable file leaves the buffer unchanged; a longer file is read only up to the
    // buffer's size.
    if (bytes.size() != image_.size())
        return radio::Result::failure(say(Text::ConvertedImageMissing).arg(imageFilePath()));
    image_ = bytes;
    return {};
}

} // namespace progmain
