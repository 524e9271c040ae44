/*
 * Puts selected channel rows on the clipboard in two payloads and works out what pasting either
 * one would write. copyRows stores the tab-separated text from rowsText alongside the own form: a
 * fixed first line, an "items N" line, then one line of raw values per channel. planPaste tries
 * the own form first and falls back to the text only when the own form yields no line reports. A
 * Planner walks the pasted lines from channel `first` upwards, checking each value against the
 * model, and finish turns each line's remarks into an outcome, a counter and, unless refused, a
 * planned channel.
 */
#include "rowclipboard.h"

#include <QMimeData>

namespace progmain {

using namespace csvexchange;
using radio::Channel;

namespace {

// fromOwn drops the whole own payload unless its trimmed first line equals this exactly.
constexpr char kOwnHead[] = "radio6347-channels 1";

// Item k of channel ch as the grid shows it. An empty channel gives empty text; items 1 and 2 are
// frequencies, empty when unset; 3 and 4 index the tone code list; higher items index that item's
// option texts, with negative values shown empty. An index past a list's end gives empty text
// through QStringList::value; k must not exceed kTableItems for the options array.
QString cellText(const ChannelTable& t, int ch, int k, const Model& m, const RowTexts& x) {
    if (t.channel(ch).isEmpty())
        return QString();
    const qint32 v = t.at(ch, k);
    switch (k) {
    case 1:
    case 2:
        return v == Channel::kEmpty ? QString() : freqText(v);
    case 3:
    case 4:
        return v < 0 ? QString() : m.codes.value(v);
    default:
        return v < 0 ? QString() : x.options[size_t(k)].value(v);
    }
}

// A cell as spreadsheets expect it: quoted when it holds a tab, a line end or a quote.
QString field(const QString& s) {
    // Only these three characters force quoting, and inner quotes are doubled, so a"b becomes
    // "a""b".
    if (!s.contains(QLatin1Char('\t')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('"')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Matches either no-tone word, the English one in any letter case; callers turn a match into tone
// index 0.
bool isNoTone(const QString& s) {
    return s.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("无");
}

// Returns the index of the first entry whose trimmed text equals `text` ignoring case, or -1,
// which callers report as a refusal. `text` is not trimmed here; the callers' cells already are.
int lookup(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keeps the paste start and references to the model and texts, which must outlive it, as
// planPaste's local Planner does. Both readers append to the same PastePlan, one LineReport per
// input line that is not skipped.
class Planner {
  public:
    Planner(int first, const Model& m, const RowTexts& x) : first_(first), m_(m), x_(x) {}

    void fromText(const QString& text, PastePlan& plan) const;
    void fromOwn(const QByteArray& own, PastePlan& plan) const;

  private:
    QString heading(int k) const { return x_.headings.value(k); }
    // Only records the remark with the column heading and offending text; finish later decides
    // through refuses() whether the line is refused.
    void refuse(LineReport& rep, Note n, int k, const QString& v) const {
        rep.remarks.push_back({n, heading(k), v, QString()});
    }
    // The next line of the paste goes to channel `ch`; false when beyond the last channel.
    bool target(int ch, LineReport& rep) const;
    bool frequency(int k, const QString& text, LineReport& rep, Channel& ch) const;
    void finish(PastePlan& plan, LineReport rep, int ch, Channel items) const;

    int first_;
    const Model& m_;
    const RowTexts& x_;
};

// Channels run from 1 to channelCount. With a start of 95 and 100 channels, lines one to six go to
// 95..100, and the seventh line onward gets ChannelOutside with the channel and the limit.
bool Planner::target(int ch, LineReport& rep) const {
    if (ch <= m_.channelCount) {
        rep.channel = ch;
        return true;
    }
    rep.remarks.push_back(
        {Note::ChannelOutside, heading(0), QString::number(ch), QString::number(m_.channelCount)});
    return false;
}

// Text that frequencyFromText does not class as a number is refused here. A parsed value goes to
// takeFrequency with the heading, the original text and the column, and its result is returned.
bool Planner::frequency(int k, const QString& text, LineReport& rep, Channel& ch) const {
    qint32 raw = 0;
    if (chanrules::frequencyFromText(text, raw) != chanrules::FreqText::Number) {
        refuse(rep, Note::BadFrequency, k, text);
        return false;
    }
    return takeFrequency(raw, heading(k), text, m_, rep, ch, k);
}

// A line is refused when any remark refuses, else changed when a frequency was snapped or an
// encode tone dropped, else taken; exactly one counter grows per line. Only lines that are not
// refused add a channel, numbered `ch`. `rep` is taken by value, so callers move it in.
void Planner::finish(PastePlan& plan, LineReport rep, int ch, Channel items) const {
    bool refused = false, changed = false;
    for (const Remark& r : rep.remarks) {
        refused = refused || refuses(r.note);
        changed = changed || r.note == Note::Snapped || r.note == Note::EncodeDropped;
    }
    rep.outcome = refused ? Outcome::Refused : changed ? Outcome::Changed : Outcome::Taken;
    ++(refused ? plan.refused : changed ? plan.changed : plan.taken);
    if (!refused) {
        items.number = ch;
        plan.channels.push_back(items);
    }
    plan.lines.push_back(std::move(rep));
}

void Planner::fromText(const QString& text, PastePlan& plan) const {
    // No records leaves the plan empty.
    const std::vector<Record> records = splitRecords(text, QLatin1Char('\t'));
    if (records.empty())
        return;
    const int n = m_.itemCount;
    // With one cell more than the grid has items, the first is the channel number.
    const int shift = records.front().fields.size() > n ? 1 : 0;
    auto cell = [&](const Record& r, int k) { return r.fields.value(k - 1 + shift).trimmed(); };
    size_t start = 0;
    qint32 probe = 0;
    // A first receive cell that is neither empty nor a number marks a heading line, which is
    // skipped. An empty first receive cell keeps line one as data.
    const QString firstRx = cell(records.front(), 1);
    if (!firstRx.isEmpty() &&
        chanrules::frequencyFromText(firstRx, probe) != chanrules::FreqText::Number)
        start = 1; // the heading line

    // The channel advances once per record, refused and outside ones included, so pasted rows keep
    // their spacing.
    int ch = first_;
    for (size_t i = start; i < records.size(); ++i, ++ch) {
        const Record& r = records[i];
        LineReport rep;
        rep.line = r.line;
        Channel it = Channel::empty();
        if (!target(ch, rep)) {
            finish(plan, std::move(rep), 0, it);
            continue;
        }
        const QString rxText = cell(r, 1);
        if (rxText.isEmpty()) { // an empty row empties its channel, as clearing the cell does
            // With no remarks, finish counts the line as taken and plans Channel::empty() for ch.
            finish(plan, std::move(rep), ch, it);
            continue;
        }
        // A bad frequency does not stop the row; the remaining cells are still checked, so the
        // report lists every problem on it.
        frequency(1, rxText, rep, it);
        const QString txText = n >= 2 ? cell(r, 2) : QString();
        if (!txText.isEmpty())
            frequency(2, txText, rep, it);
        if (n >= 3) {
            const QString dec = cell(r, 3);
            // An empty decode cell takes the model default and a no-tone word gives 0; otherwise
            // lookup's -1 refuses.
            it[3] = dec.isEmpty() ? m_.defaults[3] : isNoTone(dec) ? 0 : lookup(m_.codes, dec);
            if (it[3] < 0) {
                refuse(rep, Note::UnknownCode, 3, dec);
            }
        }
        if (n >= 4) {
            const QString enc = cell(r, 4);
            // With no transmit frequency the encode tone is unset. A real tone in the cell is
            // reported as dropped, which finish counts as a change, not a refusal.
            if (txText.isEmpty()) {
                it[4] = Channel::kEmpty;
                if (!enc.isEmpty() && !isNoTone(enc))
                    rep.remarks.push_back({Note::EncodeDropped, heading(4), enc, enc});
            } else {
                // An empty encode cell takes the decode tone, as committing the transmit
                // frequency does.
                it[4] = enc.isEmpty() ? it[3] : isNoTone(enc) ? 0 : lookup(m_.codes, enc);
                // The empty-cell test keeps an unknown decode tone, copied into an empty encode
                // cell, from raising a second UnknownCode.
                if (it[4] < 0 && !enc.isEmpty()) {
                    refuse(rep, Note::UnknownCode, 4, enc);
                }
            }
        }
        // Items 5..n are indexes into that item's option texts: an empty cell takes the model
        // default, and unmatched text refuses with BadOption.
        for (int k = 5; k <= n; ++k) {
            const QString v = cell(r, k);
            it[size_t(k)] = v.isEmpty() ? m_.defaults[size_t(k)] : lookup(x_.options[size_t(k)], v);
            if (it[size_t(k)] < 0) {
                refuse(rep, Note::BadOption, k, v);
            }
        }
        finish(plan, std::move(rep), ch, it);
    }
}

// A foreign or short payload returns with no report, so planPaste falls back to the text form. A
// second line of any shape other than "items N" gives srcItems 0, which reads every item as
// missing, so every line plans an empty channel.
void Planner::fromOwn(const QByteArray& own, PastePlan& plan) const {
    const QList<QByteArray> lines = own.split('\n');
    if (lines.size() < 2 || lines[0].trimmed() != kOwnHead)
        return;
    const QList<QByteArray> head = lines[1].trimmed().split(' ');
    const int srcItems = head.size() == 2 && head[0] == "items" ? head[1].toInt() : 0;
    const int n = m_.itemCount;
    int ch = first_;
    for (int li = 2; li < lines.size(); ++li) {
        // Blank lines, including the one after the final newline, are skipped with no report and
        // use no channel number.
        const QList<QByteArray> f = lines[li].trimmed().split('\t');
        if (lines[li].trimmed().isEmpty())
            continue;
        LineReport rep;
        // Report line numbers count the whole payload from 1, so the first data line is 3.
        rep.line = li + 1;
        Channel it = Channel::empty();
        if (!target(ch, rep)) {
            finish(plan, std::move(rep), 0, it);
            ++ch;
            continue;
        }
        // Field 0 is the source channel; items 1..srcItems follow.
        auto value = [&](int k, bool& present) {
            // An item is present only when the source had it and this line holds the field.
            // Copying from a model with fewer items therefore leaves the later items at their
            // defaults; a missing item reads as kEmpty.
            present = k <= srcItems && k < f.size();
            return present ? f[k].toLong() : long(Channel::kEmpty);
        };
        bool present = false;
        const long rx = value(1, present);
        // Raw frequencies go back through freqText and the typed-text path, so the same model
        // rules apply as when typing. An unset receive frequency leaves the whole channel empty.
        if (rx != Channel::kEmpty) {
            frequency(1, freqText(qint32(rx)), rep, it);
            const long tx = value(2, present);
            if (tx != Channel::kEmpty && n >= 2)
                frequency(2, freqText(qint32(tx)), rep, it);
            if (n >= 3) {
                const long dec = value(3, present);
                // Values at or past the end of the code list refuse; missing or negative values
                // take the default first.
                it[3] = present && dec >= 0 ? qint32(dec) : m_.defaults[3];
                if (it[3] >= m_.codes.size())
                    refuse(rep, Note::UnknownCode, 3, QString::number(it[3]));
            }
            if (n >= 4) {
                const long enc = value(4, present);
                // Encode follows the planned transmit frequency: unset when it[2] is unset,
                // otherwise the source value when it is not negative, otherwise the decode tone.
                it[4] = it[2] == Channel::kEmpty ? Channel::kEmpty : enc >= 0 ? qint32(enc) : it[3];
                if (it[4] >= m_.codes.size())
                    refuse(rep, Note::UnknownCode, 4, QString::number(it[4]));
            }
            for (int k = 5; k <= n; ++k) {
                const long v = value(k, present);
                it[size_t(k)] = present && v >= 0 ? qint32(v) : m_.defaults[size_t(k)];
                // A value count of zero or below turns off the range check for that item.
                const int count = m_.valueCounts[size_t(k)];
                if (count > 0 && it[size_t(k)] >= count)
                    refuse(rep, Note::BadOption, k, QString::number(it[size_t(k)]));
            }
        }
        finish(plan, std::move(rep), ch, it);
        ++ch;
    }
}

} // namespace

// A heading line for columns 0..itemCount, then one line per listed channel in the order given,
// starting with the unquoted channel number; every line ends in a newline. An empty channel gives
// its number followed by empty cells.
QString rowsText(const ChannelTable& table, const QList<int>& channels, const Model& m,
                 const RowTexts& texts) {
    QStringList head;
    for (int k = 0; k <= m.itemCount; ++k)
        head << field(texts.headings.value(k));
    QString out = head.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int ch : channels) {
        QStringList cells{QString::number(ch)};
        for (int k = 1; k <= m.itemCount; ++k)
            cells << field(cellText(table, ch, k, m, texts));
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

QMimeData* copyRows(const ChannelTable& table, const QList<int>& channels, const Model& m,
                    const RowTexts& texts) {
    // Ownership of the new QMimeData passes to the caller.
    auto* data = new QMimeData;
    data->setText(rowsText(table, channels, m, texts));
    // Empty channels write kEmpty for every item, which fromOwn reads back as an empty channel.
    QByteArray own = QByteArray(kOwnHead) + "\nitems " + QByteArray::number(m.itemCount) + '\n';
    for (int ch : channels) {
        own += QByteArray::number(ch);
        for (int k = 1; k <= m.itemCount; ++k)
            own += '\t' + QByteArray::number(table.channel(ch).isEmpty() ? Channel::kEmpty
                                                                         : table.at(ch, k));
        own += '\n';
    }
    data->setData(QString::fromLatin1(kRowsMime), own);
    return data;
}

PastePlan planPaste(const QByteArray& own, const QString& text, int first, const Model& m,
                    const RowTexts& texts) {
    PastePlan plan;
    const Planner p(first, m, texts);
    // The text form is parsed only when the own form produced no line reports: it was absent, had
    // a foreign head, or held only blank lines. An own form that yields any line makes the text
    // unused.
    if (!own.isEmpty())
        p.fromOwn(own, plan);
    if (plan.lines.empty())
        p.fromText(text, plan);
    return plan;
}

PastePlan planPaste(const QMimeData& data, int first, const Model& m, const RowTexts& texts) {
    // Takes the own payload and the plain text from the same QMimeData.
    return planPaste(data.data(QString::fromLatin1(kRowsMime)), data.text(), first, m, texts);
}

} // namespace progmain
