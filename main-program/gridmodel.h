#pragma once
// The cells of the channel grid: what the grid control shows, kept apart from the window
// so that the editing rules can run and be checked without one. Rows 1..C are channels,
// columns 1..N items; row 0 and column 0 are the fixed heading row and channel-number
// column (the view shows them as its headers). Sizes are kept in twips as configured.

#include "gridformat.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVector>

namespace progmain {

class ChannelGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rebuilds an empty grid of `rows` channels and `cols` items.
    void reset(int rows, int cols, const QString& format);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool isDataCell(int r, int c) const { return r >= 1 && r <= rows_ && c >= 1 && c <= cols_; }

    QString text(int r, int c) const;
    void setText(int r, int c, const QString& text);
    QColor textColor(int r, int c) const;
    void setTextColor(int r, int c, const QColor& color);
    QString heading(int c) const;

    // The current cell ("Row"/"Col" of the grid control).
    int row() const { return row_; }
    int col() const { return col_; }
    void select(int r, int c);

    // Row painted under the pointer (0 = none).
    int highlighted() const { return highlighted_; }
    void setHighlighted(int r);

    // Drop-down list of the cell being edited ("|"-separated texts; empty = free text).
    QString comboList() const { return comboList_; }
    void setComboList(const QString& list) { comboList_ = list; }

    // Sizes in twips and the font size, as configured for the model.
    struct Layout {
        int col0Width = 600;
        int headRowHeight = 300;
        int rowHeight = 300;
        QVector<int> colWidths;          // 1..N (index 0 unused)
        QVector<Qt::Alignment> colAlign; // 0..N
        int fontSize = 10;
    };
    Layout layout;
    // The window applies `layout` and the headings again.
    void announceLayout() { emit layoutApplied(); }

    static const QColor kHighlight; // RGB(216, 228, 248)

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    void currentChanged(int r, int c);
    void layoutApplied();

  private:
    int idx(int r, int c) const { return (r - 1) * cols_ + (c - 1); }
    int rows_ = 0;
    int cols_ = 0;
    QVector<gridformat::GridHeading> headings_;
    QVector<QString> texts_;
    QVector<QColor> colors_;
    int row_ = 0;
    int col_ = 0;
    int highlighted_ = 0;
    QString comboList_;
};

} // namespace progmain
