/*
 * Predicts the radio's memory after a write and compares it with what the radio holds now, to show
 * what the write would change. `radioAfterWrite` overlays the blocks the link transfers onto the
 * earlier image and stamps the programming date. `KnownRadio` remembers one image, its port and
 * its time, from reads and from successful single writes. `preparePreview` takes the image read in
 * the job, or else the one `KnownRadio` holds for the port, turns both sides into channel sets and
 * compares them.
 */
#include "writepreview.h"

#include "comparesets.h"
#include "image.h"
#include "ini.h"
#include "models.h"
#include "session.h"
#include "texts.h"

namespace progmain {

using radio::say;
using radio::Text;

QByteArray radioAfterWrite(const QByteArray& before, const QByteArray& written, long modelCode,
                           long writeSeq, const QDate& today) {
    QByteArray after = before;
    // When the earlier image is shorter, the written image's tail is appended so that every
    // written index exists. For example, 100 bytes before and 160 written give 160 bytes, with
    // 100..159 taken from `written`.
    if (after.size() < written.size())
        after.append(written.mid(after.size()));
    const radiolink::ModelProfile profile = radiolink::profileFor(modelCode);
    // Block n covers `kLinkBlockSize` bytes from `linkBlock(n)`. Bytes past the end of either
    // image are skipped rather than copied.
    for (int n : radiolink::transferBlocks(profile, int(writeSeq))) {
        const int first = image::linkBlock(n);
        for (int i = first; i < first + image::kLinkBlockSize; ++i)
            if (i >= 0 && i < written.size() && i < after.size())
                after[i] = written[i];
    }
    // The date takes three bytes: the year modulo 100, the month and the day. The check needs
    // `dateIndex + 2` inside the image, so a `dateIndex` of 10 requires at least 13 bytes.
    if (profile.dateIndex >= 0 && profile.dateIndex + 2 < after.size() && today.isValid()) {
        after[profile.dateIndex] = char(today.year() % 100);
        after[profile.dateIndex + 1] = char(today.month());
        after[profile.dateIndex + 2] = char(today.day());
    }
    return after;
}

// ---------------------------------------------------------------- KnownRadio

void KnownRadio::read(const QByteArray& image, int port, bool series, const QDateTime& at) {
    // Series reads and empty images clear the memory instead of keeping a stale image.
    if (series || image.isEmpty()) {
        forget();
        return;
    }
    image_ = image;
    port_ = port;
    at_ = at;
}

void KnownRadio::written(const QByteArray& sent, const handshake::JobParams& job, bool ok,
                         bool series, const QDateTime& at) {
    if (!ok || series) {
        forget();
        return;
    }
    // The blocks the write does not transfer stay as they were; without an earlier read
    // they are taken from what was sent (no preview compares them: the next write does not
    // transfer them either).
    const QByteArray base = (!image_.isEmpty() && port_ == job.port) ? image_ : sent;
    // The job's type text is converted to the model code that selects the transferred blocks and
    // the date position.
    image_ = radioAfterWrite(base, sent, ini::toLong(job.type), job.writeSeq, at.date());
    port_ = job.port;
    at_ = at;
}

const QByteArray* KnownRadio::forWrite(int port, bool series) const {
    // The returned pointer refers to the member and stays valid only until the next read, written
    // or forget.
    if (series || image_.isEmpty() || port != port_)
        return nullptr;
    return &image_;
}

// ---------------------------------------------------------------- WritePreview

QString WritePreview::sourceText(radio::Language language) const {
    if (thisJob)
        return say(Text::PreviewSourceThisJob, language);
    // The port and the local time fill the text's first and second placeholders.
    const QString when = at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    return say(Text::PreviewSourceEarlier, language).arg(port).arg(when);
}

QString WritePreview::summaryText(const compare::Terms& terms) const {
    // A failure wins over any comparison result, which matches `changes()` counting a failure as a
    // change.
    if (!failure.isEmpty())
        return failure;
    if (!comparison.writeChanges())
        return say(Text::PreviewNothingToChange, terms.language);
    return say(Text::PreviewChanges, terms.language) + compare::summary(comparison.counts, terms);
}

bool preparePreview(const Session& s, const KnownRadio& known, const QByteArray& before,
                    const QByteArray& written, const handshake::JobParams& job, bool series,
                    const QDate& today, WritePreview* out) {
    *out = WritePreview();
    QByteArray now = before;
    // An empty `before` means this job did not read the radio, so the earlier knowledge is used
    // and marked as not from this job.
    if (now.isEmpty()) {
        const QByteArray* k = known.forWrite(job.port, series);
        if (!k)
            return false;
        now = *k;
        out->thisJob = false;
        out->at = known.at();
    }
    out->port = job.port;
    const QByteArray after =
        radioAfterWrite(now, written, ini::toLong(job.type), job.writeSeq, today);
    compare::ChannelSet a, b;
    // The second set is built only when the first succeeded. A failure still returns true, so the
    // preview window shows the failure text.
    radio::Result r = imageSet(s, now, say(Text::PreviewRadioSide, s.language()), &a);
    if (r)
        r = imageSet(s, after, say(Text::PreviewDataSide, s.language()), &b);
    if (!r) {
        out->failure = r.text();
        return true;
    }
    out->comparison = compare::compare(a, b);
    return true;
}

} // namespace progmain
