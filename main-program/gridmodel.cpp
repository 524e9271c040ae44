/*
 * Keeps the texts and colours of the channel grid in flat row-major vectors addressed by 1-based
 * cells, and serves them to the view through the 0-based table-model interface. idx(r, c) is (r -
 * 1) * cols + (c - 1): with 10 columns, cell (2, 3) is entry 12, and the view's index is (1, 2).
 * Setters store only a value that differs and then emit dataChanged for that one cell and role.
 */
#include "gridmodel.h"

#include <QBrush>

namespace progmain {

const QColor ChannelGridModel::kHighlight(216, 228, 248);

void ChannelGridModel::reset(int rows, int cols, const QString& format) {
    beginResetModel();
    rows_ = qMax(0, rows);
    cols_ = qMax(0, cols);
    headings_ = gridformat::parseGridFormat(format);
    texts_ = QVector<QString>(rows_ * cols_);
    colors_ = QVector<QColor>(rows_ * cols_);
    highlighted_ = 0;
    comboList_.clear();
    // The current cell starts at (1, 1) when the grid has a row and a column, else at 0.
    row_ = rows_ >= 1 ? 1 : 0;
    col_ = cols_ >= 1 ? 1 : 0;
    endResetModel();
}

QString ChannelGridModel::text(int r, int c) const {
    return isDataCell(r, c) ? texts_[idx(r, c)] : QString();
}

void ChannelGridModel::setText(int r, int c, const QString& text) {
    if (!isDataCell(r, c) || texts_[idx(r, c)] == text)
        return;
    texts_[idx(r, c)] = text;
    const QModelIndex i = index(r - 1, c - 1);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

QColor ChannelGridModel::textColor(int r, int c) const {
    return isDataCell(r, c) ? colors_[idx(r, c)] : QColor();
}

void ChannelGridModel::setTextColor(int r, int c, const QColor& color) {
    if (!isDataCell(r, c) || colors_[idx(r, c)] == color)
        return;
    colors_[idx(r, c)] = color;
    const QModelIndex i = index(r - 1, c - 1);
    emit dataChanged(i, i, {Qt::ForegroundRole});
}

QString ChannelGridModel::heading(int c) const {
    return c >= 0 && c < headings_.size() ? headings_[c].text : QString();
}

void ChannelGridModel::select(int r, int c) {
    if (r == row_ && c == col_)
        return;
    row_ = r;
    col_ = c;
    // Emitted only on a real move, so selecting the current cell again triggers nothing.
    emit currentChanged(r, c);
}

void ChannelGridModel::setHighlighted(int r) {
    if (r == highlighted_)
        return;
    const int old = highlighted_;
    // A row outside 1..rows becomes 0 (none); the old and the new row are repainted, row 0
    // skipped.
    highlighted_ = (r >= 1 && r <= rows_) ? r : 0;
    for (int row : {old, highlighted_})
        if (row >= 1 && cols_ > 0)
            emit dataChanged(index(row - 1, 0), index(row - 1, cols_ - 1), {Qt::BackgroundRole});
}

int ChannelGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ChannelGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant ChannelGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(r, c);
    case Qt::ForegroundRole: {
        const QColor col = textColor(r, c);
        return col.isValid() ? QVariant(QBrush(col)) : QVariant();
    }
    case Qt::BackgroundRole:
        return r == highlighted_ ? QVariant(QBrush(kHighlight)) : QVariant();
    case Qt::TextAlignmentRole:
        // colAlign is indexed by 1-based column (entry 0 is the number column); a column past its
        // end is centred.
        return c < layout.colAlign.size() ? QVariant(int(layout.colAlign[c]))
                                          : QVariant(int(Qt::AlignCenter));
    default:
        return {};
    }
}

QVariant ChannelGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::DisplayRole) {
        // Sections are 0-based and headings_ is addressed by column, so section 0 shows
        // heading(1); the row header shows the channel number.
        if (o == Qt::Horizontal)
            return heading(section + 1);
        return QString::number(section + 1);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags ChannelGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell reports itself editable; refusing an edit is left to the model's caller.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace progmain
