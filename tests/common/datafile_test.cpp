// The one check that decides whether a file is a genuine data file of the selected model,
// against the delivered configuration: genuine files of every range pass, and random
// bytes, text, foreign models, unknown ranges and frequencies that do not decode are
// refused with what is wrong.

#include "datafile.h"
#include "texts.h"

#include "datafolder.h"
#include "fileio.h"
#include "ini.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using image::Byte;

// A data file as the table-to-image converter leaves it for range `code`: the model code
// 63 47, the range code, two channels and a test channel.
QByteArray genuine(int code = 0xF1) {
    image::Image img = image::blankImage();
    const Byte params[8] = {0x63, 0x47, Byte(code), 0x10, 0x01, 0x36, 0x01, 0x74};
    for (int k = 1; k <= 8; ++k)
        img[size_t(image::modelParam(k))] = params[k - 1];
    image::encodeFreq(&img[size_t(image::channelBlock(1))], 14502500);
    image::encodeFreq(&img[size_t(image::channelBlock(1) + image::field::TxFreq)], 14502500);
    image::encodeFreq(&img[size_t(image::channelBlock(2))], 43502500);
    image::encodeFreq(&img[size_t(image::testChannelBlock(1))], 15000000);
    return QByteArray(reinterpret_cast<const char*>(img.data()), image::kSize);
}

class DataFileTest : public ::testing::Test {
  protected:
    testsupport::DataFolder folder;
    void SetUp() override {
        ASSERT_TRUE(folder.installData({"CONF_6347.ini"}));
        ini::clearCache();
    }
    void TearDown() override { radio::setMessageLanguage(radio::Language::English); }
};

TEST_F(DataFileTest, TheSelectedModelKnowsItsRangesAndModelCode) {
    const auto marks = datafile::ModelMarks::read();
    EXPECT_EQ(marks.model, "HT-6347");
    EXPECT_EQ(marks.codes(), (QStringList{"F1", "F8", "F3", "F2", "F4"}));
    for (const auto& r : marks.ranges) {
        EXPECT_EQ(r.id1, 0x63) << r.name.toStdString();
        EXPECT_EQ(r.id2, 0x47) << r.name.toStdString();
    }
    EXPECT_EQ(marks.range(0xF8)->name, "HT-6347 UHF1");
    EXPECT_EQ(marks.range(0x77), nullptr);
}

TEST_F(DataFileTest, OnlyGenuineDataFilesOfTheModelPass) {
    QByteArray random(image::kSize, '\0');
    QRandomGenerator rng(6347);
    for (char& b : random)
        b = char(rng.bounded(256));
    random[image::kRangeCode] = char(0xF1); // the one byte an older check looked at
    QByteArray text;
    while (text.size() < image::kSize)
        text += "CH1 145.025 Wide\nCH2 435.025 Narrow\n";
    text.resize(image::kSize);
    QByteArray unknownRange = genuine(0x77);
    QByteArray otherModel = genuine();
    otherModel[image::modelParam(1)] = char(0x75);
    otherModel[image::modelParam(2)] = char(0x27);
    QByteArray badRx = genuine();
    badRx[image::channelBlock(2) + 1] = char(0x2A); // a digit that is no decimal digit
    QByteArray badTx = genuine();
    badTx[image::channelBlock(1) + image::field::TxFreq] = char(0xB0);
    QByteArray badTest = genuine();
    badTest[image::testChannelBlock(1) + image::field::TxFreq + 3] = char(0x4C);
    badTest[image::testChannelBlock(1) + image::field::TxFreq] = char(0xC0);
    QByteArray longer = genuine() + QByteArray(1024, '\x5A'); // a tail past the image is no harm

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expect; // nullptr: passes; else words of the refusal
    } cases[] = {
        {"genuine, first range", genuine(0xF1), nullptr},
        {"genuine, another range of the model", genuine(0xF4), nullptr},
        {"genuine, longer file", longer, nullptr},
        {"random bytes with a known range code", random, "model code"},
        {"text", text, "model code (radio address 0x3D0) is "},
        {"blank", QByteArray(image::kSize, char(0xFF)), "model code"},
        {"zeros", QByteArray(image::kSize, '\0'), "model code"},
        {"another model", otherModel, "is 75 27 instead of 63 47"},
        {"unknown range", unknownRange, "range code 77, which is no range of the HT-6347 (F1"},
        {"short", QByteArray(100, char(0xFF)), "holds 100 bytes; a data file holds 1074"},
        {"empty", QByteArray(), "holds 0 bytes"},
        {"receive frequency", badRx, "do not decode: channel 2 (receive)"},
        {"transmit frequency", badTx, "do not decode: channel 1 (transmit)"},
        {"test channel", badTest, "do not decode: test channel 1 (transmit)"},
    };
    const auto marks = datafile::ModelMarks::read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const radio::Result r = datafile::check(c.bytes, marks, "x.dat");
        if (!c.expect) {
            EXPECT_TRUE(r.ok()) << r.text().toStdString();
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.what().startsWith("x.dat ")) << r.what().toStdString();
        EXPECT_TRUE(r.what().contains(QLatin1String(c.expect))) << r.what().toStdString();
        EXPECT_FALSE(r.fix().isEmpty());
    }
}

TEST_F(DataFileTest, ManyBadFrequenciesAreCountedAndTheWordsFollowTheLanguage) {
    QByteArray bad = genuine();
    for (int c = 1; c <= 16; ++c)
        bad[image::channelBlock(c) + 3] = char(0x4F);
    const auto marks = datafile::ModelMarks::read();
    radio::Result r = datafile::check(bad, marks, "x.dat");
    EXPECT_TRUE(r.what().contains("channel 4 (receive), 16 in all")) << r.what().toStdString();
    radio::setMessageLanguage(radio::Language::Chinese);
    r = datafile::check(bad, marks, "x.dat");
    EXPECT_TRUE(r.what().contains("信道 1 (接收)")) << r.what().toStdString();
    r = datafile::check(QByteArray(image::kSize, char(0xFF)), marks, "x.dat");
    EXPECT_TRUE(r.what().contains("不是 HT-6347 的数据文件")) << r.what().toStdString();
}

} // namespace
