// The raw data viewer: the exact dump text and the switch that opens it.
#include "rawdata.h"

#include "datafolder.h"
#include "ini.h"
#include "platform.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using progmain::buildReadDataDump;

namespace {
const QString kHeader = "Addr   00  01  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E  0F\n";

QByteArray counting(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i - 50) & 0xFF);
    return b;
}
} // namespace

TEST(RawDataDump, RowsCellsAndLabels) {
    const QString dump = buildReadDataDump(counting(1074));
    ASSERT_TRUE(dump.startsWith(kHeader));
    const QStringList lines = dump.mid(kHeader.size()).split('\n');
    // 1024 radio bytes: 64 full rows and the empty label of row 064.
    ASSERT_EQ(lines.size(), 65);
    EXPECT_EQ(lines[0], "000:    00  01  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E  0F  ");
    EXPECT_EQ(lines[63].left(12), "063:    F0  ");
    EXPECT_EQ(lines[64], "064:    ");
    // Every cell is four characters wide, so the columns stay under the header.
    for (int r = 0; r < 64; ++r)
        ASSERT_EQ(lines[r].size(), 8 + 16 * 4) << r;
}

TEST(RawDataDump, EndsOfTheImage) {
    struct Case {
        int size;
        QString tail;
    };
    const Case cases[] = {
        {50, "000:    "},             // no radio byte at all
        {0, "000:    "},              // an empty buffer
        {53, "000:    00  01  02  "}, // stops after the last byte of a short buffer
        {66, "000:    00  01  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E  0F  \n001:    "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildReadDataDump(counting(c.size)), kHeader + c.tail) << c.size;
    // A buffer longer than the link's image: the dump stops at index 2097 (128 rows).
    const QStringList lines = buildReadDataDump(counting(3000)).split('\n');
    EXPECT_EQ(lines.size(), 1 + 129);
    EXPECT_EQ(lines.last(), "128:    ");
}

TEST(RawDataDump, ByteValuesAsTwoUpperCaseDigits) {
    QByteArray img(51, '\0');
    for (auto [byte, text] : {std::pair{0x05, "05"}, {0x0A, "0A"}, {0xFF, "FF"}, {0xab, "AB"}}) {
        img[50] = char(byte);
        EXPECT_EQ(buildReadDataDump(img), kHeader + "000:    " + text + "  ");
    }
}

TEST(RawDataViewer, OpensOnlyForTheSwitchNumber) {
    testsupport::DataFolder tmp;
    const QByteArray img = counting(1074);
    struct Case {
        const char* value; // nullptr: key absent
        bool opens;
    };
    const Case cases[] = {{nullptr, false},    {"0", false},        {"1", false},
                          {"abc", false},      {"64213972", false}, {"64213973", true},
                          {" 64213973 ", true}};
    for (const Case& c : cases) {
        if (c.value)
            ini::write(platform::confPath(), "Setting", "ShowReadData", c.value);
        else
            ini::removeKey(platform::confPath(), "Setting", "ShowReadData");
        progmain::frmShowReadData* w = progmain::ShowReadData(img);
        EXPECT_EQ(w != nullptr, c.opens) << (c.value ? c.value : "<absent>");
        if (w) {
            EXPECT_EQ(w->windowTitle(), "显示读取的数据");
            EXPECT_EQ(w->text()->toPlainText(), buildReadDataDump(img));
            EXPECT_TRUE(w->text()->isReadOnly());
            EXPECT_TRUE(w->isVisible());
            delete w;
        }
    }
}
