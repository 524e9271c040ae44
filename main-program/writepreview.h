#pragma once
// What a write will change in the radio, worked out before the first write frame from what
// the radio holds: read in the same job (read before write), or read from or written into
// the radio on the same port earlier in this session. The job window asks the main window
// for the preview; the preview window shows it and answers Write or Cancel.

#include "compare.h"
#include "handshake.h"
#include "language.h"
#include "result.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace progmain {

class Session;

// [Setting] WritePreview: a write whose radio content is known shows what it changes
// first (on unless "no").
inline constexpr const char* kWritePreviewKey = "WritePreview";

// The user's answer to a preview (Write also when no preview was shown).
enum class WriteChoice {
    Write,           // write (the preview's Write, or Write anyway when nothing changes)
    Cancel,          // the user cancelled: nothing is written
    NothingToChange, // the radio already holds the data and the user did not ask to write
};

// The radio's memory after a write of `written` over `before`: the blocks the link
// transfers for model `modelCode` (blocks 0..`writeSeq` without the ones the model skips)
// taken from `written`, with the programming date the link stamps (`today`); every other
// byte as before. Both images are image indexes (the lead area first).
QByteArray radioAfterWrite(const QByteArray& before, const QByteArray& written, long modelCode,
                           long writeSeq, const QDate& today);

// What this session knows the radio on a port holds: the image of the last read, the
// read before a write, or the last write that succeeded. Anything else a job may have
// done to a radio (a write that failed or was cancelled), and every job of a series (each
// radio of a series is another one), forgets it.
class KnownRadio {
  public:
    void read(const QByteArray& image, int port, bool series, const QDateTime& at);
    // After a write job: `ok` the write succeeded (checked when the check is on).
    void written(const QByteArray& sent, const handshake::JobParams& job, bool ok, bool series,
                 const QDateTime& at);
    void forget() { image_.clear(); }
    // The radio content a single write on `port` can be compared with (nullptr: none).
    const QByteArray* forWrite(int port, bool series) const;
    QDateTime at() const { return at_; }

  private:
    QByteArray image_;
    int port_ = 0;
    QDateTime at_;
};

struct WritePreview {
    // Where the radio's content came from: read in this job, or known from earlier in
    // this session (`at`, `port`).
    bool thisJob = true;
    QDateTime at;
    int port = 0;
    compare::Comparison comparison; // the radio now (A) against the radio after the write (B)
    QString failure;                // the content could not be compared (told in the window)

    // Whether the write changes anything but the programming date it always stamps.
    bool changes() const { return !failure.isEmpty() || comparison.writeChanges(); }
    // What the preview compared, and its summary line, in `terms`' language.
    QString sourceText(radio::Language language) const;
    QString summaryText(const compare::Terms& terms) const;
};

// The preview of writing `written` with `job` when the radio's content is known: `before`
// read in this job, else what `known` holds for a single write on the job's port. False
// when nothing is known (the write goes ahead without a preview).
bool preparePreview(const Session& s, const KnownRadio& known, const QByteArray& before,
                    const QByteArray& written, const handshake::JobParams& job, bool series,
                    const QDate& today, WritePreview* out);

} // namespace progmain
