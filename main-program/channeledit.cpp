/*
 * Copy, cut, paste, CSV import and export of whole channel rows go through one path, with the help
 * of free functions that build the codec's model and texts and redraw rows. Paste and import first
 * plan the change through the exchange codec. Paste shows an EditReport when anything was changed
 * or refused, and import always shows one. Accepted channels go to apply. It writes them into the
 * channel table inside one EditScope, marks the document modified and redraws only the touched
 * rows. Cut copies first and then applies empty channels. Export reads the table and replaces the
 * file in one write.
 */
#include "channeledit.h"

#include "channelpresenter.h"
#include "document.h"
#include "editreport.h"
#include "ini.h"
#include "programui.h"
#include "session.h"
#include "texts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;
using radio::Channel;

csvexchange::Model exchangeModel(const Session& s) {
    csvexchange::Model m =
        csvexchange::Model::fromParams(s.params(), s.freMin(), s.freMax(), s.codeList().entries());
    // The counts the grid was laid out with, not a fresh reading of the slots.
    m.channelCount = s.chNum();
    m.itemCount = s.itemNum();
    return m;
}

// Headings come from grid columns 0..itemNum. From item 5 on, the option texts are also gathered:
// the count is read from item base + 1 and kept within 0..17, and the texts come from base + 3
// onward. A count of 4 gives slots base+3 to base+6.
RowTexts rowTexts(const Session& s, const ChannelPresenter& channels) {
    RowTexts t;
    const ChannelGridModel& g = channels.grid();
    for (int c = 0; c <= s.itemNum(); ++c)
        t.headings << g.heading(c);
    for (int k = 5; k <= s.itemNum(); ++k) {
        const int n = int(config::bounded(s.params().number(slot::itemBase(k) + 1), 0, 17));
        for (int v = 0; v < n; ++v)
            t.options[size_t(k)] << s.params().slot(slot::itemBase(k) + 3 + v);
    }
    return t;
}

// An empty channel gets every item cleared and its colour set back to normal. Any other channel is
// redrawn by showChannel, and then the leftovers are fixed up.
void refreshChannels(const Session& s, ChannelPresenter& cp, const QList<int>& channels) {
    ChannelGridModel& g = cp.grid();
    const QColor normal = configColor(s.defColor());
    for (int ch : channels) {
        if (cp.table().channel(ch).isEmpty()) {
            for (int k = 1; k <= s.itemNum(); ++k) {
                g.setText(ch, k, QString());
                g.setTextColor(ch, k, normal);
            }
            continue;
        }
        cp.showChannel(ch);
        // itemText gives item 3 a code-list text even for an empty value, so empty values from
        // item 3 on are cleared after showChannel.
        for (int k = 3; k <= s.itemNum(); ++k)
            if (cp.table().at(ch, k) == Channel::kEmpty)
                g.setText(ch, k, QString());
        // showChannel only ever sets the over-range colour, so items 1 and 2 are recoloured here
        // to bring back the normal colour too. The transmit cell is normal when the channel has no
        // transmit frequency.
        g.setTextColor(ch, 1, cp.freqColor(cp.table().at(ch, 1)));
        g.setTextColor(
            ch, 2, !cp.table().channel(ch).hasTx() ? normal : cp.freqColor(cp.table().at(ch, 2)));
    }
}

bool ChannelEdit::ask(EditReport& r) {
    return confirm ? confirm(r) : r.exec() == QDialog::Accepted;
}

// Every table item up to kTableItems is written, and items past itemNum become kEmpty so no stale
// values stay behind. Column 0 is set to 1 to mark the row as changed.
void ChannelEdit::apply(const std::vector<Channel>& channels, const EditWhat& what) {
    ChannelTable& t = channels_.table();
    QList<int> touched;
    {
        // The scope is given the modified state as it was before setModified(true). The braces
        // close it before the grid is redrawn.
        EditScope scope(&history_, t, document_.modified(), what);
        for (const Channel& c : channels) {
            for (int k = 1; k <= kTableItems; ++k)
                t.set(c.number, k, k <= session_.itemNum() ? c[k] : Channel::kEmpty);
            t.set(c.number, 0, 1);
            touched << c.number;
        }
        document_.setModified(true);
    }
    refreshChannels(session_, channels_, touched);
}

// With no rows the clipboard is left untouched.
void ChannelEdit::copy(const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    QApplication::clipboard()->setMimeData(
        copyRows(channels_.table(), rows, exchangeModel(session_), rowTexts(session_, channels_)));
}

// A locked session does nothing, not even the copy. Rows {4, 5, 6} become three empty channels,
// recorded as {Cut, 4, 0, 3}, with the first row taken as listed.
void ChannelEdit::cut(const QList<int>& rows) {
    if (rows.isEmpty() || session_.locked())
        return;
    copy(rows);
    std::vector<Channel> empty;
    for (int ch : rows)
        empty.push_back(Channel::empty(ch));
    apply(empty, {EditWhat::Cut, rows.first(), 0, int(rows.size())});
}

bool ChannelEdit::paste(int first) {
    if (session_.locked() || first < 1)
        return false;
    // With no clipboard data the plan is empty, so the user gets the "nothing to paste" warning.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const radio::Language lang = session_.language();
    const PastePlan plan =
        data ? planPaste(*data, first, exchangeModel(session_), rowTexts(session_, channels_))
             : PastePlan{};
    if (plan.lines.empty()) {
        ui_.warn(say(Text::NothingToPaste, lang));
        return false;
    }
    // A paste taken whole needs no question; anything changed or refused is shown first.
    if (plan.changed + plan.refused > 0) {
        EditReport r(lang, say(Text::PasteTitle, lang), QString(), plan.lines, plan.taken,
                     plan.changed, plan.refused, parent_);
        if (!ask(r))
            return false;
    }
    // A plan can have lines but no channels, for example when every line was refused. The report
    // may have been accepted, yet nothing is applied.
    if (plan.channels.empty())
        return false;
    apply(plan.channels,
          {EditWhat::Paste, plan.channels.front().number, 0, int(plan.channels.size())});
    return true;
}

bool ChannelEdit::importCsv(const QString& path) {
    if (session_.locked())
        return false;
    const radio::Language lang = session_.language();
    const QString name = QFileInfo(path).fileName();
    // Something far larger than any channel list would hold the window and the memory.
    if (const qint64 size = QFileInfo(path).size(); size > csvexchange::kMaxFileBytes) {
        // The sizes in the warning are formatted in the language of the interface.
        const QLocale l =
            lang == radio::Language::Chinese ? QLocale(QLocale::Chinese) : QLocale::c();
        ui_.warn(say(Text::FileTooLarge, lang)
                     .arg(name, l.formattedDataSize(size),
                          l.formattedDataSize(csvexchange::kMaxFileBytes)));
        return false;
    }
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.read(csvexchange::kMaxFileBytes + 1);
    // Both failing to open and an error while reading end here with the OS error text.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        ui_.warn(session_.text(lang::OpenFailed) + QLatin1Char('\n') + path + QStringLiteral(": ") +
                 f.errorString() + QLatin1Char('\n') + say(Text::ReadFailedFix, lang));
        return false;
    }
    const csvexchange::Model model = exchangeModel(session_);
    csvexchange::Import im = csvexchange::importCsv(bytes, model);
    if (im.notUtf8) {
        ui_.warn(say(Text::NotUtf8, lang).arg(name));
        return false;
    }
    if (!im.ok()) {
        ui_.warn(say(Text::NoFrequencyColumn, lang));
        return false;
    }
    // A list numbered for a radio with more channels: its rows can still be taken in order.
    const int rows = int(im.lines.size());
    // Renumbering is offered only when all rows fit. The highest number outside the range is taken
    // from the ChannelOutside remarks. The block starts at the current row if it fits there,
    // otherwise at 1. With 200 channels and 40 rows, current row 150 gives 150..189. Current row
    // 180 would need 180..219, so the block starts at 1.
    if (im.beyondChannels > 0 && rows <= model.channelCount) {
        int highest = 0;
        for (const csvexchange::LineReport& l : im.lines)
            for (const csvexchange::Remark& m : l.remarks)
                if (m.note == csvexchange::Note::ChannelOutside)
                    highest = std::max(highest, m.value.toInt());
        const int current = channels_.grid().row();
        const int first = current >= 1 && current + rows - 1 <= model.channelCount ? current : 1;
        if (ui_.askYesNo(say(Text::Renumber, lang).arg(highest).arg(model.channelCount).arg(first)))
            im = csvexchange::importCsv(bytes, model, first);
    }
    // A list for another band would be taken whole and shown in red.
    if (im.inBand == 0 && im.outOfBand > 0) {
        const QString range = freqText(qint32(model.limits.freLow)) + QStringLiteral(" – ") +
                              freqText(qint32(model.limits.freHigh)) + QStringLiteral(" MHz");
        if (!ui_.askYesNo(say(Text::NoneInBand, lang).arg(im.outOfBand).arg(range)))
            return false;
    }
    QString head = name + QLatin1Char('\n') + say(Text::ImportReplaces, lang);
    if (!im.notKept.isEmpty())
        head +=
            QLatin1Char('\n') + say(Text::NotKept, lang).arg(im.notKept.join(QStringLiteral(", ")));
    EditReport r(lang, say(Text::ImportTitle, lang), head, im.lines, im.taken, im.changed,
                 im.refused, parent_);
    if (!ask(r))
        return false;
    // An import covers the whole list, so no first row or count is recorded.
    apply(im.channels, {EditWhat::Import, 0, 0, 0});
    return true;
}

bool ChannelEdit::exportCsv(const QString& path) {
    const radio::Language lang = session_.language();
    const ChannelTable& t = channels_.table();
    std::vector<Channel> channels;
    // All channels 1..chNum are handed to the codec, each numbered by its row whatever number the
    // table holds.
    for (int ch = 1; ch <= session_.chNum(); ++ch) {
        Channel c = t.channel(ch);
        c.number = ch;
        channels.push_back(c);
    }
    const csvexchange::Export ex = csvexchange::exportCsv(channels, exchangeModel(session_), lang);
    // A tone the file cannot carry is said before the file is written, not found later.
    if (!ex.problems.isEmpty() &&
        !ui_.askYesNo(say(Text::ExportProblems, lang) + QLatin1Char('\n') +
                      ex.problems.join(QLatin1Char('\n'))))
        return false;
    if (!ini::replaceFile(path, ex.bytes)) {
        ui_.warn(session_.text(lang::SaveFailed) + QLatin1Char('\n') + path + QLatin1Char('\n') +
                 say(Text::WriteFailedFix, lang));
        return false;
    }
    return true;
}

} // namespace progmain
