// BATC_6347 and MCUT_6347 in-process, with the real OCOM_6347 in the data folder and a
// simulated radio on COM1: what the user sees and what reaches the radio.

#include "fixture.h"

#include "batc.h"
#include "boxwatcher.h"
#include "joblog.h"
#include "mcut.h"

#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

using radiosim::Fault;
using radiosim::FaultKind;

using testsupport::waitUntil;

class Windows : public CommandModeFixture {
  protected:
    void SetUp() override {
        CommandModeFixture::SetUp();
        qputenv("RADIO_AUTOCLOSE_MS", "300");
        ASSERT_TRUE(QFileInfo::exists(platform::dataFile("OCOM_6347")));
    }
    void setting(const char* key, const QString& v) {
        ASSERT_TRUE(ini::write(platform::confPath(), "Setting", key, v));
    }
    // Test data value j as the batch writer reads it.
    void testValue(int j, const QString& v) {
        const long base = ini::readLong(platform::confPath(), "Setting", "FreParaFir", 0, 10);
        ASSERT_TRUE(ini::write(platform::testPath(), "Model", QString::number(base + 800 + j), v));
    }
    // Presses Write and waits for the program's end; the exit code.
    int write(batc::BatchWriterWindow& w) {
        int code = -1;
        QObject::connect(&w, &batc::BatchWriterWindow::finished, [&](int c) { code = c; });
        w.cmdOK_Click();
        EXPECT_TRUE(waitUntil([&] { return code >= 0; }));
        return code;
    }
};

// ---------------------------------------------------------------- batch writer

// The nine values reach the radio's alignment block byte for byte, in either language;
// the grid shows TestItem rows while all nine are written; a second press does nothing.
TEST_F(Windows, BatchWriterWritesTheAlignmentBlock) {
    const struct {
        const char* language;
        const char* success;
        int testItem;
    } rows[] = {{"2", "Write Success", 9}, {"1", "写入成功", 5}, {"3", "Write Success", 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        auto& r = radio(1);
        setting("Language", row.language);
        setting("TestItem", QString::number(row.testItem));
        const int values[] = {200, 195, 0, 255, 95, 90, 31, 0, 12};
        for (int j = 1; j <= 9; ++j)
            testValue(j, QString::number(values[j - 1]));
        batc::BatchWriterWindow w;
        EXPECT_EQ(w.vsfgBatchTestVal->rowCount(), row.testItem);
        EXPECT_EQ(write(w), 0);
        EXPECT_EQ(w.lblComStatus->text(), QString::fromUtf8(row.success));
        EXPECT_NE(w.lblComStatus->palette().color(QPalette::WindowText), QColor(Qt::red))
            << "a success is not shown in the failure colour";
        EXPECT_EQ(memoryBytes(r, 0x3F0, 16).toHex(' '),
                  QByteArray("00 1f 13 c8 ff ff ff ff ff ff c3 00 ff 5f 5a ff"));
        w.cmdOK_Click();
        EXPECT_EQ(entries(r), 1) << "one write per start";
        r.stop();
        radios.clear();
    }
}

// Nothing is written and no link starts for a value without a byte, or when the
// transfer file cannot be written; the user sees "Write Fail" and why.
TEST_F(Windows, BatchWriterRefusesBeforeTheRadio) {
    const struct {
        const char* name;
        int j;
        const char* value;
        const char* transfer;
        const char* told;
    } rows[] = {
        {"value 7 over 31", 7, "32", "OCOM_COMM.dat", "value 7"},
        {"value 1 over 255", 1, "256", "OCOM_COMM.dat", "value 1"},
        {"negative value 4", 4, "-1", "OCOM_COMM.dat", "value 4"},
        {"value 2 not a number", 2, "abc", "OCOM_COMM.dat", "value 2"},
        {"value 3 holding a place marker of the text", 3, "%3x", "OCOM_COMM.dat", "\"%3x\""},
        {"transfer file cannot be written", 1, "200", "missing/OCOM_COMM.dat", "OCOM_COMM.dat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto& r = radio(1);
        QFile::remove(transferPath());
        testValue(row.j, row.value);
        setOcom("TransferData", row.transfer);
        // The boxes close themselves (RADIO_AUTOCLOSE_MS); their texts are kept.
        testsupport::BoxWatcher boxes(testsupport::BoxWatcher::Answer::None, 10);
        batc::BatchWriterWindow w;
        EXPECT_EQ(write(w), 1);
        EXPECT_EQ(w.lblComStatus->text(), "Write Fail");
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(row.told)) << boxes.texts[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(transferPath()));
        EXPECT_TRUE(pcFrames(r).empty()) << "the link never ran";
        testValue(row.j, "10");
        setOcom("TransferData", "OCOM_COMM.dat");
        r.stop();
        radios.clear();
    }
}

// A test configuration without the test data (a damaged or missing TEST_6347.ini) reads
// as values 0: they are not written into the radio, the file and the fix are named.
TEST_F(Windows, BatchWriterRefusesMissingTestData) {
    auto& r = radio(1);
    const long base = ini::readLong(platform::confPath(), "Setting", "FreParaFir", 0, 10);
    ini::Batch b(platform::testPath());
    b.removeKey("Model", QString::number(base + 805));
    ASSERT_TRUE(b.commit());
    testsupport::BoxWatcher boxes(testsupport::BoxWatcher::Answer::None, 10);
    batc::BatchWriterWindow w;
    EXPECT_EQ(write(w), 1);
    EXPECT_EQ(w.lblComStatus->text(), "Write Fail");
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(platform::testPath()) &&
                boxes.texts[0].contains(QString::number(base + 805)))
        << boxes.texts[0].toStdString();
    EXPECT_TRUE(pcFrames(r).empty()) << "the link never ran";
}

TEST_F(Windows, BatchWriterReportsASilentRadio) {
    radio(1, Fault{FaultKind::Silent, 0});
    batc::BatchWriterWindow w;
    EXPECT_EQ(write(w), 1);
    EXPECT_EQ(w.lblComStatus->text(), "Write Fail");
    EXPECT_EQ(w.lblComStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// The main program's menu entries start the data folder's file named by each model block
// (batch writer) and by McuVerTool (version reader): the delivered names must be the
// programs built here.
TEST_F(Windows, MainProgramEntriesFindThePrograms) {
    const QString conf = platform::confPath();
    QStringList names;
    for (const QString& key : ini::keys(conf, "Model"))
        if (key.endsWith(QLatin1String("063")) && key.size() == 8)
            names << ini::read(conf, "Model", key, QString(), 100);
    ASSERT_FALSE(names.isEmpty());
    names << ini::read(conf, "Setting", "McuVerTool", QString(), 35);
    for (const QString& name : names) {
        const QString program = platform::resolveProgram(platform::dataFile(name));
        EXPECT_TRUE(program.endsWith(QLatin1String("/BATC_6347")) ||
                    program.endsWith(QLatin1String("/MCUT_6347")))
            << name.toStdString();
    }
    EXPECT_TRUE(names.contains(QLatin1String("MCUT_6347.exe")));
}

// ---------------------------------------------------------------- version reader

class Reader : public Windows {
  protected:
    // Opens the reader (its first read starts by itself) and waits for that read.
    std::unique_ptr<mcut::VersionReaderWindow> open(bool* ok = nullptr) {
        auto w = std::make_unique<mcut::VersionReaderWindow>();
        bool done = false;
        QObject::connect(w.get(), &mcut::VersionReaderWindow::readDone, [&](bool s) {
            done = true;
            if (ok)
                *ok = s;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return w;
    }
    void versionBytes(radiosim::Simulator& r, const char* hex8) {
        auto m = r.memory();
        const QByteArray b = QByteArray::fromHex(hex8);
        for (int i = 0; i < 8; ++i)
            m[size_t(0x3B8 + i)] = quint8(b[i]);
        r.setMemory(m);
    }
};

TEST_F(Reader, ShowsVersionAndDates) {
    const struct {
        const char* language;
        const char* bytes;
        const char* version;
        const char* mcuTime;
        const char* lastTime;
        const char* status;
    } rows[] = {
        {"2", "0106070C0D1A0C09", "1.6", "2007.12.13", "2026.12.9", "Read Successful"},
        {"1", "0106080000330C09", "1.6", "2008.0.0", "未知时间", "读取成功"},
        {"2", "0A00070C0D070C20", "Unknown Version", "2007.12.13", "Unknown Time",
         "Read Successful"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        auto& r = radio(1);
        versionBytes(r, row.bytes);
        setting("Language", row.language);
        bool ok = false;
        auto w = open(&ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(w->lblVer->text(), QString::fromUtf8(row.version));
        EXPECT_EQ(w->lblTime->text(), QString::fromUtf8(row.mcuTime));
        EXPECT_EQ(w->lblLastPcTime->text(), QString::fromUtf8(row.lastTime));
        EXPECT_EQ(w->lblVerStatus->text(), QString::fromUtf8(row.status));
        EXPECT_NE(w->lblVerStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
        r.stop();
        radios.clear();
    }
}

// Escape closes the window once the read has ended, as its close button does.
TEST_F(Reader, EscapeClosesTheWindowAfterTheRead) {
    radio(1);
    auto w = open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// A silent radio, and a transfer file the link cannot write: "Read Failed", no values,
// the status stays.
TEST_F(Reader, FailedReadsShowNoValues) {
    const struct {
        const char* name;
        FaultKind fault;
        const char* transfer;
    } rows[] = {
        {"silent radio", FaultKind::Silent, "OCOM_COMM.dat"},
        {"transfer file cannot be written", FaultKind::None, "missing/OCOM_COMM.dat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        radio(1, Fault{row.fault, 0});
        setOcom("TransferData", row.transfer);
        bool ok = true;
        auto w = open(&ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(w->lblVerStatus->text(), "Read Failed");
        EXPECT_EQ(w->lblVerStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(w->lblVerStatus->isVisibleTo(w.get()));
        EXPECT_TRUE(w->lblVer->text().isEmpty());
        EXPECT_TRUE(w->lblTime->text().isEmpty());
        radios.clear();
    }
}

// A read after a successful one starts clean: a failure is not hidden by the timer of the
// earlier success, and the earlier radio's version is gone.
TEST_F(Reader, AFailureAfterASuccessStaysAndShowsNoOldVersion) {
    auto& r = radio(1);
    versionBytes(r, "0106070C0D1A0C09");
    bool ok = false;
    auto w = open(&ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(w->lblVer->text(), "1.6");
    EXPECT_TRUE(w->tmrShowStatus.isActive()) << "a success hides its status after a while";
    r.setFault({FaultKind::Silent, 0});
    bool done = false;
    // The helper's own connection refers to its ended frame.
    QObject::disconnect(w.get(), &mcut::VersionReaderWindow::readDone, nullptr, nullptr);
    QObject::connect(w.get(), &mcut::VersionReaderWindow::readDone, [&](bool s) {
        done = true;
        ok = s;
    });
    w->cmdReadVer->click();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(w->lblVerStatus->text(), "Read Failed");
    EXPECT_FALSE(w->tmrShowStatus.isActive()) << "the failure stays visible";
    EXPECT_TRUE(w->lblVerStatus->isVisibleTo(w.get()));
    for (QLabel* l : {w->lblVer, w->lblTime, w->lblLastPcTime})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
}

// A click while a read runs is ignored; the window cannot be closed meanwhile.
TEST_F(Reader, SecondClickDuringAReadIsIgnored) {
    auto& r = radio(1, Fault{}, 9600);
    mcut::VersionReaderWindow w;
    w.show();
    int reads = 0;
    bool closedDuringRead = false;
    QObject::connect(&w, &mcut::VersionReaderWindow::readDone, [&] { ++reads; });
    QTimer::singleShot(60, &w, [&] {
        w.cmdReadVer_Click();
        closedDuringRead = w.close();
    });
    ASSERT_TRUE(waitUntil([&] { return reads >= 1; }));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(entries(r), 1);
    EXPECT_FALSE(closedDuringRead);
}

// ---------------------------------------------------------------- job log

// One job leaves one line: the batch writer's write with the SHA-256 of the transfer buffer
// it handed to the link, the version reader's read with the radio's version and dates; a radio that
// does not answer gives a failed line that says so. Jobs stopped before the link leave none.
TEST_F(Windows, EachCommandModeJobLeavesOneLogLine) {
    const int values[] = {200, 195, 0, 255, 95, 90, 31, 0, 12};
    for (int j = 1; j <= 9; ++j)
        testValue(j, QString::number(values[j - 1]));
    const struct {
        const char* program;
        bool silent;
        const char* result;
        const char* version;
        const char* detail;
    } rows[] = {
        {"BATC_6347", false, "ok", "", ""},
        {"BATC_6347", true, "failed", "", "did not answer"},
        {"MCUT_6347", false, "ok", "1.6", "MCU date 2007.12.13, last written 2026.12.9"},
        {"MCUT_6347", true, "failed", "", "did not answer"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.program << (row.silent ? " silent" : ""));
        auto& r = radio(1, radiosim::Fault{row.silent ? FaultKind::Silent : FaultKind::None, 0});
        auto m = r.memory();
        const QByteArray v = QByteArray::fromHex("0106070C0D1A0C09");
        for (int i = 0; i < v.size(); ++i)
            m[size_t(0x3B8 + i)] = quint8(v[i]);
        r.setMemory(m);
        const size_t before = joblog::readAll().size();
        if (QString(row.program) == "BATC_6347") {
            batc::BatchWriterWindow w;
            write(w);
        } else {
            auto w = std::make_unique<mcut::VersionReaderWindow>();
            bool done = false;
            QObject::connect(w.get(), &mcut::VersionReaderWindow::readDone, [&] { done = true; });
            ASSERT_TRUE(waitUntil([&] { return done; }));
        }
        const std::vector<joblog::Entry> lines = joblog::readAll();
        ASSERT_EQ(lines.size(), before + 1);
        const joblog::Entry& e = lines.back();
        EXPECT_EQ(e.program, row.program);
        EXPECT_EQ(e.kind, QString(row.program) == "BATC_6347" ? "batch-write" : "version");
        EXPECT_EQ(e.result, row.result);
        EXPECT_EQ(e.port, "COM1");
        EXPECT_EQ(e.device, platform::serialPortDevice(1));
        EXPECT_EQ(e.version, row.version);
        EXPECT_TRUE(e.detail.contains(row.detail)) << e.detail.toStdString();
        if (QString(row.program) == "BATC_6347")
            EXPECT_EQ(e.sha256,
                      joblog::sha256(batc::buildTransfer({200, 195, 0, 255, 95, 90, 31, 0, 12})));
        else
            EXPECT_TRUE(e.sha256.isEmpty());
        r.stop();
        radios.clear();
    }
    // A value without a byte stops the batch writer before the link: no line.
    testValue(7, "32");
    radio(1);
    const size_t before = joblog::readAll().size();
    {
        testsupport::BoxWatcher boxes(testsupport::BoxWatcher::Answer::None, 10);
        batc::BatchWriterWindow w;
        EXPECT_EQ(write(w), 1);
    }
    EXPECT_EQ(joblog::readAll().size(), before);
}

} // namespace
