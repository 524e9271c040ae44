#include "transfer.h"

#include "frames.h"
#include "image.h"
#include "platform.h"
#include "serialline.h"

#include <QDate>

#include <algorithm>

namespace radiolink {

// ---------------------------------------------------------------- the serial line

void SerialLine::clear(QSerialPort::Directions directions) {
    port_.clear(directions);
}
void SerialLine::send(const QByteArray& bytes) {
    if (!port_.isOpen())
        return;
    port_.write(bytes);
    port_.flush();
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(100);
    pace_.sent();
}
bool SerialLine::waitFor(int count, int polls, int justSent) {
    return serial::waitForBytes(port_, count, polls, alive_, justSent, &pace_);
}
QByteArray SerialLine::receive() {
    return port_.readAll();
}
bool SerialLine::failed() const {
    return serial::lineFailed(port_);
}
void SerialLine::pause(int ms) {
    if (alive_)
        platform::DelayNms(ms);
    else
        platform::DelayNmsSleep(ms);
}

// ---------------------------------------------------------------- the job

namespace {

class Transfer {
  public:
    Transfer(const Orders& o, Line& line, Observer& obs)
        : orders_(o), line_(line), obs_(obs), profile_(profileFor(o.modelCode)) {
        replyPolls_ = o.autoRepeat ? kReplyPollsAuto : kReplyPolls;
        out_.read = o.read;
    }

    jobs::Outcome run() {
        // A last block outside the image cannot be addressed: refuse before any traffic.
        if (orders_.seq < 0 || orders_.seq > kMaxBlock)
            return out_;
        if (orders_.read)
            readJob();
        else
            writeJob();
        out_.ok = !failed_ && !ended_;
        out_.image = image_;
        return out_;
    }

  private:
    enum class End { Read, Write };

    void readJob() {
        image_ = QByteArray(image::kLinkSize, '\0');
        setTotal();
        stampIds(false);
        sendLeadCode();
        if (!failed_)
            readBlocks(image_);
    }

    void writeJob() {
        image_ = orders_.image;
        // Missing bytes would go into the radio as zeros: the caller checks the length.
        if (image_.size() < image::kLinkSize)
            image_.append(image::kLinkSize - image_.size(), '\0');
        out_.dataRange = quint8(image_[image::kRangeCode]);
        setTotal();
        stampIds(orders_.stampDate);
        sendLeadCode();
        if (!failed_)
            checkRange();
        if (!failed_)
            sendRece06H();
        if (!failed_)
            writeBlocks();
        if (!failed_ && orders_.verify)
            verify();
    }

    // ---- protocol

    void setTotal() {
        total_ = orders_.seq - profile_.totalOffset;
        // A total of zero or below would divide by zero or give negative percentages:
        // count the blocks the job really transfers instead.
        if (total_ <= 0)
            total_ = transferredBlocks(profile_, orders_.seq);
        counter_ = 0;
        out_.percent = 0;
    }

    void stampIds(bool date) {
        static const char kId1[] = "RAZ55O";
        static const char kId2[] = "V0100";
        image_.replace(0, 6, QByteArray(kId1, 6));
        image_.replace(10, 5, QByteArray(kId2, 5));
        if (date && profile_.dateIndex >= 0) {
            const QDate d = QDate::currentDate();
            image_[profile_.dateIndex + 0] = char(d.year() % 100);
            image_[profile_.dateIndex + 1] = char(d.month() % 100);
            image_[profile_.dateIndex + 2] = char(d.day() % 100);
        }
    }

    void sendLeadCode() {
        for (int attempt = 1;; ++attempt) {
            if (stopHere(End::Read))
                return;
            if (solveLeadCode()) {
                if (waitingForRadio_) {
                    obs_.waitingForRadio(false);
                    waitingForRadio_ = false;
                }
                return;
            }
            // A port error does not go away by trying again: retrying would spin for ever.
            if (ended_ || line_.failed())
                break;
            if (orders_.autoRepeat) {
                if (obs_.keepTrying()) {
                    if (!waitingForRadio_) {
                        obs_.waitingForRadio(true);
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

    bool solveLeadCode() {
        failed_ = false;
        const QByteArray& entry = profile_.entry;
        // Stale input is dropped before the entry goes out rather than after it: cleared
        // after, the answer of a radio that is quicker than the link would be thrown away.
        line_.clear(QSerialPort::Input);
        if (profile_.oneBytePerPoll) {
            for (char c : entry) {
                line_.clear(QSerialPort::Output);
                send(QByteArray(1, c));
                line_.pause(1);
            }
        } else {
            line_.clear(QSerialPort::Output);
            send(entry);
        }
        if (!waitFor(1, kLeadPolls))
            return false;
        if (!frames::isAck(receive()))
            return false;
        entered_ = true;
        if (!out_.answered)
            obs_.answered();
        out_.answered = true;
        clearAll();
        send(QByteArray(1, '\x02'));
        // The 8 identification bytes are not examined; the next send clears them away.
        return waitFor(8, kLeadPolls, 1);
    }

    void sendRece06H() {
        clearAll();
        send(QByteArray(1, frames::kAck));
        if (!waitFor(1, replyPolls_)) {
            failed_ = true;
            return;
        }
        failed_ = !frames::isAck(receive());
    }

    int nextBlock(int n) {
        if (profile_.skipFirst >= 0 && n == profile_.skipFirst)
            n = profile_.skipLast + 1;
        counter_ = std::min(counter_ + 1, total_);
        return n;
    }

    // The progress of a block is told while its frame and the radio's answer are on the
    // line, so whatever the observer does with it overlaps the wire time.
    void tellProgress() {
        out_.percent = double(counter_) / double(total_) * 100.0;
        obs_.progress(out_.percent);
    }

    // Reads blocks 0..seq into `into` (image indexes), then sends the read end sequence.
    void readBlocks(QByteArray& into) {
        for (int n = 0; n <= orders_.seq; ++n) {
            if (stopHere(End::Read))
                return;
            n = nextBlock(n);
            QByteArray data;
            if (!readBlock(n, &data, true))
                return;
            into.replace(image::linkBlock(n), image::kLinkBlockSize, data);
        }
        line_.pause(10);
        sendReadEnd();
    }

    // One block: the acknowledge exchange, the "R" request and the 8 data bytes of its
    // answer.
    bool readBlock(int n, QByteArray* data, bool counted) {
        sendRece06H();
        if (failed_)
            return false;
        const QByteArray cmd = frames::readRequest(frames::blockAddress(n));
        clearAll();
        send(cmd);
        if (counted)
            tellProgress();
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

    void sendReadEnd() {
        entered_ = false;
        switch (profile_.readEnd) {
        case ReadEnd::AckThenE:
            sendRece06H();
            if (failed_)
                return;
            line_.clear(QSerialPort::Output);
            send(QByteArray(1, 0x45));
            break;
        case ReadEnd::Do:
            line_.clear(QSerialPort::Output);
            send(QByteArray("do", 2));
            break;
        case ReadEnd::None:
            break;
        }
        line_.pause(2);
    }

    void sendWriteEnd() {
        entered_ = false;
        line_.clear(QSerialPort::Output);
        send(profile_.writeEnd);
        line_.pause(2);
    }

    void writeBlocks() {
        for (int n = 0; n <= orders_.seq; ++n) {
            if (stopHere(End::Write))
                return;
            n = nextBlock(n);
            const QByteArray frame = frames::writeFrame(
                frames::blockAddress(n), image_.mid(image::linkBlock(n), image::kLinkBlockSize));
            clearAll();
            send(frame);
            tellProgress();
            if (!waitFor(1, replyPolls_) || !frames::isAck(receive())) {
                failed_ = true;
                return;
            }
        }
        sendWriteEnd();
        out_.written = !ended_;
    }

    // ---- safety

    // Stops the job on the caller's Cancel (after taking the radio out of programming
    // mode with the end sequence of the session under way) or at once on Abort.
    bool stopHere(End end) {
        if (ended_)
            return true;
        switch (obs_.stop()) {
        case Observer::Stop::Go:
            return false;
        case Observer::Stop::Abort:
            failed_ = true;
            ended_ = true;
            return true;
        case Observer::Stop::Cancel:
            break;
        }
        out_.cancelled = true;
        if (entered_) {
            if (end == End::Read)
                sendReadEnd();
            else
                sendWriteEnd();
        }
        failed_ = true;
        ended_ = true;
        return true;
    }

    // Before the first write frame: the block with the radio's range code is read and
    // the code reported. Data of another range are written only when the orders allow
    // it; otherwise the session ends with nothing written. A blank radio (range byte FF)
    // is written.
    void checkRange() {
        const int block = image::linkBlockOf(image::kRangeCode);
        const auto blocks = transferBlocks(profile_, orders_.seq);
        if (orders_.rangeChange || std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            return; // a write that does not reach the range code cannot change the range
        if (stopHere(End::Read))
            return;
        QByteArray data;
        if (!readBlock(block, &data, false))
            return;
        const auto radio = quint8(data[image::kRangeCodeAddress % image::kLinkBlockSize]);
        out_.radioRange = radio;
        obs_.radioRange(radio);
        // A blank radio (erased memory) holds no range that a write could move it from.
        if (radio != image::kBlank && radio != quint8(image_[image::kRangeCode])) {
            sendReadEnd();
            out_.refused = true;
            failed_ = true;
        }
    }

    // After the write session has ended, a new session reads every written block back
    // and compares it with what was sent (the programming date included, so the date
    // stamp is never a difference). The blocks that differ fail the job.
    void verify() {
        obs_.verifying();
        line_.pause(kSettleMs); // the end sequence's answer and the radio's own wrap-up
        setTotal();
        sendLeadCode();
        if (failed_)
            return;
        QByteArray back = image_;
        readBlocks(back);
        if (failed_)
            return;
        out_.verified = true;
        for (int n : transferBlocks(profile_, orders_.seq))
            if (back.mid(image::linkBlock(n), image::kLinkBlockSize) !=
                image_.mid(image::linkBlock(n), image::kLinkBlockSize))
                out_.verifyDiff << n;
        failed_ = !out_.verifyDiff.isEmpty();
    }

    // ---- line

    void clearAll() { line_.clear(QSerialPort::AllDirections); }
    void send(const QByteArray& bytes) {
        if (ended_)
            return;
        line_.send(bytes);
        obs_.trace(false, bytes);
    }
    bool waitFor(int count, int polls, int justSent = 0) {
        if (ended_)
            return false;
        return line_.waitFor(count, polls, justSent) && !ended_;
    }
    QByteArray receive() {
        const QByteArray r = line_.receive();
        obs_.trace(true, r);
        return r;
    }

    const Orders& orders_;
    Line& line_;
    Observer& obs_;
    ModelProfile profile_;
    jobs::Outcome out_;
    QByteArray image_;
    int replyPolls_ = kReplyPolls;
    int total_ = 0;
    int counter_ = 0;
    bool failed_ = false;
    bool ended_ = false;   // no further step may run
    bool entered_ = false; // the radio is in programming mode (entry answered 06)
    bool waitingForRadio_ = false;
};

} // namespace

jobs::Outcome transfer(const Orders& orders, Line& line, Observer& observer) {
    return Transfer(orders, line, observer).run();
}

} // namespace radiolink
