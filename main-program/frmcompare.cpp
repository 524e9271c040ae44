/*
 * Builds the Compare window, where each of two rows picks a source through a combo box: the
 * current table, a data file, a backup or the radio. Each side's channel set is loaded on demand
 * into its Side record, and Side::loaded keeps that set until the side's source or file changes.
 * The Compare button loads A and then B, and compareNow runs compare::compare on the two sets
 * while fill shows the counts and the rows. take gathers the checked rows, or else the selected
 * ones, by the index each row stores. It hands them to takeDifferences, reloads any side showing
 * the current table and compares again. makeSummaryLabel, makeDifferenceList and showDifferences
 * are free helpers that FrmWritePreview uses too.
 */
#include "frmcompare.h"

#include "backups.h"
#include "channelpresenter.h"
#include "comparesets.h"
#include "document.h"
#include "session.h"
#include "texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
// Column numbers of the difference list; Columns is their count (4), used to size the list and to
// loop over the columns for tool tips.
enum Column { Place, Item, A, B, Columns };
// Role under which each row keeps its index into the comparison's differences, so take() can map
// checked or selected rows back to their differences.
constexpr int kIndexRole = Qt::UserRole + 1;
} // namespace

// The combo index of each side doubles as its Source, so the items added in texts() must stay in
// the enum's order: Current, DataFile, Backup, Radio.
FrmCompare::FrmCompare(const EditContext& edit, RadioReader readRadio, QWidget* parent)
    : QDialog(parent), edit_(edit), readRadio_(std::move(readRadio)) {
    setObjectName(QStringLiteral("frmCompare"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        Side& s = sides_[i];
        sideLabels_[i] = new QLabel(this);
        s.combo = new QComboBox(this);
        s.combo->setObjectName(i == 0 ? QStringLiteral("cboSideA") : QStringLiteral("cboSideB"));
        s.name = new QLabel(this);
        s.name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        sideLabels_[i]->setBuddy(s.combo);
        grid->addWidget(sideLabels_[i], i, 0);
        grid->addWidget(s.combo, i, 1);
        grid->addWidget(s.name, i, 2);
        // Activated (also by keyboard), so choosing "Data file…" again opens the dialog again.
        connect(s.combo, &QComboBox::activated, this, [this, i] { sourceChosen(i); });
        // The dialog sees each combo's key presses in eventFilter before the combo handles them.
        s.combo->installEventFilter(this);
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    summary_ = makeSummaryLabel(this);
    layout->addWidget(summary_);
    list_ = makeDifferenceList(this, "lstDifferences");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list_, 1);
    // Space checks the selected rows, as the mouse checks one.
    auto* buttons = new QDialogButtonBox(this);
    // Buttons start without text; texts() gives them their words in the session's language.
    compareButton_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    takeA_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    takeB_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    close_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    compareButton_->setObjectName(QStringLiteral("cmdCompare"));
    takeA_->setObjectName(QStringLiteral("cmdTakeA"));
    takeB_->setObjectName(QStringLiteral("cmdTakeB"));
    // Loads A, then B. A side that fails (no file chosen, file unreadable, image not accepted,
    // radio not read) leaves its message in the summary and stops here, so no comparison is run; a
    // side already loaded stays cached.
    connect(compareButton_, &QPushButton::clicked, this, [this] {
        for (Side& s : sides_)
            if (!load(s))
                return;
        compareNow();
    });
    connect(takeA_, &QPushButton::clicked, this, [this] { take(true); });
    connect(takeB_, &QPushButton::clicked, this, [this] { take(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // texts() fills the combo items, so it must run after the combos exist and before their index
    // is set; at this point currentIndex is -1 and falls back to 0.
    texts();
    // The comparison's words are taken once here; fill() and showDifferences use them for every
    // later comparison.
    terms_ = currentTerms(edit_.session);
    // The usual question: what the radio would change in the table being edited.
    sides_[0].combo->setCurrentIndex(int(Source::Current));
    // setCurrentIndex does not emit activated, so sourceChosen does not run and no file dialog
    // opens. Side B's source is therefore set by hand to match, and its file is asked for when
    // Compare loads it.
    sides_[1].combo->setCurrentIndex(int(Source::DataFile));
    sides_[1].source = Source::DataFile;
    resize(760, 480);
}

radio::Language FrmCompare::language() const {
    return edit_.session.language();
}

void FrmCompare::texts() {
    setWindowTitle(say(Text::CompareTitle, language()));
    sideLabels_[0]->setText(say(Text::CompareSideA, language()));
    sideLabels_[1]->setText(say(Text::CompareSideB, language()));
    for (Side& s : sides_) {
        // The items are rebuilt in place, so each side's chosen index is kept across the clear.
        const int at = s.combo->currentIndex();
        s.combo->clear();
        s.combo->addItem(say(Text::CompareCurrentTable, language()));
        s.combo->addItem(say(Text::CompareDataFile, language()));
        s.combo->addItem(say(Text::CompareBackup, language()));
        s.combo->addItem(say(Text::CompareRadioNow, language()));
        s.combo->setCurrentIndex(at < 0 ? 0 : at);
        if (!readRadio_)
            s.combo->setItemData(int(Source::Radio), 0, Qt::UserRole - 1); // disabled
    }
    list_->setHeaderLabels({say(Text::ComparePlace, language()), say(Text::CompareItem, language()),
                            QStringLiteral("A"), QStringLiteral("B")});
    compareButton_->setText(say(Text::CompareButton, language()));
    takeA_->setText(say(Text::CompareTakeA, language()));
    takeB_->setText(say(Text::CompareTakeB, language()));
    close_->setText(say(Text::CompareClose, language()));
    summary_->setText(say(Text::CompareChooseSides, language()));
}

// Only key presses on the two combos are looked at, and every event still goes on to
// QDialog::eventFilter, so the combo moves as usual.
bool FrmCompare::eventFilter(QObject* watched, QEvent* e) {
    // The arrow keys step through a closed list: a file source passed on the way opens no
    // file dialog (Compare asks for the file of a side still without one).
    if (e->type() == QEvent::KeyPress)
        for (const Side& s : sides_)
            if (watched == s.combo) {
                switch (static_cast<QKeyEvent*>(e)->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_Home:
                case Qt::Key_End:
                    // stepping_ is set while the combo handles this key and emits activated. The
                    // zero-delay timer clears it once the event loop runs again, so a later mouse
                    // choice opens the file dialog.
                    stepping_ = true;
                    QTimer::singleShot(0, this, [this] { stepping_ = false; });
                    break;
                default:
                    break;
                }
            }
    return QDialog::eventFilter(watched, e);
}

void FrmCompare::sourceChosen(int side) {
    Side& s = sides_[side];
    // Any choice, even of the same source again, drops the loaded set and the file, so the next
    // Compare loads this side anew.
    s.source = Source(s.combo->currentIndex());
    s.loaded = false;
    s.file.clear();
    s.name->clear();
    // While the keys step through the list, no dialog opens; load() asks for the file when Compare
    // is pressed.
    if (!stepping_)
        askFile(s);
}

void FrmCompare::askFile(Side& s) {
    if (s.source != Source::DataFile && s.source != Source::Backup)
        return;
    // A backup is looked for in the backup folder of the session's main folder, and a data file in
    // the folder of the document's current file.
    const QString folder = s.source == Source::Backup
                               ? Backups(edit_.session.mainFolder()).folder()
                               : QFileInfo(edit_.document.currentFile()).absolutePath();
    // A cancelled dialog gives an empty name. It is stored all the same, so load() asks again or
    // reports that side A or B has no file.
    const QString file =
        chooseFile ? chooseFile(s.source, folder)
                   : QFileDialog::getOpenFileName(this, s.combo->currentText(), folder,
                                                  QStringLiteral("Data File(*.dat);;%1 (*)")
                                                      .arg(say(Text::CompareAllFiles, language())));
    s.file = file;
    s.name->setText(QFileInfo(file).fileName());
    s.name->setToolTip(file);
}

// Like the constructor, this sets the combo without emitting activated, so no dialog opens. The
// label shows only the file name, without the tool tip that askFile adds. load() ignores the file
// for Current and Radio.
bool FrmCompare::setSide(int side, Source source, const QString& file) {
    Side& s = sides_[side];
    s.combo->setCurrentIndex(int(source));
    s.source = source;
    s.file = file;
    s.loaded = false;
    s.name->setText(QFileInfo(file).fileName());
    return load(s);
}

bool FrmCompare::load(Side& s) {
    if (s.loaded)
        return true;
    // The file and radio cases fill img and what, and imageSet reads them below; the Current case
    // returns before that.
    QByteArray img;
    QString what;
    switch (s.source) {
    case Source::Current:
        // The current table needs no parsing: its set comes straight from the session, the channel
        // table and the document.
        s.set = currentSet(edit_.session, edit_.channels, edit_.document);
        s.loaded = true;
        return true;
    case Source::DataFile:
    case Source::Backup: {
        // A file side without a file gets its dialog now, for example when Compare is pressed
        // after the keys stepped onto it. If the dialog is cancelled, the load stops with a
        // message naming side A or B.
        if (s.file.isEmpty())
            askFile(s);
        if (s.file.isEmpty()) {
            summary_->setText(
                say(Text::CompareChooseFile, language())
                    .arg(&s == &sides_[0] ? QStringLiteral("A") : QStringLiteral("B")));
            return false;
        }
        QFile f(s.file);
        if (!f.open(QIODevice::ReadOnly)) {
            summary_->setText(edit_.session.text(lang::OpenFailed) + QStringLiteral(" ") + s.file +
                              QStringLiteral(": ") + f.errorString());
            return false;
        }
        img = f.readAll();
        what = s.file;
        break;
    }
    case Source::Radio:
        // An empty reader or a failed read returns false without writing a message here, since the
        // reader has already reported its failure.
        if (!readRadio_ || !readRadio_(&img))
            return false;
        what = say(Text::CompareRadio, language());
        s.name->setText(say(Text::CompareRadioJustRead, language()));
        break;
    }
    // imageSet turns the bytes into s.set and names the source by `what` in its error, which then
    // replaces the summary.
    if (radio::Result r = imageSet(edit_.session, img, what, &s.set); !r) {
        summary_->setText(r.text());
        return false;
    }
    // Only a successful load is marked, so a failed side is tried again on the next Compare.
    s.loaded = true;
    return true;
}

void FrmCompare::compareNow() {
    // Compares the sets as they stand: a side never loaded still holds a default-constructed set.
    result_ = compare::compare(sides_[0].set, sides_[1].set);
    fill();
}

QLabel* makeSummaryLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblSummary"));
    l->setWordWrap(true);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

QTreeWidget* makeDifferenceList(QWidget* parent, const char* name) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    // Four columns: place, item, side A, side B.
    list->setColumnCount(Columns);
    list->setAlternatingRowColors(true);
    // Place and item as wide as they are; the two sides share the rest (a whole channel
    // row is long: the full line is the row's tool tip).
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(A, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(B, QHeaderView::Stretch);
    return list;
}

// Rows follow c.differences in order. Each row stores its index there, which FrmCompare::take uses
// to find the difference again.
void showDifferences(QTreeWidget* list, const compare::Comparison& c, const compare::Terms& t,
                     bool checkable) {
    list->clear();
    for (size_t i = 0; i < c.differences.size(); ++i) {
        const compare::Difference& d = c.differences[i];
        const compare::Described w = compare::describe(d, t);
        auto* item = new QTreeWidgetItem(list);
        item->setText(Place, w.place);
        item->setText(Item, w.item);
        // The unit is appended only to a value that starts with a digit. With unit U, "12.5" shows
        // as "12.5U", while "Off" or an empty value is left as it is.
        auto withUnit = [&](const QString& v) {
            return !w.unit.isEmpty() && !v.isEmpty() && v[0].isDigit() ? v + w.unit : v;
        };
        item->setText(A, withUnit(w.a));
        item->setText(B, withUnit(w.b));
        // Every column carries the whole described line as its tool tip, since the side columns
        // may be cut short.
        for (int c = 0; c < Columns; ++c)
            item->setToolTip(c, w.line());
        item->setData(Place, kIndexRole, int(i));
        // Only takeable differences get a check box, and only when asked. The others lose the
        // checkable flag, so the mouse cannot check them and check() leaves them alone.
        if (checkable && takeable(d))
            item->setCheckState(Place, Qt::Unchecked);
        else
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    // The first row becomes current so the keyboard starts there.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void FrmCompare::fill() {
    summary_->setText(compare::summary(result_.counts, terms_));
    showDifferences(list_, result_, terms_, true);
    const bool any = !result_.equal();
    // The take buttons are enabled only when the sets differ and the session is not locked.
    takeA_->setEnabled(any && !edit_.session.locked());
    takeB_->setEnabled(any && !edit_.session.locked());
}

void FrmCompare::check(int row, bool on) {
    // Rows out of range, and rows without a check box, are ignored.
    if (QTreeWidgetItem* it = list_->topLevelItem(row);
        it && (it->flags() & Qt::ItemIsUserCheckable))
        it->setCheckState(Place, on ? Qt::Checked : Qt::Unchecked);
}

// Returns the number that takeDifferences reports as taken.
int FrmCompare::take(bool fromA) {
    std::vector<compare::Difference> chosen;
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = list_->topLevelItem(r);
        // Checked rows; with none checked, the selected ones (keyboard: select, then take).
        if (it->checkState(Place) == Qt::Checked)
            chosen.push_back(result_.differences[size_t(it->data(Place, kIndexRole).toInt())]);
    }
    // Selected rows count only when no row is checked; the two are never merged.
    if (chosen.empty())
        for (QTreeWidgetItem* it : list_->selectedItems())
            chosen.push_back(result_.differences[size_t(it->data(Place, kIndexRole).toInt())]);
    // takeDifferences applies the chosen differences from side A or B to the table in edit_. Until
    // the comparison is run again, result_ and the list are out of date.
    const int n = takeDifferences(edit_, chosen, fromA);
    // The current table changed: compare again, so the list shows what is left.
    for (Side& s : sides_)
        if (s.source == Source::Current)
            s.set = currentSet(edit_.session, edit_.channels, edit_.document);
    compareNow();
    // When something was chosen but nothing was taken because the session is locked, the locked
    // message replaces the fresh summary.
    if (n == 0 && !chosen.empty() && edit_.session.locked())
        summary_->setText(edit_.session.text(lang::InterfaceLocked));
    return n;
}

} // namespace progmain
