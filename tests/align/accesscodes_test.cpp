// The site's access codes: the records (salted, slow, compared upper-cased), the file only
// its owner may write, and radio6347 factory-code as a technician uses it. Every code is
// made by the test at run time.

#include "accesscodes.h"
#include "datafolder.h"
#include "fixture.h"
#include "process.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A low cost keeps the slow hashing short in these tests; each record carries it, as the parse
// round-trip below checks.
const accesscodes::Cost kCheap{10, 8, 1};

// Two records of one code differ in salt and hash. Neither holds the code, and both match it
// regardless of letter case. An empty code or a longer code does not match.
TEST(AccessCodes, RecordsAreSaltedAndMatchOnlyTheirCode) {
    const QString code = alignfix::freshCode();
    const auto a = accesscodes::makeRecord(code, "bench 1", kCheap);
    const auto b = accesscodes::makeRecord(code, "bench 2", kCheap);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->salt, b->salt);
    EXPECT_NE(a->hash, b->hash) << "the same code gives different records";
    EXPECT_FALSE(a->line().contains(code.toUtf8())) << "the record does not hold the code";
    EXPECT_TRUE(accesscodes::matches(code, *a));
    EXPECT_TRUE(accesscodes::matches(code.toLower(), *a)) << "compared upper-cased";
    EXPECT_FALSE(accesscodes::matches(code + "A", *a));
    EXPECT_FALSE(accesscodes::matches(QString(), *a));

    accesscodes::Record back;
    ASSERT_TRUE(accesscodes::Record::parse(a->line(), &back));
    EXPECT_TRUE(accesscodes::matches(code, back)) << "the cost travels with the record";
    EXPECT_EQ(back.label, "bench 1");

    // Each line must be refused by parse. The last one is built around a's real hash.
    const QByteArray bad[] = {"", "scrypt$15$8$1$x$y$2026-01-01$", "sha256$abc",
                              "scrypt$99$8$1$AAAAAAAAAAA=$" + a->hash.toBase64() + "$$"};
    for (const QByteArray& line : bad)
        EXPECT_FALSE(accesscodes::Record::parse(line, &back)) << line.constData();
}

// With no file, load succeeds with no records. Save writes mode 0600, and load refuses a
// world-writable file with a message naming the path and the chmod to run, leaving the list empty.
TEST(AccessCodes, TheFileIsOwnerOnlyAndAnOpenFileIsNotTrusted) {
    testsupport::DataFolder folder;
    const QString path = accesscodes::filePath();
    QList<accesscodes::Record> records;
    EXPECT_TRUE(accesscodes::load(path, &records).ok()) << "no file: no codes";
    EXPECT_TRUE(records.isEmpty());

    const QString code = alignfix::freshCode();
    records = {*accesscodes::makeRecord(code, {}, kCheap)};
    ASSERT_TRUE(accesscodes::save(path, records).ok());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QList<accesscodes::Record> back;
    ASSERT_TRUE(accesscodes::load(path, &back).ok());
    ASSERT_EQ(back.size(), 1);
    EXPECT_TRUE(accesscodes::matchesAny(code, back));

    // Anybody who may write the file could add a code of their own.
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const radio::Result r = accesscodes::load(path, &back);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text().contains(path) && r.text().contains("chmod 600"))
        << r.text().toStdString();
    EXPECT_TRUE(back.isEmpty());
    // Saving makes it owner-only again.
    ASSERT_TRUE(accesscodes::save(path, records).ok());
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The mode is set back to 0600 first, so the permission check does not mask the parse error on
    // the second line.
    testsupport::putFile(path, "# codes\nnot a record\n");
    ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_TRUE(accesscodes::load(path, &back).text().contains("Line 2")) << "names the line";
}

// radio6347 factory-code with the code on standard input, as a script gives it.
struct Tool {
    int exitCode = -1;
    QString out, err;
};
// Closing stdin after the write lets the tool see the end of its input. After 60 s the process is
// killed and an empty Tool with exit code -1 is returned. A crash also gives -1.
Tool factoryCode(const QStringList& args, const QString& input = QString()) {
    QProcess p;
    p.start(testsupport::builtProgram("radio6347"), QStringList{"factory-code"} + args);
    p.write(input.toUtf8());
    p.closeWriteChannel();
    Tool t;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return t;
    }
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    t.out = QString::fromUtf8(p.readAllStandardOutput());
    t.err = QString::fromUtf8(p.readAllStandardError());
    return t;
}

// Codes travel only on stdin. The same code in another case is refused as a duplicate, and a short
// code is refused with exit 1.
TEST(AccessCodes, FactoryCodeAddsListsAndRemovesWithoutShowingACode) {
    testsupport::DataFolder folder;
    folder.installData({"CONF_6347.ini", "TEST_6347.ini"});
    const QString first = alignfix::freshCode(), second = alignfix::freshCode();

    Tool t = factoryCode({"list"});
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    EXPECT_TRUE(t.out.contains("No access codes"));

    t = factoryCode({"add", "--label", "line A"}, first + "\n");
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    t = factoryCode({"add"}, second.toLower() + "\n");
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    t = factoryCode({"add"}, second + "\n");
    EXPECT_EQ(t.exitCode, 1) << "the same code twice";
    t = factoryCode({"add"}, "SHORT\n");
    EXPECT_EQ(t.exitCode, 1);
    EXPECT_TRUE(t.err.contains("shorter than 8")) << t.err.toStdString();

    t = factoryCode({"list"});
    EXPECT_EQ(t.exitCode, 0);
    EXPECT_TRUE(t.out.contains("line A"));
    // Two newlines mean one line for each of the two records.
    EXPECT_EQ(t.out.count('\n'), 2) << t.out.toStdString();

    QList<accesscodes::Record> records;
    ASSERT_TRUE(accesscodes::load(accesscodes::filePath(), &records).ok());
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(accesscodes::matches(first, records[0]));
    EXPECT_TRUE(accesscodes::matches(second, records[1]));
    const QByteArray stored = testsupport::fileBytes(accesscodes::filePath());
    for (const QString& c : {first, second})
        EXPECT_FALSE(stored.contains(c.toUtf8()));

    // Removing by code (in lower case) leaves the second code as record 1, which the removal by
    // index then takes. Index 5 does not exist and gives exit 1.
    t = factoryCode({"remove"}, first.toLower() + "\n");
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    t = factoryCode({"remove", "5"});
    EXPECT_EQ(t.exitCode, 1);
    t = factoryCode({"remove", "1"});
    EXPECT_EQ(t.exitCode, 0) << t.err.toStdString();
    ASSERT_TRUE(accesscodes::load(accesscodes::filePath(), &records).ok());
    EXPECT_TRUE(records.isEmpty());

    // An unknown subcommand gives exit 2. No code may appear in any output of this test.
    t = factoryCode({"frobnicate"});
    EXPECT_EQ(t.exitCode, 2);
    for (const QString& c : {first, second})
        EXPECT_FALSE(t.out.contains(c) || t.err.contains(c));
}

} // namespace
