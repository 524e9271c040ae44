/*
 * Turns the channel grid's events into changes of the channel table and its grid model, always
 * checking the session's lock first through active(). afterEdit copies the table, opens an
 * EditScope on the history and lets applyEdit write the items, the status note and the next
 * current cell. beforeEdit and currentCellChanged set and clear the drop-down list. click,
 * doubleClick and popup give the grid's shortcuts and menu state. Each edit sets column 0 of its
 * row to 1, and afterEdit puts the old value back when no item changed.
 */
#include "grideditor.h"

#include "channelpresenter.h"
#include "document.h"
#include "edithistory.h"
#include "programui.h"
#include "session.h"
#include "texts.h"

#include <QPoint>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

// Edits count only on channel cells (rows and columns from 1) and only while the session is not
// locked.
bool GridEditor::active(int r, int c) const {
    return !session_.locked() && channels_.grid().isDataCell(r, c);
}

void GridEditor::afterEdit(int r, int c, const QString& text, int comboIndex) {
    if (!active(r, c))
        return;
    ChannelTable& t = channels_.table();
    // A full copy of the table, compared after applyEdit to tell a real change from a commit that
    // left the row as it was.
    const ChannelTable before = t;
    EditScope step(&history_, t, document_.modified(), {EditWhat::Cell, r, c, 0});
    QString note;
    QPoint moveTo;
    applyEdit(r, c, text, comboIndex, &note, &moveTo);
    // A commit that leaves every item as it was (a click into a cell and away) is no
    // edit: no change mark, no modified flag.
    bool changed = false;
    // Only items 1..kTableItems are compared: column 0 holds the mark applyEdit has just set, and
    // comparing it would make every commit look like a change.
    for (int i = 1; i <= kTableItems; ++i)
        changed = changed || t.at(r, i) != before.at(r, i);
    if (changed) {
        document_.setModified(true);
        if (!moveTo.isNull())
            channels_.grid().select(moveTo.x(), moveTo.y());
    } else {
        // The edit changed nothing, so the row's column 0 gets back the value it had before
        // applyEdit set it to 1.
        t.set(r, 0, before.at(r, 0));
    }
    if (!note.isEmpty())
        ui_.statusNotice(note);
}

void GridEditor::applyEdit(int r, int c, const QString& text, int comboIndex, QString* note,
                           QPoint* moveTo) {
    ChannelPresenter& ch = channels_;
    const Session& s = session_;
    ChannelGridModel& g = ch.grid();
    ChannelTable& t = ch.table();
    t.set(r, 0, 1);

    // Columns 3 and above store the index of the chosen drop-down entry; an index below 0 (nothing
    // chosen) leaves the cell text empty.
    if (c >= 3) {
        t.set(r, c, comboIndex);
        g.setText(r, c, comboIndex < 0 ? QString() : text);
        return;
    }

    const QColor normal = configColor(s.defColor());
    qint32 f = 0;
    const FreqText kind = frequencyFromText(text, f);
    // Text that is not a number deletes: in column 1 items 1..itemNum of the channel, with the
    // pointer back on column 1; in column 2 items 2 and 4, with the pointer on column 4.
    if (kind == FreqText::NotANumber) {
        if (c == 1) {
            for (int i = 1; i <= s.itemNum(); ++i) {
                t.set(r, i, Channel::kEmpty);
                g.setText(r, i, QString());
                g.setTextColor(r, i, normal);
            }
            *moveTo = QPoint(r, 1);
        } else {
            for (int i : {2, 4}) {
                t.set(r, i, Channel::kEmpty);
                g.setText(r, i, QString());
                g.setTextColor(r, i, normal);
            }
            *moveTo = QPoint(r, 4);
        }
        // Blank text clears quietly; only a non-blank word gets a note naming it and the row.
        if (!text.trimmed().isEmpty())
            *note =
                c == 1
                    ? say(Text::NotFreqChannelDeleted, session_.language())
                          .arg(text.trimmed())
                          .arg(r)
                    : say(Text::NotFreqTxRemoved, session_.language()).arg(text.trimmed()).arg(r);
        return;
    }
    if (kind == FreqText::Invalid) {
        g.setText(r, c, QString());
        t.set(r, c, Channel::kEmpty);
        *note = say(Text::CellEmptied, session_.language()).arg(text.trimmed());
        return;
    }
    // The stored value comes from acceptFrequency with the column's slot number at itemBase(c) + 2
    // and the session's limits; when ModifyTxRxFre of the typed value differs from it, the note
    // says the typed value was replaced.
    const qint32 w = acceptFrequency(f, qint32(s.params().number(slot::itemBase(c) + 2)),
                                     s.freMin(), s.freMax(), s.freLow());
    // The user sees what became of a typed value that was replaced.
    if (const qint32 snapped = ModifyTxRxFre(f); snapped != w) {
        // Outside kFreqFloor..kFreqCeiling the note names the fixed grid; otherwise only the
        // limits.
        const bool outsideGrid =
            snapped < chanrules::kFreqFloor || snapped > chanrules::kFreqCeiling;
        *note = (outsideGrid ? say(Text::TypedOutsideGrid, session_.language())
                             : say(Text::TypedOutsideLimits, session_.language()))
                    .arg(text.trimmed(), freqText(w));
    }
    t.set(r, c, w);
    g.setText(r, c, freqText(w));
    g.setTextColor(r, c, ch.freqColor(w));

    // A frequency in column 1 fills column 3 and columns 5..itemNum where they are empty with each
    // slot's number at itemBase(i) + 2, leaving column 4 alone.
    if (c == 1) {
        if (t.at(r, 3) == Channel::kEmpty) {
            t.set(r, 3, qint32(s.params().number(slot::itemBase(3) + 2)));
            g.setText(r, 3, ch.itemText(r, 3));
        }
        for (int i = 5; i <= s.itemNum(); ++i) {
            if (t.at(r, i) != Channel::kEmpty)
                continue;
            t.set(r, i, qint32(s.params().number(slot::itemBase(i) + 2)));
            g.setText(r, i, ch.itemText(r, i));
        }
        *moveTo = QPoint(r, 2);
    } else {
        // A frequency in column 2 gives an empty column 4 the value and text of column 3.
        if (t.at(r, 4) == Channel::kEmpty) {
            t.set(r, 4, t.at(r, 3));
            g.setText(r, 4, g.text(r, 3));
        }
        *moveTo = QPoint(r, 3);
    }
}

QString GridEditor::itemCombo(int c) const {
    const QString word = session_.params().slot(slot::itemBase(c));
    // The tone columns offer the session's code list as one '|'-separated string; the frequency
    // columns get an empty list (free text); any other slot word is passed on as the list itself.
    if (word == QLatin1String("CtcssDcsDec") || word == QLatin1String("CtcssDcsEnc"))
        return session_.codeList().entries().join(QLatin1Char('|'));
    if (word == QLatin1String("RxFre") || word == QLatin1String("TxFre"))
        return QString();
    return word;
}

bool GridEditor::beforeEdit(int r, int c) {
    if (!active(r, c))
        return true;
    const ChannelTable& t = channels_.table();
    // true cancels: an unused channel starts only from column 1, and column 4 edits only when the
    // channel has Tx.
    if (t.channel(r).isEmpty() && c != 1)
        return true;
    if (c == 4 && !t.channel(r).hasTx())
        return true;
    channels_.grid().setComboList(itemCombo(c));
    return false;
}

void GridEditor::currentCellChanged(int oldCol) {
    if (session_.locked())
        return;
    // Leaving a list column clears the list; beforeEdit sets it again for the next list column.
    if (oldCol > 2)
        channels_.grid().setComboList(QString());
}

bool GridEditor::click(int r, int c) {
    if (!active(r, c))
        return false;
    if (!channels_.table().channel(r).isEmpty())
        return false;
    channels_.grid().select(r, 1);
    return true;
}

bool GridEditor::doubleClick(int r, int c) {
    if (!active(r, c) || c < 2)
        return false;
    ChannelPresenter& ch = channels_;
    ChannelTable& t = ch.table();
    ChannelGridModel& g = ch.grid();
    if (t.channel(r).isEmpty())
        return false;
    EditScope step(&history_, t, document_.modified(), {EditWhat::Cycle, r, c, 0});
    t.set(r, 0, 1);
    const bool hasTx = t.channel(r).hasTx();
    // Column 2 without Tx copies column 1 into 2 and column 3 into 4; columns 3 and 4 copy one
    // into the other only when the channel has Tx.
    if (c == 2) {
        if (hasTx)
            return false;
        t.set(r, 2, t.at(r, 1));
        g.setText(r, 2, g.text(r, 1));
        g.select(r, 2);
        g.setTextColor(r, 2, ch.freqColor(t.at(r, 2)));
        t.set(r, 4, t.at(r, 3));
        g.setText(r, 4, g.text(r, 3));
    } else if (c == 3) {
        if (!hasTx)
            return false;
        t.set(r, 3, t.at(r, 4));
        g.setText(r, 3, g.text(r, 4));
    } else if (c == 4) {
        if (!hasTx)
            return false;
        t.set(r, 4, t.at(r, 3));
        g.setText(r, 4, g.text(r, 3));
    } else {
        // Other columns step the index and wrap: with n = 3 from the slot at itemBase(c) + 1,
        // values go 0, 1, 2, 0; an empty item is left alone.
        const qint32 v = t.at(r, c);
        if (v == Channel::kEmpty)
            return false;
        const long n = session_.params().number(slot::itemBase(c) + 1);
        t.set(r, c, v >= n - 1 ? 0 : v + 1);
        g.setText(r, c, ch.itemText(r, c));
    }
    // A copy or a cycled value is an edit like any other: it must not be lost at exit.
    document_.setModified(true);
    return true;
}

PopupState GridEditor::popup(int r) {
    channels_.setPopupRow(r);
    PopupState s;
    const bool used = !channels_.table().channel(r).isEmpty();
    const QString num = QLatin1Char(' ') + QString::number(r);
    s.openCaption = session_.text(lang::OpenChannel) + num;
    s.saveDefCaption = session_.text(lang::SaveDefault);
    s.delOneCaption = session_.text(lang::DeleteChannel) + num;
    s.delAllCaption = session_.text(lang::DeleteAll);
    s.lockCaption = session_.text(lang::LockChannels);
    // Opening only on an unused channel, saving as default and deleting one only on a used one;
    // the captions end in the number after a space, such as " 12".
    s.openEnabled = !used;
    s.saveDefEnabled = used;
    s.delOneEnabled = used;
    s.delAllEnabled = true;
    s.lockShown = session_.lockMenuShown();
    s.lockChecked = s.lockShown && session_.locked();
    if (s.lockChecked)
        s.openEnabled = s.saveDefEnabled = s.delOneEnabled = s.delAllEnabled = false;
    return s;
}

} // namespace progmain
