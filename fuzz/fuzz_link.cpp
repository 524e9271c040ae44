// The bytes a radio (or a broken cable) sends to the read/write link: a whole read and a
// whole write with check of the transfer core, every answer taken from the input (each as
// long as its first byte says: a radio may answer short, long or with garbage). No crash,
// an image of the link's size, and an outcome that holds together; then the frame parsing
// itself: a parse that accepts exactly the whole write frames.
#include "frames.h"
#include "image.h"
#include "transfer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class InputLine : public radiolink::Line {
  public:
    explicit InputLine(QByteArrayView input) : input_(input) {}
    void clear(QSerialPort::Directions d) override {
        if (d & QSerialPort::Input)
            in_.clear();
    }
    void send(const QByteArray&) override {
        if (at_ >= input_.size())
            return;
        const qsizetype len = std::min<qsizetype>(quint8(input_[at_]) % 24, input_.size() - at_);
        in_ += input_.sliced(at_, len).toByteArray();
        at_ += len + 1;
    }
    bool waitFor(int count, int, int) override { return in_.size() >= count; }
    QByteArray receive() override {
        QByteArray r = in_;
        in_.clear();
        return r;
    }
    bool failed() const override { return false; }
    void pause(int) override {}

  private:
    QByteArrayView input_;
    qsizetype at_ = 0;
    QByteArray in_;
};

// Stops a job after a bounded number of checks (a radio that answers for ever).
class Bounded : public radiolink::Observer {
  public:
    Stop stop() override { return ++checks_ > 600 ? Stop::Abort : Stop::Go; }

  private:
    int checks_ = 0;
};

void job(QByteArrayView input, bool read) {
    radiolink::Orders o;
    o.read = read;
    o.modelCode = input.isEmpty() ? 6347 : (quint8(input[0]) % 2 ? 6347 : 8317);
    o.seq = 127;
    o.verify = true;
    if (!read) {
        o.image = QByteArray(image::kLinkSize, '\x11');
        o.image[image::kRangeCode] = char(0xF1);
    }
    InputLine line(input);
    Bounded obs;
    const jobs::Outcome out = radiolink::transfer(o, line, obs);
    if (out.image.size() != image::kLinkSize)
        __builtin_trap();
    if (out.ok && (!out.answered || (!read && !out.written)))
        __builtin_trap();
    if (out.refused && out.written)
        __builtin_trap();
    if (out.percent < 0 || out.percent > 100)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView all(reinterpret_cast<const char*>(data), qsizetype(size));
    job(all, true);
    job(all, false);

    // One answer as a whole.
    const auto whole = frames::parseWriteFrame(all);
    const bool isFrame = size >= std::size_t(frames::kWriteSize) && data[0] == 0x57;
    if (whole.has_value() != isFrame)
        __builtin_trap();
    if (whole && (whole->payload.size() != frames::kBlockBytes || whole->at.hi != data[1] ||
                  whole->at.lo != data[2] || whole->count != data[3]))
        __builtin_trap();
    if (frames::isAck(all) != (size > 0 && data[0] == 0x06))
        __builtin_trap();
    std::vector<std::uint8_t> buffer(std::size_t(image::kSize), 0);
    const int stored = frames::storeBlock(all, buffer);
    if (stored < 0 || stored > 255 || stored > qsizetype(size))
        __builtin_trap();
    return 0;
}
