#include "ftod.h"

#include "fileio.h"
#include "ini.h"

namespace ftod {

using image::Byte;
namespace field = image::field;
namespace item = conv::item;

Result decode(std::span<const Byte, image::kSize> img, const conv::Settings& s,
              const codetable::CodeTable& codes) {
    Result r;

    for (int c = 1; c <= s.chNumMax; ++c) {
        conv::Row& row = r.channels[c];
        const int b = image::channelBlock(c);
        if (!image::freqPresent(img[b + field::freqTop(field::RxFreq)])) {
            row[item::RxFreq] = conv::kNone;
            continue;
        }
        row[item::Option] = (img[b + field::ChannelOption] & image::kChannelOptionBit) ? 1 : 0;
        if (const auto f = image::decodeFreq(&img[b + field::RxFreq])) {
            row[item::RxFreq] = qint32(*f);
        } else {
            row[item::RxFreq] = kDefaultFreq;
            r.warnings << QString::fromLatin1(kRxWarning);
            r.rxReplaced << c;
        }
        row[item::RxCode] = codes.indexOf(image::loadCode(&img[b + field::RxCode]));
        if (!image::freqPresent(img[b + field::freqTop(field::TxFreq)])) {
            row[item::TxFreq] = conv::kNone;
            row[item::TxCode] = conv::kNone;
            continue;
        }
        if (const auto f = image::decodeFreq(&img[b + field::TxFreq])) {
            row[item::TxFreq] = qint32(*f);
        } else {
            row[item::TxFreq] = kDefaultFreq;
            r.warnings << QString::fromLatin1(kTxWarning);
            r.txReplaced << c;
        }
        row[item::TxCode] = codes.indexOf(image::loadCode(&img[b + field::TxCode]));
    }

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
        conv::Row& row = r.tests[t];
        const int b = image::testChannelBlock(t);
        row[item::RxFreq] = conv::kNone;
        if (stopped || !image::freqPresent(img[b + field::freqTop(field::RxFreq)]))
            continue;
        const auto rx = image::decodeFreq(&img[b + field::RxFreq]);
        std::optional<long> tx;
        const bool noTx = img[b + field::freqTop(field::TxFreq)] == image::kBlank;
        if (!noTx)
            tx = image::decodeFreq(&img[b + field::TxFreq]);
        if (!rx || (!noTx && !tx)) {
            stopped = true;
            continue;
        }
        row[item::RxFreq] = qint32(*rx);
        row[item::TxFreq] = noTx ? conv::kNone : qint32(*tx);
        row[item::TxCode] = noTx ? conv::kNone : 0;
    }

    r.modelFreFlag = img[image::kRangeCode];
    return r;
}

QString warningSummary(const Result& r) {
    QStringList lines;
    auto line = [&lines](const QString& text, const QString& channel, const QList<int>& channels) {
        if (channels.isEmpty())
            return;
        QStringList numbers;
        for (int c : channels)
            numbers << QString::number(c);
        lines << text + QStringLiteral(" (") + channel + numbers.join(", ") + QLatin1Char(')');
    };
    const QString channel = fileio::pick(QStringLiteral("信道 "), QStringLiteral("channel "));
    line(fileio::pick(QStringLiteral("接收频率有误,已设为默认值"), QString::fromLatin1(kRxWarning)),
         channel, r.rxReplaced);
    line(fileio::pick(QStringLiteral("发射频率有误,已设为默认值"), QString::fromLatin1(kTxWarning)),
         channel, r.txReplaced);
    return lines.join(QLatin1Char('\n'));
}

namespace {
void writeTable(ini::Batch& batch, const char* section, const conv::Table& t, int count,
                int itemMax) {
    const QString sec = QString::fromLatin1(section);
    for (int c = 1; c <= count; ++c) {
        if (t[c][item::RxFreq] == conv::kNone) {
            batch.write(sec, conv::tableKey(item::RxFreq, c), QStringLiteral("-1"));
            continue;
        }
        for (int i = item::RxFreq; i <= itemMax; ++i)
            batch.write(sec, conv::tableKey(i, c), QString::number(t[c][i]));
    }
}
} // namespace

radio::Result save(const Result& r, const conv::Settings& s, const conv::Files& files) {
    ini::Batch conf(files.conf);
    const QString model = QStringLiteral("Model");
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        conf.write(model, QString::number(s.freParaFir + conv::kOptionSlot + n),
                   QString::number(r.options[n]));
    conf.write(QStringLiteral("Setting"), QStringLiteral("ModelFreFlag"),
               QString::number(r.modelFreFlag));
    writeTable(conf, conv::kChannelSection, r.channels, s.chNumMax, s.chItemMax);
    ini::Batch test(files.test);
    writeTable(test, conv::kTestSection, r.tests, s.testChNum, s.testItemNum);
    return ini::Batch::commitTogether(conf, test);
}

Job::Job(conv::Files files) : files_(std::move(files)) {}

void Job::load() {
    settings_ = conv::Settings::read(files_.conf);
    codes_ = codetable::CodeTable::load(files_.qtdqt, settings_.qtdqt, settings_.ctcDcsMax);
}

Outcome Job::decodeImage() {
    problem_ = {};
    QByteArray bytes;
    if (auto r = files_.readImage(image::kSize, &bytes); !r) {
        problem_ = r;
        return Outcome::ImageUnreadable;
    }
    if (auto r = files_.checkReadable(); !r) {
        problem_ = r;
        return Outcome::Refused;
    }
    if (!settings_.withinLimits())
        return Outcome::Refused;
    result_ = decode(std::span<const Byte, image::kSize>(
                         reinterpret_cast<const Byte*>(bytes.constData()), image::kSize),
                     settings_, codes_);
    return Outcome::Ok;
}

Outcome Job::saveTables() {
    problem_ = save(result_, settings_, files_);
    return problem_ ? Outcome::Ok : Outcome::TablesUnwritable;
}

} // namespace ftod
