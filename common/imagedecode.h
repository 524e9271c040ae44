#pragma once
// Decoding a memory image into the tables as the image-to-table converter holds them:
// channel blocks, option bytes, test-channel blocks and the model frequency flag.
// Undecodable frequencies become defaults with a warning. The converter writes the result
// into the configuration; the comparison and the command-line tool read it in place.

#include "codetable.h"
#include "convtable.h"
#include "image.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace conv {

inline constexpr const char* kRxWarning = "Rx frequency occur error and set a default value";
inline constexpr const char* kTxWarning = "Tx frequency occur error and set a default value";
// What an undecodable channel frequency becomes (100.00000 MHz).
inline constexpr qint32 kDefaultFreq = image::kFreqMin;

struct Decoded {
    Table channels; // items 1..5 of rows 1..ChNumMax; item 0 is never set
    Table tests;    // items 1, 2 and 4 of rows 1..TestChNum
    std::array<int, image::kOptionDecoded + 1> options{}; // 1..9
    int modelFreFlag = 0;
    QStringList warnings; // one text per replaced frequency, in order
    // The channels whose receive or transmit frequency was replaced by the default.
    QList<int> rxReplaced, txReplaced;
};

// Pure decoding of `img` for the counts of `s` (which must be within limits).
Decoded decode(std::span<const image::Byte, image::kSize> img, const Settings& s,
               const codetable::CodeTable& codes);

// The one box that tells about every replaced frequency: each warning text once, with the
// channels it concerns. Empty when nothing was replaced.
QString warningSummary(const Decoded& r);

} // namespace conv
