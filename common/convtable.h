#pragma once
// What the two converters share: the channel table as they hold it (16 channels or test
// channels by items 0..5), its INI form, the [Setting] keys they read, the data-folder
// files they use, and the strict number parse their table reads need.

#include "image.h"
#include "result.h"

#include <QByteArray>
#include <QString>

namespace ini {
class Snapshot;
}

#include <array>
#include <optional>

namespace conv {

// Items of a channel row.
namespace item {
inline constexpr int Mark = 0;   // -1: block unchanged since read; else rewrite it
inline constexpr int RxFreq = 1; // 10 Hz units; -1: empty channel
inline constexpr int TxFreq = 2; // 10 Hz units; -1: no transmit frequency
inline constexpr int RxCode = 3; // code table index
inline constexpr int TxCode = 4; // code table index; -1 without transmit frequency
inline constexpr int Option = 5; // the channel's one-bit option
inline constexpr int Max = 5;
} // namespace item

inline constexpr qint32 kUnchanged = -1;
inline constexpr qint32 kNone = -1;

using Row = std::array<qint32, item::Max + 1>;

// Rows 1..16; row 0 is not used so that channel numbers index directly.
struct Table {
    std::array<Row, image::kChannelCount + 1> rows{};
    Row& operator[](int ch) { return rows.at(size_t(ch)); }
    const Row& operator[](int ch) const { return rows.at(size_t(ch)); }
    bool operator==(const Table&) const = default;
};
static_assert(image::kChannelCount == image::kTestChannelCount);

inline constexpr const char* kChannelSection = "ChannelTable"; // CONF_6347.ini
inline constexpr const char* kTestSection = "TestChTable";     // TEST_6347.ini
// INI key of item `it` of channel `ch`: 100000 + item·1000 + channel.
inline QString tableKey(int it, int ch) {
    return QString::number(100000 + it * 1000 + ch);
}

// [Model] key numbers relative to FreParaFir.
inline constexpr int kOptionSlot = 550;   // option value n: FreParaFir + 550 + n
inline constexpr int kModelParamSlot = 4; // model parameter byte k: FreParaFir + 4 + k

// The files of the data folder the converters use.
struct Files {
    QString data, conf, qtdqt, test;
    static Files inDataFolder(); // from the current Windows directory

    // Failure when one of the INI files exists but cannot be read: converting with its
    // defaults in place of its content would give the radio or the tables wrong values.
    radio::Result checkReadable() const;
    // The whole image file; failure (naming the file and the cause) when it is missing,
    // unreadable or shorter than `size`.
    radio::Result readImage(int size, QByteArray* out) const;
};

// The [Setting] keys both converters read before a run.
struct Settings {
    long freParaFir = 10000000;
    int chNumMax = image::kChannelCount;
    int chItemMax = item::Max;
    int testChNum = image::kTestChannelCount;
    int testItemNum = 16;
    QString qtdqt;
    int ctcDcsMax = 204;
    bool numbersOk = true; // every numeric key held a whole number

    static Settings read(const QString& conf);
    static Settings read(const ini::Snapshot& conf);
    // Counts within what the image and the code table can hold.
    bool withinLimits() const;
};

// Whole decimal number: optional sign and at least one digit, nothing else (outer blanks
// are already trimmed by the INI read); within 32 bits.
std::optional<long> wholeNumber(const QString& text);

} // namespace conv
