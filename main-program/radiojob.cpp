#include "radiojob.h"

#include "diagnose.h"
#include "handshake.h"
#include "platform.h"

#include "fileio.h"
#include "image.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace progmain {

radio::Result RadioJob::prepareWrite() {
    if (radio::Result r = host_.SetConvert(); !r)
        return r;
    QFile f(host_.imageFilePath());
    const int size = int(host_.image().size());
    QByteArray img;
    if (f.open(QIODevice::ReadOnly))
        img = f.read(size);
    if (img.size() != size)
        return radio::Result::failure(
            fileio::pick(QStringLiteral("转换后的数据文件 %1 不存在或不完整。"),
                         QStringLiteral("The converted image %1 is missing or incomplete."))
                .arg(host_.imageFilePath()));
    host_.setImage(img);
    // Nothing of an earlier radio's read travels with this write.
    QByteArray com = img.left(handshake::kLinkImageSize);
    if (com.size() < handshake::kLinkImageSize)
        com.append(handshake::kLinkImageSize - com.size(), '\0');
    return handshake::writeComData(com);
}

radio::Result RadioJob::runLink(bool read, bool showForm) {
    handshake::JobParams p = host_.jobParams();
    p.com = read ? handshake::kRead : handshake::kWrite;
    p.showForm = showForm;
    p.verify = !read && verify;
    p.rangeChange = !read && rangeChange;
    outcome_ = jobs::Outcome();
    outcome_.read = read;
    outcome_.com = p.port;
    if (radio::Result r = handshake::SendParaExe(p); !r)
        return r;
    const int rc = platform::LaunchWaitExe(host_.linkProgram());
    outcome_ = handshake::readOutcome(read, read ? QByteArray() : host_.image());
    outcome_.com = p.port;
    outcome_.device = platform::serialPortDevice(p.port);
    // A link that could not start or crashed has failed whatever the file says.
    if (rc == -1 || handshake::readStatus() != handshake::kSuccess) {
        // A cancelled job needs no diagnosis (and the user waits for the window).
        if (rc != -1 && handshake::readCancel())
            return radio::Result::failure(QString());
        return whyFailed(rc);
    }
    return {};
}

radio::Result RadioJob::whyFailed(int exitStatus) const {
    // The causes that are not the radio or the cable, most certain first; none found
    // leaves the job's own text (check the port) alone.
    const QString link = host_.linkProgram();
    if (radio::Result r = diagnose::program(link, platform::resolveProgram(link), exitStatus); !r)
        return r;
    if (radio::Result r = diagnose::folderWritable(platform::dataFolder()); !r)
        return r;
    for (const QString& f : {handshake::configPath(), handshake::dataPath()})
        if (radio::Result r = diagnose::fileUsable(f); !r)
            return r;
    if (radio::Result r = diagnose::portUsers(platform::serialPortDevice(host_.jobParams().port));
        !r)
        return r;
    return radio::Result::failure(QString());
}

radio::Result RadioJob::collectRead(QByteArray* fresh) {
    // The link leaves 2098 bytes; the editor takes its image size of them.
    const int size = int(host_.image().size());
    bool ok = false;
    *fresh = handshake::readComData(size, &ok);
    outcome_.image = *fresh;
    if (!ok || QFileInfo(handshake::dataPath()).size() < size) {
        if (radio::Result r = diagnose::fileUsable(handshake::dataPath()); !r)
            return r;
        return radio::Result::failure(QString());
    }
    return {};
}

radio::Result RadioJob::applyRead(const QByteArray& fresh) {
    const QByteArray previous = host_.image();
    host_.setImage(fresh);
    radio::Result r = host_.SoftDisplay();
    if (!r) {
        host_.setImage(previous);
        (void)host_.storeImage();
    }
    return r;
}

void RadioJob::clearStaleJob() {
    const long starter = handshake::readStarter();
    if (starter <= 0 || starter == long(::getpid()))
        return;
    if (::kill(pid_t(starter), 0) == 0 || errno == EPERM)
        return; // its starter still runs: its job is its own
    (void)handshake::DelFile();
    (void)handshake::writeAutoRw(false);
}

} // namespace progmain
