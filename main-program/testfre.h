#pragma once
// The test frequency editor: the editing rules of the test frequency grid (a class that
// runs without a window), the saving of the test channel table into [TestChTable] of
// TEST_6347.ini, and the modal window frmTestFre that shows the grid.

#include "channeltable.h"
#include "result.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace progmain {

// What the editor needs besides the table: counts, limits, colours and the test slots
// that lay out the grid.
struct TestFreSetup {
    int channels = 0;                          // test channels shown (slot 701, at most 16)
    int items = 0;                             // item columns (slot 702)
    long freLow = 0, freHigh = 0;              // edges of the selected range
    long freMin = 10000000, freMax = 99900000; // configured outer limits
    QColor overColor = Qt::red, defColor = Qt::black;
    QString format;          // slot 700: column headings
    int rowHeight = 300;     // slot 703, twips
    QList<int> columnWidths; // slots 704 + c, twips
    QString caption, okText; // slots 882, 883
};

// The cells of the grid and the rules of an edit. Rows 1..channels are test channels,
// column 1 receive and column 2 transmit frequency.
class TestFreEditor {
  public:
    TestFreEditor(ChannelTable& table, const TestFreSetup& setup);

    const TestFreSetup& setup() const { return s_; }
    QString text(int t, int c) const;
    QColor colour(int t, int c) const;
    // The cursor (row, column) after the last edit.
    int row() const { return row_; }
    int col() const { return col_; }
    void select(int t, int c);

    // ShowTestTable: the table into the cells.
    void ShowTestTable();
    // The user finished editing cell (t, c) with `text`. Marks the channel changed and
    // returns true (the data set is then modified).
    bool afterEdit(int t, int c, const QString& text);
    // The test frequencies outside the selected range, as a message that names each
    // (channel, receive or transmit, MHz) and the range; empty when all lie inside.
    QString outOfRange() const;

  private:
    void setCell(int t, int c, qint32 f);
    QColor colourOf(qint32 f) const;

    ChannelTable& table_;
    TestFreSetup s_;
    std::array<std::array<QString, 3>, 17> texts_;
    std::array<std::array<QColor, 3>, 17> colours_;
    int row_ = 1, col_ = 1;
};

// WriteTestTable: channels 1..channels into [TestChTable] of `file` in one replacement.
// A used channel gets items 1..items; an unused one only key 101000 + t = "-1".
radio::Result WriteTestTable(const ChannelTable& table, int channels, int items,
                             const QString& file);

// The modal editor window (vsfgTestFre). Closing it in any way saves the table through
// `save`; a failed save is shown with `warn`.
class frmTestFre : public QDialog {
    Q_OBJECT
  public:
    frmTestFre(TestFreEditor& editor, std::function<radio::Result()> save,
               std::function<void(const QString&)> warn, std::function<void()> modified,
               QWidget* parent = nullptr);

    QTableWidget* vsfgTestFre;
    QPushButton* cmdOK;

    // A committed edit of cell (t, c) as the grid delivers it.
    void commit(int t, int c, const QString& text);

  protected:
    void done(int r) override; // Form_QueryUnload: every close saves

  private:
    void showCells();
    // Edits the grid delivered, taken after it has closed its editor.
    void takePending();
    struct Pending {
        int t, c;
        QString text;
    };
    std::vector<Pending> pending_;
    TestFreEditor& ed_;
    std::function<radio::Result()> save_;
    std::function<void(const QString&)> warn_;
    std::function<void()> modified_;
    bool saved_ = false;
    bool updating_ = false;
};

} // namespace progmain
