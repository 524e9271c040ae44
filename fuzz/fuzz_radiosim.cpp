// Random bytes from the line, at random times, into the simulated radio's protocol
// engine: no crash, no answer longer than a frame, memory reads stay inside the memory.
#include "radio.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    radiosim::Radio r(data[0] & 1 ? 7527 : 6347);
    r.memory = radiosim::defaultMemory();
    if (size > 1)
        r.fault = {radiosim::FaultKind(data[1] % 7), data[1] >> 4};
    double t = 0;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        // Every second byte is the gap before the next byte, in tenths of a millisecond.
        t += data[i + 1] / 10.0;
        r.onByte(data[i], t, t);
        r.onTime(t);
        if (r.takeOutput().size() > 16)
            __builtin_trap();
    }
    return 0;
}
