#pragma once
// The editing rules of the channel grid: what a committed cell does to the channel table,
// which edits are refused before they start, the double-click shortcuts and the states
// of the right-click menu. The channel window forwards the grid's events here.

#include "chanrules.h"
#include "editcontext.h"

#include <QPoint>
#include <QString>

namespace progmain {

// The frequency rules are shared with paste and the exchange files.
using chanrules::acceptFrequency;
using chanrules::FreqText;
using chanrules::frequencyFromText;
using chanrules::ModifyTxRxFre;

// Entries of the channel popup menu for one channel.
struct PopupState {
    QString openCaption, saveDefCaption, delOneCaption, delAllCaption, lockCaption;
    bool openEnabled = false, saveDefEnabled = false, delOneEnabled = false, delAllEnabled = false;
    bool lockShown = false, lockChecked = false;
};

class GridEditor {
  public:
    explicit GridEditor(const EditContext& c)
        : session_(c.session), channels_(c.channels), document_(c.document), history_(c.history),
          ui_(c.ui) {}

    // After-edit of cell (r, c): `text` is the committed text; `comboIndex` the index of
    // the chosen entry of a drop-down list (columns 3 and above).
    void afterEdit(int r, int c, const QString& text, int comboIndex = -1);
    // Before-edit: true cancels the edit. Sets the drop-down list of the column.
    bool beforeEdit(int r, int c);
    // After the current cell moved away from `oldCol`.
    void currentCellChanged(int oldCol);
    // Click on (r, c): true when the window must open the editor of (r, 1) and keep the
    // pointer on column 1 (a channel not in use).
    bool click(int r, int c);
    // True when the double-click had a shortcut here (a copy or a cycled value).
    bool doubleClick(int r, int c);
    // Right button over channel r: the popup's target becomes r.
    PopupState popup(int r);

  private:
    // The rules of afterEdit; the note for status panel 1 when a typed frequency was
    // replaced.
    // `moveTo` (row, column): the cell that becomes current when the edit changed data.
    void applyEdit(int r, int c, const QString& text, int comboIndex, QString* note,
                   QPoint* moveTo);
    bool active(int r, int c) const;
    QString itemCombo(int c) const;
    const Session& session_;
    ChannelPresenter& channels_;
    Document& document_;
    EditHistory& history_;
    ProgramUi& ui_;
};

} // namespace progmain
