/*
 * Implements the header's frequency rules: every path first snaps to the raster through
 * ModifyTxRxFre, then typing falls back to defaults while paste and import get a verdict.
 */
#include "chanrules.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chanrules {

namespace {
// Rounds halves to even, like the conversions of the grid control's language.
double roundEven(double x) {
    return std::nearbyint(x);
}
} // namespace

qint32 ModifyTxRxFre(qint32 f) {
    // Each raster is tried in MHz and its distance is rounded to whole 10 Hz units, so float
    // residue cannot decide the choice. For 14501250, 5 kHz gives 14501000 (distance 250) and 6.25
    // kHz gives 14501250 (distance 0).
    const double a5 = roundEven(f / 500.0);
    const double f5 = a5 * 0.005;
    const double d5 = roundEven(std::fabs(f - f5 * 100000.0));
    const double a6 = roundEven(f / 625.0);
    const double f6 = a6 * 0.00625;
    const double d6 = roundEven(std::fabs(f - f6 * 100000.0));
    const double mhz = d5 < d6 ? f5 : f6;
    // Near the ends of the 32-bit range the raster can lie just outside it.
    return qint32(std::clamp(roundEven(mhz * 100000.0), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

FreqText frequencyFromText(const QString& text, qint32& f) {
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return FreqText::NotANumber;
    if (!std::isfinite(number))
        return FreqText::Invalid;
    // The text is in MHz, so "145.0125" becomes 14501250; on the two refusals f is left untouched.
    const double scaled = roundEven(number * 100000.0);
    f = 1000;
    if (scaled >= std::numeric_limits<qint32>::min() &&
        scaled <= std::numeric_limits<qint32>::max())
        f = qint32(scaled);
    return FreqText::Number;
}

qint32 acceptFrequency(qint32 f, qint32 columnDefault, long freMin, long freMax, long freLow) {
    qint32 w = ModifyTxRxFre(f);
    if (w < kFreqFloor || w > kFreqCeiling)
        w = columnDefault;
    if (w > freMax || w < freMin)
        w = qint32(freLow);
    return w;
}

FreqCheck checkFrequency(qint32 f, const Limits& limits, qint32& out) {
    // out receives the snapped value even when the verdict is OutOfRange.
    out = ModifyTxRxFre(f);
    if (out < lowestAccepted(limits) || out > highestAccepted(limits))
        return FreqCheck::OutOfRange;
    return out == f ? FreqCheck::Taken : FreqCheck::Snapped;
}

} // namespace chanrules
