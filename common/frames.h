#pragma once
// The radio's block frames, the same in programming mode (the read/write link) and in
// command mode (the RF/WF commands of the command scripts):
//
//   read request  52 hh ll 08                    ("R", 4 bytes)
//   write frame   57 hh ll 08 d0 d1 ... d7       ("W", 12 bytes; also the answer to "R")
//   acknowledge   06
//
// hh ll is the radio address of the block's first byte. The simulated radio has its own
// framing on purpose (it is the oracle the programs are measured against) and does not
// use this file.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <span>

namespace frames {

inline constexpr char kRead = 0x52;           // "R"
inline constexpr char kWrite = 0x57;          // "W"
inline constexpr char kAck = 0x06;            // acknowledge
inline constexpr int kBlockBytes = 8;         // data bytes of one block, the count byte's value
inline constexpr int kHeaderSize = 4;         // opcode, address high, address low, count
inline constexpr int kReadSize = kHeaderSize; // 4
inline constexpr int kWriteSize = kHeaderSize + kBlockBytes; // 12

// A block address as the frames carry it: high and low byte.
struct Address {
    int hi = 0; // 0..255
    int lo = 0; // 0..255
    constexpr int value() const { return hi * 256 + lo; }
    friend constexpr bool operator==(Address, Address) = default;
};

// The address of link block n (radio addresses 8n .. 8n + 7).
constexpr Address blockAddress(int n) {
    return Address{n / 32, (n % 32) * kBlockBytes};
}

// The address after `a`: the low byte advances by 8; past 255 it becomes 0 and the high
// byte advances by one (an unaligned low byte therefore loses its remainder, as the radio
// tools always stepped). Nothing when the high byte would pass 255.
constexpr std::optional<Address> step(Address a) {
    if (a.lo + kBlockBytes <= 255)
        return Address{a.hi, a.lo + kBlockBytes};
    if (a.hi >= 255)
        return std::nullopt;
    return Address{a.hi + 1, 0};
}

// 52 hh ll 08
QByteArray readRequest(Address a);
// 57 hh ll 08 and the 8 bytes of `data` (missing bytes are sent as 0).
QByteArray writeFrame(Address a, QByteArrayView data);

// A write frame as received: opcode 0x57 and at least the 12 bytes of a whole frame.
// Bytes after the 12th are not part of it.
struct Block {
    Address at;
    int count = 0;      // the count byte as sent (normally 8)
    QByteArray payload; // bytes 5 .. 12
};
std::optional<Block> parseWriteFrame(QByteArrayView bytes);

// Stores the block of a received write frame into `buffer`, where radio address A lives
// at index A + 50 (the image's addressing): address and count come from the answer
// itself, not from the request. Blocks with a high address byte of 0x80 or more are not
// stored; storing stops at the end of the buffer or of the received bytes. Returns the
// number of bytes stored.
int storeBlock(QByteArrayView answer, std::span<std::uint8_t> buffer);

// An answer that acknowledges: its first byte is 0x06 (what follows is not examined).
bool isAck(QByteArrayView bytes);

} // namespace frames
