/*
 * Moves a channel table to and from CSV text laid out in 21 named columns. Import decodes the
 * bytes (byte-order mark, a guess at UTF-16, else UTF-8), picks the separator from the header
 * line, splits quoted records and maps header names to columns. RowReader then turns each row into
 * a channel and collects a LineReport of remarks, and refuses() decides from those remarks whether
 * the row is kept. Export walks the channels, turns frequency pairs into a duplex and an offset
 * and tone indexes into a tone mode, and lists what it cannot write. Both directions build a
 * ToneIndex from Model::codes to translate between tone texts and code list indexes.
 */
#include "csvexchange.h"

#include "codetable.h"
#include "config.h"
#include "texts.h"

#include <QHash>
#include <QStringDecoder>

#include <cstdlib>
#include <limits>
#include <optional>

namespace csvexchange {

using radio::Channel;
using radio::Language;
using radio::say;
using radio::Text;

namespace {

namespace slot = config::slot;

// Column indexes of columns(); the order is the layout's.
enum Col {
    // The order must match columns(): columns()[c] is the header name of column c, and ColCount
    // sizes the column map at[] in importCsv.
    Location,
    Name,
    Frequency,
    Duplex,
    Offset,
    ToneMode,
    RToneFreq,
    CToneFreq,
    DtcsCode,
    DtcsPolarity,
    RxDtcsCode,
    CrossMode,
    Mode,
    TStep,
    Skip,
    Power,
    Comment,
    Urcall,
    Rpt1call,
    Rpt2call,
    Dvcode,
    ColCount
};

// The values a tool writes into tone columns that the row's tone mode does not use.
const QString kDefaultTone = QStringLiteral("88.5");
// Import also reads this in place of an empty DtcsCode or RxDtcsCode cell, as kDefaultTone stands
// in for an empty tone cell, so an empty cell counts as this value.
const QString kDefaultDcs = QStringLiteral("023");
const QString kDefaultPolarity = QStringLiteral("NN");
// A Cross row without a CrossMode cell is read as this, which sends with rToneFreq and listens
// with cToneFreq.
const QString kDefaultCross = QStringLiteral("Tone->Tone");

// Transmit frequencies further than this from the receive frequency are written as
// "split": repeater offsets lie well below it, a cross-band pair reads better as a frequency.
constexpr qint64 kSplitAbove = 1000000; // 10 MHz

// 10 Hz units as MHz with six decimals ("145.125000"), exact for any whole number.
QString mhzText(qint64 units) {
    const bool negative = units < 0;
    // Works on the magnitude so that both parts come out positive: -150 gives a = 150, 0 and
    // 001500, so the text is "-0.001500"; 14512500 gives "145.125000".
    const quint64 a = negative ? quint64(-units) : quint64(units);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 100000)
        .arg((a % 100000) * 10, 6, 10, QLatin1Char('0'));
}

// A MHz text in 10 Hz units through the grid's own reading; a decimal comma counts as a
// point (spreadsheets of semicolon countries write it).
bool unitsOfText(QString text, qint32& out) {
    text = text.trimmed();
    // A comma is taken as the decimal mark only when no point is present: "145,125" becomes
    // "145.125", while "1,145.125" reaches the grid reader unchanged.
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only a result that the grid reader classes as a plain number is accepted.
    return chanrules::frequencyFromText(text, out) == chanrules::FreqText::Number;
}

QString toneHzText(int tenths) {
    // Example: 885 tenths gives "88.5".
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString dcsText(int code) {
    // Example: 23 gives "023"; the code is already in the digit form that dcsOfText produces.
    return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

// "88.5" or "88,5" in tenths of Hz.
bool tenthsOfText(QString text, int& out) {
    text = text.trimmed();
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double hz = text.toDouble(&ok);
    // Only 0 < hz < 10000 passes; the negated test also turns away NaN.
    if (!ok || !(hz > 0 && hz < 10000))
        return false;
    // Rounds to the nearest tenth: "88.46" gives 884.6 + 0.5, stored as 885.
    out = int(hz * 10 + 0.5);
    return true;
}

// Up to three octal digits as a decimal number ("023" -> 23).
bool dcsOfText(const QString& text, int& out) {
    const QString t = text.trimmed();
    // An empty text or one longer than three characters is refused, as is any digit 8 or 9 below.
    if (t.isEmpty() || t.size() > 3)
        return false;
    int v = 0;
    for (QChar ch : t) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('7'))
            return false;
        // The digits keep their written form: "754" gives 754, not its octal value.
        v = v * 10 + (ch.unicode() - u'0');
    }
    out = v;
    return true;
}

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The code list as tones, with the first index of every tone (as the converters decode).
struct ToneIndex {
    std::vector<Tone> tones;
    QHash<quint32, int> first;

    static quint32 key(const Tone& t) {
        // Kind, polarity and value share one key, and keys stay distinct as long as the value is
        // below 2^20.
        return quint32(t.kind) << 24 | quint32(t.inverted) << 20 | quint32(t.value);
    }
    explicit ToneIndex(const QStringList& codes) {
        tones.reserve(size_t(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            // Index 0 is always no tone, whatever its text, because 0 means no tone in a channel.
            const Tone t = i == 0 ? Tone{} : toneOfText(codes[i]);
            tones.push_back(t);
            // Only the first index of each tone is stored, so indexOf never returns a later
            // duplicate; at() still reads every index.
            if (t.kind != Tone::None && !first.contains(key(t)))
                first.insert(key(t), i);
        }
    }
    // Index of a tone; 0 for no tone; -1 when the list does not hold it.
    int indexOf(const Tone& t) const {
        if (t.kind == Tone::None)
            return 0;
        // Example: a CTCSS tone the list lacks gives -1, which the callers treat like 0, as not
        // found.
        return first.value(key(t), -1);
    }
    // The tone of an index, or nothing usable (`ok` false) for one outside the list or a
    // text that names no tone.
    Tone at(qint32 i, bool& ok) const {
        ok = true;
        if (i <= 0) // a negative encode index is the grid's empty cell
            return Tone{};
        // An index past the list, or a list text that toneOfText could not read, is reported
        // through ok = false rather than as no tone.
        if (i >= qint32(tones.size()) || tones[size_t(i)].kind == Tone::None) {
            ok = false;
            return Tone{};
        }
        return tones[size_t(i)];
    }
};

// ---- reading one row ----

class RowReader {
  public:
    // Holds references only; importCsv keeps the model, the tone index and the column map alive
    // for the whole row loop.
    RowReader(const Model& m, const ToneIndex& tones, const std::array<int, ColCount>& at)
        : m_(m), tones_(tones), at_(at) {}

    QString cell(const Record& r, Col c) const {
        const int i = at_[c];
        // A column missing from the header (index -1), or a row with fewer fields, reads as an
        // empty text.
        return i >= 0 && i < r.fields.size() ? r.fields[i].trimmed() : QString();
    }
    bool has(Col c) const { return at_[c] >= 0; }

    // Fills items 1..item count of `out`; remarks go to `rep`.
    void read(const Record& r, Channel& out, LineReport& rep) const;

  private:
    void note(LineReport& rep, Note n, Col c, const QString& value,
              const QString& detail = QString()) const {
        // The remark names the column by its header text, so remarkText can show that name.
        rep.remarks.push_back({n, columns()[c], value, detail});
    }
    bool frequency(qint64 raw, Col c, const QString& written, LineReport& rep, Channel& ch,
                   int item) const;
    bool ctcss(const Record& r, Col c, LineReport& rep, int& index) const;
    bool dcs(const Record& r, Col c, QChar polarity, LineReport& rep, int& index) const;
    // The parts of a row; each tells every fault it finds and returns false after one.
    bool readFrequencies(const Record& r, LineReport& rep, Channel& freqs, bool& hasTx) const;
    bool readTones(const Record& r, LineReport& rep, int& txTone, int& rxTone) const;
    bool readBandwidth(const Record& r, LineReport& rep, int& bandwidth) const;

    const Model& m_;
    const ToneIndex& tones_;
    const std::array<int, ColCount>& at_;
};

bool RowReader::frequency(qint64 raw, Col c, const QString& written, LineReport& rep, Channel& ch,
                          int item) const {
    // Passes the column's header name and the text as written, so that remarks quote the row.
    return takeFrequency(raw, columns()[c], written, m_, rep, ch, item);
}

bool RowReader::ctcss(const Record& r, Col c, LineReport& rep, int& index) const {
    QString text = cell(r, c);
    // An empty cell counts as 88.5 Hz; the row is refused only if the code list lacks that tone.
    if (text.isEmpty())
        text = kDefaultTone;
    int tenths = 0;
    // When the text does not parse, index stays as the caller passed it (0 from readTones), and
    // the check below refuses the row.
    if (tenthsOfText(text, tenths))
        index = tones_.indexOf(Tone{Tone::Ctcss, tenths, false});
    // Covers both a tone the list lacks (-1) and a text that did not parse (0).
    if (index <= 0) {
        note(rep, Note::UnknownCtcss, c, text);
        return false;
    }
    return true;
}

bool RowReader::dcs(const Record& r, Col c, QChar polarity, LineReport& rep, int& index) const {
    QString text = cell(r, c);
    if (text.isEmpty())
        text = kDefaultDcs;
    int code = 0;
    if (dcsOfText(text, code))
        index = tones_.indexOf(Tone{Tone::Dcs, code, polarity == QLatin1Char('R')});
    if (index <= 0) {
        note(rep, Note::UnknownDcs, c,
             text + (polarity == QLatin1Char('R') ? QStringLiteral(" R") : QStringLiteral(" N")));
        return false;
    }
    return true;
}

bool RowReader::readFrequencies(const Record& r, LineReport& rep, Channel& freqs,
                                bool& hasTx) const {
    bool ok = true;
    const QString rxText = cell(r, Frequency);
    qint32 rxRaw = 0;
    // An unreadable Rx text is noted and its range check skipped, while duplex and offset below
    // are still read so that their faults are reported too.
    if (!unitsOfText(rxText, rxRaw)) {
        note(rep, Note::BadFrequency, Frequency, rxText);
        ok = false;
    }
    if (ok)
        ok = frequency(rxRaw, Frequency, rxText, rep, freqs, Channel::RxFreq);

    const QString duplex = cell(r, Duplex);
    const QString offText = cell(r, Offset);
    qint32 offset = 0;
    // An empty offset counts as 0 and as valid, so "+" with no offset gives a transmit frequency
    // equal to the receive one, still checked under the Offset column.
    const bool offsetOk = offText.isEmpty() || unitsOfText(offText, offset);
    hasTx = true;
    // Kept in 64 bits so that rx plus or minus a large offset cannot wrap before takeFrequency
    // checks the 32-bit range.
    qint64 txRaw = rxRaw;
    bool txOwnValue = false; // the transmit frequency is not simply the receive one
    if (duplex.isEmpty()) {
    } else if (duplex == QLatin1String("+") || duplex == QLatin1String("-")) {
        // Example: 145.600000 with "-" and offset 0.600000 gives 14560000 - 60000 = 14500000, that
        // is 145.000000 MHz.
        txRaw = qint64(rxRaw) + (duplex == QLatin1String("+") ? 1 : -1) * qint64(offset);
        txOwnValue = true;
    } else if (same(duplex, "split")) {
        // For "split" the Offset column holds the transmit frequency itself.
        txRaw = offset;
        txOwnValue = true;
    } else if (same(duplex, "off")) {
        // Off leaves the transmit frequency empty; read() then also drops the encode tone.
        hasTx = false;
    } else {
        note(rep, Note::BadDuplex, Duplex, duplex);
        ok = false;
    }
    // A bad offset counts only when the duplex uses it; with an empty, off or unknown duplex it is
    // not reported.
    if (txOwnValue && !offsetOk) {
        note(rep, Note::BadOffset, Offset, offText);
        ok = false;
    } else if (ok && hasTx) {
        if (txOwnValue)
            ok = frequency(txRaw, Offset, offText, rep, freqs, Channel::TxFreq);
        else
            freqs[Channel::TxFreq] = freqs[Channel::RxFreq];
    }
    return ok;
}

// What the tone mode sends and what it listens for.
bool RowReader::readTones(const Record& r, LineReport& rep, int& txTone, int& rxTone) const {
    bool ok = true;
    const QString mode = cell(r, ToneMode);
    // The first letter is the send polarity and the second the listen polarity; an empty cell
    // counts as NN.
    QString polarity = cell(r, DtcsPolarity).toUpper();
    if (polarity.isEmpty())
        polarity = kDefaultPolarity;
    const bool polarityOk = polarity.size() == 2 &&
                            (polarity[0] == QLatin1Char('N') || polarity[0] == QLatin1Char('R')) &&
                            (polarity[1] == QLatin1Char('N') || polarity[1] == QLatin1Char('R'));
    txTone = rxTone = 0;
    // Polarity is checked only when a DTCS side is used, so a bad polarity cell does not refuse a
    // Tone or TSQL row.
    auto needPolarity = [&]() {
        if (!polarityOk) {
            note(rep, Note::BadPolarity, DtcsPolarity, cell(r, DtcsPolarity));
            ok = false;
        }
        return polarityOk;
    };
    // No tone mode means no tone in either direction.
    if (mode.isEmpty()) {
    } else if (same(mode, "Tone")) {
        // The call comes before && ok so that each fault is still reported after an earlier one.
        ok = ctcss(r, RToneFreq, rep, txTone) && ok;
    } else if (same(mode, "TSQL")) {
        // TSQL sends and listens with the cToneFreq tone.
        ok = ctcss(r, CToneFreq, rep, txTone) && ok;
        rxTone = txTone;
    } else if (same(mode, "DTCS")) {
        if (needPolarity()) {
            // DTCS uses DtcsCode both ways with each direction's own polarity, e.g. DtcsCode 023
            // with "NR" sends 023 normal and listens for 023 inverted.
            ok = dcs(r, DtcsCode, polarity[0], rep, txTone) && ok;
            ok = dcs(r, DtcsCode, polarity[1], rep, rxTone) && ok;
        }
    } else if (same(mode, "Cross")) {
        QString cross = cell(r, CrossMode);
        if (cross.isEmpty())
            cross = kDefaultCross;
        // The mode reads "send->listen"; one side may be empty, e.g. "->Tone" only listens, but
        // both sides may not be empty.
        const int arrow = cross.indexOf(QLatin1String("->"));
        const QString send = arrow < 0 ? QString() : cross.left(arrow).trimmed();
        const QString listen = arrow < 0 ? QString() : cross.mid(arrow + 2).trimmed();
        auto known = [](const QString& s) {
            return s.isEmpty() || same(s, "Tone") || same(s, "DTCS");
        };
        if (arrow < 0 || !known(send) || !known(listen) || (send.isEmpty() && listen.isEmpty())) {
            note(rep, Note::BadCrossMode, CrossMode, cross);
            ok = false;
        } else {
            if (same(send, "Tone"))
                ok = ctcss(r, RToneFreq, rep, txTone) && ok;
            if (same(listen, "Tone"))
                ok = ctcss(r, CToneFreq, rep, rxTone) && ok;
            if ((same(send, "DTCS") || same(listen, "DTCS")) && needPolarity()) {
                if (same(send, "DTCS"))
                    ok = dcs(r, DtcsCode, polarity[0], rep, txTone) && ok;
                if (same(listen, "DTCS"))
                    ok = dcs(r, RxDtcsCode, polarity[1], rep, rxTone) && ok;
            }
        }
    } else {
        note(rep, Note::BadToneMode, ToneMode, mode);
        ok = false;
    }
    return ok;
}

bool RowReader::readBandwidth(const Record& r, LineReport& rep, int& bandwidth) const {
    bool ok = true;
    bandwidth = -1;
    const QString modeText = cell(r, Mode);
    // Mode is read only when the model has a bandwidth item; otherwise any Mode text, even an
    // unknown one, is ignored.
    if (m_.bandwidthItem > 0 && !modeText.isEmpty()) {
        // FM stores 0 and NFM stores 1 in that item; an empty cell keeps -1, so the model default
        // stays.
        if (same(modeText, "FM"))
            bandwidth = 0;
        else if (same(modeText, "NFM"))
            bandwidth = 1;
        else {
            note(rep, Note::BadMode, Mode, modeText);
            ok = false;
        }
    }
    return ok;
}

void RowReader::read(const Record& r, Channel& out, LineReport& rep) const {
    // The frequencies as the row gives them; the model's item count decides what is kept.
    Channel freqs = Channel::empty();
    bool hasTx = true;
    // All three parts run even after a failure, so the report lists every fault in the row.
    bool ok = readFrequencies(r, rep, freqs, hasTx);
    int txTone = 0, rxTone = 0;
    ok = readTones(r, rep, txTone, rxTone) && ok;
    // A send tone with duplex off is dropped rather than refused; the remark names the tone by its
    // code list text.
    if (ok && !hasTx && txTone > 0)
        note(rep, Note::EncodeDropped, ToneMode, cell(r, ToneMode), m_.codes.value(txTone));
    int bandwidth = -1;
    ok = readBandwidth(r, rep, bandwidth) && ok;
    // On any refusing fault, `out` is left as the caller gave it.
    if (!ok)
        return;
    out.clear();
    // Items above the model's item count are skipped and stay as clear() left them.
    auto put = [&](int item, qint32 v) {
        if (item <= m_.itemCount)
            out[item] = v;
    };
    put(Channel::RxFreq, freqs[Channel::RxFreq]);
    put(Channel::TxFreq, hasTx ? freqs[Channel::TxFreq] : Channel::kEmpty);
    put(Channel::RxCode, rxTone);
    put(Channel::TxCode, hasTx ? txTone : Channel::kEmpty);
    // Items from Channel::Option up have no CSV column and take the model's defaults.
    for (int k = Channel::Option; k <= m_.itemCount; ++k)
        put(k, m_.defaults[k]);
    // A Mode of FM or NFM replaces the default of the bandwidth item.
    if (bandwidth >= 0)
        put(m_.bandwidthItem, bandwidth);
}

} // namespace

bool takeFrequency(qint64 raw, const QString& column, const QString& written, const Model& m,
                   LineReport& rep, Channel& ch, int item) {
    const auto& l = m.limits;
    // The accepted range is built first because both refusals below quote it.
    const QString range = mhzText(chanrules::lowestAccepted(l)) + QStringLiteral(" – ") +
                          mhzText(chanrules::highestAccepted(l));
    // A value outside 32 bits, which rx plus or minus an offset can reach, is refused as outside
    // the range before setFrequency sees it.
    if (raw < std::numeric_limits<qint32>::min() || raw > std::numeric_limits<qint32>::max()) {
        rep.remarks.push_back({Note::FrequencyOutside, column, written, range});
        return false;
    }
    qint32 out = 0;
    // The outcome decides the row: OutOfRange refuses it, Snapped keeps it with a remark quoting
    // the value left in out, and Taken keeps it silently.
    switch (ch.setFrequency(item, qint32(raw), l, &out)) {
    case chanrules::FreqCheck::OutOfRange:
        rep.remarks.push_back({Note::FrequencyOutside, column, written, range});
        return false;
    case chanrules::FreqCheck::Snapped:
        rep.remarks.push_back({Note::Snapped, column, written, mhzText(out)});
        break;
    case chanrules::FreqCheck::Taken:
        break;
    }
    // A frequency outside the model's band only warns, because refuses() does not count
    // OutsideBand.
    if (chanrules::outsideBand(out, l))
        rep.remarks.push_back({Note::OutsideBand, column, written,
                               mhzText(l.freLow) + QStringLiteral(" – ") + mhzText(l.freHigh)});
    return true;
}

const QStringList& columns() {
    // Built once on first use; importCsv matches header cells against it without regard to case,
    // and exportCsv writes it joined by commas.
    static const QStringList cols = {
        QStringLiteral("Location"),     QStringLiteral("Name"),       QStringLiteral("Frequency"),
        QStringLiteral("Duplex"),       QStringLiteral("Offset"),     QStringLiteral("Tone"),
        QStringLiteral("rToneFreq"),    QStringLiteral("cToneFreq"),  QStringLiteral("DtcsCode"),
        QStringLiteral("DtcsPolarity"), QStringLiteral("RxDtcsCode"), QStringLiteral("CrossMode"),
        QStringLiteral("Mode"),         QStringLiteral("TStep"),      QStringLiteral("Skip"),
        QStringLiteral("Power"),        QStringLiteral("Comment"),    QStringLiteral("URCALL"),
        QStringLiteral("RPT1CALL"),     QStringLiteral("RPT2CALL"),   QStringLiteral("DVCODE")};
    return cols;
}

Model Model::fromParams(const config::ModelParams& params, long freMin, long freMax,
                        const QStringList& codes) {
    Model m;
    // The counts are clamped: a ChNumMax of 150 gives 100 channels, and a negative item count
    // gives 0.
    m.channelCount = int(config::bounded(params.number(slot::ChNumMax), 0, config::kMaxChannels));
    m.itemCount = int(config::bounded(params.number(slot::ChItemMax), 0, Channel::kMaxItem));
    m.codes = codes;
    // The accepted limits come from FreMin and FreMax, the band edges from slots 3 and 4.
    m.limits = {freMin, freMax, params.number(slot::FreLow), params.number(slot::FreHigh)};
    m.defaults = Channel::empty();
    // Item k's descriptor starts at slot itemBase(k), with its value count 1 slot on and its
    // default 2 slots on: item 3's default is slot 142, and item 5's count and default are slots
    // 181 and 182.
    m.defaults[3] = qint32(params.number(slot::itemBase(3) + 2));
    for (int k = 5; k <= m.itemCount; ++k) {
        m.defaults[size_t(k)] = qint32(params.number(slot::itemBase(k) + 2));
        m.valueCounts[size_t(k)] = int(params.number(slot::itemBase(k) + 1));
    }
    // Item 5 with exactly two values is taken as the bandwidth item that the Mode values FM and
    // NFM set.
    if (m.itemCount >= 5 && m.valueCounts[5] == 2)
        m.bandwidthItem = 5;
    return m;
}

Model Model::fromConfiguration(const QString& conf, const QString& qtdqt) {
    namespace s = config::setting;
    // Language, model and range come from [Setting], with the model and range clamped to 0..19 and
    // 0..9 so that their list entries can exist.
    const radio::Language language = config::normalizeLanguage(config::readLong(s::Language, conf));
    const int t =
        int(config::bounded(config::readLong(s::ModelType, conf), 0, config::kMaxModels - 1));
    const int r =
        int(config::bounded(config::readLong(s::ModelRange, conf), 0, config::kMaxRanges - 1));
    const auto list = config::ModelList::read(language, conf);
    // list.block(t, r) gives the key base of the parameter block, which is read from the same
    // file.
    const auto params = config::ModelParams::read(list.block(t, r), conf);
    // The tone texts are in the interface language, and CtcDcsMax, clamped to 0..kMainMax, is the
    // count passed.
    const QStringList codes = codetable::loadDisplay(
        qtdqt, params.slot(slot::QtDqtList),
        int(config::bounded(params.number(slot::CtcDcsMax), 0, codetable::kMainMax)), language);
    return fromParams(params, config::readLong(s::FreMin, conf), config::readLong(s::FreMax, conf),
                      codes);
}

Tone toneOfText(const QString& display) {
    const QString t = display.trimmed();
    // A DCS text has five characters: D, three octal digits, then N or I (inverted), e.g. "D023N";
    // any other text starting with D names no tone.
    if (t.size() == 5 && t[0].toUpper() == QLatin1Char('D')) {
        int code = 0;
        const QChar pol = t[4].toUpper();
        if (dcsOfText(t.mid(1, 3), code) && (pol == QLatin1Char('N') || pol == QLatin1Char('I')))
            return Tone{Tone::Dcs, code, pol == QLatin1Char('I')};
        return Tone{};
    }
    bool ok = false;
    const double hz = t.toDouble(&ok);
    // Any other text is a CTCSS frequency in Hz, so "67.0" gives 670 tenths; a number outside
    // 0..10000 names no tone.
    if (ok && hz > 0 && hz < 10000)
        return Tone{Tone::Ctcss, int(hz * 10 + 0.5), false};
    return Tone{};
}

bool refuses(Note n) {
    // Every note refuses its row except the three that only report: a snapped frequency, a
    // frequency outside the band and a dropped encode tone.
    return n != Note::Snapped && n != Note::OutsideBand && n != Note::EncodeDropped;
}

QString remarkText(const Remark& r, Language language) {
    const QString v = r.value, c = r.column, d = r.detail;
    // Each text takes the remark fields it needs in its own order; a note not listed gives an
    // empty text.
    switch (r.note) {
    case Note::Snapped:
        return say(Text::CsvSnapped, language).arg(c, v, d);
    case Note::OutsideBand:
        return say(Text::CsvOutsideBand, language).arg(c, v, d);
    case Note::EncodeDropped:
        return say(Text::CsvEncodeDropped, language).arg(d);
    case Note::BadChannel:
        return say(Text::CsvBadChannel, language).arg(v);
    case Note::ChannelOutside:
        return say(Text::CsvChannelOutside, language).arg(v, d);
    case Note::ChannelRepeated:
        return say(Text::CsvChannelRepeated, language).arg(v, d);
    case Note::BadFrequency:
        return say(Text::CsvBadFrequency, language).arg(c, v);
    case Note::FrequencyOutside:
        return say(Text::CsvFrequencyOutside, language).arg(c, v, d);
    case Note::BadDuplex:
        return say(Text::CsvBadDuplex, language).arg(v);
    case Note::BadOffset:
        return say(Text::CsvBadOffset, language).arg(v);
    case Note::BadToneMode:
        return say(Text::CsvBadToneMode, language).arg(v);
    case Note::BadCrossMode:
        return say(Text::CsvBadCrossMode, language).arg(v);
    case Note::UnknownCtcss:
        return say(Text::CsvUnknownCtcss, language).arg(c, v);
    case Note::UnknownDcs:
        return say(Text::CsvUnknownDcs, language).arg(c, v);
    case Note::BadPolarity:
        return say(Text::CsvBadPolarity, language).arg(v);
    case Note::UnknownCode:
        return say(Text::CsvUnknownCode, language).arg(c, v);
    case Note::BadOption:
        return say(Text::CsvBadOption, language).arg(c, v);
    case Note::BadMode:
        return say(Text::CsvBadMode, language).arg(v);
    }
    return QString();
}

QString summaryText(const Import& im, Language language) {
    // The first number counts every kept row, taken unchanged or changed; the refused rows include
    // those beyond the channel count.
    return say(Text::CsvSummary, language)
        .arg(im.taken + im.changed)
        .arg(im.changed)
        .arg(im.refused);
}

QChar detectSeparator(const QString& text) {
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    // Only the first line outside quotes is counted; a quote toggles quoting, so separators and
    // line breaks inside a quoted field are skipped.
    for (QChar ch : text) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            break;
        else if (ch == QLatin1Char(','))
            ++comma;
        else if (ch == QLatin1Char(';'))
            ++semicolon;
        else if (ch == QLatin1Char('\t'))
            ++tab;
    }
    // Semicolon wins with more semicolons than commas and at least as many as tabs; tab needs more
    // than both; otherwise comma, also for a line with none. Example: "a;b;c,d" has 2 semicolons
    // and 1 comma and gives ';'.
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

std::vector<Record> splitRecords(const QString& text, QChar separator) {
    std::vector<Record> out;
    Record rec;
    QString field;
    bool quoted = false, any = false;
    // `line` counts physical lines, so each record keeps the line it starts on even when a quoted
    // field spans several lines.
    int line = 1;
    rec.line = 1;
    // Every field, even an empty one, is appended, so field positions stay aligned with the
    // header's columns.
    auto endField = [&]() {
        rec.fields << field;
        field.clear();
    };
    auto endRecord = [&]() {
        endField();
        if (any) // a line of empty fields is a spreadsheet's padding, not a row
            out.push_back(std::move(rec));
        rec = Record{};
        any = false;
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character; a single quote
                // ends the quoting, and later characters join the same field, so "ab"c reads abc.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == QLatin1Char('\n'))
                    ++line;
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
            // An opened quote counts as content, so a row whose only field is "" is kept.
            any = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // CR LF is one line break, and a lone CR also ends the record.
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            rec.line = line;
        } else {
            // Blanks outside quotes stay in the field but do not make a record count as content;
            // cell() trims them later.
            if (!ch.isSpace())
                any = true;
            field += ch;
        }
    }
    // Closes the last record when the text does not end with a line break; after a final break the
    // record holds nothing and is dropped.
    endRecord();
    return out;
}

namespace {
// UTF-16 without a byte-order mark: the zero high bytes of Latin text on one side.
std::optional<QStringConverter::Encoding> utf16Without(const QByteArray& b) {
    // Looks at up to 4096 bytes, rounded down to whole 16-bit units, and needs at least two units.
    const qsizetype n = std::min<qsizetype>(b.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return std::nullopt;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        even += b[i] == 0;
        odd += b[i + 1] == 0;
    }
    // Little-endian Latin text has zero high bytes at odd positions: "ab" is 61 00 62 00, so odd =
    // 2, 2 * 4 >= 4 and no even byte is zero, giving Utf16LE. A quarter of the sampled bytes must
    // be zero on one side and none on the other.
    if (odd * 4 >= n && even == 0)
        return QStringConverter::Utf16LE;
    if (even * 4 >= n && odd == 0)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}
} // namespace

Import importCsv(const QByteArray& bytes, const Model& model, int firstChannel) {
    QByteArray b = bytes;
    std::optional<QStringConverter::Encoding> enc;
    // A byte-order mark decides the encoding and is removed before decoding; without one, UTF-16
    // is guessed and otherwise UTF-8 is used.
    if (b.startsWith("\xFF\xFE"))
        enc = QStringConverter::Utf16LE, b.remove(0, 2);
    else if (b.startsWith("\xFE\xFF"))
        enc = QStringConverter::Utf16BE, b.remove(0, 2);
    else if (b.startsWith("\xEF\xBB\xBF"))
        enc = QStringConverter::Utf8, b.remove(0, 3);
    else
        enc = utf16Without(b);
    QStringDecoder decode(enc.value_or(QStringConverter::Utf8));
    const QString text = decode(b);
    // Any decoding error, whatever encoding was chosen, returns an Import with only notUtf8 set
    // and no rows.
    if (decode.hasError()) {
        Import im;
        im.notUtf8 = true;
        return im;
    }
    return importCsv(text, model, firstChannel);
}

Import importCsv(const QString& textIn, const Model& model, int firstChannel) {
    Import im;
    QString text = textIn;
    // A mark left in text from another source is dropped so that the first header name still
    // matches.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const std::vector<Record> records = splitRecords(text, detectSeparator(text));

    std::array<int, ColCount> at;
    at.fill(-1);
    if (!records.empty()) {
        const QStringList& head = records.front().fields;
        // The first record is the header; each column takes the first header cell that names it,
        // ignoring case, and later cells with the same name are unused.
        for (int i = 0; i < head.size(); ++i) {
            const QString name = head[i].trimmed();
            for (int c = 0; c < ColCount; ++c)
                if (at[c] < 0 && name.compare(columns()[c], Qt::CaseInsensitive) == 0)
                    at[c] = i;
        }
    }
    // Without a Frequency column nothing can be read, and the result carries only that flag.
    if (at[Frequency] < 0) {
        im.noFrequencyColumn = true;
        return im;
    }

    // Every channel starts empty, so a channel that no row names comes out empty: the import gives
    // a whole table.
    im.channels.resize(size_t(std::max(model.channelCount, 0)));
    for (int ch = 1; ch <= model.channelCount; ++ch)
        im.channels[size_t(ch - 1)] = Channel::empty(ch);
    // Holds the line of the row that filled each channel, 0 while the channel is free, and is
    // quoted when a later row repeats the channel.
    std::vector<int> takenOn(size_t(model.channelCount) + 1, 0);

    const ToneIndex tones(model.codes);
    const RowReader reader(model, tones, at);
    // With firstChannel above 0 the Location column is ignored, and rows fill channels
    // firstChannel, firstChannel + 1 and so on.
    int next = firstChannel > 0 ? firstChannel : 1;
    for (size_t i = 1; i < records.size(); ++i) {
        const Record& r = records[i];
        LineReport rep;
        rep.line = r.line;
        // Name, Power and Comment have no place in a channel; each one that carries a value is
        // listed once in notKept.
        for (Col c : {Name, Power, Comment})
            if (!reader.cell(r, c).isEmpty() && !im.notKept.contains(columns()[c]))
                im.notKept << columns()[c];
        const QString loc = firstChannel > 0 ? QString() : reader.cell(r, Location);
        int ch = next;
        bool usable = true;
        // A row without a Location takes the channel after the previous row's, so Locations 5,
        // empty and 9 fill channels 5, 6 and 9.
        if (!loc.isEmpty()) {
            bool ok = false;
            ch = loc.toInt(&ok);
            if (!ok) {
                rep.remarks.push_back({Note::BadChannel, columns()[Location], loc, QString()});
                usable = false;
            }
        }
        if (usable) {
            // next advances even when the channel is outside the table or repeated; a row whose
            // Location is no number leaves next as it was.
            next = ch + 1;
            if (ch < 1 || ch > model.channelCount) {
                rep.remarks.push_back({Note::ChannelOutside, columns()[Location],
                                       QString::number(ch), QString::number(model.channelCount)});
                usable = false;
                ++im.beyondChannels;
            } else if (takenOn[size_t(ch)] > 0) {
                rep.remarks.push_back({Note::ChannelRepeated, columns()[Location],
                                       QString::number(ch), QString::number(takenOn[size_t(ch)])});
                usable = false;
            } else {
                rep.channel = ch;
            }
        }
        if (usable) {
            Channel taken = Channel::empty(ch);
            // A row with an empty Frequency cell is kept as an empty channel, and its other
            // columns are not read.
            if (!reader.cell(r, Frequency).isEmpty())
                reader.read(r, taken, rep);
            usable = true;
            // Any refusing remark from read() refuses the row and leaves that channel as it was.
            for (const Remark& m : rep.remarks)
                usable = usable && !refuses(m.note);
            if (usable) {
                im.channels[size_t(ch - 1)] = taken;
                takenOn[size_t(ch)] = r.line;
                // Kept channels with a receive frequency are counted as inside or outside the
                // band.
                if (!taken.isEmpty())
                    ++(chanrules::outsideBand(taken[Channel::RxFreq], model.limits) ? im.outOfBand
                                                                                    : im.inBand);
            }
        }
        bool changed = false;
        for (const Remark& m : rep.remarks)
            changed = changed || m.note == Note::Snapped || m.note == Note::EncodeDropped;
        rep.outcome = !usable ? Outcome::Refused : changed ? Outcome::Changed : Outcome::Taken;
        // Every data row adds to exactly one of refused, taken and changed.
        ++(rep.outcome == Outcome::Refused ? im.refused
           : rep.outcome == Outcome::Taken ? im.taken
                                           : im.changed);
        im.lines.push_back(std::move(rep));
    }
    return im;
}

Export exportCsv(const std::vector<Channel>& channels, const Model& model, Language language) {
    Export ex;
    const ToneIndex tones(model.codes);
    // The header comes first and lines end in CR LF; the text becomes UTF-8 without a byte-order
    // mark at the end.
    QString out = columns().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    out.reserve(int(channels.size()) * 96 + 200);
    // Items above the model's item count read as empty, matching what import leaves in them.
    auto item = [&](const Channel& it, int k) {
        return k <= model.itemCount ? it[k] : Channel::kEmpty;
    };
    for (const Channel& c : channels) {
        const Channel& it = c;
        const qint32 rx = item(it, Channel::RxFreq);
        // Channels without a receive frequency are left out of the file.
        if (rx == Channel::kEmpty)
            continue;
        const qint32 tx = item(it, Channel::TxFreq);
        QStringList f;
        f.reserve(ColCount);
        for (int i = 0; i < ColCount; ++i)
            f << QString();
        f[Location] = QString::number(c.number);
        f[Frequency] = mhzText(rx);
        // The offset stays 0.000000 unless the duplex below sets it.
        f[Offset] = mhzText(0);
        // No transmit frequency writes "off", and equal frequencies leave Duplex empty; a
        // difference up to 10 MHz writes + or - with its size, and a larger one writes "split"
        // with the transmit frequency.
        if (tx == Channel::kEmpty) {
            f[Duplex] = QStringLiteral("off");
        } else if (tx != rx) {
            // Example: rx 14560000 and tx 14500000 give diff -60000, so "-" and 0.600000; rx
            // 14500000 and tx 43500000 give 29000000 > 1000000, so "split" and 435.000000.
            const qint64 diff = qint64(tx) - rx;
            if (std::llabs(diff) > kSplitAbove) {
                f[Duplex] = QStringLiteral("split");
                f[Offset] = mhzText(tx);
            } else {
                f[Duplex] = diff > 0 ? QStringLiteral("+") : QStringLiteral("-");
                f[Offset] = mhzText(std::llabs(diff));
            }
        }

        bool okRx = true, okTx = true;
        // Item 3 is the listened tone and item 4 the sent one; the sent tone is looked up only
        // when there is a transmit frequency.
        const Tone listen = tones.at(item(it, 3), okRx);
        const Tone send = tx == Channel::kEmpty ? Tone{} : tones.at(item(it, 4), okTx);
        auto problem = [&](int k) {
            ex.problems << say(Text::CsvToneNotWritten, language)
                               .arg(c.number)
                               .arg(item(it, k))
                               .arg(model.codes.value(item(it, k)));
        };
        // An index outside the list, or one naming no tone, is listed as a problem, and the row is
        // written with no tone on that side.
        if (!okRx)
            problem(3);
        if (!okTx)
            problem(4);

        // Unused tone columns get the default values, the same ones import reads for empty cells.
        f[RToneFreq] = kDefaultTone;
        f[CToneFreq] = kDefaultTone;
        f[DtcsCode] = kDefaultDcs;
        f[RxDtcsCode] = kDefaultDcs;
        f[DtcsPolarity] = kDefaultPolarity;
        f[CrossMode] = kDefaultCross;
        const auto pol = [](const Tone& t) {
            return t.inverted ? QLatin1Char('R') : QLatin1Char('N');
        };
        // Choice of mode: nothing sent or heard leaves it empty; a sent CTCSS tone alone is Tone;
        // the same CTCSS tone both ways is TSQL; one DCS code both ways is DTCS, whatever the
        // polarities; every other pair is Cross.
        if (send.kind == Tone::None && listen.kind == Tone::None) {
        } else if (send.kind == Tone::Ctcss && listen.kind == Tone::None) {
            f[ToneMode] = QStringLiteral("Tone");
            f[RToneFreq] = toneHzText(send.value);
        } else if (send.kind == Tone::Ctcss && send == listen) {
            f[ToneMode] = QStringLiteral("TSQL");
            f[CToneFreq] = toneHzText(send.value);
        } else if (send.kind == Tone::Dcs && listen.kind == Tone::Dcs &&
                   send.value == listen.value) {
            f[ToneMode] = QStringLiteral("DTCS");
            f[DtcsCode] = f[RxDtcsCode] = dcsText(send.value);
            // The polarity letters give the send side, then the listen side, with R for inverted.
            f[DtcsPolarity] = QString(pol(send)) + pol(listen);
        } else {
            f[ToneMode] = QStringLiteral("Cross");
            auto word = [](const Tone& t) {
                return t.kind == Tone::Ctcss ? QStringLiteral("Tone")
                       : t.kind == Tone::Dcs ? QStringLiteral("DTCS")
                                             : QString();
            };
            // Example: listening for a CTCSS tone with nothing sent writes "->Tone", which import
            // reads back the same way.
            f[CrossMode] = word(send) + QStringLiteral("->") + word(listen);
            if (send.kind == Tone::Ctcss)
                f[RToneFreq] = toneHzText(send.value);
            if (listen.kind == Tone::Ctcss)
                f[CToneFreq] = toneHzText(listen.value);
            if (send.kind == Tone::Dcs)
                f[DtcsCode] = dcsText(send.value);
            if (listen.kind == Tone::Dcs)
                f[RxDtcsCode] = dcsText(listen.value);
            // A side without a DCS code gets N.
            f[DtcsPolarity] = QString(send.kind == Tone::Dcs ? pol(send) : QLatin1Char('N')) +
                              (listen.kind == Tone::Dcs ? pol(listen) : QLatin1Char('N'));
        }

        f[Mode] = QStringLiteral("FM");
        if (model.bandwidthItem > 0) {
            const qint32 w = item(it, model.bandwidthItem);
            // Value 1 writes NFM; any value other than 0 or 1 is listed as a problem, and the row
            // stays FM.
            if (w == 1)
                f[Mode] = QStringLiteral("NFM");
            else if (w != 0)
                ex.problems << say(Text::CsvBandwidthNotWritten, language).arg(c.number).arg(w);
        }
        // A receive frequency that is a whole multiple of 500 units (5 kHz) gets step 5.00, and
        // any other gets 6.25.
        f[TStep] = rx % 500 == 0 ? QStringLiteral("5.00") : QStringLiteral("6.25");
        out += f.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    ex.bytes = out.toUtf8();
    return ex;
}

} // namespace csvexchange
