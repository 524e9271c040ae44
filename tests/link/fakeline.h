#pragma once
// A serial line for the transfer core with a radio of a few lines behind it: every frame
// sent gets its answer at once (no port, no time). A test bends an answer with `tamper`
// (silence, a wrong byte, a short frame) to reach a fault at any point of a job.

#include "frames.h"
#include "image.h"
#include "transfer.h"

#include <QByteArray>
#include <QList>

#include <functional>

class FakeLine : public radiolink::Line {
  public:
    QByteArray entry = QByteArray("\x02PROGRAM", 8);
    QByteArray memory = QByteArray(image::kRadioSize, '\0'); // by radio address
    QList<QByteArray> sent;                                  // every frame, in order
    bool broken = false;                                     // failed(): the line went away
    // Called with each frame sent and the answer about to be received; may change it.
    std::function<void(const QByteArray& frame, QByteArray& answer)> tamper;
    // Called after each frame (a test's Cancel at a given point).
    std::function<void(const QByteArray& frame)> onSend;

    void clear(QSerialPort::Directions d) override {
        if (d & QSerialPort::Input)
            in_.clear();
    }
    void send(const QByteArray& bytes) override {
        sent << bytes;
        QByteArray answer = answerTo(bytes);
        if (tamper)
            tamper(bytes, answer);
        in_ += answer;
        if (onSend)
            onSend(bytes);
    }
    bool waitFor(int count, int, int) override { return !broken && in_.size() >= count; }
    QByteArray receive() override {
        QByteArray r = in_;
        in_.clear();
        return r;
    }
    bool failed() const override { return broken; }
    void pause(int) override {}

    // The radio addresses of the "W" frames sent, in order.
    QList<int> written() const { return addresses(frames::kWrite, frames::kWriteSize); }
    QList<int> requested() const { return addresses(frames::kRead, frames::kReadSize); }
    int count(const QByteArray& frame) const { return int(sent.count(frame)); }

  private:
    QByteArray answerTo(const QByteArray& b) {
        if (b == entry)
            return QByteArray(1, frames::kAck);
        if (b == QByteArray(1, '\x02'))
            return QByteArray("P6347\0\0\0", 8);
        if (b == QByteArray(1, frames::kAck))
            return QByteArray(1, frames::kAck);
        if (b.size() == frames::kReadSize && b[0] == frames::kRead) {
            const int a = quint8(b[1]) * 256 + quint8(b[2]);
            return frames::writeFrame({a / 256, a % 256}, memory.mid(a, frames::kBlockBytes));
        }
        if (b.size() == frames::kWriteSize && b[0] == frames::kWrite) {
            const int a = quint8(b[1]) * 256 + quint8(b[2]);
            memory.replace(a, frames::kBlockBytes, b.mid(frames::kHeaderSize));
            return QByteArray(1, frames::kAck);
        }
        return {}; // end sequences and anything else: no answer
    }
    QList<int> addresses(char op, int size) const {
        QList<int> out;
        for (const QByteArray& f : sent)
            if (f.size() == size && f[0] == op)
                out << quint8(f[1]) * 256 + quint8(f[2]);
        return out;
    }

    QByteArray in_;
};
