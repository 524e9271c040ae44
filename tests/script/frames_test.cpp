// The block frames shared by the read/write link and the command scripts.

#include "frames.h"

#include "image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray hex(const char* s) {
    return QByteArray::fromHex(QByteArray(s));
}

TEST(Frames, BuildAndStep) {
    using frames::Address;
    EXPECT_EQ(frames::readRequest({0x03, 0xF0}), hex("5203F008"));
    EXPECT_EQ(frames::writeFrame({0x03, 0xF8}, hex("0102030405060708")),
              hex("5703F808 0102030405060708"));
    EXPECT_EQ(frames::writeFrame({0, 0}, hex("01")), hex("57000008 0100000000000000"));

    const struct {
        Address from;
        std::optional<Address> to;
    } steps[] = {
        {{0x03, 0xF0}, Address{0x03, 0xF8}}, {{0x01, 0xF8}, Address{0x02, 0x00}},
        {{0x01, 0xFC}, Address{0x02, 0x00}}, // the remainder of an unaligned low byte is lost
        {{0xFF, 0xF0}, Address{0xFF, 0xF8}}, {{0xFF, 0xF8}, std::nullopt},
    };
    for (const auto& s : steps)
        EXPECT_EQ(frames::step(s.from), s.to) << s.from.value();

    EXPECT_EQ(frames::blockAddress(0), (Address{0, 0}));
    EXPECT_EQ(frames::blockAddress(31), (Address{0, 0xF8}));
    EXPECT_EQ(frames::blockAddress(32), (Address{1, 0}));
    EXPECT_EQ(frames::blockAddress(126).value(), image::addressOf(image::kAlignment.first));
}

TEST(Frames, ParseAnswers) {
    const struct {
        const char* bytes;
        bool frame;
        bool ack;
    } rows[] = {
        {"5703F008 0102030405060708", true, false},
        {"5703F008 0102030405060708 99", true, false}, // extra bytes are not part of it
        {"5703F008 01020304050607", false, false},     // short
        {"1503F008 0102030405060708", false, false},   // not "W"
        {"06", false, true},
        {"0615", false, true},
        {"15", false, false},
        {"", false, false},
    };
    for (const auto& r : rows) {
        const auto f = frames::parseWriteFrame(hex(r.bytes));
        EXPECT_EQ(f.has_value(), r.frame) << r.bytes;
        EXPECT_EQ(frames::isAck(hex(r.bytes)), r.ack) << r.bytes;
        if (f) {
            EXPECT_EQ(f->at, (frames::Address{0x03, 0xF0}));
            EXPECT_EQ(f->count, 8);
            EXPECT_EQ(f->payload, hex("0102030405060708"));
        }
    }
}

// Address and count come from the answer; nothing is written past the buffer, past the
// bytes received, or for a high byte of 0x80 and above.
TEST(Frames, StoreBlockGuards) {
    const struct {
        const char* answer;
        int bufferSize;
        int stored;
        int firstIndex;
    } rows[] = {
        {"5703F008 0102030405060708", 3001, 8, 1058},
        {"57000008 0102030405060708", 3001, 8, 50},
        {"5703F00C 0102030405060708", 3001, 8, 1058}, // count 12, only 8 bytes came
        {"5703F002 0102030405060708", 3001, 2, 1058},
        {"5707FC08 0102030405060708", 2098, 4, 2094}, // runs into the end of the buffer
        {"57800008 0102030405060708", 3001, 0, 0},
        {"57FF0008 0102030405060708", 70000, 0, 0},
        {"5703", 3001, 0, 0},
    };
    for (const auto& r : rows) {
        std::vector<std::uint8_t> buf(size_t(r.bufferSize), 0xEE);
        EXPECT_EQ(frames::storeBlock(hex(r.answer), buf), r.stored) << r.answer;
        int changed = 0;
        for (size_t i = 0; i < buf.size(); ++i)
            if (buf[i] != 0xEE) {
                EXPECT_EQ(int(buf[i]), int(i) - r.firstIndex + 1) << r.answer << " at " << i;
                ++changed;
            }
        EXPECT_EQ(changed, r.stored) << r.answer;
    }
}

} // namespace
