#pragma once
// The editing rules of the channel grid: what a committed cell does to the channel table,
// which edits are refused before they start, the double-click shortcuts and the states
// of the right-click menu. The channel window forwards the grid's events here.

#include "chanrules.h"

#include <QString>

namespace progmain {

class Program;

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
    explicit GridEditor(Program& p) : p_(p) {}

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
    void doubleClick(int r, int c);
    // Right button over channel r: the popup's target becomes r.
    PopupState popup(int r);
    // Whether a mouse click may open the editor of column c (columns 1 and 2), or only
    // the keyboard.
    static bool mouseOpensEditor(int c) { return c == 1 || c == 2; }

  private:
    bool active(int r, int c) const;
    QString itemCombo(int c) const;
    Program& p_;
};

} // namespace progmain
