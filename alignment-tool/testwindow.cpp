/*
 * The test window: builds its widgets once, on first show, wires them to an Alignment object that
 * holds the state and the dialogue with the radio, and redraws from that object through refresh,
 * showInputs, log and setBusy. Commands from buttons and grid clicks go through whenFree, which
 * waits while Alignment is busy and drops them once it has ended. Log lines written before the
 * window is built are kept in pending_ and moved into the list by showWindow. Closing waits while
 * busy, lets Alignment end its work through closing, then emits finished with the exit code.
 * endProgram reaches the same end from inside a handler, deferred by one pass of the event loop.
 */
#include "testwindow.h"

#include "config.h"
#include "gridformat.h"
#include "notice.h"
#include "platform.h"
#include "portselect.h"
#include "window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace align {

namespace testslot = config::testslot;

namespace {
// Cells are selectable but not editable; an invalid (default) colour leaves the palette's text
// colour in place.
QTableWidgetItem* cell(const QString& text, const QColor& colour = QColor()) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (colour.isValid())
        it->setForeground(colour);
    return it;
}

// Five decimals, then trailing zeros and a bare point are cut: 14525000 gives "145.25000", then
// "145.25"; 10000000 gives "100".
QString mhz(qint32 f) {
    return QString::number(f / 100000.0, 'f', 5)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}
} // namespace

// Only the logic object is made here; the widgets wait for build, which showWindow calls after the
// start-up read.
TestWindow::TestWindow(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("frmMain"));
    logic_ = std::make_unique<Alignment>(*this, platform::confPath(), platform::testPath());
}

TestWindow::~TestWindow() = default;

void TestWindow::build() {
    // Guarded so that a second call cannot build a second set of widgets over the first.
    if (built_)
        return;
    built_ = true;
    auto* top = new QHBoxLayout(this);
    top->addWidget(buildTestFrequencies());
    top->addLayout(buildAlignment(), 1);
    top->addWidget(buildCommunication());
    // The menu's actions get their texts in openPopup, each time the menu opens.
    mnuDefNowVal = new QMenu(this);
    mnuNowToDef = mnuDefNowVal->addAction(QString());
    mnuAllNowToDef = mnuDefNowVal->addAction(QString());
    mnuNowToDef->setObjectName(QStringLiteral("mnuNowToDef"));
    mnuAllNowToDef->setObjectName(QStringLiteral("mnuAllNowToDef"));

    // Connections need every widget and menu action above to exist.
    connectCommands();
}

// The test channels' grid, the channel choice and its frequencies, Enter Test.
QGroupBox* TestWindow::buildTestFrequencies() {
    fraTestFre = new QGroupBox(this);
    auto* fl = new QVBoxLayout(fraTestFre);
    vsfgTestFre = new QTableWidget(fraTestFre);
    vsfgTestFre->setObjectName(QStringLiteral("vsfgTestFre"));
    vsfgTestFre->verticalHeader()->hide();
    vsfgTestFre->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsfgTestFre->setSelectionMode(QAbstractItemView::SingleSelection);
    fl->addWidget(vsfgTestFre, 1);
    auto* chRow = new QGridLayout;
    lblChNo = new QLabel(fraTestFre);
    cboChannel = new QComboBox(fraTestFre);
    cboChannel->setObjectName(QStringLiteral("cboChannel"));
    lblRxFre = new QLabel(fraTestFre);
    lblRxFreShow = new QLabel(fraTestFre);
    lblTxFre = new QLabel(fraTestFre);
    lblTxFreShow = new QLabel(fraTestFre);
    lblRxFreShow->setObjectName(QStringLiteral("lblRxFreShow"));
    lblTxFreShow->setObjectName(QStringLiteral("lblTxFreShow"));
    chRow->addWidget(lblChNo, 0, 0);
    chRow->addWidget(cboChannel, 0, 1);
    chRow->addWidget(lblRxFre, 1, 0);
    chRow->addWidget(lblRxFreShow, 1, 1);
    chRow->addWidget(lblTxFre, 2, 0);
    chRow->addWidget(lblTxFreShow, 2, 1);
    fl->addLayout(chRow);
    cmdEnterTest = new QPushButton(fraTestFre);
    cmdEnterTest->setObjectName(QStringLiteral("cmdEnterTest"));
    fl->addWidget(cmdEnterTest);

    return fraTestFre;
}

// The alignment items' grid, the value controls and the commands under them.
QVBoxLayout* TestWindow::buildAlignment() {
    auto* mid = new QVBoxLayout;
    fraPara = new QGroupBox(this);
    auto* pl = new QGridLayout(fraPara);
    vsfgTestOpt = new QTableWidget(fraPara);
    vsfgTestOpt->setObjectName(QStringLiteral("vsfgTestOpt"));
    vsfgTestOpt->verticalHeader()->hide();
    vsfgTestOpt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vsfgTestOpt->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport's filter catches right clicks on cells; the table's own filter catches its key
    // presses (see eventFilter).
    vsfgTestOpt->viewport()->installEventFilter(this);
    vsfgTestOpt->installEventFilter(this);
    pl->addWidget(vsfgTestOpt, 0, 0, 1, 4);
    lblValMin = new QLabel(fraPara);
    lblValMax = new QLabel(fraPara);
    lblValMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    slidAdjust = new QSlider(Qt::Horizontal, fraPara);
    slidAdjust->setObjectName(QStringLiteral("slidAdjust"));
    vscOptAdjust = new QScrollBar(Qt::Vertical, fraPara);
    updownOptAdjust = new QSpinBox(fraPara);
    updownOptAdjust->setObjectName(QStringLiteral("updownOptAdjust"));
    txtOptValue = new QLineEdit(fraPara);
    txtOptValue->setObjectName(QStringLiteral("txtOptValue"));
    pl->addWidget(lblValMin, 1, 0);
    pl->addWidget(slidAdjust, 1, 1, 1, 2);
    pl->addWidget(lblValMax, 1, 3);
    pl->addWidget(txtOptValue, 2, 1);
    pl->addWidget(updownOptAdjust, 2, 2);
    // The vertical scroll bar spans rows 1 and 2 beside the value controls.
    pl->addWidget(vscOptAdjust, 1, 4, 2, 1);
    cmdAdjust = new QPushButton(fraPara);
    cmdOk = new QPushButton(fraPara);
    cmdCancel = new QPushButton(fraPara);
    cmdAdjust->setObjectName(QStringLiteral("cmdAdjust"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* bl = new QHBoxLayout;
    bl->addWidget(cmdAdjust);
    bl->addWidget(cmdOk);
    bl->addWidget(cmdCancel);
    pl->addLayout(bl, 3, 0, 1, 5);
    mid->addWidget(fraPara, 1);
    auto* wl = new QHBoxLayout;
    cmdWriteNowOpt = new QPushButton(this);
    cmdWriteDefOpt = new QPushButton(this);
    cmdExit = new QPushButton(this);
    cmdWriteDefOpt->setObjectName(QStringLiteral("cmdWriteDefOpt"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    wl->addWidget(cmdWriteNowOpt);
    wl->addWidget(cmdWriteDefOpt);
    wl->addWidget(cmdExit);
    mid->addLayout(wl);

    return mid;
}

// The current operation and the trace of the line.
QGroupBox* TestWindow::buildCommunication() {
    fraComProgress = new QGroupBox(this);
    auto* cl = new QVBoxLayout(fraComProgress);
    lblOperation = new QLabel(fraComProgress);
    listRtData = new QListWidget(fraComProgress);
    listRtData->setObjectName(QStringLiteral("listRtData"));
    listRtData->setMinimumWidth(340);
    cl->addWidget(lblOperation);
    cl->addWidget(listRtData, 1);

    return fraComProgress;
}

void TestWindow::connectCommands() {
    Alignment& a = *logic_;
    // A command given while a value is on its way to the radio runs when it has arrived.
    auto command = [this](void (Alignment::*f)()) {
        return [this, f] { whenFree([this, f] { (logic_.get()->*f)(); }); };
    };
    connect(cmdEnterTest, &QPushButton::clicked, this, command(&Alignment::cmdEnterTest_Click));
    connect(cmdAdjust, &QPushButton::clicked, this, command(&Alignment::cmdAdjust_Click));
    connect(cmdOk, &QPushButton::clicked, this, command(&Alignment::cmdOk_Click));
    connect(cmdCancel, &QPushButton::clicked, this, command(&Alignment::cmdCancel_Click));
    connect(cmdWriteDefOpt, &QPushButton::clicked, this, command(&Alignment::cmdWriteDefOpt_Click));
    // Exit only closes; closeEvent decides when closing is possible.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // Slider and spin-box changes reach Alignment directly, without waiting through whenFree.
    connect(slidAdjust, &QSlider::valueChanged, &a, &Alignment::slidAdjust_Change);
    connect(updownOptAdjust, &QSpinBox::valueChanged, &a, &Alignment::updownOptAdjust_Change);
    // A typed value goes to the radio when it is complete: Return, leaving the box, or a
    // pause in the typing ("300" never sends 3 and 30 first).
    txtPause_.setSingleShot(true);
    txtPause_.setInterval(kTypingPauseMs);
    connect(txtOptValue, &QLineEdit::textEdited, this, [this] { txtPause_.start(); });
    connect(&txtPause_, &QTimer::timeout, this, &TestWindow::commitTypedValue);
    connect(txtOptValue, &QLineEdit::editingFinished, this, &TestWindow::commitTypedValue);
    connect(cboChannel, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Refilling the list fires index changes that are no choice of the user; an index of -1
        // comes from an emptied list.
        if (fillingList_ || i < 0)
            return;
        // The item data holds the channel number, and the grid's row for channel t is t - 1.
        const int channel = cboChannel->itemData(i).toInt();
        logic_->selectChannel(channel);
        // The chosen channel's row of the test frequency grid is selected with it.
        if (channel >= 1 && channel <= vsfgTestFre->rowCount())
            vsfgTestFre->setCurrentCell(channel - 1, 1);
    });
    // Rows are passed 1-based; a single click waits through whenFree, a double click is handed
    // over at once.
    connect(vsfgTestOpt, &QTableWidget::cellClicked, this,
            [this](int r, int) { whenFree([this, r] { logic_->gridClick(r + 1); }); });
    connect(vsfgTestOpt, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { logic_->gridDoubleClick(r + 1); });
    // menuItem is the row that openPopup stored when the menu was opened.
    connect(mnuNowToDef, &QAction::triggered, this,
            [this] { logic_->mnuNowToDef_Click(menuItem); });
    connect(mnuAllNowToDef, &QAction::triggered, &a, &Alignment::mnuAllNowToDef_Click);
}

// Retries every 20 ms for as long as Alignment stays busy; a command waiting when the program ends
// is dropped on its next try.
void TestWindow::whenFree(const std::function<void()>& f) {
    if (logic_->ended())
        return;
    if (logic_->busy()) {
        QTimer::singleShot(20, this, [this, f] { whenFree(f); });
        return;
    }
    f();
}

void TestWindow::commitTypedValue() {
    // Return, leaving the box and the pause timer can all arrive for one typed value: the timer is
    // stopped and an unchanged value is not sent again.
    txtPause_.stop();
    // Only an adjustment in progress takes a typed value.
    if (!built_ || logic_->phase() != Alignment::Phase::Adjusting)
        return;
    if (txtOptValue->text() == QString::number(logic_->value()))
        return; // what the box shows is the value already
    logic_->txtOptValue_Change(txtOptValue->text());
}

bool TestWindow::load() {
    // False when Alignment could not load; main then runs the event loop only for the deferred
    // end.
    return logic_->load();
}

void TestWindow::showWindow() {
    // Not built when the start-up read has already ended the program.
    if (built_ || logic_->ended())
        return;
    build();
    listRtData->clear();
    // Lines logged before the widgets existed go in first, in order.
    listRtData->addItems(pending_);
    pending_.clear();
    // Texts come first, then the grids and channel list, then refresh sets enabled states and
    // values from Alignment's state.
    applyTexts();
    setUpTestFrequencyGrid();
    fillChannelList();
    setUpAlignmentGrid();
    refresh();
    listRtData->setCurrentRow(listRtData->count() - 1);
    show();
}

void TestWindow::startReading() {
    // The radio is read before the window is built and painted: the start-up exchanges
    // then run at the speed of the line, and the window appears with the radio in test
    // mode (a silent radio gives its warning without the window).
    QTimer::singleShot(0, this, [this] {
        logic_->autoStart();
        showWindow();
    });
}

void TestWindow::applyTexts() {
    // Every caption is a slot text of the test file, so the window's language follows the block
    // that was read.
    const TestParams& p = logic_->params();
    setWindowTitle(p.slot(testslot::Caption));
    fraTestFre->setTitle(p.slot(testslot::FreFrame));
    lblChNo->setText(p.slot(testslot::ChannelLabel));
    fraPara->setTitle(p.slot(testslot::ItemFrame));
    cmdAdjust->setText(p.slot(testslot::Adjust));
    cmdOk->setText(p.slot(testslot::Ok));
    cmdCancel->setText(p.slot(testslot::Cancel));
    cmdWriteNowOpt->setText(p.slot(testslot::WriteCurrent));
    cmdWriteDefOpt->setText(p.slot(testslot::WriteDefaults));
    cmdExit->setText(p.slot(testslot::Exit));
    lblRxFre->setText(p.slot(testslot::RxLabel));
    lblTxFre->setText(p.slot(testslot::TxLabel));
    fraComProgress->setTitle(p.slot(testslot::ProgressFrame));
    lblOperation->setText(p.slot(testslot::OperationLabel));
    // Only the listed widgets take the configured font; the others keep the application's font.
    const QFont f(logic_->settings().font());
    for (QWidget* w : std::initializer_list<QWidget*>{lblChNo, cmdEnterTest, cmdWriteNowOpt,
                                                      cmdWriteDefOpt, cmdExit, lblRxFre, lblTxFre})
        w->setFont(f);
}

void TestWindow::setUpTestFrequencyGrid() {
    const TestParams& p = logic_->params();
    const ToolSettings& s = logic_->settings();
    // Slot 702 is held to 0..2 and the number column is added: 2 gives three columns (number,
    // receive, transmit).
    const int cols = std::clamp(int(p.columns), 0, 2) + 1;
    vsfgTestFre->clear();
    vsfgTestFre->setColumnCount(cols);
    vsfgTestFre->setRowCount(p.testChNum);
    vsfgTestFre->setHorizontalHeaderLabels(
        gridformat::headingTexts(p.slot(testslot::FreGridFormat)));
    // Sizes in the file are twips and are converted to pixels.
    const int rowHeight = platform::twipsToPixels(p.number(testslot::RowHeight));
    // At least one pixel, so a zero or negative height does not reach setFixedHeight.
    vsfgTestFre->horizontalHeader()->setFixedHeight(std::max(rowHeight, 1));
    for (int c = 0; c < cols; ++c)
        vsfgTestFre->setColumnWidth(c,
                                    platform::twipsToPixels(p.number(testslot::ColumnWidth + c)));
    for (int t = 1; t <= p.testChNum; ++t) {
        vsfgTestFre->setRowHeight(t - 1, rowHeight);
        vsfgTestFre->setItem(t - 1, 0, cell(QString::number(t)));
        const TestChannel& ch = p.channels[t];
        for (int c = 1; c < cols; ++c) {
            // An unused channel keeps its row with empty frequency cells.
            if (!ch.inUse()) {
                vsfgTestFre->setItem(t - 1, c, cell(QString(), s.defColor));
                continue;
            }
            // Column 1 shows receive, column 2 transmit.
            const qint32 f = c == 1 ? ch.rx : ch.tx;
            // With the defaults 10000000..99900000, a frequency of 5000000 is outside and is drawn
            // in overColor.
            const bool over = f < s.freLow || f > s.freHigh;
            vsfgTestFre->setItem(t - 1, c, cell(mhz(f), over ? s.overColor : s.defColor));
        }
    }
    // The first frequency cell is selected only when a channel and a frequency column exist.
    if (p.testChNum > 0 && cols > 1)
        vsfgTestFre->setCurrentCell(0, 1);
    // The minimum width is the columns plus the vertical scroll bar and frame, so the columns
    // never scroll sideways.
    int width =
        vsfgTestFre->verticalScrollBar()->sizeHint().width() + 2 * vsfgTestFre->frameWidth();
    for (int c = 0; c < cols; ++c)
        width += vsfgTestFre->columnWidth(c);
    vsfgTestFre->setMinimumWidth(width);
    vsfgTestFre->setMinimumHeight(rowHeight * 11);
}

void TestWindow::fillChannelList() {
    // While set, the combo box handler ignores the changes, so selectChannel is not called for the
    // first entry chosen here.
    fillingList_ = true;
    cboChannel->clear();
    for (int t : logic_->channelList())
        cboChannel->addItem(QString::number(t), t);
    if (cboChannel->count() > 0)
        cboChannel->setCurrentIndex(0);
    fillingList_ = false;
}

void TestWindow::setUpAlignmentGrid() {
    const TestParams& p = logic_->params();
    vsfgTestOpt->clear();
    vsfgTestOpt->setColumnCount(4);
    vsfgTestOpt->setRowCount(kShownItems);
    vsfgTestOpt->setHorizontalHeaderLabels(
        gridformat::headingTexts(p.slot(testslot::ItemGridFormat)));
    const int rowHeight = platform::twipsToPixels(p.number(testslot::RowHeight));
    vsfgTestOpt->horizontalHeader()->setFixedHeight(std::max(rowHeight, 1));
    // The item grid's column widths, in twips: number, name, current value, default value.
    const int widths[4] = {500, 2025, 750, 750};
    for (int c = 0; c < 4; ++c)
        vsfgTestOpt->setColumnWidth(c, platform::twipsToPixels(widths[c]));
    for (int i = 1; i <= kShownItems; ++i)
        vsfgTestOpt->setRowHeight(i - 1, rowHeight);
    fillOptGrid();
    // The names are the file's texts in either language: the name column is at least as
    // wide as its longest name, so none is cut off.
    const int nameWidth = vsfgTestOpt->columnWidth(1);
    vsfgTestOpt->resizeColumnToContents(1);
    // Eight pixels are added as a margin to the content width.
    vsfgTestOpt->setColumnWidth(1, std::max(nameWidth, vsfgTestOpt->columnWidth(1) + 8));
    vsfgTestOpt->setCurrentCell(0, 1);
    int width = 2 * vsfgTestOpt->frameWidth();
    for (int c = 0; c < 4; ++c)
        width += vsfgTestOpt->columnWidth(c);
    // Room for the nine rows and the header row, with the frame, so the grid needs no scroll bars.
    vsfgTestOpt->setMinimumSize(width,
                                rowHeight * (kShownItems + 1) + 2 * vsfgTestOpt->frameWidth());
    vsfgTestOpt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsfgTestOpt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TestWindow::fillOptGrid() {
    // Default values are set apart by the tooltip background colour.
    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    for (int i = 1; i <= kShownItems; ++i) {
        // Called on every refresh: each call replaces all cells with the values Alignment holds
        // now.
        vsfgTestOpt->setItem(i - 1, 0, cell(QString::number(i)));
        vsfgTestOpt->setItem(i - 1, 1, cell(logic_->itemName(i)));
        vsfgTestOpt->setItem(i - 1, 2, cell(QString::number(logic_->current(i))));
        QTableWidgetItem* def = cell(QString::number(logic_->defaultValue(i)));
        def->setBackground(tip);
        vsfgTestOpt->setItem(i - 1, 3, def);
    }
}

void TestWindow::showLabels() {
    const ToolSettings& s = logic_->settings();
    auto paint = [&](QLabel* l, const QString& text, bool over) {
        l->setText(text);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, over ? s.overColor : s.defColor);
        l->setPalette(pal);
    };
    // With no channel to choose, both frequency labels are blanked in the default colour.
    if (logic_->channelList().isEmpty()) {
        paint(lblRxFreShow, QString(), false);
        paint(lblTxFreShow, QString(), false);
        return;
    }
    paint(lblRxFreShow, logic_->rxLabel(), logic_->rxOver());
    paint(lblTxFreShow, logic_->txLabel(), logic_->txOver());
}

void TestWindow::enableControls() {
    const Alignment::Phase ph = logic_->phase();
    // Each control's state follows the phase alone: adjusting enables the value controls and OK
    // and Cancel; idle enables Adjust and Write Defaults.
    const bool idle = ph == Alignment::Phase::Idle;
    const bool adjusting = ph == Alignment::Phase::Adjusting;
    const bool ended = ph == Alignment::Phase::Ended;
    const TestParams& p = logic_->params();
    cmdAdjust->setEnabled(idle);
    cmdWriteDefOpt->setEnabled(idle);
    vsfgTestOpt->setEnabled(idle || adjusting);
    for (QWidget* w : std::initializer_list<QWidget*>{slidAdjust, updownOptAdjust, txtOptValue,
                                                      vscOptAdjust, cmdOk, cmdCancel})
        w->setEnabled(adjusting);
    cmdEnterTest->setEnabled(!adjusting && !ended);
    cmdExit->setEnabled(!adjusting);
    cmdWriteNowOpt->setEnabled(false); // the button has no action
    // The channel can only be changed outside test mode.
    cboChannel->setEnabled(!logic_->testMode() && !ended);
    cmdEnterTest->setText(
        p.slot(logic_->testMode() ? testslot::LeaveTestMode : testslot::EnterTestMode));
    // Enter and Escape go where the state says.
    cmdOk->setDefault(adjusting);
    cmdAdjust->setDefault(idle);
    // In any phase other than idle or adjusting, Enter Test is the default button.
    cmdEnterTest->setDefault(!idle && !adjusting);
    // A started adjustment takes the keyboard to the slider: the arrow keys then change the
    // value at once, as the mouse on the slider does.
    if (adjusting && !wasAdjusting_) {
        // refocus_ is remembered so that setBusy can give the focus back after each exchange.
        refocus_ = slidAdjust;
        slidAdjust->setFocus(Qt::OtherFocusReason);
    }
    // Test mode entered, an adjustment accepted or cancelled: the keyboard goes back to
    // the alignment grid.
    if (idle && (wasAdjusting_ || lastPhase_ != Alignment::Phase::Idle)) {
        refocus_ = vsfgTestOpt;
        vsfgTestOpt->setFocus(Qt::OtherFocusReason);
    }
    wasAdjusting_ = adjusting;
    lastPhase_ = ph;
}

void TestWindow::refresh() {
    // Before build there is nothing to update; showWindow calls this once the widgets exist.
    if (!built_)
        return;
    enableControls();
    showLabels();
    fillOptGrid();
    const int item = logic_->currentItem();
    // Items are 1-based and rows 0-based; the row is only set when it differs, so the current cell
    // is not reset without need.
    if (vsfgTestOpt->currentRow() != item - 1)
        vsfgTestOpt->setCurrentCell(item - 1, 1);
    if (logic_->phase() == Alignment::Phase::Adjusting) {
        // The value controls run from 0 to the item's maximum; they are only ranged while
        // adjusting.
        const int hi = itemMax(item);
        for (QSlider* s : {slidAdjust})
            s->setRange(0, hi);
        vscOptAdjust->setRange(0, hi);
        updownOptAdjust->setRange(0, hi);
        lblValMin->setText(QStringLiteral("0"));
        lblValMax->setText(QString::number(hi));
    }
}

void TestWindow::showInputs(int value) {
    if (!built_)
        return;
    // Ranges are set before values, so a value above an old range is not clipped.
    const int hi = itemMax(logic_->currentItem());
    slidAdjust->setRange(0, hi);
    vscOptAdjust->setRange(0, hi);
    updownOptAdjust->setRange(0, hi);
    lblValMin->setText(QStringLiteral("0"));
    lblValMax->setText(QString::number(hi));
    // A changed slider or spin-box value emits valueChanged, which is connected to Alignment's
    // change handlers.
    slidAdjust->setValue(value);
    vscOptAdjust->setValue(value);
    updownOptAdjust->setValue(value);
    // Compared first, so a box that already shows the value is not rewritten.
    if (txtOptValue->text() != QString::number(value))
        txtOptValue->setText(QString::number(value));
}

void TestWindow::log(const QString& line) {
    // Kept until showWindow moves them into the list.
    if (!built_) {
        pending_ << line;
        return;
    }
    listRtData->addItem(line);
    listRtData->setCurrentRow(listRtData->count() - 1);
    listRtData->scrollToBottom();
}

void TestWindow::setBusy(bool busy) {
    if (!built_)
        return;
    if (busy) {
        // Disabling only once keeps the first remembered focus across nested busy calls.
        if (isEnabled()) {
            // A disabled window forgets its focus: the value being typed or slid keeps it
            // across every exchange with the radio.
            if (QWidget* f = focusWidget(); f && isAncestorOf(f))
                refocus_ = f;
            setEnabled(false);
        }
        return;
    }
    // Enabled once the handler is through: runs in a row (start-up, OK) do not flip the
    // whole window between them.
    QTimer::singleShot(0, this, [this] {
        if (logic_->windowBlocked() || logic_->ended())
            return;
        setEnabled(true);
        // Focus goes back only to a widget that is still enabled and lacks it.
        if (refocus_ && refocus_->isEnabled() && !refocus_->hasFocus())
            refocus_->setFocus(Qt::OtherFocusReason);
    });
}

void TestWindow::warn(const QString& title, const QString& text) {
    // Without a parent while the window is hidden, such as during the start-up read.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    notice::exec(box);
}

void TestWindow::portDialog(int& com) {
    // The dialog works on the port number in place, through the reference.
    ports::frmToolCom dlg(com, ports::ToolComTexts::testTool(), QString(),
                          isVisible() ? this : nullptr, platform::confPath());
    // Unattended runs (tests) close it the way they close the notices: Cancel.
    bool ok = false;
    // The variable holds a delay in milliseconds; an unset, unparsable or negative value leaves
    // the dialog open.
    const int ms = qEnvironmentVariableIntValue(notice::kAutoCloseEnv, &ok);
    if (ok && ms >= 0)
        QTimer::singleShot(ms, &dlg, &QDialog::reject);
    dlg.exec();
}

void TestWindow::endProgram(int code) {
    // closingDone_ lets a later closeEvent accept at once; endScheduled_ stops closeEvent from
    // emitting finished a second time.
    exitCode_ = code;
    closingDone_ = true;
    endScheduled_ = true;
    // Deferred, so that the handler that decided to end returns first.
    QTimer::singleShot(0, this, [this] {
        hide();
        emit finished(exitCode_);
    });
}

void TestWindow::closeEvent(QCloseEvent* e) {
    // Set by endProgram or a finished close: the close goes through without asking Alignment
    // again.
    if (closingDone_) {
        e->accept();
        return;
    }
    if (logic_->busy()) {
        // A run or a wait is in progress: close when it is over.
        e->ignore();
        // The close is retried every 50 ms until Alignment is no longer busy.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    // Set before closing so that a close arriving during it is accepted directly.
    closingDone_ = true;
    logic_->closing(); // may end the program itself after a failure
    // When closing called endProgram, its deferred call emits finished instead.
    if (!endScheduled_)
        emit finished(exitCode_);
    e->accept();
}

void TestWindow::openPopup(int row, const QPoint& globalPos) {
    // Rows are 1-based; both actions are re-enabled and given texts each time the menu opens.
    menuItem = row;
    mnuNowToDef->setEnabled(true);
    mnuNowToDef->setText(logic_->nowToDefCaption(row));
    mnuAllNowToDef->setEnabled(true);
    mnuAllNowToDef->setText(logic_->params().slot(testslot::AllCurrentToDefaults));
    mnuDefNowVal->popup(globalPos);
}

QPushButton* TestWindow::defaultButton() const {
    // Return's button by phase; other phases have none.
    switch (logic_->phase()) {
    case Alignment::Phase::Idle:
        return cmdAdjust;
    case Alignment::Phase::Adjusting:
        return cmdOk;
    case Alignment::Phase::TestOff:
        return cmdEnterTest;
    default:
        return nullptr;
    }
}

QPushButton* TestWindow::cancelButton() const {
    // Escape's button by phase; every phase other than idle and adjusting exits.
    switch (logic_->phase()) {
    case Alignment::Phase::Idle:
        return cmdEnterTest; // leaves test mode
    case Alignment::Phase::Adjusting:
        return cmdCancel;
    default:
        return cmdExit;
    }
}

void TestWindow::keyPressEvent(QKeyEvent* e) {
    // The window's default and cancel buttons, as the state makes them: Return adjusts
    // (or accepts the running adjustment, or enters test mode), Escape cancels the
    // adjustment, leaves test mode, or exits. A focused button takes Return itself.
    const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    if (built_ && plain && isEnabled()) {
        QPushButton* b = nullptr;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // A focused button takes Return itself instead of the default button.
            b = qobject_cast<QPushButton*>(focusWidget());
            if (!b)
                b = defaultButton();
        } else if (e->key() == Qt::Key_Escape) {
            b = cancelButton();
        }
        if (b) {
            // Accepted even when the button is disabled, so the key does not pass on to the
            // parent.
            e->accept();
            if (b->isEnabled())
                b->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool TestWindow::eventFilter(QObject* watched, QEvent* e) {
    // A right click on a name or value column opens the item menu; the number column does not.
    if (watched == vsfgTestOpt->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            const QModelIndex idx = vsfgTestOpt->indexAt(me->position().toPoint());
            if (idx.isValid() && idx.column() >= 1) {
                openPopup(idx.row() + 1, me->globalPosition().toPoint());
                return true;
            }
        }
    }
    if (watched == vsfgTestOpt && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int row = vsfgTestOpt->currentRow() + 1;
        // Arrow keys go to Alignment with a direction of +1 or -1 and are consumed, so the table's
        // own cursor movement does not run.
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Idle: the row's adjustment starts; otherwise the window's default button.
            if (logic_->phase() != Alignment::Phase::Idle)
                return false;
            logic_->gridEnter(row);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            logic_->gridMove(row, +1);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            logic_->gridMove(row, -1);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace align
