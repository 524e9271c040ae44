/*
 * Builds the options editor's window: nine label and list pairs placed in two group boxes from a
 * position table, an OK button, and a popup that stores the current positions as defaults.
 * `Form_Load` must run first. It loads the editor, applies the texts, fills the lists and then
 * checks for print mode. Every close saves the list positions through the editor, except before
 * loading (`loaded_`) and in print mode (`printing_`). The popup opens on a right-button press
 * caught by the event filter on `fraMain_`, or with Shift+F10.
 */
#include "frmopti.h"

#include "notice.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmOpti::FrmOpti(QString confFile) : editor_(std::move(confFile)) {
    setObjectName(QStringLiteral("frmOpti"));
    setWindowFlag(Qt::Dialog);
    auto* top = new QVBoxLayout(this);
    fraMain_ = new QFrame(this);
    fraMain_->setObjectName(QStringLiteral("fraMain"));
    fraMain_->installEventFilter(this);
    top->addWidget(fraMain_);
    auto* inner = new QVBoxLayout(fraMain_);
    fraOne_ = new QGroupBox(fraMain_);
    fraOne_->setObjectName(QStringLiteral("fraOne"));
    fraTwo_ = new QGroupBox(fraMain_);
    fraTwo_->setObjectName(QStringLiteral("fraTwo"));
    inner->addWidget(fraOne_);
    inner->addWidget(fraTwo_);
    auto* one = new QGridLayout(fraOne_);
    auto* two = new QGridLayout(fraTwo_);
    // The rows as the printed page has them: two columns in the first frame.
    struct Place {
        int n;
        QGridLayout* grid;
        int row, col;
    };
    // Each entry gives an option number, its grid, and the cell of its label; the list goes one
    // column to the right. Option 9 closes the first frame at row 3, and the second frame holds 8
    // above 7.
    const Place places[] = {{1, one, 0, 0}, {2, one, 0, 2}, {3, one, 1, 0},
                            {4, one, 1, 2}, {5, one, 2, 0}, {6, one, 2, 2},
                            {9, one, 3, 0}, {8, two, 0, 0}, {7, two, 1, 0}};
    for (const Place& p : places) {
        // The definitions are zero-based while `labels_` and `lists_` are indexed by option number
        // 1..9, leaving index 0 unused.
        const opti::OptionDef& d = opti::kOptionDefs[p.n - 1];
        labels_[p.n] = new QLabel(this);
        labels_[p.n]->setObjectName(QLatin1String(d.label));
        lists_[p.n] = new QComboBox(this);
        lists_[p.n]->setObjectName(QLatin1String(d.list));
        labels_[p.n]->setBuddy(lists_[p.n]);
        p.grid->addWidget(labels_[p.n], p.row, p.col, Qt::AlignRight);
        p.grid->addWidget(lists_[p.n], p.row, p.col + 1);
    }
    cmdOK_ = new QPushButton(this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    top->addWidget(cmdOK_, 0, Qt::AlignRight);
    // OK only closes; the saving happens in `closeEvent`.
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);

    mnuDefNowVal_ = new QMenu(this);
    mnuDefNowVal_->setObjectName(QStringLiteral("mnuDefNowVal"));
    mnuNowToDef_ = mnuDefNowVal_->addAction(QString());
    mnuNowToDef_->setObjectName(QStringLiteral("mnuNowToDef"));
    connect(mnuNowToDef_, &QAction::triggered, this, &FrmOpti::mnuNowToDef_Click);
    // The keyboard way to the same entry.
    fraMain_->setContextMenuPolicy(Qt::NoContextMenu);
    auto* keyDef = new QAction(this);
    keyDef->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    connect(keyDef, &QAction::triggered, this,
            [this] { mnuDefNowVal_->popup(fraMain_->mapToGlobal(fraMain_->rect().center())); });
    addAction(keyDef);
    // Return confirms and Escape leaves (keyPressEvent), as in every dialog.
}

void FrmOpti::keyPressEvent(QKeyEvent* e) {
    // Keys reach the window only when no open list took them: in an open list, Return
    // picks the entry and Escape closes the list, as a list does. Both here are a close,
    // which saves.
    const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        cmdOK_->click();
        return;
    }
    if (plain && e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool FrmOpti::Form_Load() {
    editor_.load();
    applyTexts();
    fillOptionLists();
    loaded_ = true;
    // Printing comes after `fillOptionLists`, whose `checkValues` has already replaced
    // out-of-range values, so the page never prints an unchecked value.
    printIfAsked();
    if (printing_)
        return false;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Unattended runs (tests, benchmarks) never wait for a click: the window closes itself.
    bool ok = false;
    // `ok` stays false when the variable is unset or not a number. A value of 0 closes the window
    // on the next pass of the event loop.
    const int ms = qEnvironmentVariableIntValue(notice::kAutoCloseEnv, &ok);
    if (ok && ms >= 0)
        QTimer::singleShot(ms, this, &QWidget::close);
    return true;
}

void FrmOpti::applyTexts() {
    const QFont font(editor_.font());
    setWindowTitle(editor_.face(opti::face::Caption));
    cmdOK_->setText(editor_.face(opti::face::OK));
    fraOne_->setTitle(editor_.face(opti::face::GroupOne));
    fraTwo_->setTitle(editor_.face(opti::face::GroupTwo));
    mnuNowToDef_->setText(editor_.face(opti::face::NowToDef));
    for (int n = 1; n <= opti::kOptions; ++n) {
        labels_[n]->setText(editor_.label(n));
        labels_[n]->setFont(font);
        lists_[n]->setFont(font);
    }
    fraOne_->setFont(font);
    fraTwo_->setFont(font);
    cmdOK_->setFont(font);
}

void FrmOpti::fillOptionLists() {
    editor_.checkValues();
    for (int n = 1; n <= opti::kOptions; ++n) {
        lists_[n]->clear();
        lists_[n]->addItems(editor_.entries(n));
        lists_[n]->setCurrentIndex(editor_.value(n));
    }
}

// Index 0 stays 0. A list with no entries would report -1.
opti::Values FrmOpti::positions() const {
    opti::Values v{};
    for (int n = 1; n <= opti::kOptions; ++n)
        v[n] = lists_[n]->currentIndex();
    return v;
}

void FrmOpti::SaveOptValue() {
    // A close before `Form_Load` would otherwise write the positions of empty lists over the
    // stored values.
    if (!loaded_)
        return;
    // A failed save is only reported, and the close still goes ahead.
    if (radio::Result r = editor_.SaveOptValue(positions()); !r)
        notice::warn(this, r.text());
}

void FrmOpti::closeEvent(QCloseEvent* e) {
    // Form_QueryUnload: every close of the editor saves.
    if (!printing_)
        SaveOptValue();
    e->accept();
}

bool FrmOpti::eventFilter(QObject* watched, QEvent* e) {
    // Only presses delivered to `fraMain_` are examined; every other event takes the normal path.
    if (watched == fraMain_ && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            // The entry is enabled again on every opening of the popup.
            mnuNowToDef_->setEnabled(true);
            mnuDefNowVal_->popup(me->globalPosition().toPoint());
            // Returning true consumes the press, so it goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void FrmOpti::mnuNowToDef_Click() {
    // `saveAsDefaults` writes the current values first, then the defaults.
    if (radio::Result r = editor_.saveAsDefaults(positions()); !r)
        notice::warn(this, r.text());
}

void FrmOpti::printIfAsked() {
    if (!editor_.printRequested())
        return;
    // The flag is set before printing, so the close that follows does not save.
    printing_ = true;
    const opti::Editor::PrintJob job = editor_.takePrintJob();
    // A failed print ends the program without a box; the exit status tells the caller.
    const radio::Result r = editor_.printPage(job);
    // The exit status is 0 when the page went out and 1 when it failed.
    exitCode_ = r ? 0 : 1;
    hide();
    unload_.SetUnloadMe(false, QString(), exitCode_);
}
