#include "datafile.h"

#include "config.h"
#include "fileio.h"
#include "ini.h"

namespace datafile {

namespace {

using fileio::pick;
using image::Byte;
namespace field = image::field;

QString hexByte(int b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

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
    const QString rx = pick(QStringLiteral("接收"), QStringLiteral("receive"));
    const QString tx = pick(QStringLiteral("发射"), QStringLiteral("transmit"));
    QStringList bad;
    for (int c = 1; c <= image::kChannelCount; ++c) {
        const int b = image::channelBlock(c);
        if (b + image::kBlockSize > bytes.size())
            break;
        const QString name =
            pick(QStringLiteral("信道 %1").arg(c), QStringLiteral("channel %1").arg(c));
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
        const QString name =
            pick(QStringLiteral("测试信道 %1").arg(t), QStringLiteral("test channel %1").arg(t));
        if (!image::freqPresent(img[b + field::freqTop(field::RxFreq)]))
            continue;
        if (!decodes(b + field::RxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, rx);
        if (img[b + field::freqTop(field::TxFreq)] != image::kBlank && !decodes(b + field::TxFreq))
            bad << QStringLiteral("%1 (%2)").arg(name, tx);
    }
    return bad;
}

QString chooseAnother() {
    return pick(QStringLiteral("请选择本软件保存的或从本型号电台读出的数据文件。"),
                QStringLiteral("Choose a data file saved by this software or read from a radio "
                               "of this model."));
}

} // namespace

ModelMarks ModelMarks::read(int language, int type, const QString& conf) {
    return fromList(config::ModelList::read(language, conf), type, conf);
}

ModelMarks ModelMarks::fromList(const config::ModelList& list, int type, const QString& conf) {
    const ini::Snapshot file(conf);
    ModelMarks m;
    m.model = list.entry(type * 100);
    // The model code bytes as the converter writes them: a missing key gives 0xFF.
    auto param = [&](long block, int slot) {
        const long v =
            ini::toLong(file.read(QString::fromLatin1(config::kModel),
                                  QString::number(block + slot), QStringLiteral("255"), 4));
        return Byte(v & 0xFF);
    };
    for (int r = 0; r < config::kMaxRanges; ++r) {
        const QString name = list.entry(type, r, 1);
        if (config::ModelList::isEnd(name))
            break;
        const long block = list.block(type, r);
        Range range;
        range.name = name;
        range.band = list.entry(type, r, 2);
        bool hex = false;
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
    const int language =
        config::normalizeLanguage(config::readLong(config::setting::Language, conf));
    const int type = int(config::bounded(config::readLong(config::setting::ModelType, conf), 0,
                                         config::kMaxModels - 1));
    return read(language, type, conf);
}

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
    if (bytes.size() < kMinimumSize)
        return radio::Result::failure(
            pick(QStringLiteral("%1 不是 %2 的数据文件: 它只有 %3 字节,数据文件有 %4 字节。")
                     .arg(file, model)
                     .arg(bytes.size())
                     .arg(image::kSize),
                 QStringLiteral("%1 is not a data file of the %2: it holds %3 bytes; a data "
                                "file holds %4.")
                     .arg(file, model)
                     .arg(bytes.size())
                     .arg(image::kSize)),
            chooseAnother());

    const Byte id1 = Byte(bytes[image::modelParam(1)]), id2 = Byte(bytes[image::modelParam(2)]);
    const int code = Byte(bytes[image::kRangeCode]);
    bool ourModel = false;
    for (const auto& r : marks.ranges)
        ourModel = ourModel || (r.id1 == id1 && r.id2 == id2);
    if (!ourModel) {
        const QString expected = marks.ranges.empty()
                                     ? QString()
                                     : hexByte(marks.ranges.front().id1) + QLatin1Char(' ') +
                                           hexByte(marks.ranges.front().id2);
        return radio::Result::failure(
            pick(QStringLiteral("%1 不是 %2 的数据文件: 型号代码 (电台地址 %3) 是 %4,应为 %5。")
                     .arg(file, model)
                     .arg(image::addressOf(image::modelParam(1)), 3, 16, QLatin1Char('0'))
                     .arg(hexBytes(bytes, image::modelParam(1), 2), expected),
                 QStringLiteral("%1 is not a data file of the %2: its model code (radio address "
                                "0x%3) is %4 instead of %5.")
                     .arg(file, model)
                     .arg(QString::number(image::addressOf(image::modelParam(1)), 16).toUpper())
                     .arg(hexBytes(bytes, image::modelParam(1), 2), expected)),
            chooseAnother());
    }

    const ModelMarks::Range* range = marks.range(code);
    if (!range || range->id1 != id1 || range->id2 != id2)
        return radio::Result::failure(
            pick(QStringLiteral("%1 的频段代码 %2 不是 %3 的频段 (%4)。")
                     .arg(file, hexByte(code), model, marks.codes().join(QStringLiteral(", "))),
                 QStringLiteral("%1 holds the range code %2, which is no range of the %3 (%4).")
                     .arg(file, hexByte(code), model, marks.codes().join(QStringLiteral(", ")))),
            chooseAnother());

    const QStringList bad = badFrequencies(bytes);
    if (!bad.isEmpty()) {
        QStringList shown = bad.mid(0, 4);
        if (bad.size() > shown.size())
            shown << pick(QStringLiteral("等 %1 处").arg(bad.size()),
                          QStringLiteral("%1 in all").arg(bad.size()));
        return radio::Result::failure(
            pick(QStringLiteral("%1 不是有效的数据文件: 这些频率无法解读: %2。")
                     .arg(file, shown.join(QStringLiteral(", "))),
                 QStringLiteral("%1 is no sound data file: these frequencies do not decode: %2.")
                     .arg(file, shown.join(QStringLiteral(", ")))),
            chooseAnother());
    }
    return {};
}

} // namespace datafile
