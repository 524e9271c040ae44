/*
 * Builds and takes apart the radio's block frames. readRequest and writeFrame fill fixed-size
 * zeroed arrays behind the header of opcode, address bytes and count 8. parseWriteFrame and
 * storeBlock read a received write frame; storeBlock copies its data into an image buffer at the
 * index of the frame's own address.
 */
#include "frames.h"

#include "image.h"

namespace frames {

QByteArray readRequest(Address a) {
    QByteArray f(kReadSize, '\0');
    f[0] = kRead;
    f[1] = char(a.hi);
    f[2] = char(a.lo);
    f[3] = char(kBlockBytes);
    return f;
}

QByteArray writeFrame(Address a, QByteArrayView data) {
    QByteArray f(kWriteSize, '\0');
    f[0] = kWrite;
    f[1] = char(a.hi);
    f[2] = char(a.lo);
    f[3] = char(kBlockBytes);
    // At most eight bytes are copied, and shorter data leaves the zeros the array started with: a
    // 3-byte view gives five trailing zero bytes.
    for (qsizetype i = 0; i < kBlockBytes && i < data.size(); ++i)
        f[kHeaderSize + i] = data[i];
    return f;
}

std::optional<Block> parseWriteFrame(QByteArrayView bytes) {
    if (bytes.size() < kWriteSize || bytes[0] != kWrite)
        return std::nullopt;
    Block b;
    b.at = Address{quint8(bytes[1]), quint8(bytes[2])};
    b.count = quint8(bytes[3]);
    b.payload = bytes.sliced(kHeaderSize, kBlockBytes).toByteArray();
    return b;
}

int storeBlock(QByteArrayView answer, std::span<std::uint8_t> buffer) {
    if (answer.size() < kHeaderSize)
        return 0;
    const int hi = quint8(answer[1]);
    const int lo = quint8(answer[2]);
    const int count = quint8(answer[3]);
    if (hi >= 0x80)
        return 0;
    const qsizetype first = image::indexOf(hi * 256 + lo);
    int stored = 0;
    // The answer's count decides the length. For example, hi 0x03 and lo 0xB8 give address 952 and
    // first index 1002, so count 8 fills 1002..1009 unless the buffer or the answer ends first.
    for (int k = 0; k < count; ++k) {
        const qsizetype at = first + k;
        if (at >= qsizetype(buffer.size()) || kHeaderSize + k >= answer.size())
            break;
        buffer[size_t(at)] = std::uint8_t(answer[kHeaderSize + k]);
        ++stored;
    }
    return stored;
}

bool isAck(QByteArrayView bytes) {
    return !bytes.isEmpty() && bytes[0] == kAck;
}

} // namespace frames
