#pragma once
// The radio memory image: the one declaration of its layout and encodings.
//
// The image is a flat byte array. Index 0..49 is the lead area (no radio memory; the link
// puts its identification texts there); radio address A lives at index A + 50. Every
// program that touches image bytes (link, converters, alignment tool, batch writer,
// version reader, main program, simulated radio) takes its indexes from here and spells
// no index of its own.
//
// Everything is constexpr and free of Qt so that the layout can be checked at compile
// time and used by any target.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace image {

using Byte = std::uint8_t;

// ---- sizes and addressing ----

inline constexpr int kLeadSize = 50;                 // indexes 0..49: no radio address
inline constexpr int kRadioSize = 0x400;             // radio addresses 0x000..0x3FF
inline constexpr int kSize = kLeadSize + kRadioSize; // 1074 bytes: the data file
inline constexpr int kLastIndex = kSize - 1;         // 1073 ("DatNum")
inline constexpr int kLinkSize = 2098;               // the link's transfer buffer (ComData.dat)
inline constexpr Byte kBlank = 0xFF;                 // every byte of a fresh image

// Image index of radio address `address`, and back.
constexpr int indexOf(int address) {
    return address + kLeadSize;
}
constexpr int addressOf(int index) {
    return index - kLeadSize;
}

// The link moves the image in 8-byte blocks; block n holds radio addresses 8·n .. 8·n + 7.
inline constexpr int kLinkBlockSize = 8;
inline constexpr int kLinkBlockCount = kRadioSize / kLinkBlockSize; // blocks 0..127
constexpr int linkBlock(int n) {
    return indexOf(kLinkBlockSize * n);
}
constexpr int linkBlockOf(int index) {
    return addressOf(index) / kLinkBlockSize;
}

// ---- regions ----

enum class Use {
    Lead,         // link identification texts; converters never change it
    LinkOnly,     // carried unchanged between radio and file; nothing interprets it
    Channels,     // channel blocks 1..16
    TestChannels, // test-channel blocks 1..16
    McuVersion,   // MCU version (2 bytes) and MCU date (3 bytes), written by the radio
    ProgDate,     // programming date stamp, written by the link before a write
    OptionFlags,  // option flag byte
    OptionValues, // option value bytes
    ModelParams,  // model parameter bytes 1..8
    Alignment,    // alignment values of the radio
};

struct Region {
    int first; // image index
    int size;
    Use use;
    constexpr int last() const { return first + size - 1; }
    constexpr int end() const { return first + size; }
    constexpr bool contains(int index) const { return index >= first && index < end(); }
};

inline constexpr Region kLead{0, kLeadSize, Use::Lead};
inline constexpr Region kLinkHead{indexOf(0x000), 0x10, Use::LinkOnly};
inline constexpr Region kChannels{indexOf(0x010), 0x100, Use::Channels};
inline constexpr Region kTestChannels{indexOf(0x110), 0x100, Use::TestChannels};
inline constexpr Region kLinkMiddle{indexOf(0x210), 0x1A8, Use::LinkOnly};
inline constexpr Region kMcuVersion{indexOf(0x3B8), 5, Use::McuVersion};
inline constexpr Region kProgDate{indexOf(0x3BD), 3, Use::ProgDate};
inline constexpr Region kOptionFlags{indexOf(0x3C0), 1, Use::OptionFlags};
inline constexpr Region kOptionValues{indexOf(0x3C1), 4, Use::OptionValues};
inline constexpr Region kLinkOptionsTail{indexOf(0x3C5), 11, Use::LinkOnly};
inline constexpr Region kModelParams{indexOf(0x3D0), 8, Use::ModelParams};
inline constexpr Region kLinkModelTail{indexOf(0x3D8), 24, Use::LinkOnly};
inline constexpr Region kAlignment{indexOf(0x3F0), 16, Use::Alignment};

// Every region in index order; together they cover the image exactly once.
inline constexpr std::array<Region, 13> kRegions{
    kLead,        kLinkHead,      kChannels,    kTestChannels, kLinkMiddle,
    kMcuVersion,  kProgDate,      kOptionFlags, kOptionValues, kLinkOptionsTail,
    kModelParams, kLinkModelTail, kAlignment,
};

// The version bytes as the version reader fetches them in one piece: MCU version, MCU date
// and programming date (radio 0x3B8..0x3BF).
inline constexpr Region kVersionBytes{kMcuVersion.first, kMcuVersion.size + kProgDate.size,
                                      Use::McuVersion};
inline constexpr int kMcuVersionMajor = kMcuVersion.first;     // 0x3B8
inline constexpr int kMcuVersionMinor = kMcuVersion.first + 1; // 0x3B9
inline constexpr int kMcuDate = kMcuVersion.first + 2;         // 0x3BA..0x3BC: y m d

// ---- channel and test-channel blocks ----

inline constexpr int kBlockSize = 16;
inline constexpr int kChannelCount = kChannels.size / kBlockSize;         // 16
inline constexpr int kTestChannelCount = kTestChannels.size / kBlockSize; // 16

// First index of channel c (1..16): radio address 16·c.
constexpr int channelBlock(int c) {
    return kChannels.first + kBlockSize * (c - 1);
}
// First index of test channel t (1..16): radio address 0x100 + 16·t.
constexpr int testChannelBlock(int t) {
    return kTestChannels.first + kBlockSize * (t - 1);
}

// Field offsets inside a block.
namespace field {
inline constexpr int RxFreq = 0;         // 4 bytes, packed BCD, low pair first
inline constexpr int TxFreq = 4;         // 4 bytes, same; 0xFF x4 = no transmit frequency
inline constexpr int RxCode = 8;         // 2 bytes: low byte at 8, high byte at 9
inline constexpr int TxCode = 10;        // 2 bytes: low byte at 10, high byte at 11
inline constexpr int ChannelOption = 12; // bit 0 = the channel's one-bit option
inline constexpr int RxStep = 13;        // 1 when the receive frequency is on the 6.25 kHz raster
inline constexpr int TxStep = 14;        // same for transmit (also 1 without transmit frequency)
inline constexpr int Spare = 15;         // never changed
inline constexpr int FreqWidth = 4;
inline constexpr int CodeWidth = 2;
// Offset of the most significant byte of the frequency field that starts at `freq`.
constexpr int freqTop(int freq) {
    return freq + FreqWidth - 1;
}
} // namespace field

inline constexpr Byte kChannelOptionBit = 0x01;

// ---- frequencies: 8 decimal digits in 10 Hz units, packed BCD ----

inline constexpr long kFreqNone = -1;      // empty channel / no transmit frequency
inline constexpr long kFreqMin = 10000000; // 100.00000 MHz
inline constexpr long kFreqMax = 99999999; // 999.99990 MHz
inline constexpr long kStepRaster = 625;   // 6.25 kHz in 10 Hz units

// A frequency has an image form only with exactly 8 digits.
constexpr bool freqStorable(long f) {
    return f >= kFreqMin && f <= kFreqMax;
}

constexpr bool isBcd(Byte b) {
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

// A stored frequency counts as present when its most significant byte (offset 3 of the
// field) is neither 0x00 nor above 0x99. This decides "empty channel" and, for channels,
// "no transmit frequency".
constexpr bool freqPresent(Byte top) {
    return top != 0x00 && top <= 0x99;
}

// Writes `f` (must be freqStorable) into the 4 bytes at `at`: the rightmost digit pair at
// offset 0, the leftmost at offset 3; each pair is one byte whose hex form is the pair.
constexpr void encodeFreq(Byte* at, long f) {
    for (int i = 0; i < field::FreqWidth; ++i) {
        const int pair = int(f % 100);
        at[i] = Byte((pair / 10) << 4 | (pair % 10));
        f /= 100;
    }
}

// The number whose decimal digits are the hex digits of bytes 3, 2, 1, 0; nothing when a
// byte is not two decimal digits. Reads 4 bytes whatever they hold (presence is decided
// by freqPresent beforehand).
constexpr std::optional<long> decodeFreq(const Byte* at) {
    long f = 0;
    for (int i = field::FreqWidth - 1; i >= 0; --i) {
        if (!isBcd(at[i]))
            return std::nullopt;
        f = f * 100 + (at[i] >> 4) * 10 + (at[i] & 0x0F);
    }
    return f;
}

// Step flag byte: 1 when `f` is none or a whole multiple of 6.25 kHz.
constexpr Byte stepFlag(long f) {
    return (f == kFreqNone || f % kStepRaster == 0) ? 1 : 0;
}

// ---- CTCSS/DCS codes ----
// A code is 2 bytes whose four hex digits, high byte first, are the code table's text.

struct Code {
    Byte high;
    Byte low;
};

constexpr void storeCode(Byte* at, Code c) {
    at[0] = c.low;
    at[1] = c.high;
}
constexpr Code loadCode(const Byte* at) {
    return Code{at[1], at[0]};
}

// ---- option bytes ----

inline constexpr int kOptionFlagByte = kOptionFlags.first; // 1010, radio 0x3C0
inline constexpr int kOptionCount = 11;                    // option values 1..11 written
inline constexpr int kOptionDecoded = 9;                   // option values 1..9 read back

struct OptionBit {
    int option;     // option value number
    int bit;        // bit of the option flag byte
    bool activeLow; // true: bit clear when the value is 1, set otherwise (decodes as 1 when clear)
};
// In the order they are applied. Bit 5 is never touched; bits 6 and 7 are written only.
inline constexpr std::array<OptionBit, 7> kOptionBits{{
    {1, 0, true},
    {5, 1, true},
    {6, 2, false},
    {7, 3, false},
    {8, 4, false},
    {10, 6, false},
    {11, 7, false},
}};
inline constexpr int kOptionBitsDecoded = 5; // the first five entries are read back

struct OptionByte {
    int option;
    int index;
};
inline constexpr std::array<OptionByte, 4> kOptionBytes{{
    {2, kOptionValues.first + 0},
    {3, kOptionValues.first + 1},
    {4, kOptionValues.first + 2},
    {9, kOptionValues.first + 3},
}};

// New flag byte for `bit` from option value `v`, keeping the other bits.
constexpr Byte applyOptionBit(Byte flags, const OptionBit& b, long v) {
    const bool set = b.activeLow ? (v != 1) : (v != 0);
    const Byte mask = Byte(1u << b.bit);
    return set ? Byte(flags | mask) : Byte(flags & ~mask);
}
// Option value that `bit` of `flags` decodes to (0 or 1).
constexpr int decodeOptionBit(Byte flags, const OptionBit& b) {
    const bool set = (flags >> b.bit) & 1;
    return b.activeLow ? (set ? 0 : 1) : (set ? 1 : 0);
}

// ---- model parameter bytes ----

inline constexpr int kModelParamCount = 8;
// Index of model parameter byte k (1..8).
constexpr int modelParam(int k) {
    return kModelParams.first + k - 1;
}
// Byte 3 is the model frequency flag (range code): radio address 0x3D2 = 978.
inline constexpr int kRangeCodeParam = 3;
inline constexpr int kRangeCode = modelParam(kRangeCodeParam);
inline constexpr int kRangeCodeAddress = addressOf(kRangeCode);

// ---- programming date stamp ----
// Three plain bytes: year, month and day, each the number formed by its last two decimal
// digits (2026-12-09 gives 26, 12, 9).

struct Date {
    int year;
    int month;
    int day;
};

constexpr void stampProgDate(std::span<Byte> img, Date d) {
    img[kProgDate.first + 0] = Byte(d.year % 100);
    img[kProgDate.first + 1] = Byte(d.month % 100);
    img[kProgDate.first + 2] = Byte(d.day % 100);
}

// ---- alignment block ----
// Alignment items 1..9 each have one byte in the alignment block; items 7..9 are stored
// inverted, as 31 - value (their maximum 30 plus one), so a value above 31 has no byte.
// The other bytes of the block (0x3F4..0x3F9, 0x3FF) are not items; a batch write of the
// defaults sets them to 0xFF.

inline constexpr int kAlignmentItems = 9;
inline constexpr int kAlignmentInvertBase = 31;
inline constexpr std::array<int, kAlignmentItems> kAlignmentItemIndex{
    kAlignment.first + 3,  kAlignment.first + 10, kAlignment.first + 11,
    kAlignment.first + 12, kAlignment.first + 13, kAlignment.first + 14,
    kAlignment.first + 0,  kAlignment.first + 1,  kAlignment.first + 2,
};
// Image index of item 1..9.
constexpr int alignmentIndex(int item) {
    return kAlignmentItemIndex[size_t(item - 1)];
}
constexpr bool alignmentInverted(int item) {
    return item >= 7;
}
// The highest value whose byte exists: 255, or 31 for the inverted items.
constexpr int alignmentMax(int item) {
    return alignmentInverted(item) ? kAlignmentInvertBase : 0xFF;
}
// The stored byte of `value` (0..alignmentMax(item)), and the value of a stored byte.
constexpr Byte alignmentByte(int item, int value) {
    return Byte(alignmentInverted(item) ? kAlignmentInvertBase - value : value);
}
constexpr int alignmentValue(int item, Byte stored) {
    return alignmentInverted(item) ? kAlignmentInvertBase - stored : stored;
}

// ---- whole image ----

using Image = std::array<Byte, kSize>;

constexpr Image blankImage() {
    Image img{};
    for (auto& b : img)
        b = kBlank;
    return img;
}

// Bits a conversion may change at `index`. Outside the channel and test-channel blocks,
// the option bytes and the model parameter bytes nothing changes, nor bit 5 of the
// option flag byte. Inside a block every byte may change, because an emptied channel
// becomes sixteen 0xFF bytes; a block that stays in use keeps its spare byte (and a
// channel bits 1..7 of its option byte, a test channel its whole option byte).
constexpr Byte convertibleBits(int index) {
    if (kChannels.contains(index) || kTestChannels.contains(index))
        return 0xFF;
    if (index == kOptionFlagByte)
        return Byte(~(1u << 5));
    if (kOptionValues.contains(index) || kModelParams.contains(index))
        return 0xFF;
    return 0x00;
}

// ---- compile-time checks of the declaration ----

namespace detail {
constexpr bool regionsTile() {
    int next = 0;
    for (const auto& r : kRegions) {
        if (r.first != next || r.size <= 0)
            return false;
        next = r.end();
    }
    return next == kSize;
}
} // namespace detail

static_assert(detail::regionsTile(), "image regions must cover the image exactly once");
static_assert(kSize == 1074 && kLinkSize >= kSize);
static_assert(channelBlock(1) == 66 && channelBlock(16) == 306);
static_assert(testChannelBlock(1) == 322 && testChannelBlock(16) == 562);
static_assert(kOptionFlagByte == 1010 && kRangeCode == 1028 && kRangeCodeAddress == 978);
static_assert(kProgDate.first == 1007 && kAlignment.first == 1058 && kAlignment.last() == 1073);
static_assert(alignmentIndex(1) == 1061 && alignmentIndex(2) == 1068 && alignmentIndex(6) == 1072 &&
              alignmentIndex(7) == 1058 && alignmentIndex(9) == 1060);
static_assert(kMcuVersion.first == 1002 && kVersionBytes.last() == 1009);
static_assert(linkBlockOf(kProgDate.first) == 119 && linkBlockOf(kOptionFlagByte) == 120 &&
              linkBlockOf(kRangeCode) == 122 && linkBlockOf(kAlignment.first) == 126);
static_assert(linkBlock(kLinkBlockCount - 1) + kLinkBlockSize == kSize);

} // namespace image
