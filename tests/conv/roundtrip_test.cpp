// Property: random valid tables survive tables -> image -> tables exactly where the two
// converters are inverses, and a conversion leaves every byte it does not own alone.
#include "dtof.h"
#include "fixture.h"
#include "ftod.h"

#include <gtest/gtest.h>

#include <random>

using image::Byte;
using image::Image;
using radio::Channel;

namespace {

// between is inclusive at both ends; coin(p) is true for p of the 100 equally likely outcomes.
struct Gen {
    std::mt19937 rng;
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool coin(int percent = 50) { return between(1, 100) <= percent; }
    qint32 freq() { return between(image::kFreqMin, image::kFreqMax); }
};

} // namespace

TEST(RoundTrip, RandomTablesSurviveImageAndBack) {
    // With 204 codes and CtcDcsMax set to the table's max, high code indices are exercised too.
    const codetable::CodeTable codes = fixture::codes(204);
    // A fixed seed draws the same 2000 inputs on every run, so a failure can be replayed.
    Gen g{std::mt19937(6347)};
    for (int iter = 0; iter < 2000; ++iter) {
        dtof::Input in = fixture::input();
        in.codes = codes;
        in.settings.ctcDcsMax = codes.max();
        in.settings.testItemNum = g.between(2, 5);
        // Random base bytes stand for whatever an existing image holds; the patch must keep every
        // byte it does not own.
        Image base;
        for (auto& b : base)
            b = Byte(g.between(0, 255));
        // Test-channel decoding stops at an undecodable block, so the blocks left
        // unchanged hold decodable frequencies (their other bytes stay random).
        for (int t = 1; t <= 16; ++t) {
            const int b = image::testChannelBlock(t);
            image::encodeFreq(&base[b + image::field::RxFreq], g.freq());
            image::encodeFreq(&base[b + image::field::TxFreq], g.freq());
        }

        for (int c = 1; c <= 16; ++c) {
            Channel& r = in.channels[c];
            // Mark, RxFreq and TxFreq are each kEmpty at a fixed rate, so unchanged, empty and
            // receive-only rows all occur.
            r[Channel::Mark] = g.coin(15) ? Channel::kEmpty : 1;
            r[Channel::RxFreq] = g.coin(15) ? Channel::kEmpty : g.freq();
            r[Channel::TxFreq] = g.coin(25) ? Channel::kEmpty : g.freq();
            r[Channel::RxCode] = g.between(0, codes.max());
            // A transmit code is drawn only where there is a transmit side, matching the -1 TxCode
            // the decoder gives without one.
            r[Channel::TxCode] = !r.hasTx() ? Channel::kEmpty : g.between(0, codes.max());
            r[Channel::Option] = g.between(0, 1);
        }
        for (int t = 1; t <= 16; ++t) {
            Channel& r = in.tests[t];
            r[Channel::Mark] = g.coin(15) ? Channel::kEmpty : 1;
            r[Channel::RxFreq] = g.coin(15) ? Channel::kEmpty : g.freq();
            r[Channel::TxFreq] = g.coin(25) ? Channel::kEmpty : g.freq();
        }
        for (int n : {1, 5, 6, 7, 8, 10, 11})
            in.options[n] = g.between(0, 1);
        for (int n : {2, 3, 4, 9})
            in.options[n] = g.between(0, 255);
        for (int k = 1; k <= 8; ++k)
            in.modelParams[k] = g.between(0, 255);
        // Every generated input must pass check; otherwise the property would be tested on
        // rejected data.
        ASSERT_TRUE(dtof::check(in));

        Image img = base;
        dtof::patch(img, in);
        const ftod::Result out = ftod::decode(img, in.settings, codes);

        for (int c = 1; c <= 16; ++c) {
            const Channel& r = in.channels[c];
            const int b = image::channelBlock(c);
            // Rows left unchanged must keep all 16 bytes of their base block.
            if (r.unchanged()) {
                ASSERT_TRUE(std::equal(img.begin() + b, img.begin() + b + 16, base.begin() + b));
                continue;
            }
            // An empty row is recognisable only by RxFreq, so its other items are not compared.
            if (r.isEmpty()) {
                ASSERT_EQ(out.channels[c][Channel::RxFreq], Channel::kEmpty);
                continue;
            }
            for (int i = 1; i <= 5; ++i)
                ASSERT_EQ(out.channels[c][i], r[i]) << "channel " << c << " item " << i;
            // The spare byte and every option bit except bit 0 come from the base image.
            ASSERT_EQ(img[b + image::field::Spare], base[b + image::field::Spare]);
            ASSERT_EQ(img[b + image::field::ChannelOption] & 0xFE,
                      base[b + image::field::ChannelOption] & 0xFE);
        }
        for (int t = 1; t <= 16; ++t) {
            const Channel& r = in.tests[t];
            const int b = image::testChannelBlock(t);
            if (r.unchanged()) {
                ASSERT_TRUE(std::equal(img.begin() + b, img.begin() + b + 16, base.begin() + b));
                continue;
            }
            ASSERT_EQ(out.tests[t][Channel::RxFreq], r[Channel::RxFreq]);
            if (r.isEmpty())
                continue;
            ASSERT_EQ(out.tests[t][Channel::TxFreq], r[Channel::TxFreq]);
            // TxCode decodes as -1 without a transmit side and 0 with one. The bytes at offsets 8,
            // 9, 12 and 15 stay as in the base.
            ASSERT_EQ(out.tests[t][Channel::TxCode], !r.hasTx() ? -1 : 0);
            for (int off : {8, 9, 12, 15})
                ASSERT_EQ(img[b + off], base[b + off]);
        }
        // Only options 1 to kOptionDecoded are read back by the decoder, so higher options are not
        // compared.
        for (int n = 1; n <= image::kOptionDecoded; ++n)
            ASSERT_EQ(out.options[n], in.options[n]) << n;
        // The decoded flag is model parameter kRangeCodeParam.
        ASSERT_EQ(out.modelFreFlag, in.modelParams[image::kRangeCodeParam]);

        // Masking with the complement of convertibleBits(i) keeps only the bits no conversion may
        // touch, and those must equal the base at every index.
        for (int i = 0; i < image::kSize; ++i)
            ASSERT_EQ(img[i] & ~image::convertibleBits(i), base[i] & ~image::convertibleBits(i))
                << "index " << i;
    }
}
