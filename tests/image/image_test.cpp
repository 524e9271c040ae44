// The image layout and its byte encodings.
#include "image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace image;

// Each case packs two decimal digits per byte, lowest pair first: 43502500 splits into 43 50 25 00
// and is stored as 00 25 50 43. Each case also decodes back to the same value and has a present
// top byte.
TEST(ImageFreq, EncodesPackedBcdLowPairFirst) {
    struct Case {
        long f;
        std::array<Byte, 4> bytes;
    };
    const Case cases[] = {
        {43502500, {0x00, 0x25, 0x50, 0x43}}, {43501000, {0x00, 0x10, 0x50, 0x43}},
        {10000000, {0x00, 0x00, 0x00, 0x10}}, {99999999, {0x99, 0x99, 0x99, 0x99}},
        {14512345, {0x45, 0x23, 0x51, 0x14}},
    };
    for (const auto& c : cases) {
        Byte b[4]{};
        encodeFreq(b, c.f);
        EXPECT_EQ(std::vector<Byte>(b, b + 4), std::vector<Byte>(c.bytes.begin(), c.bytes.end()))
            << c.f;
        EXPECT_EQ(decodeFreq(b), c.f);
        EXPECT_TRUE(freqPresent(b[3]));
    }
}

TEST(ImageFreq, DecodeRefusesNonDecimalBytes) {
    // The low nibble A of byte 1 is not a decimal digit, so the whole value is refused rather than
    // partly decoded.
    const Byte bad[4] = {0x00, 0x4A, 0x50, 0x43};
    EXPECT_FALSE(decodeFreq(bad).has_value());
    const Byte low[4] = {0x00, 0x00, 0x12, 0x00}; // a top byte of 0 still decodes
    // Byte 2 carries the pair worth 10000, so 0x12 there gives 12 × 10000 = 120000.
    EXPECT_EQ(decodeFreq(low), 1200L * 100);
}

TEST(ImageFreq, PresenceByTopByte) {
    EXPECT_FALSE(freqPresent(0x00));
    // The top byte counts as present only from 0x01 to 0x99, so 0x9A and 0xFF are absent.
    EXPECT_FALSE(freqPresent(0x9A));
    EXPECT_FALSE(freqPresent(0xFF));
    EXPECT_TRUE(freqPresent(0x01));
    EXPECT_TRUE(freqPresent(0x99));
    EXPECT_TRUE(freqPresent(0x4A)); // present, but not decodable
    // Only eight-digit values fit the four pairs: seven digits or nine are refused.
    EXPECT_TRUE(freqStorable(10000000));
    EXPECT_FALSE(freqStorable(9999999));
    EXPECT_FALSE(freqStorable(100000000));
}

TEST(ImageFreq, StepFlag) {
    EXPECT_EQ(stepFlag(43502500), 1);
    EXPECT_EQ(stepFlag(43501000), 0);
    EXPECT_EQ(stepFlag(kFreqNone), 1);
}

TEST(ImageOptions, BitsFollowTheirRules) {
    // option 1 and 5: only the value 1 clears the bit.
    EXPECT_EQ(applyOptionBit(0x00, kOptionBits[0], 2), 0x01);
    EXPECT_EQ(applyOptionBit(0xFF, kOptionBits[0], 1), 0xFE);
    EXPECT_EQ(applyOptionBit(0x00, kOptionBits[1], 0), 0x02);
    // options 6..8, 10, 11: any non-zero value sets the bit.
    EXPECT_EQ(applyOptionBit(0x00, kOptionBits[5], 7), 0x40);
    EXPECT_EQ(applyOptionBit(0xFF, kOptionBits[6], 0), 0x7F);
    Byte all = 0;
    for (const auto& b : kOptionBits)
        all = applyOptionBit(all, b, b.activeLow ? 0 : 1);
    EXPECT_EQ(all, 0xDF); // bit 5 is never touched
    EXPECT_EQ(decodeOptionBit(0xFF, kOptionBits[0]), 0);
    EXPECT_EQ(decodeOptionBit(0xFF, kOptionBits[2]), 1);
}

TEST(ImageLayout, ProgrammingDateIsTwoDigitBytes) {
    Image img = blankImage();
    stampProgDate(img, Date{2026, 12, 9});
    // The year keeps its last two digits as a plain binary number: 12 is stored as 0x0C, not 0x12.
    EXPECT_EQ(img[1007], 26);
    EXPECT_EQ(img[1008], 12);
    EXPECT_EQ(img[1009], 9);
    // Both neighbours stay blank, so the stamp writes exactly three bytes.
    EXPECT_EQ(img[1006], kBlank);
    EXPECT_EQ(img[1010], kBlank);
}

TEST(ImageLayout, ConvertibleBitsOnlyInConverterRegions) {
    int changeable = 0;
    for (int i = 0; i < kSize; ++i)
        if (convertibleBits(i))
            ++changeable;
    // 32 blocks, the option flag byte, 4 option values and 8 model parameter bytes.
    EXPECT_EQ(changeable, 32 * 16 + 1 + 4 + 8);
    EXPECT_EQ(convertibleBits(kOptionFlagByte), 0xDF);
    EXPECT_EQ(convertibleBits(kProgDate.first), 0);
    EXPECT_EQ(convertibleBits(kAlignment.first), 0);
}
