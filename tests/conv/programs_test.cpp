// DTOF_6347 and FTOD_6347 run as processes against a temporary data folder, the way the
// main program starts them: no arguments, results only through the files, exit status.
#include "convtable.h"
#include "datafolder.h"
#include "image.h"
#include "ini.h"
#include "process.h"

#include <QFile>
#include <gtest/gtest.h>

using radio::Channel;

namespace {

// Each test gets a fresh temporary data folder. It holds CONF_6347.ini with TestItemNum 2 and
// CtcDcsMax 2, and a three-entry code table 0000, 0670, 0A05 in QTDQT_6347.ini.
class ConverterPrograms : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    QString data;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        data = folder.data();
        set("Setting", "TestItemNum", "2");
        set("Setting", "CtcDcsMax", "2");
        ASSERT_TRUE(ini::write(data + "QTDQT_6347.ini", "QTDQT_204", "0", "0000"));
        ASSERT_TRUE(ini::write(data + "QTDQT_6347.ini", "QTDQT_204", "1", "0670"));
        ASSERT_TRUE(ini::write(data + "QTDQT_6347.ini", "QTDQT_204", "2", "0A05"));
    }
    void set(const char* section, const QString& key, const QString& value) {
        // An ASSERT inside this helper returns only from the helper; after a failed write, the
        // calling test goes on.
        ASSERT_TRUE(ini::write(data + "CONF_6347.ini", section, key, value));
    }
    QString conf(const char* section, const QString& key) {
        return ini::read(data + "CONF_6347.ini", section, key, "absent", 20);
    }
    void writeImage(const QByteArray& b) {
        QFile f(data + "DATA_6347.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QByteArray image() {
        QFile f(data + "DATA_6347.dat");
        // A missing file yields the text "missing" rather than an empty array. An empty array
        // could equal an expected empty output, while this text cannot match any image compared
        // here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    testsupport::Run run(const char* program) {
        return testsupport::run(testsupport::builtProgram(program), {},
                                {20000, testsupport::unattended(folder.windir())});
    }
};

// Channel 1 is fully set: rx 43502500, tx 43501000, codes 70 06 ("0670", index 1) and 05 0A
// ("0A05", index 2). Test channel 1 has only a receive frequency. Model parameter 3 holds 0xF8,
// which comes back as ModelFreFlag 248. The first six bytes are overwritten with text that the
// round trip must carry through.
QByteArray sampleImage() {
    QByteArray b(image::kSize, '\xFF');
    const char ch1[] = "\x00\x25\x50\x43\x00\x10\x50\x43\x70\x06\x05\x0A\xFE\x01\x00\xFF";
    b.replace(image::channelBlock(1), 16, QByteArray(ch1, 16));
    const char test1[] = "\x00\x25\x50\x43\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x01\xFF";
    b.replace(image::testChannelBlock(1), 16, QByteArray(test1, 16));
    b[image::kOptionFlagByte] = char(0x1F);
    b[image::modelParam(3)] = char(0xF8);
    b.replace(0, 6, "RAZ55O");
    return b;
}

} // namespace

// Every model parameter is also written to Model key 10000004 + k with the same value, so
// converting back has nothing to change there. The bytes appended after kSize must survive as
// well.
TEST_F(ConverterPrograms, ImageToTablesAndBackWithoutEditsKeepsTheImage) {
    QByteArray img = sampleImage();
    for (int k = 1; k <= 8; ++k) {
        img[image::modelParam(k)] = char(k == 3 ? 0xF8 : k);
        set("Model", QString::number(10000000 + 4 + k), QString::number(k == 3 ? 0xF8 : k));
    }
    img += QByteArray("tail", 4);
    writeImage(img);

    const testsupport::Run ftod = run("FTOD_6347");
    EXPECT_EQ(ftod.exitCode, 0) << ftod.err.toStdString();
    EXPECT_EQ(conf("Setting", "ModelFreFlag"), "248");
    EXPECT_EQ(conf("ChannelTable", "101001"), "43502500");
    EXPECT_EQ(conf("ChannelTable", "103001"), "1");
    EXPECT_EQ(conf("ChannelTable", "104001"), "2");
    EXPECT_EQ(conf("ChannelTable", "101002"), "-1");
    EXPECT_EQ(ini::read(data + "TEST_6347.ini", "TestChTable", "102001", "absent", 20), "-1");
    EXPECT_EQ(conf("Model", "10000552"), "255");

    // The main program marks every channel unchanged after a read.
    for (int c = 1; c <= 16; ++c) {
        set("ChannelTable", Channel::tableKey(0, c), "-1");
        ASSERT_TRUE(
            ini::write(data + "TEST_6347.ini", "TestChTable", Channel::tableKey(0, c), "-1"));
    }
    // With every mark -1 the tables ask for no channel change, so the image must come back
    // identical, tail included.
    const testsupport::Run dtof = run("DTOF_6347");
    EXPECT_EQ(dtof.exitCode, 0) << dtof.err.toStdString();
    EXPECT_EQ(image(), img);
}

// Only channel 3 is marked for change: rx 43502500, no tx, receive code 2 ("0A05"), option 1. Its
// block gets the frequency bytes, 0xFF for the missing transmit frequency and 05 0A for the code;
// the transmit code bytes stay 0xFF as the image had them.
TEST_F(ConverterPrograms, TablesToImageRewritesChangedChannels) {
    writeImage(QByteArray(image::kSize, '\xFF'));
    set("Model", "10000005", "255"); // the parameter block FreParaFir points at
    set("ChannelTable", "100003", "1");
    set("ChannelTable", "101003", "43502500");
    set("ChannelTable", "102003", "-1");
    set("ChannelTable", "103003", "2");
    set("ChannelTable", "105003", "1");
    const testsupport::Run r = run("DTOF_6347");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A conversion without problems prints no Notice line.
    EXPECT_FALSE(r.err.contains("Notice")) << r.err.toStdString();
    const QByteArray out = image();
    EXPECT_EQ(out.mid(image::channelBlock(3), 16),
              QByteArray("\x00\x25\x50\x43\xFF\xFF\xFF\xFF\x05\x0A\xFF\xFF\xFF\x01\x01\xFF", 16));
}

// Each refusal must end non-zero, print a Notice and leave its output alone. Here a Model value of
// 256, beyond one byte, stops DTOF before the all-zero image is touched.
TEST_F(ConverterPrograms, RefusalsWarnAndEndNonZeroWithoutWriting) {
    writeImage(QByteArray(image::kSize, '\x00'));
    set("Model", "10000551", "256");
    testsupport::Run r = run("DTOF_6347");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Notice: Occur error")) << r.err.toStdString();
    EXPECT_EQ(image(), QByteArray(image::kSize, '\x00'));

    set("Setting", "CtcDcsMax", "206");
    // With CtcDcsMax 206, FTOD refuses and writes no ModelFreFlag.
    r = run("FTOD_6347");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Notice: Occur error"));
    EXPECT_EQ(conf("Setting", "ModelFreFlag"), "absent");

    // Without the image file both programs refuse, and DTOF does not create one.
    QFile::remove(data + "DATA_6347.dat");
    set("Setting", "CtcDcsMax", "2");
    for (const char* program : {"DTOF_6347", "FTOD_6347"}) {
        r = run(program);
        EXPECT_NE(r.exitCode, 0) << program;
        EXPECT_TRUE(r.err.contains("Notice: Occur error")) << program;
    }
    EXPECT_FALSE(QFile::exists(data + "DATA_6347.dat"));
    EXPECT_EQ(conf("Setting", "ModelFreFlag"), "absent");
}

// A frequency warning is reported as a Notice but is not a refusal. The exit status is 0, and the
// tables are written with the default 10000000 in place of the broken receive frequency.
TEST_F(ConverterPrograms, FrequencyWarningsStillWriteTheTables) {
    QByteArray img(image::kSize, '\xFF');
    img.replace(image::channelBlock(2), 8, QByteArray("\x00\x4A\x50\x43\x00\x10\x50\x43", 8));
    writeImage(img);
    const testsupport::Run r = run("FTOD_6347");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("Notice: Rx frequency occur error and set a default value"))
        << r.err.toStdString();
    EXPECT_EQ(conf("ChannelTable", "101002"), "10000000");
    EXPECT_EQ(conf("ChannelTable", "102002"), "43501000");
}
