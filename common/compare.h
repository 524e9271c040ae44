#pragma once
// Comparing two channel sets (the current table, a data file, a backup, the radio) and
// naming each difference by place and item in the words of the interface: "Channel 3: Rx
// 145.50000 → 145.52500 MHz", "Option Squelch Level: 5 → 7". The main program's compare
// window and write preview and `radio6347 diff` list what compare() finds.
//
// A set holds the tables as the main program edits them. A set read from an image also
// keeps the image, so that bytes no table shows (programming date, MCU version,
// alignment values, memory nothing interprets) are compared too: a write carries all of
// them into the radio.

#include "channel.h"
#include "codetable.h"
#include "config.h"
#include "convtable.h"
#include "image.h"
#include "language.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace compare {

// Channels are compared as channel records; item 0 (the change mark) is not compared.

struct ChannelSet {
    int channelCount = 0;                 // channels 1..channelCount
    int itemCount = 0;                    // items 1..itemCount
    int testCount = 0;                    // test channels 1..testCount (items 1 and 2)
    std::vector<radio::Channel> channels; // index 0..channelCount, 0 unused
    std::vector<radio::Channel> tests;    // index 0..testCount, 0 unused
    std::array<int, image::kOptionDecoded + 1> options{};       // option values 1..9
    std::array<int, image::kModelParamCount + 1> modelParams{}; // model parameter bytes 1..8
    // The whole image when the set was read from one (at least image::kSize bytes), else
    // empty. A table being edited may carry the image it came from for the memory no
    // table shows; its channel blocks are then stale, so only a set whose tables are the
    // image's decoding (`tablesFromImage`) has its block bytes compared.
    QByteArray image;
    bool tablesFromImage = false;

    // Every channel and test channel empty, options and parameters 0.
    static ChannelSet empty(int channels, int items, int tests);
    // The tables an image decodes to with the counts of `s` (within limits), as the
    // image-to-table converter gives them to the main program. `image` must hold at least
    // image::kSize bytes. Replaced frequencies are told in `warnings` when given.
    static ChannelSet fromImage(const QByteArray& image, const conv::Settings& s,
                                const codetable::CodeTable& codes, QStringList* warnings = nullptr);

    const radio::Channel& channel(int c) const;
    const radio::Channel& test(int t) const;
};

enum class Place { Model, Channel, TestChannel, Option, Memory };

enum class Item {
    Used,          // in use on one side only: a, b are 0 or 1; rowA, rowB the whole rows
    Rx,            // receive frequency (10 Hz units, -1 none)
    Tx,            // transmit frequency
    Decode,        // receive tone (code list index)
    Encode,        // transmit tone (-1 without transmit frequency)
    ChannelOption, // channel item `sub` (5..10): value index
    Option,        // option `number` (1..9)
    ModelParam,    // model parameter byte `number` (1..8); byte 3 is the range code
    ProgDate,      // programming date: a, b = the bytes year (two digits), month, day, year highest
    McuVersion,    // MCU version and date: the five bytes, first one highest
    Alignment,     // alignment item `number` (1..9): its value
    OtherBytes,    // bytes that no item above shows: a = how many differ, sub = first index
};

struct Difference {
    Place place = Place::Memory;
    int number = 0; // channel, test channel, option, parameter or alignment item; 0 none
    Item item = Item::OtherBytes;
    int sub = 0;
    qint64 a = 0, b = 0;
    radio::Channel rowA, rowB; // for Used
    // A memory region, a channel block: its first and last image index (OtherBytes).
    int first = 0, last = 0;
};

struct Counts {
    int model = 0;    // differences of model and range
    int channels = 0; // channels with at least one difference
    int tests = 0;    // test channels with at least one difference
    int options = 0;
    int memory = 0;        // differences in memory no table shows (date stamp included)
    int total = 0;         // differences listed
    bool dateOnly = false; // the only difference is the programming date
};

struct Comparison {
    std::vector<Difference> differences;
    Counts counts;
    bool equal() const { return differences.empty(); }
    // What a write of B over A changes: everything but the programming date, which every
    // write stamps anew.
    bool writeChanges() const { return counts.total > (hasDate() ? 1 : 0); }
    bool hasDate() const;
};

// A against B, in place order: model, channels, test channels, options, memory.
Comparison compare(const ChannelSet& a, const ChannelSet& b);

// ---- the words of the interface ----

struct Terms {
    radio::Language language = radio::Language::English;
    QStringList tones; // display text of each code list index (0 = none)
    std::array<QString, radio::Channel::kMaxItem + 1> itemNames;      // headings of items 5..10
    std::array<QStringList, radio::Channel::kMaxItem + 1> itemValues; // value texts of items 5..10
    std::array<QString, image::kOptionDecoded + 1> optionNames;
    std::array<QStringList, image::kOptionDecoded + 1> optionValues;
    QMap<int, QString> rangeNames; // range code -> range name of the selected model

    // The selected model and range of CONF_6347.ini ([Setting] Language, ModelType,
    // ModelRange) in the interface language, or in `language` when given.
    static Terms fromConfiguration(const QString& conf, const QString& qtdqt,
                                   std::optional<radio::Language> language = std::nullopt);
    // Model `type` with its parameter block `params` already read (the main program's), the
    // tone texts it shows, the option faces of `conf`.
    static Terms fromModel(const config::ModelList& list, const config::ModelParams& params,
                           int type, const QStringList& tones, radio::Language language,
                           const QString& conf);
};

// One difference in words: "<place>: <item> <a> → <b><unit>".
struct Described {
    QString place, item, a, b, unit;
    QString line() const;
};
Described describe(const Difference& d, const Terms& t);
// "3 differences: 2 channels, 1 option" (or that the sets are equal).
QString summary(const Counts& c, const Terms& t);
// A stable English key of the place and the item ("channel", "rx", ...) for JSON.
QString placeKey(Place p);
QString itemKey(Item i);

// Frequency in MHz with five decimals ("145.52500"); empty for -1.
QString mhz(qint64 f);

} // namespace compare
