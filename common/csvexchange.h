#pragma once
// Channel lists in the CSV layout that radio programming tools and spreadsheets exchange:
// a header line naming the columns, then one line per channel. Export writes every used
// channel; import reads any subset of the columns in any order, puts every value through
// the same frequency and code rules as the grid, and reports for each line whether it was
// taken as it stood, taken with a change, or refused and why. Export writes exactly what
// import reads back.

#include "channel.h"
#include "chanrules.h"
#include "language.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace config {
class ModelParams;
}

namespace csvexchange {

// Channels travel as channel records carrying their number (1..channel count); the
// change mark (item 0) is not used here.

// The column names of the exchange layout, in the order export writes them.
const QStringList& columns();

// What the codec needs to know of the selected model and range.
struct Model {
    int channelCount = 0;
    int itemCount = 0;
    QStringList codes;        // display texts of the code list; 0 = no tone
    chanrules::Limits limits; // FreMin/FreMax and the range
    radio::Channel defaults;  // option values of a newly opened channel (items 5..)
    std::array<int, radio::Channel::kMaxItem + 1>
        valueCounts{};     // number of values of option item k
    int bandwidthItem = 0; // option item for Mode: value 0 wide ("FM"), 1 narrow ("NFM"); 0 = none

    // From the model parameter block: channel and item counts, the range, the option
    // defaults. Item 5, the channel's one-bit option, is the bandwidth when it has two values.
    static Model fromParams(const config::ModelParams& params, long freMin, long freMax,
                            const QStringList& codes);
    // The model and range selected in CONF_6347.ini ([Setting] Language, ModelType,
    // ModelRange, FreMin, FreMax) with the code list of QTDQT_6347.ini.
    static Model fromConfiguration(const QString& conf, const QString& qtdqt);
};

// ---- tones as the exchange format names them ----

struct Tone {
    enum Kind { None, Ctcss, Dcs };
    Kind kind = None;
    int value = 0;         // CTCSS: tenths of Hz (885 = 88.5 Hz); DCS: the three octal digits
                           // read as a decimal number (23 for "023")
    bool inverted = false; // DCS: reversed polarity
    bool operator==(const Tone&) const = default;
};
// The tone a code list text stands for: "88.5" a CTCSS tone, "D023N"/"D023I" a DCS code
// with normal or inverted polarity; anything else (entry 0's "None" included) no tone.
Tone toneOfText(const QString& display);

// ---- what import says about a line ----

enum class Note {
    // taken, with a remark
    Snapped,       // a frequency moved to the channel raster
    OutsideBand,   // outside the range of the model: kept, shown in the warning colour
    EncodeDropped, // a transmit tone on a channel without transmit frequency: left out
    // refused
    BadChannel,      // Location is not a whole number
    ChannelOutside,  // Location beyond the model's channels
    ChannelRepeated, // the same channel on an earlier line
    BadFrequency,    // not a number
    FrequencyOutside,
    BadDuplex,
    BadOffset,
    BadToneMode,
    BadCrossMode,
    UnknownCtcss, // a CTCSS tone the code list does not hold
    UnknownDcs,   // a DCS code the code list does not hold
    BadPolarity,
    BadMode,
    UnknownCode, // a tone text or index the code list does not hold
    BadOption,   // a value the option item does not have
};
bool refuses(Note n);

struct Remark {
    Note note;
    QString column; // the column the value came from
    QString value;  // the value as written
    QString detail; // what became of it, or the limit it broke
};
// The remark as one sentence in `language`.
QString remarkText(const Remark& r, radio::Language language);

// Taken as written (possibly with a remark that changes nothing, such as a frequency
// outside the model's range), taken with a value changed, or refused.
enum class Outcome { Taken, Changed, Refused };

struct LineReport {
    int line = 0;    // line of the file where the row starts (the header is line 1)
    int channel = 0; // 0 when the row names none that can be used
    Outcome outcome = Outcome::Taken;
    std::vector<Remark> remarks;
};

// A channel list of any tool is a few kilobytes (a thousand rows stay under 200 kB): a file
// far larger is something else and is refused before it is read.
inline constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;

struct Import {
    bool noFrequencyColumn = false; // the header names no Frequency column: nothing taken
    bool notUtf8 = false;           // bytes that are neither UTF-8 nor UTF-16 text: nothing taken
    std::vector<radio::Channel> channels; // channels 1..channel count, those not taken empty
    std::vector<LineReport> lines;        // one per data row, in file order
    int taken = 0, changed = 0, refused = 0;
    // Receive frequencies of the rows taken inside and outside the model's range.
    int inBand = 0, outOfBand = 0;
    // Rows whose Location lies beyond the model's channels (they are refused).
    int beyondChannels = 0;
    // Columns of the file with values this radio has no place for (Name, Power, Comment).
    QStringList notKept;
    bool ok() const { return !noFrequencyColumn && !notUtf8; }
};

// UTF-8 text (a byte-order mark allowed) or UTF-16 (with its byte-order mark, or without
// one when every other byte is zero); comma, semicolon or tab separated (the header line
// decides); quoted fields as spreadsheets write them. A semicolon file may write decimal
// commas. `firstChannel` > 0 numbers the rows from that channel on, whatever their
// Location says (a list numbered for another radio).
Import importCsv(const QByteArray& bytes, const Model& model, int firstChannel = 0);
Import importCsv(const QString& text, const Model& model, int firstChannel = 0);

// "16 taken, 1 changed, 2 refused" in the chosen language.
QString summaryText(const Import& im, radio::Language language);

// ---- export ----

struct Export {
    QByteArray bytes;     // UTF-8 without byte-order mark, CRLF line ends
    QStringList problems; // values the layout cannot express, one sentence each
};
// The used channels (item 1 not -1) of `channels`, in the order given.
Export exportCsv(const std::vector<radio::Channel>& channels, const Model& model,
                 radio::Language language = radio::Language::English);

// ---- the pieces, for other readers of channel rows ----

// A frequency brought in from `column` (written as `written`, `raw` in 10 Hz units) into
// item `item` of `ch` through the raster and range rules: true when taken, remarks in
// `rep`. A refused frequency leaves the channel as it was.
bool takeFrequency(qint64 raw, const QString& column, const QString& written, const Model& m,
                   LineReport& rep, radio::Channel& ch, int item);

// Records of separated text with the line each starts on (1-based). Quoted fields may
// hold separators, doubled quotes and line ends. Lines whose fields are all empty are
// dropped.
struct Record {
    int line = 0;
    QStringList fields;
};
std::vector<Record> splitRecords(const QString& text, QChar separator);
// The separator the first line uses: the most frequent of ',', ';' and tab outside
// quotes; ',' when none appears.
QChar detectSeparator(const QString& text);

} // namespace csvexchange
