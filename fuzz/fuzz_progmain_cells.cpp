// The texts a user commits in the channel grid and the grid's format string: any input
// gives a frequency inside the accepted limits whose shown text reads back to the same
// value, and a heading list without crash.

#include "channeltable.h"
#include "grideditor.h"
#include "gridformat.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const qsizetype nl = all.indexOf(QLatin1Char('\n'));
    const QString format = nl < 0 ? all : all.left(nl);
    const QString cell = nl < 0 ? all : all.mid(nl + 1);

    const auto headings = gridformat::parseGridFormat(format.left(119));
    if (headings.isEmpty())
        __builtin_trap();

    qint32 f = 0;
    if (progmain::frequencyFromText(cell, f) != progmain::FreqText::Number)
        return 0;
    const qint32 w = progmain::acceptFrequency(f, 14500000, 10000000, 99900000, 13600000);
    if (w < 10000000 || w > 99900000)
        __builtin_trap();
    if (progmain::ModifyTxRxFre(w) != w)
        __builtin_trap(); // on the raster already
    qint32 back = 0;
    if (progmain::frequencyFromText(progmain::freqText(w), back) != progmain::FreqText::Number ||
        back != w)
        __builtin_trap();
    return 0;
}
