#include "radiojob.h"

#include "datafile.h"
#include "diagnose.h"
#include "handshake.h"
#include "joblock.h"
#include "platform.h"
#include "texts.h"
#include "watchedrun.h"

#include "fileio.h"
#include "image.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace progmain {

using radio::say;
using radio::Text;

radio::Result RadioJob::prepareWrite() {
    if (radio::Result r = convertForWrite(); !r)
        return r;
    return stageWrite();
}

radio::Result RadioJob::convertForWrite() {
    if (radio::Result r = host_.convertTablesToImage(); !r)
        return r;
    QFile f(settings_.imageFile);
    const int size = int(host_.image().size());
    QByteArray img;
    if (f.open(QIODevice::ReadOnly))
        img = f.read(size);
    if (img.size() != size)
        return radio::Result::failure(say(Text::ConvertedImageMissing).arg(settings_.imageFile));
    if (radio::Result r = datafile::check(img, settings_.marks, settings_.imageFile); !r)
        return r;
    host_.setImage(img);
    return {};
}

radio::Result RadioJob::stageWrite() {
    const QByteArray img = host_.image();
    // Nothing of an earlier radio's read travels with this write.
    QByteArray com = img.left(handshake::kLinkImageSize);
    if (com.size() < handshake::kLinkImageSize)
        com.append(handshake::kLinkImageSize - com.size(), '\0');
    return handshake::writeComData(com);
}

radio::Result RadioJob::runLink(bool read, bool showForm) {
    handshake::JobParams p = settings_.params;
    p.com = read ? handshake::kRead : handshake::kWrite;
    p.showForm = showForm;
    p.verify = !read && verify;
    p.rangeChange = !read && rangeChange;
    outcome_ = jobs::Outcome();
    outcome_.read = read;
    outcome_.com = p.port;
    if (radio::Result r = handshake::SendParaExe(p); !r)
        return r;
    // Signs of life: every change of ComConfig.ini (the link reports each step there), and
    // the link's visible window waiting for the user.
    QElapsedTimer quiet, sinceCancel;
    quiet.start();
    auto stamp = [] {
        const QFileInfo f(handshake::configPath());
        return qMakePair(f.lastModified().toMSecsSinceEpoch(), f.size());
    };
    auto lastStamp = stamp();
    const auto keepWaiting = [&] {
        if (const auto now = stamp(); now != lastStamp) {
            lastStamp = now;
            quiet.restart();
        }
        if (handshake::readWaiting() == handshake::Waiting::Window)
            quiet.restart();
        if (handshake::readCancel()) {
            if (!sinceCancel.isValid())
                sinceCancel.start();
            if (sinceCancel.elapsed() > cancelGraceMs)
                return false;
        }
        return quiet.elapsed() <= silenceLimitMs;
    };
    const int rc = watched::LaunchWaitExe(settings_.linkProgram, keepWaiting, 200);
    outcome_ = handshake::readOutcome(read, read ? QByteArray() : host_.image());
    outcome_.com = p.port;
    outcome_.device = platform::serialPortDevice(p.port);
    if (rc == watched::kEndedByCaller && !handshake::readCancel()) {
        const QString name = QFileInfo(settings_.linkProgram).completeBaseName();
        return radio::Result::failure(say(Text::LinkNoProgress)
                                          .arg(name)
                                          .arg(silenceLimitMs / 1000)
                                          .arg(kLinkWatchdogMs / 1000),
                                      say(Text::FixPartlyWritten));
    }
    // A link that could not start or crashed has failed whatever the file says.
    if (rc < 0 || handshake::readStatus() != handshake::kSuccess) {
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
    const QString link = settings_.linkProgram;
    if (radio::Result r = diagnose::program(link, platform::resolveProgram(link), exitStatus); !r)
        return r;
    if (radio::Result r = diagnose::folderWritable(platform::dataFolder()); !r)
        return r;
    for (const QString& f : {handshake::configPath(), handshake::dataPath()})
        if (radio::Result r = diagnose::fileUsable(f); !r)
            return r;
    if (radio::Result r = diagnose::portUsers(platform::serialPortDevice(settings_.params.port));
        !r)
        return r;
    // The link ends with exit status 1 when the radio or the line failed it; anything else
    // without the success code means it ended without a result of its own.
    if (exitStatus != 1) {
        const QString name = QFileInfo(link).completeBaseName();
        return radio::Result::failure(
            say(Text::LinkNoResult).arg(name).arg(exitStatus).arg(handshake::readStatus()),
            say(Text::FixTryAgain));
    }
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
    radio::Result r = host_.showImageInGrid();
    if (!r) {
        host_.setImage(previous);
        (void)host_.storeImage();
    }
    return r;
}

void RadioJob::clearStaleJob() {
    // Keys of a job that still runs (of any program) are that job's.
    joblock::Lock files;
    if (!files.tryTake(joblock::lockPath(joblock::Files::Link), QStringLiteral("PROGMAIN")))
        return;
    const long starter = handshake::readStarter();
    if (starter <= 0 || starter == long(::getpid()))
        return;
    if (::kill(pid_t(starter), 0) == 0 || errno == EPERM)
        return; // its starter still runs: its job is its own
    (void)handshake::DelFile();
    (void)handshake::writeAutoRw(false);
}

} // namespace progmain
