// The transfer core on a fake line: protocol faults at every stage of a read and a write,
// Cancel and the end of the program, auto repeat, and what each outcome says to the user
// (the one table of texts that the command-line tool and the main program share).

#include "fakeline.h"

#include "image.h"
#include "joboutcome.h"
#include "transfer.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using radiolink::Observer;

constexpr int kSeq = 127;            // model 6347: blocks 0..67 and 117..127
constexpr int kBlocks = 79;          // blocks it transfers
constexpr int kChannel1Address = 24; // radio address in channel 1's second half (block 3)

class Recorder : public Observer {
  public:
    QList<double> percents;
    QList<bool> waits;
    int answers = 0;
    int verifyings = 0;
    int stopChecks = 0;
    std::function<Stop()> stopper;
    std::function<bool()> again;

    void progress(double p) override { percents << p; }
    void answered() override { ++answers; }
    void waitingForRadio(bool w) override { waits << w; }
    void verifying() override { ++verifyings; }
    Stop stop() override {
        ++stopChecks;
        return stopper ? stopper() : Stop::Go;
    }
    bool keepTrying() override { return again && again(); }
};

// A radio memory with a recognisable byte at every address and the range code F1.
QByteArray radioMemory() {
    QByteArray m(image::kRadioSize, '\0');
    for (int a = 0; a < m.size(); ++a)
        m[a] = char((a * 5 + 1) & 0xFF);
    m[image::kRangeCodeAddress] = char(0xF1);
    return m;
}

// A link image to write, of the range F1.
QByteArray writeImage() {
    QByteArray b(image::kLinkSize, '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    b[image::kRangeCode] = char(0xF1);
    return b;
}

radiolink::Orders readOrders() {
    radiolink::Orders o;
    o.read = true;
    o.modelCode = 6347;
    o.seq = kSeq;
    return o;
}

radiolink::Orders writeOrders(bool verify = true) {
    radiolink::Orders o = readOrders();
    o.read = false;
    o.image = writeImage();
    o.verify = verify;
    return o;
}

bool isWriteFrame(const QByteArray& f) {
    return f.size() == frames::kWriteSize && f[0] == frames::kWrite;
}

const QByteArray kEntry("\x02PROGRAM", 8);
const QByteArray kWriteEnd("\x06\x45", 2); // model 6347
const QByteArray kE(1, 0x45);              // the read end after its acknowledge exchange

} // namespace

TEST(Core, ReadBringsEveryTransferredBlockAndCountsToAHundred) {
    FakeLine line;
    line.memory = radioMemory();
    Recorder obs;
    const jobs::Outcome out = radiolink::transfer(readOrders(), line, obs);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.answered);
    EXPECT_EQ(obs.answers, 1);
    EXPECT_EQ(line.requested().size(), kBlocks);
    ASSERT_EQ(out.image.size(), image::kLinkSize);
    EXPECT_EQ(out.image.left(6), QByteArray("RAZ55O"));
    for (int n = 0; n <= kSeq; ++n) {
        const bool skipped = n > 67 && n < 117;
        const QByteArray want = skipped ? QByteArray(8, '\0') : line.memory.mid(n * 8, 8);
        EXPECT_EQ(out.image.mid(image::linkBlock(n), 8), want) << "block " << n;
    }
    ASSERT_EQ(obs.percents.size(), kBlocks);
    EXPECT_TRUE(std::is_sorted(obs.percents.begin(), obs.percents.end()));
    EXPECT_DOUBLE_EQ(obs.percents.back(), 100.0);
    EXPECT_EQ(line.sent.back(), kE) << "the radio leaves programming mode";
    EXPECT_TRUE(jobs::explain(out, {}).ok());
}

TEST(Core, WriteSendsTheImageStampsTheDateAndChecksItBack) {
    FakeLine line;
    line.memory = radioMemory();
    Recorder obs;
    const jobs::Outcome out = radiolink::transfer(writeOrders(), line, obs);
    ASSERT_TRUE(out.ok) << jobs::explain(out, {}).text().toStdString();
    EXPECT_TRUE(out.written);
    EXPECT_TRUE(out.verified);
    EXPECT_EQ(obs.verifyings, 1);
    EXPECT_EQ(out.radioRange, 0xF1);
    EXPECT_EQ(line.written().size(), kBlocks);
    const QDate d = QDate::currentDate();
    const int date = image::addressOf(image::kProgDate.first);
    EXPECT_EQ(quint8(line.memory[date]), d.year() % 100);
    EXPECT_EQ(quint8(line.memory[date + 2]), d.day());
    // Every written block holds what was sent.
    for (int a : line.written())
        EXPECT_EQ(line.memory.mid(a, 8), out.image.mid(image::indexOf(a), 8)) << a;
}

// Where a job can break, what the outcome holds and what it says.
TEST(Core, FaultsGiveTheOutcomeAndTheMessageOfWhatReallyHappened) {
    struct Case {
        const char* name;
        bool read;
        // Bends the radio's answers; `line` is the fake (its memory may be changed).
        std::function<void(FakeLine& line, const QByteArray& frame, QByteArray& answer)> tamper;
        bool answered, written, refused, partly;
        int entries;         // entry requests sent
        const char* message; // part of the English message
        const char* zh;      // part of the Chinese message
    };
    int n = 0; // frames of a kind seen so far, reset per case
    const Case cases[] = {
        {"silent radio", true,
         [](FakeLine&, const QByteArray& f, QByteArray& a) {
             if (f == kEntry)
                 a.clear();
         },
         false, false, false, false, 4, "did not answer", "没有应答"},
        {"entry refused", false,
         [](FakeLine&, const QByteArray& f, QByteArray& a) {
             if (f == kEntry)
                 a = QByteArray(1, 0x15);
         },
         false, false, false, false, 4, "did not answer", "没有应答"},
        {"short block answer in a read", true,
         [&n](FakeLine&, const QByteArray& f, QByteArray& a) {
             if (f.size() == frames::kReadSize && ++n == 10)
                 a.chop(3);
         },
         true, false, false, false, 1, "The read broke off at 13 %", "读取在 13 % 处中断"},
        {"no acknowledge before the first frame", false,
         [&n](FakeLine&, const QByteArray& f, QByteArray& a) {
             // the exchanges: one before the range block, one before the first frame
             if (f == QByteArray(1, frames::kAck) && ++n == 2)
                 a.clear();
         },
         true, false, false, false, 1, "before anything was written", "之前中断"},
        {"write frame not acknowledged", false,
         [&n](FakeLine&, const QByteArray& f, QByteArray& a) {
             if (isWriteFrame(f) && ++n == 40)
                 a.clear();
         },
         true, false, false, true, 1,
         "The write broke off at 51 % on COM3: the radio may be "
         "partly written. What the radio held before the write is "
         "kept in b.dat",
         "电台可能只写入了一部分"},
        {"radio of another range", false,
         [](FakeLine& l, const QByteArray&, QByteArray&) {
             l.memory[image::kRangeCodeAddress] = char(0xF3);
         },
         true, false, true, false, 1,
         "set for the range F3; the data are for the range F1. "
         "Nothing was written",
         "没有写入任何数据"},
        {"a block stored wrongly", false,
         [](FakeLine& l, const QByteArray& f, QByteArray&) {
             if (isWriteFrame(f) && quint8(f[1]) == 0 && quint8(f[2]) == kChannel1Address)
                 l.memory[kChannel1Address] = char(~l.memory[kChannel1Address]);
         },
         true, true, false, false, 2,
         "The write on COM3 completed, but the check after it read "
         "back other data than was written, in channel 1 (block(s) 3)",
         "已完成"},
        {"check broke off after a complete write", false,
         [&n](FakeLine&, const QByteArray& f, QByteArray& a) {
             if (f == kEntry && ++n >= 2)
                 a.clear(); // the check's session finds no radio
         },
         true, true, false, false, 5,
         "The write on COM3 completed, but the check after it broke "
         "off at 0 %",
         "已完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        n = 0;
        FakeLine line;
        line.memory = radioMemory();
        line.tamper = [&](const QByteArray& f, QByteArray& a) { c.tamper(line, f, a); };
        Recorder obs;
        jobs::Outcome out = radiolink::transfer(c.read ? readOrders() : writeOrders(), line, obs);
        out.com = 3;
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.answered, c.answered);
        EXPECT_EQ(out.written, c.written);
        EXPECT_EQ(out.refused, c.refused);
        EXPECT_EQ(out.partlyWritten(), c.partly);
        EXPECT_EQ(line.count(kEntry), c.entries);
        if (c.refused) {
            EXPECT_TRUE(line.written().isEmpty()) << "nothing written";
        }
        jobs::Context en;
        en.backup = "b.dat";
        en.allowRangeChange = "--force";
        const radio::Result r = jobs::explain(out, en);
        EXPECT_TRUE(r.what().contains(QLatin1String(c.message))) << r.what().toStdString();
        EXPECT_FALSE(r.fix().isEmpty());
        jobs::Context zh = en;
        zh.language = radio::Language::Chinese;
        EXPECT_TRUE(jobs::explain(out, zh).what().contains(QString::fromUtf8(c.zh)))
            << jobs::explain(out, zh).what().toStdString();
    }
}

TEST(Core, BlankRadioIsWrittenAndAllowedRangeChangeIsNotChecked) {
    for (bool change : {false, true}) {
        FakeLine line;
        line.memory = radioMemory();
        line.memory[image::kRangeCodeAddress] = char(change ? 0xF3 : 0xFF);
        radiolink::Orders o = writeOrders(false);
        o.rangeChange = change;
        Recorder obs;
        const jobs::Outcome out = radiolink::transfer(o, line, obs);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(line.requested().isEmpty(), change) << "the range block is read unless allowed";
        EXPECT_EQ(quint8(line.memory[image::kRangeCodeAddress]), 0xF1);
    }
}

// Cancel at a block boundary takes the radio out of programming mode with the end sequence
// of the session under way; the end of the program (Abort) sends nothing more.
TEST(Core, CancelEndsTheSessionAbortSendsNothingMore) {
    struct Case {
        bool read;
        Observer::Stop how;
    };
    for (const Case c : {Case{true, Observer::Stop::Cancel}, Case{false, Observer::Stop::Cancel},
                         Case{false, Observer::Stop::Abort}}) {
        SCOPED_TRACE(testing::Message() << (c.read ? "read " : "write ") << int(c.how));
        FakeLine line;
        line.memory = radioMemory();
        Recorder obs;
        int frames = 0;
        bool stop = false;
        line.onSend = [&](const QByteArray& f) {
            if ((c.read ? f.size() == frames::kReadSize : isWriteFrame(f)) && ++frames == 30)
                stop = true;
        };
        obs.stopper = [&] { return stop ? c.how : Observer::Stop::Go; };
        const jobs::Outcome out =
            radiolink::transfer(c.read ? readOrders() : writeOrders(), line, obs);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.cancelled, c.how == Observer::Stop::Cancel);
        const QByteArray last = line.sent.back();
        if (c.how == Observer::Stop::Abort) {
            EXPECT_TRUE(isWriteFrame(last)) << "nothing after the abort";
        } else {
            EXPECT_EQ(last, c.read ? kE : kWriteEnd);
            EXPECT_EQ(c.read ? line.requested().size() : line.written().size(), 30);
        }
        if (!c.read) {
            EXPECT_TRUE(out.partlyWritten());
        }
        jobs::Context ctx;
        ctx.backup = "b.dat";
        const QString text = jobs::explain(out, ctx).text();
        if (c.how == Observer::Stop::Cancel) {
            EXPECT_TRUE(text.contains(c.read ? "read was cancelled" : "partly written"))
                << text.toStdString();
        }
    }
}

// Auto repeat tries the handshake again while the caller says so and tells it that it
// waits; a line that went away ends the job at the first attempt.
TEST(Core, AutoRepeatWaitsForARadioUntilToldOtherwise) {
    FakeLine line;
    line.tamper = [](const QByteArray& f, QByteArray& a) {
        if (f == kEntry)
            a.clear();
    };
    radiolink::Orders o = readOrders();
    o.autoRepeat = true;
    Recorder obs;
    int tries = 0;
    obs.again = [&] { return ++tries < 7; };
    jobs::Outcome out = radiolink::transfer(o, line, obs);
    EXPECT_FALSE(out.answered);
    EXPECT_EQ(line.count(kEntry), 7);
    EXPECT_EQ(obs.waits, QList<bool>{true});

    line.sent.clear();
    line.broken = true;
    tries = 0;
    out = radiolink::transfer(o, line, obs);
    EXPECT_EQ(line.count(kEntry), 1) << "no retries on a line that failed";
}

TEST(Core, BlockBeyondTheAddressRangeIsRefusedBeforeAnyTraffic) {
    for (int seq : {-1, 256}) {
        FakeLine line;
        Recorder obs;
        radiolink::Orders o = readOrders();
        o.seq = seq;
        EXPECT_FALSE(radiolink::transfer(o, line, obs).ok);
        EXPECT_TRUE(line.sent.isEmpty());
    }
}
