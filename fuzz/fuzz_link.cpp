// The bytes a radio (or a broken cable) sends to the read/write link, through the frame
// parsing the link uses: the acknowledge test, the parse of a block answer and the placing
// of its payload into the image, for a whole read of the image. No crash, no write outside
// the image, and a parse that accepts exactly the whole write frames.
#include "frames.h"
#include "handshake.h"
#include "image.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView all(reinterpret_cast<const char*>(data), qsizetype(size));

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

    // A read of the image: the input cut into answers, each as long as its first byte says
    // (a radio may answer short, long or with garbage).
    QByteArray image(handshake::kLinkImageSize, '\0');
    std::vector<std::uint8_t> buffer(std::size_t(image::kSize), 0);
    std::size_t at = 0;
    for (int n = 0; n < image::kLinkBlockCount && at < size; ++n) {
        const std::size_t len = std::min<std::size_t>(data[at] % 24, size - at);
        const QByteArrayView answer = all.sliced(qsizetype(at), qsizetype(len));
        at += len + 1;
        (void)frames::isAck(answer);
        if (const auto block = frames::parseWriteFrame(answer))
            image.replace(image::linkBlock(n), image::kLinkBlockSize, block->payload);
        const int stored = frames::storeBlock(answer, buffer);
        if (stored < 0 || stored > 255 || stored > qsizetype(len))
            __builtin_trap();
    }
    if (image.size() != handshake::kLinkImageSize)
        __builtin_trap();
    return 0;
}
