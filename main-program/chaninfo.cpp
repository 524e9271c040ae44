#include "chaninfo.h"

#include "platform.h"
#include "program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace progmain {

namespace {

// Opens a drop-down list for the columns that have one and a text field for the others,
// and hands the committed value to the grid editor.
class CellDelegate : public QStyledItemDelegate {
  public:
    CellDelegate(Program& p, GridEditor& e, QObject* parent)
        : QStyledItemDelegate(parent), p_(p), e_(e) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override {
        const QString list = p_.channels().grid().comboList();
        if (index.column() + 1 >= 3 && !list.isEmpty()) {
            auto* box = new QComboBox(parent);
            box->addItems(list.split(QLatin1Char('|')));
            box->setFont(parent->font());
            return box;
        }
        auto* line =
            qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, opt, index));
        if (line)
            line->setAlignment(Qt::AlignCenter);
        return line;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int i = box->findText(index.data().toString());
            box->setCurrentIndex(qMax(0, i));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const int r = index.row() + 1, c = index.column() + 1;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            e_.afterEdit(r, c, box->currentText(), box->currentIndex());
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            e_.afterEdit(r, c, line->text());
        }
    }

  private:
    Program& p_;
    GridEditor& e_;
};

} // namespace

ChannelGridView::ChannelGridView(Program& p, GridEditor& editor, QWidget* parent)
    : QTableView(parent), p_(p), editor_(editor) {
    setObjectName(QStringLiteral("vsfgGridCh"));
    corner_ = new QLabel(this);
    setModel(&p.channels().grid());
    setItemDelegate(new CellDelegate(p, editor, this));
    // Several channels are selected by their numbers (Shift or Ctrl with a click).
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setCornerButtonEnabled(false);
    corner_->setAlignment(Qt::AlignCenter);
    corner_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(&p.channels().grid(), &ChannelGridModel::currentChanged, this, [this](int r, int c) {
        if (syncing_)
            return;
        syncing_ = true;
        // Rows selected by their channel numbers stay selected while the pointer moves:
        // the Edit menu's row commands act on them.
        const QModelIndex i = model()->index(r - 1, c - 1);
        if (!selectionModel()->selectedRows().isEmpty())
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        else
            setCurrentIndex(i);
        syncing_ = false;
    });
    connect(&p.channels().grid(), &ChannelGridModel::layoutApplied, this,
            &ChannelGridView::applyLayout);
}

void ChannelGridView::applyLayout() {
    const auto& l = p_.channels().grid().layout;
    QFont f(p_.session().font());
    f.setPointSize(l.fontSize);
    setFont(f);
    verticalHeader()->setFixedWidth(platform::twipsToPixels(l.col0Width));
    horizontalHeader()->setFixedHeight(platform::twipsToPixels(l.headRowHeight));
    verticalHeader()->setDefaultSectionSize(platform::twipsToPixels(l.rowHeight));
    verticalHeader()->setMinimumSectionSize(1);
    for (int c = 1; c < l.colWidths.size(); ++c)
        setColumnWidth(c - 1, platform::twipsToPixels(l.colWidths[c]));
    corner_->setText(p_.channels().grid().heading(0));
    corner_->setFont(f);
    syncing_ = true;
    setCurrentIndex(model()->index(p_.channels().grid().row() - 1, p_.channels().grid().col() - 1));
    syncing_ = false;
    updateGeometries();
}

void ChannelGridView::updateGeometries() {
    QTableView::updateGeometries();
    if (!corner_)
        return;
    const int fw = frameWidth();
    corner_->setGeometry(fw, fw, verticalHeader()->width(), horizontalHeader()->height());
    corner_->raise();
}

void ChannelGridView::setBackgroundPicture(const QString& path) {
    picture_ = QPixmap(path);
    QPalette pal = viewport()->palette();
    if (picture_.isNull())
        pal.setBrush(QPalette::Base, QColor(247, 247, 247));
    else
        pal.setBrush(QPalette::Base, QBrush(picture_));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

QPair<int, int> ChannelGridView::cellAt(const QPoint& pos) const {
    const QModelIndex i = indexAt(pos);
    if (!i.isValid() || !viewport()->rect().contains(pos))
        return {0, 0};
    return {i.row() + 1, i.column() + 1};
}

QPoint ChannelGridView::cellCentre(int r, int c) const {
    const QRect rect = visualRect(model()->index(r - 1, c - 1));
    return viewport()->mapToGlobal(rect.center());
}

bool ChannelGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid())
        return false;
    if (state() == EditingState)
        return QTableView::edit(index, trigger, event);
    const int r = index.row() + 1, c = index.column() + 1;
    if (p_.session().locked())
        return false;
    // Columns 1 and 2 open their editor by keyboard or mouse, the others by keyboard only.
    if ((trigger == SelectedClicked || trigger == DoubleClicked) &&
        !GridEditor::mouseOpensEditor(c))
        return false;
    if (trigger != AllEditTriggers && !(trigger & editTriggers()))
        return QTableView::edit(index, trigger, event);
    if (editor_.beforeEdit(r, c))
        return false;
    return QTableView::edit(index, trigger, event);
}

void ChannelGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_)
        return;
    if (previous.isValid())
        editor_.currentCellChanged(previous.column() + 1);
    if (current.isValid()) {
        syncing_ = true;
        p_.channels().grid().select(current.row() + 1, current.column() + 1);
        syncing_ = false;
    }
}

void ChannelGridView::mousePressEvent(QMouseEvent* e) {
    const auto [r, c] = cellAt(e->position().toPoint());
    if (e->button() == Qt::RightButton) {
        if (r > 0 && popupRequested)
            popupRequested(r, e->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(e);
}

void ChannelGridView::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const auto [r, c] = cellAt(e->position().toPoint());
    if (r == 0)
        return;
    if (editor_.click(r, c)) {
        edit(model()->index(r - 1, 0), AllEditTriggers, nullptr);
        QCursor::setPos(QPoint(cellCentre(r, 1).x(), QCursor::pos().y()));
    }
}

void ChannelGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    const auto [r, c] = cellAt(e->position().toPoint());
    if (r > 0)
        editor_.doubleClick(r, c);
}

void ChannelGridView::mouseMoveEvent(QMouseEvent* e) {
    QTableView::mouseMoveEvent(e);
    if (p_.session().canGridMouseMove() == QLatin1String("no"))
        return;
    if (isForeground && !isForeground())
        return;
    setFocus();
    p_.channels().grid().setHighlighted(0);
    const auto [r, c] = cellAt(e->position().toPoint());
    if (r == 0)
        return;
    p_.channels().grid().setHighlighted(r);
    // While a cell is being typed into, the pointer does not take the cell away.
    if (state() != EditingState)
        p_.channels().grid().select(r, c);
}

void ChannelGridView::moveArrow(int key) {
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    const auto [r, c] = cellAt(local);
    const int rows = p_.channels().grid().rows(), cols = p_.channels().grid().cols();
    if (rows < 1 || cols < 1)
        return;
    QPoint target = QCursor::pos();
    if (r == 0) {
        const int row = qBound(1, p_.channels().grid().row(), rows);
        target = cellCentre(row, 1);
    } else if (key == Qt::Key_Up && r >= 2) {
        target = QPoint(target.x(), cellCentre(r - 1, c).y());
    } else if (key == Qt::Key_Down && r < rows) {
        target = QPoint(target.x(), cellCentre(r + 1, c).y());
    } else if (key == Qt::Key_Right && c < cols) {
        target = QPoint(cellCentre(r, c + 1).x(), target.y());
    } else if (key == Qt::Key_Left && c >= 2) {
        target = QPoint(cellCentre(r, c - 1).x(), target.y());
    }
    QCursor::setPos(target);
}

void ChannelGridView::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (!p_.session().locked() &&
        (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right))
        moveArrow(k);
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- the window

ChannelWindow::ChannelWindow(Program& p, QWidget* parent) : QWidget(parent), p_(p), editor_(p) {
    setObjectName(QStringLiteral("mdifrmChanInfo"));
    view_ = new ChannelGridView(p, editor_, this);
    view_->popupRequested = [this](int r, const QPoint& g) { showPopup(r, g); };

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnuPopMenuOne"));
    mnuOpenCh_ = popup_->addAction(QString(), [this] { p_.mnuOpenCh(); });
    mnuSaveDef_ = popup_->addAction(QString(), [this] { p_.mnuSaveDef(); });
    mnuDelOne_ = popup_->addAction(QString(), [this] { p_.mnuDelOne(); });
    mnuDelAll_ = popup_->addAction(QString(), [this] { p_.mnuDelAll(); });
    sepPopChLock_ = popup_->addSeparator();
    mnuPopChLock_ = popup_->addAction(QString(), [this] {
        if (lockCommand)
            lockCommand();
    });
    mnuPopChLock_->setCheckable(true);
    mnuOpenCh_->setObjectName(QStringLiteral("mnuOpenCh"));
    mnuSaveDef_->setObjectName(QStringLiteral("mnuSaveDef"));
    mnuDelOne_->setObjectName(QStringLiteral("mnuDelOne"));
    mnuDelAll_->setObjectName(QStringLiteral("mnuDelAll"));
    mnuPopChLock_->setObjectName(QStringLiteral("mnuPopChLock"));

    p.channels().SetGrid();
    const QPalette pal = view_->palette();
    gridBack_ = pal.color(QPalette::Base);
    gridSelect_ = pal.color(QPalette::Highlight);
    const QString picture = p.session().mainFolder() + QStringLiteral("/Image/") +
                            p.session().params().slot(config::slot::GridPicture);
    view_->setBackgroundPicture(picture);
}

void ChannelWindow::preparePopup(int r) {
    const PopupState s = editor_.popup(r);
    mnuOpenCh_->setText(s.openCaption);
    mnuSaveDef_->setText(s.saveDefCaption);
    mnuDelOne_->setText(s.delOneCaption);
    mnuDelAll_->setText(s.delAllCaption);
    mnuPopChLock_->setText(s.lockCaption);
    mnuOpenCh_->setEnabled(s.openEnabled);
    mnuSaveDef_->setEnabled(s.saveDefEnabled);
    mnuDelOne_->setEnabled(s.delOneEnabled);
    mnuDelAll_->setEnabled(s.delAllEnabled);
    sepPopChLock_->setVisible(s.lockShown);
    mnuPopChLock_->setVisible(s.lockShown);
    mnuPopChLock_->setChecked(s.lockChecked);
    popup_->setFont(QFont(p_.session().font()));
}

void ChannelWindow::showPopup(int r, const QPoint& global) {
    preparePopup(r);
    popup_->exec(global);
}

void ChannelWindow::refreshTexts() {
    view_->applyLayout();
}

void ChannelWindow::closeEvent(QCloseEvent* e) {
    if (p_.unloading())
        e->accept();
    else
        e->ignore();
}

void ChannelWindow::setLockedLook(bool locked) {
    QPalette pal = view_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Highlight, locked ? gridBack_ : gridSelect_);
    view_->setPalette(pal);
    if (locked) {
        // Drops an editor that is open in the grid.
        view_->setEnabled(false);
        view_->setEnabled(true);
    }
}

void ChannelWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The grid fills the window's client area (the configured 500 twips were the child
    // window's own caption and borders, which this frameless child does not have).
    view_->setGeometry(0, 0, width(), height());
}

} // namespace progmain
