#pragma once
// What the two converters share: the channel table as they hold it (16 channels or test
// channels by items 0..5), its INI form, the [Setting] keys they read, the data-folder
// files they use, and the strict number parse their table reads need.

#include "channel.h"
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

// The items of a channel the converters carry, the change mark through the channel's
// one-bit option: the image holds no more.
inline constexpr int kMaxItem = radio::Channel::Option;

// Rows 1..16; row 0 is not used so that channel numbers index directly.
struct Table {
    std::array<radio::Channel, image::kChannelCount + 1> rows{};
    radio::Channel& operator[](int ch) { return rows.at(size_t(ch)); }
    const radio::Channel& operator[](int ch) const { return rows.at(size_t(ch)); }
    bool operator==(const Table&) const = default;
};
static_assert(image::kChannelCount == image::kTestChannelCount);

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
    int chItemMax = kMaxItem;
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
