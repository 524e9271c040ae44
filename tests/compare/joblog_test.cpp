// The job log: lines that survive awkward texts, several programs appending at once
// without losing a line, and the size limit with its files moved aside.

#include "joblog.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only the time's seconds (n % 60), the hash and detail follow n, so entries of one program stay
// distinct and detail carries n back for the order checks.
joblog::Entry entry(const QString& program, int n) {
    joblog::Entry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(7, 0, n % 60), Qt::UTC);
    e.program = program;
    e.port = QStringLiteral("COM3");
    e.device = QStringLiteral("/dev/pts/4");
    e.kind = QStringLiteral("write");
    e.result = joblog::kOk;
    e.range = QStringLiteral("F1");
    e.version = QStringLiteral("1.0");
    e.backup = QStringLiteral("/home/u/6347_F1/Backup/2026-12-13_070000_write_F1.dat");
    e.sha256 = joblog::sha256(QByteArray::number(n));
    e.detail = QString::number(n);
    return e;
}

// Each text goes through line() and parse() in both detail and backup. back is empty where the
// text must survive unchanged; line breaks come back as single spaces.
TEST(JobLog, AwkwardTextsSurviveTheLine) {
    const struct {
        const char* name;
        QString text;
        QString back; // what comes back; the text itself when empty
    } cases[] = {
        {"comma", "a,b", {}},        {"quotes", "say \"no\"", {}},
        {"both", "\",\"", {}},       {"line ends", "one\ntwo\r\nthree", "one two three"},
        {"outer blanks", " x ", {}}, {"chinese", "写入失败: 端口被占用", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        joblog::Entry e = entry("PROGMAIN", 1);
        e.detail = c.text;
        e.backup = c.text;
        joblog::Entry back;
        ASSERT_TRUE(joblog::parse(joblog::line(e), &back));
        const QString want = c.back.isEmpty() ? c.text : c.back;
        EXPECT_EQ(back.detail.toStdString(), want.toStdString());
        EXPECT_EQ(back.backup.toStdString(), want.toStdString());
        EXPECT_EQ(back.time, e.time);
        EXPECT_EQ(back.sha256, e.sha256);
    }
    // parse rejects both the header line and a line with too few fields.
    joblog::Entry none;
    EXPECT_FALSE(joblog::parse(joblog::header(), &none));
    EXPECT_FALSE(joblog::parse("not,a,line", &none));
    // This is the well-known SHA-256 digest of abc, as lowercase hex.
    EXPECT_EQ(joblog::sha256("abc").toStdString(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(JobLog, AppendWritesTheHeaderOnceAndKeepsOrder) {
    QTemporaryDir dir;
    const QString file = dir.filePath("JobLog_6347.csv");
    // Three appends to a new file: lines[0] shows the header comes first, and the count of five
    // shows it is written only once.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(joblog::append(entry("radio6347", n), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArrayList lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // header, three entries, the empty rest after the last end
    EXPECT_EQ(lines[0], joblog::header());
    // readAll skips the header and returns the entries equal field by field, in append order.
    const auto all = joblog::readAll(file);
    ASSERT_EQ(all.size(), 3u);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(all[size_t(n)], entry("radio6347", n));

    // A time left empty is the time of the append.
    joblog::Entry now = entry("radio6347", 9);
    now.time = QDateTime();
    // Allows one second of slack below the current time; the stored time must be no earlier than
    // that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_TRUE(joblog::append(now, file));
    EXPECT_GE(joblog::readAll(file).back().time, before);
}

TEST(JobLog, TheLimitMovesTheLogAsideAndDropsOnlyTheOldest) {
    QTemporaryDir dir;
    const QString file = dir.filePath("JobLog_6347.csv");
    // A 2000-byte limit with at most two moved-aside files, .1 and .2. Sixty entries overflow
    // both, so no .3 appears and the oldest entries are gone.
    const joblog::Options o{2000, 2};
    for (int n = 0; n < 60; ++n)
        ASSERT_TRUE(joblog::append(entry("PROGMAIN", n), file, o));
    EXPECT_LE(QFileInfo(file).size(), o.limit);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("JobLog_6347.1.csv")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("JobLog_6347.2.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("JobLog_6347.3.csv")));
    const auto all = joblog::readAll(file, o);
    ASSERT_FALSE(all.empty());
    ASSERT_LT(all.size(), 60u);
    // What is kept is the newest run of entries, in order, each file with its header.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].detail.toInt(), int(60 - all.size() + i));
    QFile first(dir.filePath("JobLog_6347.1.csv"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readLine().startsWith(joblog::header()));
}

// Several programs append at once (processes, as in a real series with a batch writer
// running): no line is lost or torn, also while the log is being moved aside.
TEST(JobLog, ConcurrentAppendsLoseNoLine) {
    QTemporaryDir dir;
    const QString file = dir.filePath("JobLog_6347.csv");
    constexpr int kWriters = 6, kEach = 120;
    // The test runs once with the default options and once with a 16 KiB limit that keeps up to
    // 1000 moved-aside files, so the log is moved aside during the run but no entry is dropped.
    for (const joblog::Options o : {joblog::Options{}, joblog::Options{16 * 1024, 1000}}) {
        // The folder is emptied between the two rounds, so each count starts from zero.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        std::vector<pid_t> children;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                bool ok = true;
                for (int n = 0; n < kEach; ++n)
                    ok = joblog::append(entry(QStringLiteral("W%1").arg(w), n), file, o) && ok;
                ::_exit(ok ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const auto all = joblog::readAll(file, o);
        ASSERT_EQ(all.size(), size_t(kWriters * kEach)) << "limit " << o.limit;
        QSet<QString> seen;
        std::vector<int> next(kWriters, 0);
        for (const auto& e : all) {
            seen.insert(e.program + '/' + e.detail);
            // Each writer's lines stay in its own order.
            const int w = e.program.mid(1).toInt();
            EXPECT_EQ(e.detail.toInt(), next[size_t(w)]++);
        }
        EXPECT_EQ(seen.size(), kWriters * kEach);
    }
}

TEST(JobLog, AFailedAppendSaysWhy) {
    QTemporaryDir dir;
    // A plain file named notafolder turns the log's folder into a file, so append must fail and
    // name log.csv in its reason.
    QFile blocker(dir.filePath("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const radio::Result r =
        joblog::append(entry("PROGMAIN", 1), dir.filePath("notafolder/log.csv"));
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.what().contains("log.csv")) << r.what().toStdString();
}

} // namespace
