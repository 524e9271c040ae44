// The read/write link against the simulated radio over a real pseudo-terminal, through
// the handshake file, the way the main program runs it.

#include "fixture.h"

#include "image.h"
#include "models.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

std::vector<int> expectedBlocks(int seq, int skipFirst, int skipLast) {
    std::vector<int> out;
    for (int n = 0; n <= seq; ++n) {
        if (skipFirst >= 0 && n == skipFirst)
            n = skipLast + 1;
        out.push_back(n);
    }
    return out;
}

// One row per line of the per-model table.
struct ModelRow {
    int code;
    QByteArray entry;
    bool onePerPoll;
    int skipFirst, skipLast;
    int totalOffset;                  // progress total = seq - offset
    std::vector<QByteArray> readEnd;  // PC frames after the last block reply
    std::vector<QByteArray> writeEnd; // PC frames after the last block acknowledgement
    int dateIndex;                    // -1: no programming date
    int seq;
    int baud = 0; // the one-byte-per-poll entry relies on the wire time of its last byte
};

const std::vector<ModelRow>& modelRows() {
    static const QByteArray ack("\x06", 1), e("E", 1), doo("do", 2), zeros(2, '\0');
    static const std::vector<ModelRow> rows{
        {6317, kProgram, false, 36, 116, 81, {}, {zeros}, -1, 127},
        {8327, kProgram, false, 36, 116, 81, {ack, e}, {ack, e}, 1007, 127},
        {6347, kProgram, false, 68, 116, 49, {ack, e}, {ack, e}, 1007, 127},
        {4742, kProgram, false, -1, -1, 0, {ack, e}, {doo}, -1, 127},
        {7527, QByteArray("QUARVEN"), false, -1, -1, 0, {doo}, {doo}, 1719, 210},
        {6357, kProgram, true, -1, -1, 0, {doo}, {doo}, -1, 40, 9600},
        {1413, kProgram, false, -1, -1, 0, {doo}, {doo}, -1, 40},
    };
    return rows;
}

class PerModel : public LinkFixture, public ::testing::WithParamInterface<ModelRow> {};

// The entry sequence and how it is sent, the blocks transferred, the read end sequence.
TEST_P(PerModel, ReadFollowsTheModelsRow) {
    const ModelRow& row = GetParam();
    startRadio(row.baud, row.code);
    prepare(QString::number(row.code), kRead, row.seq);
    const auto run = runLink();
    ASSERT_TRUE(run.endedByItself);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);

    const auto log = sim->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].bytes, row.entry);
    const double spread = log[0].lastMs - log[0].firstMs;
    if (row.onePerPoll)
        // Seven polls of at least 1 ms between the bytes; the radio may take two bytes in
        // one go when it wakes late, so allow for half of that.
        EXPECT_GE(spread, (row.entry.size() - 1) / 2.0) << "one byte per poll";
    else
        EXPECT_LT(spread, 1.0) << "the whole entry in one write";

    const auto want = expectedBlocks(row.seq, row.skipFirst, row.skipLast);
    EXPECT_EQ(blocks('R'), want);

    // What follows the reply to the last read request.
    auto frames = pcFrames();
    auto lastR = std::find_if(frames.rbegin(), frames.rend(),
                              [](const QByteArray& f) { return f.startsWith('R'); });
    std::vector<QByteArray> tail(lastR.base(), frames.end());
    EXPECT_EQ(tail, row.readEnd);

    // The image: lead texts, the blocks read, zero elsewhere.
    const QByteArray img = fileBytes(handshake::dataPath());
    ASSERT_EQ(img.size(), handshake::kLinkImageSize);
    EXPECT_EQ(img.left(6), QByteArray("RAZ55O"));
    EXPECT_EQ(img.mid(10, 5), QByteArray("V0100"));
    const auto mem = sim->memory();
    std::vector<bool> read(256, false);
    for (int n : want)
        read[n] = true;
    for (int n = 0; n < 256; ++n)
        for (int i = 0; i < 8; ++i) {
            const int a = 8 * n + i;
            const char expect = read[n] ? char(mem[a]) : '\0';
            ASSERT_EQ(img[image::indexOf(a)], expect) << "block " << n << " byte " << i;
        }
}

// The blocks written, the programming date, the write end sequence; ComData.dat untouched.
TEST_P(PerModel, WriteFollowsTheModelsRow) {
    const ModelRow& row = GetParam();
    startRadio(row.baud, row.code);
    const QByteArray image = patternImage();
    putFile(handshake::dataPath(), image);
    prepare(QString::number(row.code), kWrite, row.seq);
    const QDate today = QDate::currentDate();
    const auto run = runLink();
    ASSERT_TRUE(run.endedByItself);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);

    auto frames = pcFrames();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], row.entry);
    EXPECT_EQ(frames[1], QByteArray("\x02", 1));
    EXPECT_EQ(frames[2], QByteArray("\x06", 1)); // the acknowledge exchange before the blocks
    const auto want = expectedBlocks(row.seq, row.skipFirst, row.skipLast);
    EXPECT_EQ(blocks('W'), want);
    auto lastW = std::find_if(frames.rbegin(), frames.rend(),
                              [](const QByteArray& f) { return f.startsWith('W'); });
    EXPECT_EQ(std::vector<QByteArray>(lastW.base(), frames.end()), row.writeEnd);

    // The radio got the image, with today's date where the model keeps it.
    QByteArray sent = image;
    if (row.dateIndex >= 0) {
        sent[row.dateIndex] = char(today.year() % 100);
        sent[row.dateIndex + 1] = char(today.month());
        sent[row.dateIndex + 2] = char(today.day());
    }
    const auto mem = sim->memory();
    for (int n : want)
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(char(mem[8 * n + i]), sent[image::indexOf(8 * n + i)]) << "block " << n;
    // The date reaches the radio only; the file keeps what the main program wrote.
    EXPECT_EQ(fileBytes(handshake::dataPath()), image);
}

// The progress total of the row: stop the radio after 10 blocks and look at ComPercent.
TEST_P(PerModel, ProgressTotal) {
    const ModelRow& row = GetParam();
    startRadio(row.baud, row.code, Fault{FaultKind::Silent, 10});
    prepare(QString::number(row.code), kRead, row.seq);
    ASSERT_TRUE(runLink().endedByItself);
    const double total = row.seq - row.totalOffset;
    const QString pct = key("ComPercent");
    EXPECT_NEAR(pct.toDouble(), 10 / total * 100, 1e-4) << pct.toStdString();
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

INSTANTIATE_TEST_SUITE_P(Table, PerModel, ::testing::ValuesIn(modelRows()), [](const auto& info) {
    return "Model" + std::to_string(info.param.code);
});

class Link : public LinkFixture {};

// Model 6347, ReadSeq 127: 79 blocks, the skipped range stays zero, ComPercent reaches
// 100 at block 126 (the 78th) and stays there.
TEST_F(Link, Model6347ReadsSeventyNineBlocks) {
    startRadio(0, 6347, Fault{FaultKind::Silent, 77});
    prepare("6347", kRead, 127);
    ASSERT_TRUE(runLink().endedByItself);
    EXPECT_NEAR(key("ComPercent").toDouble(), 77.0 / 78 * 100, 1e-4);

    sim->setFault({});
    sim->clearLog();
    prepare("6347", kRead, 127);
    ASSERT_TRUE(runLink().endedByItself);
    EXPECT_EQ(blocks('R').size(), 79u);
    EXPECT_EQ(key("ComPercent"), "100");
    const QByteArray img = fileBytes(handshake::dataPath());
    EXPECT_EQ(img.mid(594, 985 - 594 + 1), QByteArray(985 - 594 + 1, '\0'));
    EXPECT_NE(img.mid(image::kRangeCode, 1), QByteArray(1, '\0'));
}

// A last block below the model's progress offset (6347: total = ReadSeq - 49) would give
// a negative total: the progress then counts the blocks really transferred.
TEST_F(Link, ProgressNeverNegative) {
    startRadio(0, 6347, Fault{FaultKind::Silent, 10});
    prepare("6347", kRead, 40);
    ASSERT_TRUE(runLink().endedByItself);
    EXPECT_NEAR(key("ComPercent").toDouble(), 10.0 / 41 * 100, 1e-4);
    sim->setFault({});
    prepare("6347", kRead, 49); // total 0
    runLink();
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_EQ(key("ComPercent"), "100");
}

// An 11-byte block answer is waited for to the limit and fails; a 13-byte one that starts
// with 57 is accepted (cut to its 12 bytes).
TEST_F(Link, BlockAnswerLengths) {
    startRadio(0, 6347, Fault{FaultKind::Short, 3});
    prepare("6347", kRead, 20);
    auto run = runLink();
    ASSERT_TRUE(run.endedByItself);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_FALSE(QFile::exists(handshake::dataPath()));
    EXPECT_GE(run.ms, 350); // 350 polls of at least 1 ms
    EXPECT_EQ(blocks('R').size(), 4u);
    EXPECT_TRUE(pcFrames().back().startsWith('R')) << "nothing is sent after the failure";

    sim->setFault(Fault{FaultKind::Long, 3});
    sim->clearLog();
    prepare("6347", kRead, 20);
    run = runLink();
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_EQ(blocks('R').size(), 21u);
}

// A handshake answered 15 06 fails every attempt: four attempts, no block, no success.
TEST_F(Link, HandshakeAnsweredNakThenAckFails) {
    startRadio(0, 6347, Fault{FaultKind::Wrong, 0});
    prepare("6347", kRead, 20);
    ASSERT_TRUE(runLink().endedByItself);
    const auto frames = pcFrames();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), kProgram), 4);
    EXPECT_TRUE(blocks('R').empty());
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    bool sawNakAck = false;
    for (const auto& f : sim->log())
        if (f.fromRadio && f.bytes == QByteArray("\x15\x06", 2))
            sawNakAck = true;
    EXPECT_TRUE(sawNakAck);
}

// Every fault, read and write, at 9600 baud: the job fails cleanly and the program ends
// by itself; a read leaves an older ComData.dat as it was, a write never rewrites it.
struct FaultRow {
    const char* fault;
    int com;
};
class FaultMatrix : public LinkFixture, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(FaultMatrix, FailsCleanly) {
    Fault f;
    ASSERT_TRUE(radiosim::parseFault(GetParam().fault, &f));
    startRadio(9600, 6347, f);
    const QByteArray before = patternImage();
    putFile(handshake::dataPath(), before);
    prepare("6347", GetParam().com, 127);
    const auto run = runLink(20000);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_EQ(fileBytes(handshake::dataPath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    ::testing::Values(FaultRow{"silent", kRead}, FaultRow{"silent", kWrite},
                      FaultRow{"silent:3", kRead}, FaultRow{"silent:3", kWrite},
                      FaultRow{"wrong:3", kRead}, FaultRow{"wrong:3", kWrite},
                      FaultRow{"short", kRead}, FaultRow{"short:3", kRead},
                      FaultRow{"short", kWrite}, FaultRow{"noise:3", kRead},
                      FaultRow{"noise:3", kWrite}, FaultRow{"hangup:3", kRead},
                      FaultRow{"hangup:3", kWrite}),
    [](const auto& info) {
        QString n = QString::fromLatin1(info.param.fault).replace(':', '_');
        return (n + (info.param.com == kRead ? "_read" : "_write")).toStdString();
    });

// Long answers on a paced line: the extra byte lands either before the next buffer clear
// (discarded, the job goes on) or after it (taken as the next answer, the job fails).
// Either way the program ends by itself, and success means a correct image.
TEST_F(Link, LongAnswersEndCleanlyEitherWay) {
    for (int com : {kRead, kWrite}) {
        startRadio(9600, 6347, Fault{FaultKind::Long, 3});
        QFile::remove(handshake::dataPath());
        if (com == kWrite)
            putFile(handshake::dataPath(), patternImage());
        prepare("6347", com, 20);
        const auto run = runLink(20000);
        EXPECT_TRUE(run.endedByItself);
        const int status = handshake::readStatus();
        EXPECT_TRUE(status == handshake::kSuccess || status == handshake::kPending);
        if (com == kRead) {
            EXPECT_EQ(QFile::exists(handshake::dataPath()), status == handshake::kSuccess);
            if (status == handshake::kSuccess) {
                const QByteArray img = fileBytes(handshake::dataPath());
                const auto mem = sim->memory();
                for (int a = 0; a < 21 * 8; ++a)
                    ASSERT_EQ(img[image::indexOf(a)], char(mem[a]));
            }
        }
        sim->stop();
    }
}

// Auto-repeat: the handshake is retried beyond four attempts while AutoRw stays "yes",
// and the job ends as soon as the main program switches it off.
TEST_F(Link, AutoRepeatRetriesUntilAutoRwChanges) {
    startRadio(0, 6347, Fault{FaultKind::Silent, 0});
    prepare("6347", kRead, 20);
    setKey("AutoRw", "yes");
    QProcess p;
    p.setProgram(QStringLiteral(RADIO_BIN_DIR "/COMM_6347"));
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));
    auto attempts = [&] {
        const auto f = pcFrames();
        return std::count(f.begin(), f.end(), kProgram);
    };
    QElapsedTimer t;
    t.start();
    while (attempts() < 8 && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_GE(attempts(), 8);
    EXPECT_EQ(p.state(), QProcess::Running);
    // The caller can tell the user that the series waits for a radio.
    EXPECT_EQ(handshake::readWaiting(), handshake::Waiting::Radio);
    ASSERT_TRUE(handshake::writeAutoRw(false).ok());
    EXPECT_TRUE(p.waitForFinished(5000));
    if (p.state() != QProcess::NotRunning)
        p.kill(), p.waitForFinished();
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_EQ(handshake::readWaiting(), handshake::Waiting::Radio); // it ended that way
}

// A radio that answers at last ends the waiting: the job runs and nothing says "waiting".
TEST_F(Link, AutoRepeatStopsWaitingWhenTheRadioAnswers) {
    startRadio(0, 6347, Fault{FaultKind::Silent, 0});
    prepare("6347", kRead, 20);
    setKey("AutoRw", "yes");
    QProcess p;
    p.setProgram(QStringLiteral(RADIO_BIN_DIR "/COMM_6347"));
    p.start();
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(waitUntilWaitingForRadio());
    sim->setFault({});
    EXPECT_TRUE(p.waitForFinished(10000));
    if (p.state() != QProcess::NotRunning)
        p.kill(), p.waitForFinished();
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
    EXPECT_EQ(handshake::readWaiting(), handshake::Waiting::Nothing);
}

// A hidden job runs in a program without the window libraries (their loading was most of
// a job's CPU time); a job that shows the window goes on in the window program, in the same
// process, so the caller waits for it as before. Without the window program next to the
// link, the job still runs, hidden, and says why.
TEST_F(Link, OnlyAJobThatShowsTheWindowLoadsTheWindowLibraries) {
    struct Case {
        const char* name;
        bool show;
        bool windowProgramThere;
        const char* runsAs;
        bool widgetsLoaded;
    };
    const Case cases[] = {
        {"hidden", false, true, "COMM_6347", false},
        {"shown", true, true, "COMMWIN_6347", true},
        {"shown, window program missing", true, false, "COMM_6347", false},
    };
    QTemporaryDir alone; // COMM_6347 without its window program
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(RADIO_BIN_DIR "/COMM_6347"), alone.filePath("COMM_6347")));
    startRadio(0, 6347, Fault{FaultKind::Silent, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare("6347", kRead, 20, c.show);
        setKey("AutoRw", "yes"); // waits for the silent radio until AutoRw changes
        QProcess p;
        p.setProgram(c.windowProgramThere ? QStringLiteral(RADIO_BIN_DIR "/COMM_6347")
                                          : alone.filePath("COMM_6347"));
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(waitUntilWaitingForRadio());
        const QString proc = QStringLiteral("/proc/%1/").arg(p.processId());
        EXPECT_EQ(QFileInfo(QFile::symLinkTarget(proc + "exe")).fileName(), c.runsAs);
        EXPECT_EQ(fileBytes(proc + "maps").contains("libQt6Widgets"), c.widgetsLoaded);
        ASSERT_TRUE(handshake::writeAutoRw(false).ok());
        EXPECT_TRUE(p.waitForFinished(10000));
        if (p.state() != QProcess::NotRunning)
            p.kill(), p.waitForFinished();
        EXPECT_EQ(p.readAllStandardError().contains("window program"), !c.windowProgramThere);
        ASSERT_TRUE(handshake::DelFile().ok());
    }
}

// A successful job ends with exit status 0 whether it shows its window or not (with the
// window, the application closes it on the way out: that is not the user closing it).
TEST_F(Link, ASuccessfulJobEndsWithStatusZeroAlsoWithItsWindow) {
    startRadio(9600);
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "hidden");
        prepare("6347", kRead, 2, show);
        setKey("AutoRw", "yes"); // ticks "Auto Close": the window closes after the job
        const auto run = runLink();
        ASSERT_TRUE(run.endedByItself);
        EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_TRUE(handshake::DelFile().ok());
    }
}

// Jobs the link refuses: no serial traffic at all, Status stays 3865, no image written.
struct Refusal {
    const char* name;
    const char* key;
    const char* value;
    int com;
};
class Refused : public LinkFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, NoTraffic) {
    startRadio(0);
    prepare("6347", GetParam().com, 127);
    if (*GetParam().key)
        setKey(GetParam().key, GetParam().value);
    const auto run = runLink(10000);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_NE(run.exitCode, 0);
    QThread::msleep(50);
    EXPECT_EQ(sim->bytesIn(), 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
    EXPECT_FALSE(QFile::exists(handshake::dataPath()));
}

INSTANTIATE_TEST_SUITE_P(Jobs, Refused,
                         ::testing::Values(Refusal{"Port0", "ComPort", "1000", kRead},
                                           Refusal{"Port17", "ComPort", "1017", kRead},
                                           Refusal{"UnknownDirection", "Com", "1234", kRead},
                                           Refusal{"ReadSeqAbove255", "ReadSeq", "256", kRead},
                                           Refusal{"ReadSeqNegative", "ReadSeq", "-1", kRead},
                                           Refusal{"WriteSeqAbove255", "WriteSeq", "300", kWrite},
                                           Refusal{"WriteWithoutImageFile", "", "", kWrite}),
                         [](const auto& info) { return std::string(info.param.name); });

// Values are read with room for four characters: ComPort "10031" is port 3.
TEST_F(Link, LongValuesAreCutToFourCharacters) {
    startRadio(0);
    prepare("6347", kRead, 5);
    setKey("ComPort", "10031");
    runLink();
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
}

} // namespace
