#pragma once
// The channel-table presenter: the channel table and the test channel table of the
// document, their INI form in the configuration, and the grid model the channel window
// shows them through (texts, colours, change marks, the popup commands). The session
// gives the sizes, limits, colours, value texts and the tone code list.

#include "channeltable.h"
#include "gridmodel.h"
#include "result.h"

#include <QColor>
#include <QString>

namespace progmain {

class Session;

class ChannelPresenter {
  public:
    explicit ChannelPresenter(Session& session) : s_(session) {}

    // The tables and the grid model (the editing rules and the windows work on these).
    ChannelTable& table() { return table_; }
    const ChannelTable& table() const { return table_; }
    ChannelTable& testTable() { return testTable_; }
    const ChannelTable& testTable() const { return testTable_; }
    ChannelGridModel& grid() { return grid_; }
    const ChannelGridModel& grid() const { return grid_; }

    // The grid's size, headings and layout for the current model and range.
    void SetGrid();
    // Both tables from the configuration into memory.
    void GetChTable();
    // Both tables into the configuration.
    radio::Result SaveChTable() const;
    void ChTableShow();
    void showChannel(int ch); // writes one used channel into the grid
    void DelOneChannel(int row);
    void InitChTable();
    void ChModifyFlag(int flag);
    QString itemText(int ch, int item) const;
    QColor freqColor(qint32 f) const; // out-of-band or normal colour
    // Used channels whose receive or transmit frequency lies outside the range (the ones
    // shown in the out-of-band colour).
    QList<int> channelsOutsideRange() const;

    void InitTestTable();
    // The test table from the test slots of the range, written to [TestChTable].
    [[nodiscard]] radio::Result TestFreDef();
    bool hasUsedTestChannel() const;

    // ---- the popup menu: the channel it acts on and its commands ----
    int popupRow() const { return popupRow_; }
    void setPopupRow(int row) { popupRow_ = row; }
    // Each returns false when the row is not a channel (nothing changed).
    bool mnuOpenCh();
    [[nodiscard]] radio::Result mnuSaveDef();
    bool mnuDelOne();
    void mnuDelAll();

  private:
    bool isChannel(int r) const;
    Session& s_;
    ChannelTable table_, testTable_;
    ChannelGridModel grid_;
    int popupRow_ = 0;
};

} // namespace progmain
