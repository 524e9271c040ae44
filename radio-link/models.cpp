/*
 * Maps a model code to its protocol profile. Every profile starts from a default row (entry
 * kProgram, read end Do, write end kDo), and the switch overrides fields for each group of codes.
 * transferBlocks lists the block numbers a job sends, 0..seq, jumping over skipFirst..skipLast,
 * and transferredBlocks counts them.
 */
#include "models.h"

#include "image.h"

namespace radiolink {
namespace {
const QByteArray kProgram("\x02PROGRAM", 8);
const QByteArray kQuarven("QUARVEN", 7);
const QByteArray kDo("do", 2);
const QByteArray kAckE("\x06\x45", 2);
const QByteArray kZeros(2, '\0');
// Model 7527 keeps its programming date beyond the 6347 layout, at radio address 0x685.
constexpr int kDate7527 = image::indexOf(0x685);
// Pins the derived index at compile time, so a change in image::indexOf cannot silently move the
// date.
static_assert(kDate7527 == 1719);
} // namespace

ModelProfile profileFor(long code) {
    ModelProfile p;
    p.entry = kProgram;
    p.readEnd = ReadEnd::Do;
    p.writeEnd = kDo;
    switch (code) {
    case 8317:
    case 6317:
        p.skipFirst = 36, p.skipLast = 116, p.totalOffset = 81;
        p.readEnd = ReadEnd::None;
        p.writeEnd = kZeros;
        break;
    case 8327:
        p.skipFirst = 36, p.skipLast = 116, p.totalOffset = 81;
        p.readEnd = ReadEnd::AckThenE;
        p.writeEnd = kAckE;
        p.dateIndex = image::kProgDate.first;
        break;
    case 9031:
    case 6327:
    case 6347:
        p.skipFirst = 68, p.skipLast = 116, p.totalOffset = 49;
        p.readEnd = ReadEnd::AckThenE;
        p.writeEnd = kAckE;
        p.dateIndex = image::kProgDate.first;
        break;
    case 4742:
    case 4752:
        p.readEnd = ReadEnd::AckThenE;
        p.writeEnd = kDo;
        break;
    case 7527:
        p.entry = kQuarven;
        p.dateIndex = kDate7527;
        break;
    case 6357:
    case 6367:
    case 6377:
    case 6381:
    case 6383:
    case 6395:
    case 6397:
    case 7537:
        p.oneBytePerPoll = true;
        break;
    default: // 1917, 1413 and any other code
        break;
    }
    return p;
}

std::vector<int> transferBlocks(const ModelProfile& p, int seq) {
    std::vector<int> out;
    for (int n = 0; n <= seq; ++n) {
        if (p.skipFirst >= 0 && n == p.skipFirst)
            n = p.skipLast + 1;
        out.push_back(n);
    }
    return out;
}

int transferredBlocks(const ModelProfile& p, int seq) {
    // Builds the whole list only to count it.
    return int(transferBlocks(p, seq).size());
}

} // namespace radiolink
