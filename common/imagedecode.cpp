/*
 * Turns a fixed-size memory image into the channel, option and test-channel tables of a Decoded
 * result. decode walks channel blocks 1..chNumMax, reading the receive frequency and code, then
 * the transmit frequency and code. An absent receive frequency marks the row empty and skips the
 * rest of it. An undecodable frequency becomes kDefaultFreq, and a warning text and the channel
 * number are appended in order. warningSummary later reads only those channel lists.
 */
#include "imagedecode.h"

#include "fileio.h"
#include "texts.h"

namespace conv {

using radio::say;
using radio::Text;

using image::Byte;
using radio::Channel;
namespace field = image::field;

// Codes are stored as their index in `codes`.
Decoded decode(std::span<const Byte, image::kSize> img, const Settings& s,
               const codetable::CodeTable& codes) {
    Decoded r;

    for (int c = 1; c <= s.chNumMax; ++c) {
        Channel& row = r.channels[c];
        const int b = image::channelBlock(c);
        // Only the receive item is set on an empty channel; option and codes stay unset.
        if (!image::freqPresent(img[b + field::freqTop(field::RxFreq)])) {
            row[Channel::RxFreq] = Channel::kEmpty;
            continue;
        }
        row[Channel::Option] = (img[b + field::ChannelOption] & image::kChannelOptionBit) ? 1 : 0;
        if (const auto f = image::decodeFreq(&img[b + field::RxFreq])) {
            row[Channel::RxFreq] = qint32(*f);
        } else {
            row[Channel::RxFreq] = kDefaultFreq;
            r.warnings << QString::fromLatin1(kRxWarning);
            r.rxReplaced << c;
        }
        row[Channel::RxCode] = codes.indexOf(image::loadCode(&img[b + field::RxCode]));
        // With no transmit frequency, both transmit items are marked empty while the receive
        // values are kept.
        if (!image::freqPresent(img[b + field::freqTop(field::TxFreq)])) {
            row[Channel::TxFreq] = Channel::kEmpty;
            row[Channel::TxCode] = Channel::kEmpty;
            continue;
        }
        if (const auto f = image::decodeFreq(&img[b + field::TxFreq])) {
            row[Channel::TxFreq] = qint32(*f);
        } else {
            row[Channel::TxFreq] = kDefaultFreq;
            r.warnings << QString::fromLatin1(kTxWarning);
            r.txReplaced << c;
        }
        row[Channel::TxCode] = codes.indexOf(image::loadCode(&img[b + field::TxCode]));
    }

    // Bit options are decoded first and whole-byte options are copied after, so a byte entry for
    // the same option would override a bit.
    const Byte flags = img[image::kOptionFlagByte];
    for (int i = 0; i < image::kOptionBitsDecoded; ++i)
        r.options[image::kOptionBits[i].option] =
            image::decodeOptionBit(flags, image::kOptionBits[i]);
    for (const auto& byte : image::kOptionBytes)
        r.options[byte.option] = img[byte.index];

    // Test channels: an undecodable frequency ends the decoding; that test channel and the
    // ones after it are written as empty.
    bool stopped = false;
    for (int t = 1; t <= s.testChNum; ++t) {
        Channel& row = r.tests[t];
        const int b = image::testChannelBlock(t);
        // Each test row starts with an empty receive item, so skipped and stopped rows read as
        // empty.
        row[Channel::RxFreq] = Channel::kEmpty;
        if (stopped || !image::freqPresent(img[b + field::freqTop(field::RxFreq)]))
            continue;
        const auto rx = image::decodeFreq(&img[b + field::RxFreq]);
        std::optional<long> tx;
        // A blank top byte means no transmit frequency, which is not an error; only a failed
        // decode sets `stopped`.
        const bool noTx = img[b + field::freqTop(field::TxFreq)] == image::kBlank;
        if (!noTx)
            tx = image::decodeFreq(&img[b + field::TxFreq]);
        if (!rx || (!noTx && !tx)) {
            stopped = true;
            continue;
        }
        row[Channel::RxFreq] = qint32(*rx);
        row[Channel::TxFreq] = noTx ? Channel::kEmpty : qint32(*tx);
        // Test channels with a transmit frequency always get transmit code 0.
        row[Channel::TxCode] = noTx ? Channel::kEmpty : 0;
    }

    r.modelFreFlag = img[image::kRangeCode];
    return r;
}

QString warningSummary(const Decoded& r) {
    QStringList lines;
    // Adds nothing for an empty list; channels 3 and 7 give "text (word3, 7)".
    auto line = [&lines](const QString& text, const QString& channel, const QList<int>& channels) {
        if (channels.isEmpty())
            return;
        QStringList numbers;
        for (int c : channels)
            numbers << QString::number(c);
        lines << text + QStringLiteral(" (") + channel + numbers.join(", ") + QLatin1Char(')');
    };
    const QString channel = say(Text::ChannelWord);
    line(say(Text::RxReplaced), channel, r.rxReplaced);
    line(say(Text::TxReplaced), channel, r.txReplaced);
    // The receive line comes before the transmit line; the result is empty when neither list has
    // entries.
    return lines.join(QLatin1Char('\n'));
}

} // namespace conv
