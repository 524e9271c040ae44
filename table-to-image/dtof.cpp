/*
 * Turns the conversion tables, option values and model parameters into changes to a radio memory
 * image. Job::load must run first: it reads the settings, the code table and the options. Job::run
 * then reads the image, the two tables and the model parameters into in_. check() validates the
 * whole Input before patch() changes any byte. Any parse failure of an option or model parameter
 * only clears in_.numbersOk, and check() turns that into a refusal. The patched image is written
 * back through fileio::replaceFile.
 */
#include "dtof.h"

#include "fileio.h"
#include "ini.h"

#include <QFileInfo>

#include <algorithm>

namespace dtof {

using image::Byte;
namespace field = image::field;
using radio::Channel;

// Every row gets the mark Channel::kEmpty, the same value readTable uses when a row's mark key is
// missing.
conv::Table unchangedTable() {
    conv::Table t;
    for (auto& row : t.rows)
        row[Channel::Mark] = Channel::kEmpty;
    return t;
}

namespace {

// Byte values run from 0 to 255, so both -1 and 256 are refused.
bool fitsByte(long v) {
    return v >= 0 && v <= 0xFF;
}

// Only rows that patch() will write need their frequencies and codes checked.
bool rowNeedsFreq(const Channel& r) {
    return !r.unchanged() && !r.isEmpty();
}

// The transmit frequency is looked at only when the row has one.
bool freqsOk(const Channel& r) {
    return image::freqStorable(r[Channel::RxFreq]) &&
           (!r.hasTx() || image::freqStorable(r[Channel::TxFreq]));
}

void fillBlank(std::span<Byte, image::kSize> img, int start) {
    std::fill_n(img.begin() + start, image::kBlockSize, image::kBlank);
}

// The receive and transmit frequencies and the step flags of one block; the transmit
// code bytes become 0xFF without transmit frequency.
void patchFreqs(std::span<Byte, image::kSize> img, int s, const Channel& r) {
    // The step flags are derived from both frequency items, even when the row has no transmit
    // frequency.
    image::encodeFreq(&img[s + field::RxFreq], r[Channel::RxFreq]);
    if (!r.hasTx()) {
        std::fill_n(img.begin() + s + field::TxFreq, field::FreqWidth, image::kBlank);
        std::fill_n(img.begin() + s + field::TxCode, field::CodeWidth, image::kBlank);
    } else {
        image::encodeFreq(&img[s + field::TxFreq], r[Channel::TxFreq]);
    }
    img[s + field::RxStep] = image::stepFlag(r[Channel::RxFreq]);
    img[s + field::TxStep] = image::stepFlag(r[Channel::TxFreq]);
}

} // namespace

// A mismatch between the code table's size and ctcDcsMax refuses the whole input. Test rows are
// checked only for frequencies because patch() stores no codes for them.
bool check(const Input& in) {
    const conv::Settings& s = in.settings;
    if (!s.withinLimits() || !in.numbersOk)
        return false;
    if (in.codes.max() != s.ctcDcsMax)
        return false;
    for (int n = 1; n <= image::kOptionCount; ++n)
        if (!fitsByte(in.options[n]))
            return false;
    for (int k = 1; k <= image::kModelParamCount; ++k)
        if (!fitsByte(in.modelParams[k]))
            return false;
    for (int c = 1; c <= s.chNumMax; ++c) {
        const Channel& r = in.channels[c];
        if (!rowNeedsFreq(r))
            continue;
        // code() must give a code for the index. patch() dereferences the same lookup without
        // testing it, so patch() relies on this check having passed.
        if (!freqsOk(r) || !in.codes.code(r[Channel::RxCode]))
            return false;
        if (r.hasTx() && !in.codes.code(r[Channel::TxCode]))
            return false;
    }
    for (int t = 1; t <= s.testChNum; ++t)
        if (rowNeedsFreq(in.tests[t]) && !freqsOk(in.tests[t]))
            return false;
    return true;
}

// Channel blocks come first, then the option flag byte, the option bytes, the test channel blocks
// and the model parameter bytes. Unchanged rows keep their block exactly as read from the radio.
void patch(std::span<Byte, image::kSize> img, const Input& in) {
    const conv::Settings& s = in.settings;

    for (int c = 1; c <= s.chNumMax; ++c) {
        const Channel& r = in.channels[c];
        const int b = image::channelBlock(c);
        if (r.unchanged())
            continue;
        if (r.isEmpty()) {
            fillBlank(img, b);
            continue;
        }
        // Only kChannelOptionBit changes; the byte's other bits keep what came from the radio.
        Byte& opt = img[b + field::ChannelOption];
        opt = r[Channel::Option] != 0 ? Byte(opt | image::kChannelOptionBit)
                                      : Byte(opt & ~image::kChannelOptionBit);
        image::storeCode(&img[b + field::RxCode], *in.codes.code(r[Channel::RxCode]));
        if (r.hasTx())
            image::storeCode(&img[b + field::TxCode], *in.codes.code(r[Channel::TxCode]));
        patchFreqs(img, b, r);
    }

    Byte& flags = img[image::kOptionFlagByte];
    // The option flag byte is rebuilt bit by bit through applyOptionBit, starting from its current
    // value.
    for (const auto& bit : image::kOptionBits)
        flags = image::applyOptionBit(flags, bit, in.options[bit.option]);
    for (const auto& byte : image::kOptionBytes)
        img[byte.index] = Byte(in.options[byte.option]);

    for (int t = 1; t <= s.testChNum; ++t) {
        const Channel& r = in.tests[t];
        const int b = image::testChannelBlock(t);
        if (r.unchanged())
            continue;
        if (r.isEmpty()) {
            fillBlank(img, b);
            continue;
        }
        patchFreqs(img, b, r);
    }

    for (int k = 1; k <= image::kModelParamCount; ++k)
        img[image::modelParam(k)] = Byte(in.modelParams[k]);
}

// ---- files ----

namespace {
constexpr int kTableBuffer = 9 + 1;  // room 9 for every table value
constexpr int kOptionBuffer = 3 + 1; // room 3: a byte of 255 survives a round trip
constexpr int kParamBuffer = 3 + 1;
const QString kModel = QStringLiteral("Model");
} // namespace

// out is reset first, so rows after a failing one stay unchanged. Each row is built locally and
// stored only when complete, so the failing row stays unchanged too. Items above itemMax keep 0
// from Channel{}.
bool readTable(const ini::Snapshot& file, const char* section, int count, int itemMax,
               conv::Table& out) {
    out = unchangedTable();
    const QString sec = QString::fromLatin1(section);
    auto value = [&](int it, int ch, const char* def) {
        return conv::wholeNumber(
            file.read(sec, Channel::tableKey(it, ch), QString::fromLatin1(def), kTableBuffer));
    };
    for (int c = 1; c <= count; ++c) {
        Channel row{};
        const auto mark = value(Channel::Mark, c, "-1");
        if (!mark)
            return false;
        row[Channel::Mark] = qint32(*mark);
        // Item 0 is read as Channel::Mark and item 1 as Channel::RxFreq; the loop below continues
        // at item 2.
        if (*mark != Channel::kEmpty) {
            const auto rx = value(Channel::RxFreq, c, "-1");
            if (!rx)
                return false;
            row[Channel::RxFreq] = qint32(*rx);
            if (*rx != Channel::kEmpty) {
                for (int i = 2; i <= itemMax; ++i) {
                    const auto v = value(i, c, "0");
                    if (!v)
                        return false;
                    row[i] = qint32(*v);
                }
            }
        }
        out[c] = row;
    }
    return true;
}

Job::Job(conv::Files files) : files_(std::move(files)) {}

// Option n is read from [Model] key freParaFir + kOptionSlot + n, defaulting to 0. A value that is
// not a whole number is stored as 0 and clears numbersOk.
void Job::load() {
    const ini::Snapshot conf(files_.conf);
    in_.settings = conv::Settings::read(conf);
    in_.codes =
        codetable::CodeTable::load(files_.qtdqt, in_.settings.qtdqt, in_.settings.ctcDcsMax);
    for (int n = 1; n <= image::kOptionCount; ++n) {
        const auto v = conv::wholeNumber(
            conf.read(kModel, QString::number(in_.settings.freParaFir + conv::kOptionSlot + n), "0",
                      kOptionBuffer));
        if (!v)
            in_.numbersOk = false;
        in_.options[n] = v.value_or(0);
    }
}

namespace {
// Whether [Model] holds any key of the block that starts at `first`.
bool blockExists(const ini::Snapshot& conf, long first) {
    // Keys that are not numbers are skipped. With first 1000, key "1350" counts as part of the
    // block and "1701" does not.
    for (const QString& k : conf.keys(kModel)) {
        bool ok = false;
        const long n = k.toLong(&ok);
        if (ok && n >= first && n <= first + 700)
            return true;
    }
    return false;
}
} // namespace

// problem_ is set only for file and configuration causes. Refusals by the limits or by check()
// return Refused with problem_ left empty.
Outcome Job::run() {
    problem_ = {};
    QByteArray bytes;
    if (auto r = files_.readImage(image::kSize, &bytes); !r)
        return fail(Outcome::ImageUnreadable, r);

    if (auto r = files_.checkReadable(); !r)
        return fail(Outcome::Refused, r);
    const conv::Settings& s = in_.settings;
    if (!s.withinLimits())
        return Outcome::Refused;

    // Reading stops at a value that is not a whole number; what was not read stays as
    // it is in the image.
    const ini::Snapshot conf(files_.conf);
    // The test table is read from its own file, and only when the channel table was read to the
    // end. Otherwise every test row stays unchanged. A partial test read is kept.
    if (readTable(conf, radio::kChannelSection, s.chNumMax, s.chItemMax, in_.channels))
        readTable(ini::Snapshot(files_.test), radio::kTestChannelSection, s.testChNum,
                  s.testItemNum, in_.tests);
    else
        in_.tests = unchangedTable();

    // A missing model parameter key gives 255. A text that is not a whole number gives 0 and
    // clears numbersOk, which check() then refuses.
    for (int k = 1; k <= image::kModelParamCount; ++k) {
        const auto v = conv::wholeNumber(
            conf.read(kModel, QString::number(s.freParaFir + conv::kModelParamSlot + k), "255",
                      kParamBuffer));
        if (!v)
            in_.numbersOk = false;
        in_.modelParams[k] = v.value_or(0);
    }

    if (!check(in_))
        return Outcome::Refused;
    // This check comes after check(), so a refused input is reported as Refused even when the
    // block is missing.
    if (!blockExists(conf, s.freParaFir))
        return fail(Outcome::NoParameterBlock,
                    radio::Result::failure(
                        QStringLiteral("The model parameter block %1 (FreParaFir) is not in %2.")
                            .arg(s.freParaFir)
                            .arg(files_.conf),
                        QStringLiteral("Choose the model and range again in the main program, "
                                       "or install the delivered %1 again.")
                            .arg(QFileInfo(files_.conf).fileName())));

    // The span covers the first image::kSize bytes; any bytes after them are written back as read.
    patch(std::span<Byte, image::kSize>(reinterpret_cast<Byte*>(bytes.data()), image::kSize), in_);

    // Replaced whole like the INI files, so a failed write leaves the old image intact.
    if (auto r = fileio::replaceFile(files_.data, bytes); !r)
        return fail(Outcome::ImageUnwritable, r);
    return Outcome::Ok;
}

} // namespace dtof
