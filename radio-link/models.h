#pragma once
// How the programming protocol varies with the model code: the per-model table of the
// read/write link.

#include <QByteArray>

#include <vector>

namespace radiolink {

enum class ReadEnd {
    None,     // nothing is sent after the last block
    AckThenE, // an acknowledge exchange (06 / 06), then the single byte 45 ("E")
    Do,       // the two bytes 64 6F ("do")
};

struct ModelProfile {
    QByteArray entry;            // programming-mode entry sequence
    bool oneBytePerPoll = false; // send the entry one byte per poll instead of at once
    int skipFirst = -1;          // first block not transferred (-1: no skip)
    int skipLast = -1;           // last block not transferred; the transfer goes on after it
    int totalOffset = 0;         // progress total = seq - totalOffset
    ReadEnd readEnd = ReadEnd::Do;
    QByteArray writeEnd; // sent as one 2-byte write after the last written block
    int dateIndex = -1;  // image index of the programming date (year, month, day), -1: none
};

// The profile of a model code; codes not in the table get the last row ("any other").
ModelProfile profileFor(long modelCode);

// The blocks a job with last block `seq` transfers, in order: 0..seq without the skipped
// range (a skip that starts at or below seq continues after the skipped range).
std::vector<int> transferBlocks(const ModelProfile& p, int seq);
// Their number.
int transferredBlocks(const ModelProfile& p, int seq);

} // namespace radiolink
