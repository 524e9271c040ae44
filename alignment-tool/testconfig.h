#pragma once
// What TEST_6347 reads at start: the [Setting] keys of CONF_6347.ini it uses, the test
// parameter block of section [Model] of TEST_6347.ini (slots 700..899 and the command
// scripts of modes 1..25) and the test channel table [TestChTable]; and the few keys it
// writes back (the current and default values of the alignment items).

#include "image.h"
#include "language.h"
#include "result.h"

#include <QColor>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace align {

inline constexpr int kMaxTestChannels = image::kTestChannelCount; // the radio's test blocks
inline constexpr int kItems = 24;     // items with a default and a current value
inline constexpr int kShownItems = 9; // items the window shows and adjusts
inline constexpr int kModes = 25;

// The [Setting] keys of CONF_6347.ini, with the test tool's defaults and buffers.
struct ToolSettings {
    int com = 1;
    radio::Language language = radio::Language::English;
    long freParaFir = 10000000;
    int testItem = 9; // one digit: 0..9
    long freLow = 10000000, freHigh = 99900000;
    QString engFont = QStringLiteral("times.ttf"), chsFont = QStringLiteral("simsun.ttc");
    QColor overColor = Qt::red, defColor = Qt::black;

    static ToolSettings read(const QString& confFile);
    // The font named for the interface language.
    QString font() const { return language == radio::Language::Chinese ? chsFont : engFont; }
};

// A colour as the configuration writes it: "&H0000FF" (hexadecimal, blue in the high
// byte) or a decimal number of the same layout. Anything else is black.
QColor colourFromConfig(const QString& text);

// One test channel as the tool holds it: rows 0..2 of [TestChTable].
struct TestChannel {
    qint32 mark = -1;
    qint32 rx = -1; // -1: not in use
    qint32 tx = 0;
    bool inUse() const { return rx != -1; }
};

struct TestParams {
    std::array<QString, 1001> texts;           // 700..899, others empty
    std::array<QString, kModes + 1> scripts;   // modes 1..25
    std::array<qint16, kItems + 1> defaults{}; // items 1..24
    std::array<qint16, kItems + 1> current{};
    int testChNum = 0;                                        // slot 701, held to 0..16
    int columns = 0;                                          // slot 702 (the tool shows two)
    std::array<TestChannel, kMaxTestChannels + 1> channels{}; // 1..testChNum

    // Slot n as an integer of 16 bits (non-numeric text: 0, beyond the range: clamped).
    qint16 number(int n) const;
    QString slot(int n) const { return n >= 0 && n <= 1000 ? texts[n] : QString(); }

    // Reads block `freParaFir` of section [Model] (slots 700..899 buffer 100, scripts
    // 901..925 buffer 400, default "0") and the test channel table of `testFile`.
    static TestParams read(const QString& testFile, long freParaFir);
};

// Reads at most 16 test channels and rows 0..2, whatever slots 701 and 702 say.
void readTestTable(const QString& testFile, int testChNum,
                   std::array<TestChannel, kMaxTestChannels + 1>& channels);

// Writes one slot of the block as a decimal integer (current value: 824 + item, default:
// 800 + item), and of the other language's block of the range when the file has it. The
// result names the file when it cannot be written.
radio::Result writeSlot(const QString& testFile, long freParaFir, int slot, long value);
// Several slots in one replacement of the file.
radio::Result writeSlots(const QString& testFile, long freParaFir,
                         const std::vector<std::pair<int, long>>& values);

} // namespace align
