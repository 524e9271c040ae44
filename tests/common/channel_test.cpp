// A channel record: what a frequency brought in from outside becomes, and what emptying
// the transmit side takes with it.

#include "channel.h"

#include <gtest/gtest.h>

namespace {

using chanrules::FreqCheck;
using radio::Channel;

TEST(ChannelRecord, FrequencyFromOutsideGoesThroughTheChannelRules) {
    // Accepted 140..160 MHz; the range itself (only coloured) is narrower.
    const chanrules::Limits limits{14000000, 16000000, 14400000, 14600000};
    struct Case {
        const char* what;
        int item;
        qint32 f;
        FreqCheck want;
        qint32 stored; // what the item holds afterwards
    };
    const qint32 before = 15000000;
    const Case cases[] = {
        {"on the 5 kHz raster", Channel::RxFreq, 14512500, FreqCheck::Taken, 14512500},
        {"on the 6.25 kHz raster", Channel::TxFreq, 14500625, FreqCheck::Taken, 14500625},
        {"off the raster", Channel::RxFreq, 14512600, FreqCheck::Snapped, 14512500},
        {"outside the range, inside the limits", Channel::TxFreq, 15500000, FreqCheck::Taken,
         15500000},
        {"at the lower limit", Channel::RxFreq, 14000000, FreqCheck::Taken, 14000000},
        {"below the limits", Channel::RxFreq, 13999500, FreqCheck::OutOfRange, before},
        {"above the limits", Channel::TxFreq, 16000500, FreqCheck::OutOfRange, before},
        {"snapped past the limit", Channel::TxFreq, 16000400, FreqCheck::OutOfRange, before},
        {"below every model", Channel::RxFreq, 1000, FreqCheck::OutOfRange, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Channel ch = Channel::empty(3);
        ch[Channel::RxFreq] = before;
        ch[Channel::TxFreq] = before;
        ch[Channel::RxCode] = 7;
        const Channel untouched = ch;
        EXPECT_EQ(ch.setFrequency(c.item, c.f, limits), c.want);
        EXPECT_EQ(ch[c.item], c.stored);
        // Nothing but the item set changes.
        Channel rest = ch;
        rest[c.item] = before;
        EXPECT_EQ(rest, untouched);
    }
}

TEST(ChannelRecord, LimitsBeyondTheGridsRangeDoNotWidenIt) {
    // A configuration that accepts 50..1200 MHz still gets no more than 100..999 MHz.
    const chanrules::Limits wide{5000000, 120000000, 5000000, 120000000};
    Channel ch = Channel::empty();
    qint32 made = 0;
    EXPECT_EQ(ch.setFrequency(Channel::RxFreq, 9990000, wide, &made), FreqCheck::OutOfRange);
    EXPECT_EQ(made, 9990000);
    EXPECT_TRUE(ch.isEmpty());
    EXPECT_EQ(ch.setFrequency(Channel::RxFreq, 99900000, wide, &made), FreqCheck::Taken);
    EXPECT_FALSE(ch.isEmpty());
    EXPECT_EQ(ch.setFrequency(Channel::RxFreq, 100000000, wide), FreqCheck::OutOfRange);
    EXPECT_EQ(ch[Channel::RxFreq], 99900000);
}

TEST(ChannelRecord, EmptyStates) {
    const Channel e = Channel::empty(5);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_FALSE(e.hasTx());
    EXPECT_TRUE(e.unchanged());
    EXPECT_EQ(e.number, 5);
    for (int k = 0; k <= Channel::kMaxItem; ++k)
        EXPECT_EQ(e[k], Channel::kEmpty) << k;

    Channel c = e;
    for (int k = 0; k <= Channel::kMaxItem; ++k)
        c[k] = 100 + k;
    c.clearTx(); // the encode tone goes with the transmit frequency
    EXPECT_FALSE(c.hasTx());
    EXPECT_EQ(c[Channel::TxCode], Channel::kEmpty);
    EXPECT_EQ(c[Channel::RxFreq], 101);
    EXPECT_EQ(c[Channel::RxCode], 103);
    EXPECT_EQ(c[Channel::Option], 105);
    c.clear();
    EXPECT_EQ(c, e); // the number stays
}

} // namespace
