#include "link.h"

#include "frames.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "serialline.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <unistd.h>

namespace radiolink {

// The serial port of the job: once the program is ending (its window closed) nothing more
// goes out and no wait goes on.
class Link::PortLine : public SerialLine {
  public:
    PortLine(QSerialPort& port, bool alive, const bool& ended)
        : SerialLine(port, alive), ended_(ended) {}
    void send(const QByteArray& bytes) override {
        if (!ended_)
            SerialLine::send(bytes);
    }
    bool waitFor(int count, int polls, int justSent) override {
        return !ended_ && SerialLine::waitFor(count, polls, justSent) && !ended_;
    }
    bool failed() const override { return ended_ || SerialLine::failed(); }

  private:
    const bool& ended_;
};

// What the core tells goes into the handshake file and the window; Cancel and AutoRw come
// from the handshake file.
class Link::FileObserver : public Observer {
  public:
    explicit FileObserver(Link& link) : l_(link) {}
    void progress(double percent) override { l_.writePercent(percent); }
    void trace(bool received, const QByteArray& bytes) override { l_.showTrace(received, bytes); }
    void answered() override { handshake::writeAnswered(); }
    void waitingForRadio(bool waiting) override {
        // The caller tells the user that the series waits for a radio.
        handshake::writeWaiting(waiting ? handshake::Waiting::Radio : handshake::Waiting::Nothing);
    }
    Stop stop() override {
        if (l_.ended_)
            return Stop::Abort;
        // The timer fires only while an event loop runs, which a hidden link's waits do
        // not serve; the deadline bounds a hidden run at its block boundaries.
        if (!l_.visible_ && l_.watchdog_.hasExpired()) {
            l_.ended_ = true;
            return Stop::Abort;
        }
        return handshake::readCancel() ? Stop::Cancel : Stop::Go;
    }
    bool keepTrying() override {
        // Go on while the main program keeps AutoRw at "yes" and still runs (a killed one
        // never switches it off).
        return handshake::readAutoRw() && !l_.starterGone();
    }
    void radioRange(int code) override { handshake::writeRadioRange(code); }
    void verifying() override { handshake::writeVerifying(); }

  private:
    Link& l_;
};

void keepHeapForFrames() {
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
}

Link::Link(LinkView* view) : w_(view), starter_(long(::getppid())) {
    jobStarter_.setSingleShot(true);
    watchdogTimer_.setSingleShot(true);
    connect(&jobStarter_, &QTimer::timeout, this, &Link::startJob);
    connect(&watchdogTimer_, &QTimer::timeout, this, &Link::watchdogExpired);
}

void Link::windowClosed() {
    // The application closes its windows when it quits after the job: only a close while
    // the job runs is the user's, and ends it without the success code.
    if (ended_)
        return;
    ended_ = true;
    succeeded_ = false;
    emit finished();
}

Link::~Link() = default;

void Link::start() {
    watchdogTimer_.start(watchdogMs_);
    watchdog_ = QDeadlineTimer(watchdogMs_);
    jobStarter_.start(1);
}

// ---------------------------------------------------------------- job

void Link::startJob() {
    jobStarter_.stop();
    orders_ = handshake::readLinkOrders();
    visible_ = orders_.showForm && w_;
    if (visible_)
        w_->showAtCorner();
    else if (w_)
        w_->hideWindow();
    if (orders_.autoRw && w_)
        w_->setAutoClose(true);
    // Without a pending Status an earlier job's success code would stand for this one.
    if (!handshake::writeStatus(handshake::kPending)) {
        ended_ = true;
        emit finished();
        return;
    }
    profile_ = profileFor(ini::toLong(orders_.type));

    // A last block outside the image cannot be addressed: refuse before any traffic.
    const bool read = orders_.com == handshake::kRead;
    const long seq = read ? orders_.readSeq : orders_.writeSeq;
    const bool known = read || orders_.com == handshake::kWrite;
    if (known && (seq < 0 || seq > kMaxBlock)) {
        ended_ = true;
        emit finished();
        return;
    }
    if (openPort() && !ended_) {
        runTransfer();
        endJob();
    }
    ended_ = true;
    serialPort_.close();
    emit finished();
}

bool Link::openPort() {
    port_ = int(orders_.comPort - handshake::kPortOffset);
    if (w_)
        w_->setPortName(QStringLiteral("COM%1").arg(port_));
    if (port_ < 1 || port_ > 16)
        return false;
    if (!serial::openCom(serialPort_, port_)) {
        endJob();
        return false;
    }
    return true;
}

void Link::runTransfer() {
    const bool read = orders_.com == handshake::kRead;
    if (!read && orders_.com != handshake::kWrite) {
        ended_ = true; // any other direction: the program ends at once
        return;
    }
    Orders o;
    o.read = read;
    o.modelCode = ini::toLong(orders_.type);
    o.seq = int(read ? orders_.readSeq : orders_.writeSeq);
    o.verify = !read && orders_.verify;
    o.rangeChange = !read && orders_.rangeChange;
    o.autoRepeat = orders_.autoRw;
    if (!read && !readImageFile(&o.image))
        return;
    PortLine line(serialPort_, visible_, ended_);
    FileObserver observer(*this);
    const jobs::Outcome out = transfer(o, line, observer);
    if (!out.verifyDiff.isEmpty())
        handshake::writeVerifyDiff(out.verifyDiff);
    if (!out.ok || ended_)
        return;
    if (read && !writeImageFile(out.image))
        return;
    succeeded_ = handshake::writeStatus(handshake::kSuccess);
}

void Link::endJob() {
    if (ended_)
        return;
    if (!visible_ || w_->autoClose()) {
        ended_ = true;
        return;
    }
    // Wait for the user to tick "Auto Close" (closing the window also ends the program),
    // without holding the port meanwhile. A Cancel of the caller, or the caller gone,
    // ends the wait too.
    serialPort_.close();
    handshake::writeWaiting(handshake::Waiting::Window);
    while (!ended_ && !w_->autoClose() && !handshake::readCancel() && !starterGone())
        platform::DelayNms(250);
    ended_ = true;
}

void Link::watchdogExpired() {
    // The watchdog: a job still running now is cut off without the success code.
    endJob();
    if (ended_)
        emit finished();
}

// The starting program has ended when this process was handed to another parent.
bool Link::starterGone() const {
    return long(::getppid()) != starter_;
}

// ---------------------------------------------------------------- image file

bool Link::readImageFile(QByteArray* image) {
    bool ok = false;
    const QByteArray bytes = handshake::readComData(handshake::kLinkImageSize, &ok);
    // Without the file, or with a file that ends before the last block written, the radio
    // would get zeros in place of the missing bytes.
    const int last = transferBlocks(profile_, int(orders_.writeSeq)).back();
    const qint64 need = image::linkBlock(last) + image::kLinkBlockSize;
    if (!ok || QFileInfo(handshake::dataPath()).size() < need) {
        endJob();
        return false;
    }
    *image = bytes;
    return true;
}

bool Link::writeImageFile(const QByteArray& image) {
    if (!handshake::writeComData(image)) {
        endJob();
        return false;
    }
    return true;
}

void Link::showTrace(bool received, const QByteArray& bytes) {
    if (!visible_)
        return;
    w_->addTraceLine(serial::traceLine(received, bytes));
}

// Callers read ComPercent as a whole number: the file is replaced only when that number
// changes (and for the first block, which tells them the radio is being read or written),
// not after every block. Called while the block's frame and the radio's answer are on the
// line, so the file-system time overlaps the wire time.
void Link::writePercent(double percent) {
    const long whole = std::lround(percent);
    if (whole == shownPercent_ && shownPercent_ >= 0)
        return;
    handshake::writePercent(percent);
    shownPercent_ = whole;
    if (visible_)
        w_->setProgress(whole);
}

} // namespace radiolink
