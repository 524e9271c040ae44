// The answer timing a serial line learns: when a blocking wait may sleep until a whole
// answer is in. A slow answer of one kind must not slow the others, one late answer must
// not slow every later one much, and a radio that gets quicker is followed.

#include "serialline.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kByteNs = 1041667; // one byte at 9600 baud
constexpr qint64 kSentAt = 1000000000;

qint64 dueOf(const serial::Pace& pace, qint64 answerBytes) {
    return pace.due(kSentAt, 5, answerBytes, kByteNs);
}

TEST(Pace, LateAnswersOfOneLengthLeaveTheOthersAlone) {
    const serial::Pace fresh;
    serial::Pace pace;
    for (int i = 0; i < 100; ++i)
        pace.late(5, 5800000); // the radio's identity: almost 6 ms to think
    EXPECT_GE(dueOf(pace, 5) - dueOf(fresh, 5), 5800000);
    for (const qint64 other : {4, 6, 21, 34, 200})
        EXPECT_EQ(dueOf(pace, other), dueOf(fresh, other)) << other << " bytes";
}

TEST(Pace, OneLateAnswerAddsLittleAndAWholeOneTakesItBack) {
    const serial::Pace fresh;
    serial::Pace pace;
    pace.late(34, 20000000); // the machine was busy once
    const qint64 added = dueOf(pace, 34) - dueOf(fresh, 34);
    EXPECT_GT(added, 0);
    EXPECT_LE(added, 100000);

    for (int i = 0; i < 1000; ++i)
        pace.late(34, 3000000); // a radio that really takes 3 ms
    EXPECT_EQ(dueOf(pace, 34) - dueOf(fresh, 34), 3000000) << "learned, not overshot";

    for (int i = 0; i < 1000; ++i)
        pace.whole(34);
    EXPECT_EQ(dueOf(pace, 34), dueOf(fresh, 34)) << "back to the wire time, never below";
    pace.late(34, -500000); // an answer quicker than the wire time allows
    EXPECT_EQ(dueOf(pace, 34), dueOf(fresh, 34));
}

TEST(Pace, TheSendTimeServesOneWaitOnly) {
    serial::Pace pace;
    EXPECT_LT(pace.takeSent(), 0) << "nothing sent yet";
    pace.sent();
    EXPECT_GE(pace.takeSent(), 0);
    EXPECT_LT(pace.takeSent(), 0) << "a second wait for the same frame is not paced";
}

} // namespace
