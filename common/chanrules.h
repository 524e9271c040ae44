#pragma once
// The rules a channel frequency obeys wherever it comes from: typed into the grid, pasted
// from the clipboard or read from an exchange file. One place, so that a value is
// accepted or refused the same way on every road into the channel table.

#include <QString>

namespace chanrules {

// Frequencies are whole numbers of 10 Hz (MHz × 100000).
inline constexpr qint32 kFreqFloor = 10000000;   // 100 MHz: lowest frequency the grid takes
inline constexpr qint32 kFreqCeiling = 99900000; // 999 MHz: highest

// Frequency f (10 Hz units) on the nearer of the 5 kHz and 6.25 kHz rasters; a tie goes
// to 6.25 kHz.
qint32 ModifyTxRxFre(qint32 f);

// A committed frequency text: not a number (an emptied cell included), a number that
// cannot be applied (not finite), or the number in 10 Hz units (an overflow gives 1000,
// which falls below every limit).
enum class FreqText { NotANumber, Invalid, Number };
FreqText frequencyFromText(const QString& text, qint32& f);

// The value a typed frequency cell keeps: on the raster; outside 100 to 999 MHz the
// column's default; then outside FreMin..FreMax the range's lower edge.
qint32 acceptFrequency(qint32 f, qint32 columnDefault, long freMin, long freMax, long freLow);

// The limits of the selected model and range.
struct Limits {
    long freMin = 10000000, freMax = 99900000; // accepted at all ([Setting] FreMin/FreMax)
    long freLow = 0, freHigh = 0;              // the range; outside it a value is only coloured
};

// A frequency brought in by paste or import. Where typing would quietly put a default in
// place of an unusable value, a bulk change refuses it instead, so the user sees which
// row did not come across.
enum class FreqCheck {
    Taken,      // already on the raster
    Snapped,    // moved to the nearer raster; `out` holds the new value
    OutOfRange, // outside 100 to 999 MHz or outside FreMin..FreMax: refused
};
FreqCheck checkFrequency(qint32 f, const Limits& limits, qint32& out);

// True when f lies outside the range FreLow..FreHigh (it is kept, shown in the warning colour).
inline bool outsideBand(qint32 f, const Limits& limits) {
    return f < limits.freLow || f > limits.freHigh;
}

// The lowest and highest frequency a bulk change accepts.
inline long lowestAccepted(const Limits& l) {
    return l.freMin > kFreqFloor ? l.freMin : kFreqFloor;
}
inline long highestAccepted(const Limits& l) {
    return l.freMax < kFreqCeiling ? l.freMax : kFreqCeiling;
}

} // namespace chanrules
