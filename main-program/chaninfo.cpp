#include "chaninfo.h"

#include "platform.h"
#include "program.h"
#include "texts.h"
#include "window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace progmain {

using radio::say;
using radio::Text;

namespace {

// The list of a tone or option cell; knows whether its last choice came from the open
// list (the list closes just before the choice is announced; some styles flash the
// chosen entry in between, so no timer can tell the two apart).
class ListEditor : public QComboBox {
  public:
    using QComboBox::QComboBox;
    void hidePopup() override {
        QComboBox::hidePopup();
        fromList_ = true;
    }
    // Taken once: a later arrow key or wheel turn on the closed box is no choice.
    bool takeChoiceFromList() { return std::exchange(fromList_, false); }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        fromList_ = false;
        QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        fromList_ = false;
        QComboBox::wheelEvent(e);
    }

  private:
    bool fromList_ = false;
};

// Opens a drop-down list for the columns that have one and a text field for the others,
// and hands the committed value to the grid editor.
class CellDelegate : public QStyledItemDelegate {
  public:
    CellDelegate(const Session& s, const ChannelPresenter& channels, GridEditor& e, QObject* parent)
        : QStyledItemDelegate(parent), session_(s), channels_(channels), e_(e) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override {
        const QString list = channels_.grid().comboList();
        if (index.column() + 1 >= 3 && !list.isEmpty()) {
            auto* box = new ListEditor(parent);
            box->addItems(list.split(QLatin1Char('|')));
            box->setFont(parent->font());
            // A scrolled list of about 20 rows, not one as tall as the screen.
            box->setMaxVisibleItems(20);
            box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
            // Opening the cell opens its list, and a choice in the list is the edit: one
            // click (or Return) to open, one to choose, as with the frequency editor.
            auto* self = const_cast<CellDelegate*>(this);
            connect(box, &QComboBox::activated, self, [self, box] {
                if (!box->takeChoiceFromList())
                    return; // arrow keys on the closed box only move the choice
                // The list had the keyboard; the grid gets it back when its editor closes.
                box->setFocus();
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            QTimer::singleShot(0, box, [box] {
                if (box->isVisible())
                    box->showPopup();
            });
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

  protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(o, index);
        // An out-of-range frequency keeps its colour when selected.
        if (outOfRange(index))
            o->palette.setBrush(QPalette::HighlightedText, o->palette.brush(QPalette::Text));
    }
    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& o,
                   const QModelIndex& index) override {
        if (e->type() == QEvent::ToolTip && outOfRange(index)) {
            const Session& s = session_;
            const QString range = freqText(qint32(s.freLow())) + QStringLiteral("–") +
                                  freqText(qint32(s.freHigh())) + QStringLiteral(" MHz");
            QToolTip::showText(e->globalPos(),
                               say(Text::OutsideModelRange, s.language()).arg(range), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(e, view, o, index);
    }

  private:
    bool outOfRange(const QModelIndex& index) const {
        const int c = index.column() + 1;
        if (c > 2)
            return false;
        const qint32 f = channels_.table().at(index.row() + 1, c);
        return f != Channel::kEmpty && (f < session_.freLow() || f > session_.freHigh());
    }
    const Session& session_;
    const ChannelPresenter& channels_;
    GridEditor& e_;
};

} // namespace

ChannelGridView::ChannelGridView(const Session& session, ChannelPresenter& channels,
                                 GridEditor& editor, QWidget* parent)
    : QTableView(parent), session_(session), channels_(channels), editor_(editor) {
    setObjectName(QStringLiteral("vsfgGridCh"));
    corner_ = new QLabel(this);
    setModel(&channels.grid());
    setItemDelegate(new CellDelegate(session, channels, editor, this));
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

    connect(&channels.grid(), &ChannelGridModel::currentChanged, this, [this](int r, int c) {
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
    connect(&channels.grid(), &ChannelGridModel::layoutApplied, this,
            &ChannelGridView::applyLayout);
}

void ChannelGridView::applyLayout() {
    const auto& l = channels_.grid().layout;
    QFont f(session_.font());
    f.setPointSize(l.fontSize);
    setFont(f);
    verticalHeader()->setFixedWidth(platform::twipsToPixels(l.col0Width));
    horizontalHeader()->setFixedHeight(platform::twipsToPixels(l.headRowHeight));
    // Every row at the configured height, also the rows that exist already: otherwise
    // the empty grid at start shows the style's height and a read then shrinks it.
    const int rowHeight = platform::twipsToPixels(l.rowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    for (int r = 0; r < verticalHeader()->count(); ++r)
        verticalHeader()->resizeSection(r, rowHeight);
    for (int c = 1; c < l.colWidths.size(); ++c)
        setColumnWidth(c - 1, platform::twipsToPixels(l.colWidths[c]));
    corner_->setText(channels_.grid().heading(0));
    corner_->setFont(f);
    syncing_ = true;
    setCurrentIndex(model()->index(channels_.grid().row() - 1, channels_.grid().col() - 1));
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
    if (session_.locked())
        return false;
    if (trigger != AllEditTriggers && trigger != EditKeyPressed && !(trigger & editTriggers()))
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
        channels_.grid().select(current.row() + 1, current.column() + 1);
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
    if (e->button() != Qt::LeftButton || state() == EditingState)
        return;
    const auto [r, c] = cellAt(e->position().toPoint());
    if (r == 0)
        return;
    // The double-click shortcuts (copy, cycle) come first; where none applies, the cell's
    // editor opens as it does for the frequencies.
    if (!editor_.doubleClick(r, c))
        edit(model()->index(r - 1, c - 1), AllEditTriggers, e);
}

bool ChannelGridView::pointerFollows() const {
    if (session_.canGridMouseMove() == QLatin1String("no"))
        return false;
    return !isForeground || isForeground();
}

void ChannelGridView::mouseMoveEvent(QMouseEvent* e) {
    QTableView::mouseMoveEvent(e);
    if (!pointerFollows())
        return;
    const auto [r, c] = cellAt(e->position().toPoint());
    channels_.grid().setHighlighted(r);
    // An open editor keeps the focus and its cell: taking either would commit the
    // half-typed text and send the rest of the keystrokes to another cell.
    if (state() == EditingState)
        return;
    setFocus();
    if (r != 0)
        channels_.grid().select(r, c);
}

void ChannelGridView::followWithPointer() {
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !pointerFollows() || session_.locked())
        return;
    scrollTo(i);
    QCursor::setPos(cellCentre(i.row() + 1, i.column() + 1));
}

bool ChannelGridView::event(QEvent* e) {
    // F2 edits the cell here, also where a window shortcut might claim it.
    if (e->type() == QEvent::ShortcutOverride && state() != EditingState) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void ChannelGridView::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const QModelIndex cur = currentIndex();
    const bool shiftF10 = k == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier;
    if ((k == Qt::Key_Menu || shiftF10) && cur.isValid()) {
        if (popupRequested) {
            scrollTo(cur);
            popupRequested(cur.row() + 1, viewport()->mapToGlobal(visualRect(cur).center()));
        }
        e->accept();
        return;
    }
    if (k == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && cur.isValid()) {
        if (deleteRequested)
            deleteRequested(cur.row() + 1);
        e->accept();
        return;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_F2) && cur.isValid() &&
        state() != EditingState) {
        edit(cur, EditKeyPressed, e);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
    // Arrow keys move from the current cell; with pointer-follow the pointer comes along.
    if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right)
        followWithPointer();
}

// ---------------------------------------------------------------- the window

ChannelWindow::ChannelWindow(Program& p, QWidget* parent)
    : QWidget(parent), p_(p), session_(p.session()), editor_(p.editContext()) {
    setObjectName(QStringLiteral("mdifrmChanInfo"));
    view_ = new ChannelGridView(session_, p.channels(), editor_, this);
    view_->popupRequested = [this](int r, const QPoint& g) { showPopup(r, g); };
    // Delete follows the popup's rules: only where its entry would be enabled.
    view_->deleteRequested = [this](int r) {
        preparePopup(r);
        if (mnuDelOne_->isEnabled())
            mnuDelOne_->trigger();
    };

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
    gridText_ = pal.color(QPalette::Text);
    gridSelectText_ = pal.color(QPalette::HighlightedText);
    const QString picture = session_.mainFolder() + QStringLiteral("/Image/") +
                            session_.params().slot(config::slot::GridPicture);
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
    popup_->setFont(QFont(session_.font()));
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
    // Locked, the selection is not shown, and every value stays readable in its own
    // colour (not the selection's text colour on the background).
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, locked ? gridBack_ : gridSelect_);
        pal.setColor(group, QPalette::HighlightedText, locked ? gridText_ : gridSelectText_);
    }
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
