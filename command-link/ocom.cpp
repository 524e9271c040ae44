/*
 * Runs one call of the command-mode link. CommandLink reads the orders and resets the result, and
 * shows CommandLinkWindow only when asked. From the event loop it reads the transfer file and
 * passes script, port and bytes to runCall; on success it writes the bytes, then the result.
 * endJob emits finished, which main turns into the end of the program.
 */
#include "ocom.h"

#include "platform.h"
#include "window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>

namespace ocom {

CommandLinkWindow::CommandLinkWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    setWindowTitle("Communicate");
    lblUsingCom = new QLabel("Using Port:", this);
    lblUsingCom->setObjectName("lblUsingCom");
    lblNowPort = new QLabel(this);
    lblNowPort->setObjectName("lblNowPort");
    lblComProgress = new QLabel("Communicate Progress:", this);
    lblComProgress->setObjectName("lblComProgress");
    prgCommunicate = new QProgressBar(this);
    prgCommunicate->setObjectName("prgCommunicate");
    prgCommunicate->setRange(0, 100);
    prgCommunicate->setTextVisible(false);
    listRtData = new QListWidget(this);
    listRtData->setObjectName("listRtData");
    chkAutoClose = new QCheckBox("Auto Close", this);
    chkAutoClose->setObjectName("chkAutoClose");
}

void CommandLinkWindow::showEvent(QShowEvent* e) {
    // Laid out only when shown: a hidden run never loads fonts, which keeps it cheap.
    if (!layout()) {
        // Built on the first show only; later shows find this layout and reuse it.
        auto* grid = new QGridLayout(this);
        grid->addWidget(lblUsingCom, 0, 0);
        grid->addWidget(lblNowPort, 0, 1);
        grid->addWidget(chkAutoClose, 0, 2);
        grid->addWidget(lblComProgress, 1, 0);
        grid->addWidget(prgCommunicate, 1, 1, 1, 2);
        grid->addWidget(listRtData, 2, 0, 1, 3);
        resize(420, 320);
    }
    QWidget::showEvent(e);
}

void CommandLinkWindow::closeEvent(QCloseEvent* e) {
    // main ends the process on closing(), so code after this emit may never run.
    emit closing();
    e->accept();
}

CommandLink::CommandLink(CommandLinkWindow* window) : w_(window) {
    jobStarter_.setSingleShot(true);
    connect(&jobStarter_, &QTimer::timeout, this, &CommandLink::startJob);
    activityTimer_.setInterval(kActivityMs);
    connect(&activityTimer_, &QTimer::timeout, this, &CommandLink::showActivity);
}

void CommandLink::start() {
    orders_ = readLinkOrders();
    // A caller that finds "0" after the end knows the run failed, whatever an earlier run
    // left here.
    resetResult();
    visible_ = orders_.showForm;
    w_->move(0, 0);
    if (visible_) {
        w_->show();
        platform::bringToFront(w_, true);
    }
    // The job starts from the event loop, which main enters only after start() returns.
    jobStarter_.start(1);
}

void CommandLink::startJob() {
    jobStarter_.stop();
    // A transfer file outside the data folder is never read or written.
    if (orders_.transferPath.isEmpty() || !readTransferFile()) {
        endJob();
        return;
    }
    if (visible_)
        activityTimer_.start();
    Call call;
    call.com = orders_.com;
    call.script = orders_.script;
    call.transfer = transfer_;
    if (visible_)
        call.log = [this](const QString& s) { log(s); };
    // The port label is set even for a hidden window; the frame log is kept only when it is shown.
    call.onPort = [this](int com) { w_->lblNowPort->setText(QStringLiteral("COM%1").arg(com)); };
    SerialPorts ports(visible_);
    const CallOutcome out = runCall(call, ports);
    ports.close();
    if (out.ok) {
        // The bytes first, then the result: a caller must never see success with the
        // bytes of an earlier run.
        transfer_ = out.transfer;
        // succeeded_, and with it exit code 0, needs both writes; a failed call leaves the
        // transfer file untouched and the result as start() reset it.
        succeeded_ = writeTransferFile() && writeSuccess(out.usedCom);
    }
    endJob();
}

bool CommandLink::readTransferFile() {
    bool ok = false;
    transfer_ = readTransfer(orders_.transferPath, &ok);
    return ok;
}

bool CommandLink::writeTransferFile() {
    return writeTransfer(orders_.transferPath, transfer_).ok();
}

void CommandLink::endJob() {
    activityTimer_.stop();
    // With the window shown, the program waits, checking every 250 ms, until Auto Close is ticked;
    // closing the window instead ends it through main's handler. A hidden run finishes at once.
    if (visible_ && w_->isVisible()) {
        while (!ended_ && !w_->chkAutoClose->isChecked())
            platform::DelayNms(kAutoCloseCheckMs);
    }
    ended_ = true;
    emit finished();
}

void CommandLink::showActivity() {
    QProgressBar* bar = w_->prgCommunicate;
    // One step per 10 ms tick, wrapping from 100 back to 0, so a full sweep takes about a second
    // (101 ticks).
    bar->setValue(bar->value() >= bar->maximum() ? bar->minimum() : bar->value() + 1);
}

void CommandLink::log(const QString& line) {
    w_->listRtData->addItem(line);
    // Selecting the last row keeps the newest frame in view.
    w_->listRtData->setCurrentRow(w_->listRtData->count() - 1);
}

} // namespace ocom
