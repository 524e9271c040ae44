// Exchange CSV files from outside: any bytes import without crash, every channel taken
// obeys the frequency and code rules, and what import took exports and imports back the same.

#include "csvexchange.h"

#include <cstddef>
#include <cstdint>

using namespace csvexchange;

// Feeds arbitrary bytes to importCsv with a fixed model of 16 channels and 5 items. It traps when
// a successful import breaks its invariants: channel count, line tallies, frequency range and
// form, code indices, transmit/code agreement and a bandwidth item of 0 or 1. It then exports the
// channels and imports them again, demanding identical channels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process and shared by every run.
    static const Model m = [] {
        Model m;
        m.channelCount = 16;
        m.itemCount = 5;
        m.codes = {QStringLiteral("None"),  QStringLiteral("67.0"),  QStringLiteral("88.5"),
                   QStringLiteral("100.0"), QStringLiteral("D023N"), QStringLiteral("D023I"),
                   QStringLiteral("D754N")};
        m.limits = {10000000, 99900000, 13600000, 17400000};
        m.defaults = radio::Channel::empty();
        m.defaults[5] = 0;
        m.valueCounts[5] = 2;
        m.bandwidthItem = 5;
        return m;
    }();
    const Import im = importCsv(QByteArray(reinterpret_cast<const char*>(data), int(size)), m);
    if (!im.ok())
        return 0;
    if (im.channels.size() != 16 || im.taken + im.changed + im.refused != int(im.lines.size()))
        __builtin_trap();
    for (const radio::Channel& it : im.channels) {
        if (it.isEmpty())
            continue;
        for (int k : {1, 2}) {
            if (it[k] == radio::Channel::kEmpty)
                continue;
            // Each present frequency must lie in 10000000..99900000 and come out of
            // chanrules::ModifyTxRxFre unchanged.
            if (it[k] < 10000000 || it[k] > 99900000 || chanrules::ModifyTxRxFre(it[k]) != it[k])
                __builtin_trap();
        }
        // The receive code must be a real table index, and the transmit code must be empty exactly
        // when the channel has no transmit side.
        if (it[3] < 0 || it[3] >= m.codes.size() || it[4] >= m.codes.size() ||
            !it.hasTx() != (it[4] == radio::Channel::kEmpty) || (it[5] != 0 && it[5] != 1))
            __builtin_trap();
    }
    const Import back = importCsv(exportCsv(im.channels, m).bytes, m);
    for (size_t i = 0; i < im.channels.size(); ++i)
        if (back.channels[i] != im.channels[i])
            __builtin_trap();
    return 0;
}
