/*
 * Decides whether a byte image is a data file of the selected model. ModelMarks gathers, for each
 * range in the model list, the range code and the two model code bytes, which it reads from the
 * range blocks of the configuration file. check then tests, in order, the length, the model code
 * bytes, the range code and the frequency fields, and returns the first failure with the advice to
 * choose another file. The length test comes first so that the model parameter bytes read after it
 * lie inside the file.
 */
#include "datafile.h"

#include "config.h"
#include "fileio.h"
#include "ini.h"
#include "texts.h"

namespace datafile {

namespace {

using image::Byte;
using radio::say;
using radio::Text;
namespace field = image::field;

// Two upper-case hex digits, zero-padded: 10 gives "0A".
QString hexByte(int b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Stops at the end of the array, so a short file yields fewer pairs instead of reading past it:
// bytes 0x12, 0xAB give "12 AB".
QString hexBytes(const QByteArray& bytes, int from, int count) {
    QStringList s;
    for (int i = from; i < from + count && i < bytes.size(); ++i)
        s << hexByte(quint8(bytes[i]));
    return s.join(QLatin1Char(' '));
}

// The frequency fields that hold something but do not decode, for people: "channel 3
// (receive)". Channels and test channels are judged as the image-to-table converter
// judges them (a test channel's transmit side is empty only as 0xFF).
QStringList badFrequencies(const QByteArray& bytes) {
    const auto* img = reinterpret_cast<const Byte*>(bytes.constData());
    auto decodes = [&](int at) { return image::decodeFreq(img + at).has_value(); };
    const QString rx = say(Text::Receive);
    const QString tx = say(Text::Transmit);
    QStringList bad;
    for (int c = 1; c <= image::kChannelCount; ++c) {
        const int b = image::channelBlock(c);
        // The first block that does not fit whole ends the scan, so a file cut inside the channel
        // area is judged only on the channels it holds in full.
        if (b + image::kBlockSize > bytes.size())
            break;
        const QString name = say(Text::ChannelN).arg(c);
        // A channel whose receive field fails freqPresent is passed over, transmit side included.
        if (!image::freqPresent(img[b + field::freqTop(field::RxFreq)]))
            continue;
        if (!decodes(b + field::RxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, rx);
        if (image::freqPresent(img[b + field::freqTop(field::TxFreq)]) &&
            !decodes(b + field::TxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, tx);
    }
    for (int t = 1; t <= image::kTestChannelCount; ++t) {
        const int b = image::testChannelBlock(t);
        if (b + image::kBlockSize > bytes.size())
            break;
        const QString name = say(Text::TestChannelN).arg(t);
        if (!image::freqPresent(img[b + field::freqTop(field::RxFreq)]))
            continue;
        if (!decodes(b + field::RxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, rx);
        if (img[b + field::freqTop(field::TxFreq)] != image::kBlank && !decodes(b + field::TxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, tx);
    }
    // Channels come first, then test channels, with receive before transmit for each.
    return bad;
}

QString chooseAnother() {
    return say(Text::FixChooseDataFile);
}

} // namespace

ModelMarks ModelMarks::read(radio::Language language, int type, const QString& conf) {
    return fromList(config::ModelList::read(language, conf), type, conf);
}

ModelMarks ModelMarks::fromList(const config::ModelList& list, int type, const QString& conf) {
    const ini::Snapshot file(conf);
    ModelMarks m;
    // The model's name is the list entry at type * 100, so model 3 reads entry 300.
    m.model = list.entry(type * 100);
    // The model code bytes as the converter writes them: a missing key gives 0xFF.
    auto param = [&](long block, int slot) {
        // A missing key falls back to 255, and only the low byte is kept, so 0x1F3 would give
        // 0xF3.
        const long v =
            ini::toLong(file.read(QString::fromLatin1(config::kModel),
                                  QString::number(block + slot), QStringLiteral("255"), 4));
        return Byte(v & 0xFF);
    };
    for (int r = 0; r < config::kMaxRanges; ++r) {
        const QString name = list.entry(type, r, 1);
        // Ranges are read until the list's end marker or kMaxRanges, whichever comes first.
        if (config::ModelList::isEnd(name))
            break;
        const long block = list.block(type, r);
        Range range;
        range.name = name;
        range.band = list.entry(type, r, 2);
        bool hex = false;
        // The fifth entry may give the range code in hex ("F1" gives 241). When it does not parse,
        // the code comes from the block's parameter kRangeCodeParam, counting ModelParamFirst as
        // parameter 1.
        range.code = list.entry(type, r, 5).toInt(&hex, 16);
        if (!hex)
            range.code =
                int(param(block, config::slot::ModelParamFirst + image::kRangeCodeParam - 1));
        range.id1 = param(block, config::slot::ModelParamFirst);
        range.id2 = param(block, config::slot::ModelParamFirst + 1);
        m.ranges.push_back(range);
    }
    return m;
}

ModelMarks ModelMarks::read(const QString& conf) {
    const radio::Language language =
        config::normalizeLanguage(config::readLong(config::setting::Language, conf));
    // config::bounded keeps the type within 0..kMaxModels-1 before the list is read.
    const int type = int(config::bounded(config::readLong(config::setting::ModelType, conf), 0,
                                         config::kMaxModels - 1));
    return read(language, type, conf);
}

// This is a linear search, so with duplicate codes the first listed range wins. It returns null
// when no range has the code.
const ModelMarks::Range* ModelMarks::range(int code) const {
    for (const Range& r : ranges)
        if (r.code == code)
            return &r;
    return nullptr;
}

QStringList ModelMarks::codes() const {
    QStringList s;
    for (const Range& r : ranges)
        s << QString::number(r.code, 16).toUpper();
    return s;
}

radio::Result check(const QByteArray& bytes, const ModelMarks& marks, const QString& file) {
    const QString model = marks.model;
    // A file shorter than kMinimumSize is refused before any byte is indexed. The message gives
    // its size and the full image size.
    if (bytes.size() < kMinimumSize)
        return radio::Result::failure(
            say(Text::DataFileTooShort).arg(file, model).arg(bytes.size()).arg(image::kSize),
            chooseAnother());

    const Byte id1 = Byte(bytes[image::modelParam(1)]), id2 = Byte(bytes[image::modelParam(2)]);
    const int code = Byte(bytes[image::kRangeCode]);
    bool ourModel = false;
    // At this point the pair may match any of the model's ranges. Whether it matches the range
    // named by the code is tested further on.
    for (const auto& r : marks.ranges)
        ourModel = ourModel || (r.id1 == id1 && r.id2 == id2);
    if (!ourModel) {
        // The expected pair shown is the first range's. With no ranges, ourModel stays false, so
        // no file passes.
        const QString expected = marks.ranges.empty()
                                     ? QString()
                                     : hexByte(marks.ranges.front().id1) + QLatin1Char(' ') +
                                           hexByte(marks.ranges.front().id2);
        // The address as each language's text has always shown it.
        const int at = image::addressOf(image::modelParam(1));
        // Address 0x5A shows as "05a" in Chinese and as "5A" otherwise.
        const QString address = radio::messageLanguage() == radio::Language::Chinese
                                    ? QStringLiteral("%1").arg(at, 3, 16, QLatin1Char('0'))
                                    : QString::number(at, 16).toUpper();
        return radio::Result::failure(say(Text::DataFileWrongModel)
                                          .arg(file, model, address)
                                          .arg(hexBytes(bytes, image::modelParam(1), 2), expected),
                                      chooseAnother());
    }

    const ModelMarks::Range* range = marks.range(code);
    // Bytes of one range carrying the code of another are refused here too. The message lists
    // every code the model has.
    if (!range || range->id1 != id1 || range->id2 != id2)
        return radio::Result::failure(
            say(Text::DataFileWrongRange)
                .arg(file, hexByte(code), model, marks.codes().join(QStringLiteral(", "))),
            chooseAnother());

    const QStringList bad = badFrequencies(bytes);
    if (!bad.isEmpty()) {
        // Only four fields are named. Seven bad fields, for example, show four names plus a note
        // giving 7 as the total.
        QStringList shown = bad.mid(0, 4);
        if (bad.size() > shown.size())
            shown << say(Text::BadFrequenciesInAll).arg(bad.size());
        return radio::Result::failure(
            say(Text::DataFileBadFrequencies).arg(file, shown.join(QStringLiteral(", "))),
            chooseAnother());
    }
    // A default Result is success.
    return {};
}

} // namespace datafile
