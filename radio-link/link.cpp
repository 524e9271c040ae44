#include "link.h"

#include "frames.h"
#include "image.h"
#include "ini.h"
#include "platform.h"
#include "serialline.h"
#include "window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <unistd.h>

namespace radiolink {

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    setWindowTitle("Communication");
    listRtData = new QListWidget(this);
    listRtData->setObjectName("listRtData");
    chkAutoClose = new QCheckBox("Auto Close", this);
    chkAutoClose->setObjectName("chkAutoClose");
    lblUsingCom = new QLabel("Using Port:", this);
    lblUsingCom->setObjectName("lblUsingCom");
    lblNowPort = new QLabel(this);
    lblNowPort->setObjectName("lblNowPort");
    lblComProgress = new QLabel("Communicate Progress:", this);
    lblComProgress->setObjectName("lblComProgress");
}

void frmMain::showEvent(QShowEvent* e) {
    // Laid out only when it is shown: a hidden link window then never loads fonts, which
    // keeps a hidden job's start-up cheap.
    if (!layout()) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(listRtData, 0, 0, 1, 3);
        grid->addWidget(lblUsingCom, 1, 0);
        grid->addWidget(lblNowPort, 1, 1);
        grid->addWidget(chkAutoClose, 1, 2);
        grid->addWidget(lblComProgress, 2, 0, 1, 3);
        resize(420, 320);
    }
    QWidget::showEvent(e);
}

void frmMain::closeEvent(QCloseEvent* e) {
    emit closing();
    e->accept();
}

Link::Link(frmMain* window)
    : w_(window), starter_(long(::getppid())), image_(handshake::kLinkImageSize, '\0') {
    tmrLanuchCom_.setSingleShot(true);
    tmrUnloadMe_.setSingleShot(true);
    connect(&tmrLanuchCom_, &QTimer::timeout, this, &Link::tmrLanuchCom);
    connect(&tmrUnloadMe_, &QTimer::timeout, this, &Link::tmrUnloadMe);
    // Closing the window ends the program at once, at any time.
    connect(w_, &frmMain::closing, this, [this] {
        ended_ = true;
        failed_ = true;
        emit finished();
    });
}

void Link::start() {
    traceCount_ = 0;
    tmrUnloadMe_.start(watchdogMs_);
    // The timer fires only while an event loop runs, which a hidden link's waits do not
    // serve; the deadline bounds a hidden run at its block boundaries.
    watchdog_ = QDeadlineTimer(watchdogMs_);
    w_->move(0, 0);
    tmrLanuchCom_.start(1);
}

// ---------------------------------------------------------------- job

void Link::tmrLanuchCom() {
    tmrLanuchCom_.stop();
    orders_ = handshake::readLinkOrders();
    visible_ = orders_.showForm;
    if (visible_) {
        w_->show();
        platform::bringToFront(w_, true);
        // Load the fonts and paint the window now: done at the first trace line, it
        // would delay clearing the receive buffer past the radio's first answer.
        w_->listRtData->addItem(QString());
        delete w_->listRtData->takeItem(0);
        (void)w_->listRtData->fontMetrics().height();
        QCoreApplication::processEvents();
    } else {
        w_->hide();
    }
    autoRw_ = orders_.autoRw;
    if (autoRw_) {
        w_->chkAutoClose->setChecked(true);
        replyPolls_ = kReplyPollsAuto;
    }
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
    if (OpenCom() && !ended_) {
        ProgressCom();
        AutoCloseForm();
    }
    ended_ = true;
    comCommun_.close();
    emit finished();
}

bool Link::OpenCom() {
    port_ = int(orders_.comPort - handshake::kPortOffset);
    w_->lblNowPort->setText(QStringLiteral("COM%1").arg(port_));
    if (port_ < 1 || port_ > 16)
        return false;
    if (!serial::openCom(comCommun_, port_)) {
        AutoCloseForm();
        return false;
    }
    return true;
}

void Link::ProgressCom() {
    failed_ = false;
    if (orders_.com == handshake::kRead) {
        SetSendSeq(true);
        InitMatrixCode(false);
        SendLeadCode();
        if (!failed_)
            ReadFreCom(int(orders_.readSeq), image_);
        if (!failed_)
            WriteFreDat();
        if (!failed_ && !ended_)
            succeeded_ = handshake::writeStatus(handshake::kSuccess);
    } else if (orders_.com == handshake::kWrite) {
        SetSendSeq(false);
        ReadFreDat();
        if (!failed_)
            InitMatrixCode(true);
        if (!failed_)
            SendLeadCode();
        if (!failed_)
            CheckRange();
        if (!failed_)
            SendRece06H();
        if (!failed_)
            WriteFreCom();
        if (!failed_ && orders_.verify)
            VerifyWrite();
        if (!failed_ && !ended_)
            succeeded_ = handshake::writeStatus(handshake::kSuccess);
    } else {
        ended_ = true; // any other direction: the program ends at once
    }
}

void Link::AutoCloseForm() {
    if (ended_)
        return;
    if (!visible_ || w_->chkAutoClose->isChecked()) {
        ended_ = true;
        return;
    }
    // Wait for the user to tick "Auto Close" (closing the window also ends the program),
    // without holding the port meanwhile. A Cancel of the caller, or the caller gone,
    // ends the wait too.
    comCommun_.close();
    handshake::writeWaiting(handshake::Waiting::Window);
    while (!ended_ && !w_->chkAutoClose->isChecked() && !handshake::readCancel() && !starterGone())
        platform::DelayNms(250);
    ended_ = true;
}

void Link::tmrUnloadMe() {
    // The watchdog: a job still running now is cut off without the success code.
    AutoCloseForm();
    failed_ = true;
    if (ended_)
        emit finished();
}

// ---------------------------------------------------------------- protocol

void Link::SetSendSeq(bool read) {
    const int seq = int(read ? orders_.readSeq : orders_.writeSeq);
    total_ = seq - profile_.totalOffset;
    // A total of zero or below would divide by zero or give negative percentages: count
    // the blocks the job really transfers instead.
    if (total_ <= 0)
        total_ = transferredBlocks(profile_, seq);
    counter_ = 0;
}

void Link::InitMatrixCode(bool write) {
    static const char kId1[] = "RAZ55O";
    static const char kId2[] = "V0100";
    image_.replace(0, 6, QByteArray(kId1, 6));
    image_.replace(10, 5, QByteArray(kId2, 5));
    if (write && profile_.dateIndex >= 0) {
        const QDate d = QDate::currentDate();
        image_[profile_.dateIndex + 0] = char(d.year() % 100);
        image_[profile_.dateIndex + 1] = char(d.month() % 100);
        image_[profile_.dateIndex + 2] = char(d.day() % 100);
    }
}

void Link::SendLeadCode() {
    for (int attempt = 1;; ++attempt) {
        if (stopHere(End::Read))
            return;
        if (SolveLeadCode()) {
            if (waitingForRadio_) {
                handshake::writeWaiting(handshake::Waiting::Nothing);
                waitingForRadio_ = false;
            }
            return;
        }
        // A port error does not go away by trying again: retrying would spin for ever.
        if (ended_ || serial::lineFailed(comCommun_))
            break;
        if (autoRw_) {
            // Auto-repeat: go on while the main program keeps AutoRw at "yes" and still
            // runs (a killed one never switches it off).
            if (handshake::readAutoRw() && !starterGone()) {
                // The caller tells the user that the series waits for a radio.
                if (!waitingForRadio_) {
                    handshake::writeWaiting(handshake::Waiting::Radio);
                    waitingForRadio_ = true;
                }
                continue;
            }
            break;
        }
        if (attempt >= 4)
            break;
    }
    failed_ = true;
}

bool Link::SolveLeadCode() {
    failed_ = false;
    const QByteArray& entry = profile_.entry;
    // Stale input is dropped before the entry goes out rather than after it: cleared
    // after, the answer of a radio that is quicker than the link would be thrown away.
    comCommun_.clear(QSerialPort::Input);
    if (profile_.oneBytePerPoll) {
        for (char c : entry) {
            comCommun_.clear(QSerialPort::Output);
            send(QByteArray(1, c));
            DelayNms(1);
        }
    } else {
        comCommun_.clear(QSerialPort::Output);
        send(entry);
    }
    if (!waitFor(1, kLeadPolls))
        return false;
    if (!frames::isAck(receive()))
        return false;
    entered_ = true;
    comCommun_.clear(QSerialPort::AllDirections);
    send(QByteArray(1, '\x02'));
    // The 8 identification bytes are not examined; the next send clears them away.
    return waitFor(8, kLeadPolls, 1);
}

void Link::SendRece06H() {
    comCommun_.clear(QSerialPort::AllDirections);
    send(QByteArray(1, frames::kAck));
    if (!waitFor(1, replyPolls_)) {
        failed_ = true;
        return;
    }
    failed_ = !frames::isAck(receive());
}

int Link::InitSendData(int n, QByteArray* frame) {
    if (profile_.skipFirst >= 0 && n == profile_.skipFirst)
        n = profile_.skipLast + 1;
    counter_ = std::min(counter_ + 1, total_);
    percent_ = double(counter_) / double(total_) * 100.0;
    *frame = frames::writeFrame(frames::blockAddress(n),
                                image_.mid(image::linkBlock(n), image::kLinkBlockSize));
    return n;
}

// Reads blocks 0..seq into `into` (image indexes), then sends the read end sequence.
void Link::ReadFreCom(int seq, QByteArray& into) {
    for (int n = 0; n <= seq; ++n) {
        if (stopHere(End::Read))
            return;
        QByteArray frame;
        n = InitSendData(n, &frame);
        QByteArray data;
        if (!ReadBlock(n, &data))
            return;
        into.replace(image::linkBlock(n), image::kLinkBlockSize, data);
    }
    DelayNms(10);
    SendReadEnd();
}

// One block: the acknowledge exchange, the "R" request and the 8 data bytes of its answer.
bool Link::ReadBlock(int n, QByteArray* data) {
    SendRece06H();
    if (failed_)
        return false;
    const QByteArray cmd = frames::readRequest(frames::blockAddress(n));
    comCommun_.clear(QSerialPort::AllDirections);
    send(cmd);
    writePercent();
    if (!waitFor(frames::kWriteSize, replyPolls_, int(cmd.size()))) {
        failed_ = true;
        return false;
    }
    // The block goes where it was asked for; the answer's own address is not examined.
    const auto block = frames::parseWriteFrame(receive());
    if (!block) {
        failed_ = true;
        return false;
    }
    *data = block->payload;
    return true;
}

void Link::SendReadEnd() {
    entered_ = false;
    switch (profile_.readEnd) {
    case ReadEnd::AckThenE:
        SendRece06H();
        if (failed_)
            return;
        comCommun_.clear(QSerialPort::Output);
        send(QByteArray(1, 0x45));
        break;
    case ReadEnd::Do:
        comCommun_.clear(QSerialPort::Output);
        send(QByteArray("do", 2));
        break;
    case ReadEnd::None:
        break;
    }
    DelayNms(2);
}

void Link::SendWriteEnd() {
    entered_ = false;
    comCommun_.clear(QSerialPort::Output);
    send(profile_.writeEnd);
    DelayNms(2);
}

void Link::WriteFreCom() {
    const int seq = int(orders_.writeSeq);
    for (int n = 0; n <= seq; ++n) {
        if (stopHere(End::Write))
            return;
        QByteArray frame;
        n = InitSendData(n, &frame);
        comCommun_.clear(QSerialPort::AllDirections);
        send(frame);
        writePercent();
        if (!waitFor(1, replyPolls_)) {
            failed_ = true;
            return;
        }
        if (!frames::isAck(receive())) {
            failed_ = true;
            return;
        }
    }
    SendWriteEnd();
}

// ---------------------------------------------------------------- safety

// Checked at every block boundary and before every handshake attempt. Stops the job on
// the caller's Cancel (after taking the radio out of programming mode with the end
// sequence of the session under way) and, in a hidden run, at the watchdog's time.
bool Link::stopHere(End end) {
    if (ended_)
        return true;
    if (!visible_ && watchdog_.hasExpired()) {
        failed_ = true;
        ended_ = true;
        return true;
    }
    if (!handshake::readCancel())
        return false;
    cancelled_ = true;
    if (entered_) {
        if (end == End::Read)
            SendReadEnd();
        else
            SendWriteEnd();
    }
    failed_ = true;
    return true;
}

// The starting program has ended when this process was handed to another parent.
bool Link::starterGone() const {
    return long(::getppid()) != starter_;
}

// Before the first write frame: the block with the radio's range code is read and the
// code reported (RadioRange). Data of another range are written only when the caller
// allowed it (RangeChange); otherwise the session ends with nothing written. A blank
// radio (range byte FF) is written.
void Link::CheckRange() {
    const int block = image::linkBlockOf(image::kRangeCode);
    const auto blocks = transferBlocks(profile_, int(orders_.writeSeq));
    if (orders_.rangeChange || std::find(blocks.begin(), blocks.end(), block) == blocks.end())
        return; // a write that does not reach the range code cannot change the range
    if (stopHere(End::Read))
        return;
    QByteArray data;
    if (!ReadBlock(block, &data))
        return;
    const auto radio = quint8(data[image::kRangeCodeAddress % image::kLinkBlockSize]);
    handshake::writeRadioRange(radio);
    // A blank radio (erased memory) holds no range that a write could move it away from.
    if (radio != image::kBlank && radio != quint8(image_[image::kRangeCode])) {
        SendReadEnd();
        failed_ = true;
    }
}

// After the write session has ended, a new session reads every written block back and
// compares it with what was sent (the programming date included, so the date stamp is
// never a difference). The blocks that differ are reported (VerifyDiff) and fail the job.
void Link::VerifyWrite() {
    handshake::writeVerifying();
    DelayNms(kSettleMs); // the end sequence's answer and the radio's own wrap-up
    SetSendSeq(false);
    SendLeadCode();
    if (failed_)
        return;
    QByteArray back = image_;
    ReadFreCom(int(orders_.writeSeq), back);
    if (failed_)
        return;
    QList<int> diff;
    for (int n : transferBlocks(profile_, int(orders_.writeSeq)))
        if (back.mid(image::linkBlock(n), image::kLinkBlockSize) !=
            image_.mid(image::linkBlock(n), image::kLinkBlockSize))
            diff << n;
    if (!diff.isEmpty()) {
        handshake::writeVerifyDiff(diff);
        failed_ = true;
    }
}

// ---------------------------------------------------------------- image file

void Link::ReadFreDat() {
    bool ok = false;
    const QByteArray bytes = handshake::readComData(handshake::kLinkImageSize, &ok);
    // Without the file, or with a file that ends before the last block written, the radio
    // would get zeros in place of the missing bytes.
    const int last = transferBlocks(profile_, int(orders_.writeSeq)).back();
    const qint64 need = image::linkBlock(last) + image::kLinkBlockSize;
    if (!ok || QFileInfo(handshake::dataPath()).size() < need) {
        failed_ = true;
        AutoCloseForm();
        return;
    }
    image_ = bytes;
}

void Link::WriteFreDat() {
    if (!handshake::writeComData(image_)) {
        failed_ = true;
        AutoCloseForm();
    }
}

// ---------------------------------------------------------------- line

void Link::send(const QByteArray& bytes) {
    if (ended_ || !comCommun_.isOpen())
        return;
    comCommun_.write(bytes);
    comCommun_.flush();
    if (comCommun_.bytesToWrite() > 0)
        comCommun_.waitForBytesWritten(100);
    ComDataShow(false, bytes);
}

bool Link::waitFor(int count, int polls, int justSent) {
    if (ended_)
        return false;
    const bool ok = serial::waitForBytes(comCommun_, count, polls, visible_, justSent);
    return ok && !ended_;
}

QByteArray Link::receive() {
    const QByteArray r = comCommun_.readAll();
    ComDataShow(true, r);
    return r;
}

void Link::ComDataShow(bool received, const QByteArray& bytes) {
    if (!visible_)
        return;
    w_->listRtData->insertItem(traceCount_, serial::traceLine(received, bytes));
    w_->listRtData->setCurrentRow(traceCount_);
    ++traceCount_;
}

// The progress of a block is written while its frame and the radio's answer are on the
// line: replacing the handshake file takes about a millisecond of file-system time, which
// then overlaps the wire time instead of adding to it.
void Link::writePercent() {
    if (percent_ < 0)
        return;
    if (percent_ != written_) {
        handshake::writePercent(percent_); // unchanged once capped
        if (visible_)
            w_->lblComProgress->setText(
                QStringLiteral("Communicate Progress: %1 %").arg(qRound(percent_)));
    }
    written_ = percent_;
    percent_ = -1;
}

void Link::DelayNms(int ms) {
    if (visible_)
        platform::DelayNms(ms);
    else
        platform::DelayNmsSleep(ms);
}

} // namespace radiolink
