#pragma once
// What one read or write of a radio came to, as one value, and the one table of texts that
// turns it into the message a user reads. The read/write link's transfer core returns it;
// the command-line tool and the main program's job window (which rebuilds it from the
// handshake file after the link program ended) both show it through explain(), so that
// the same outcome always reads the same in both languages.

#include "language.h"
#include "result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace jobs {

struct Outcome {
    bool read = true;       // a read (else a write)
    bool ok = false;        // the job did what it was asked, the check after a write included
    bool answered = false;  // the radio answered the request to enter programming mode
    bool cancelled = false; // stopped on the caller's Cancel
    // Write: the radio holds another range than the data (radioRange) and the write was
    // not allowed to change it; nothing was written.
    bool refused = false;
    // Write: every block was written and acknowledged and the session ended; what
    // follows is the check (verify) only.
    bool written = false;
    bool verified = false; // write: the written blocks were read back (and compared)
    double percent = 0;    // progress reached in the transfer that ended the job
    int radioRange = -1;   // the range code found in the radio (-1: not read)
    int dataRange = -1;    // write: the range code of the data sent
    QList<int> verifyDiff; // write: the blocks that read back differently
    QByteArray image;      // read: the image read; write: the image sent (link indexes)
    int com = 0;           // the port: COMn ...
    QString device;        // ... and the device it names (empty: unknown)
    QString version;       // the radio's version where known (empty: unknown)

    // A write that may have left the radio holding part of the new data.
    bool partlyWritten() const { return !read && !written && !refused && percent > 0; }
};

// How the front end names things it alone knows.
struct Context {
    radio::Language language = radio::Language::English;
    QString backup;                        // write: the backup of what the radio held
    std::function<QString(int)> rangeName; // range code -> name for people (default: hex)
    // The fix of a refused range: how this front end allows the range change (the
    // command-line tool: "write again with --force"; empty: the main program asks).
    QString allowRangeChange;
    // How this front end writes a backup back (the main program: its menu entry; empty:
    // write the backup file again).
    QString restoreHow;
};

// The message of an outcome that is not ok: what happened and what to do. Success gives
// a success Result.
radio::Result explain(const Outcome& o, const Context& c);

// The port as people read it: "COM3" or "COM3 (/dev/ttyUSB0)".
QString portName(const Outcome& o);
// The channels, test channels and other parts that `blocks` hold, for people.
QString describeBlocks(const QList<int>& blocks, radio::Language language);
// The range question of a write that found another range in the radio.
QString rangeStatement(const Outcome& o, const Context& c);

} // namespace jobs
