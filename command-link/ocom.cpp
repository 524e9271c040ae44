#include "ocom.h"

#include "image.h"
#include "ini.h"
#include "ocomfiles.h"
#include "platform.h"
#include "serialline.h"
#include "window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>

namespace ocom {

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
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

void frmMain::showEvent(QShowEvent* e) {
    // Laid out only when shown: a hidden run never loads fonts, which keeps it cheap.
    if (!layout()) {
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

void frmMain::closeEvent(QCloseEvent* e) {
    emit closing();
    e->accept();
}

CommandLink::CommandLink(frmMain* window) : w_(window) {
    tmrLaunchDatSol_.setSingleShot(true);
    connect(&tmrLaunchDatSol_, &QTimer::timeout, this, &CommandLink::tmrLaunchDatSol);
    tmrComProgress_.setInterval(kActivityMs);
    connect(&tmrComProgress_, &QTimer::timeout, this, &CommandLink::tmrComProgress);
}

void CommandLink::start() {
    const LinkOrders orders = readLinkOrders();
    // A caller that finds "0" after the end knows the run failed, whatever an earlier run
    // left here.
    resetResult();
    port_ = orders.com;
    program_ = script::compile(orders.script);
    // Data go only into the radio on the port the caller chose: a script that writes
    // blocks never moves on to another port.
    for (const script::Command& c : program_.commands)
        writes_ = writes_ || c.kind == script::Kind::Wf;
    // A script whose text ends in half a byte is not what its author wrote: it is not
    // run (the interpreter would send the half byte as a whole one).
    const std::vector<QString> tokens = script::tokens(orders.script);
    refused_ = !tokens.empty() && tokens.back().size() == 1;
    // A transfer file outside the data folder is never read or written.
    transferPath_ = orders.transferPath;
    refused_ = refused_ || transferPath_.isEmpty();
    firstAttempt_ = true;
    SelectComPort();
    visible_ = orders.showForm;

    w_->move(0, 0);
    if (visible_) {
        w_->show();
        platform::bringToFront(w_, true);
    }
    tmrLaunchDatSol_.start(1);
}

// Ports are probed when they are needed, in the order a probe of all sixteen would use
// them: the configured port is tried by opening it for the run (a port that cannot be
// opened then gives way to the next one, with one run), the others are probed only when
// the link has to move on. Opening sixteen ports up front would cost every run the time
// of sixteen lock files.
void CommandLink::SelectComPort() {
    if (port_ >= 1 && port_ <= ports::kPortCount) {
        probe_.usable[size_t(port_)] = -1; // tried
        return;
    }
    firstAttempt_ = false;
    if (!AutoSetPort())
        noPort_ = true;
}

bool CommandLink::AutoSetPort() {
    if (writes_)
        return false;
    for (int n = 1; n <= ports::kPortCount; ++n) {
        if (probe_.usable[size_t(n)] == 0)
            probe_.VerdictCom(n);
        if (probe_.usable[size_t(n)] == 1) {
            probe_.usable[size_t(n)] = -1;
            port_ = n;
            return true;
        }
    }
    return false;
}

void CommandLink::tmrLaunchDatSol() {
    tmrLaunchDatSol_.stop();
    if (noPort_ || refused_ || program_.end == script::End::TooLong || !ReadFreDat()) {
        AutoCloseForm();
        return;
    }
    if (visible_)
        tmrComProgress_.start();
    for (;;) {
        w_->lblNowPort->setText(QStringLiteral("COM%1").arg(port_));
        bool answered = false;
        if (serial::openCom(comCommun_, port_)) {
            const int runs = firstAttempt_ ? kFirstRuns : 1;
            for (int i = 0; i < runs && !stop_; ++i) {
                // The radio drops a broken frame after 20 ms of quiet; a retry that came
                // sooner would be taken as its continuation.
                if (i > 0)
                    DelayNms(kRetryPauseMs);
                if (TestComMode()) {
                    comCommun_.close();
                    AutoCloseForm();
                    return;
                }
            }
            answered = answered_;
        }
        firstAttempt_ = false;
        comCommun_.close();
        // A radio that answered, even wrongly, is on this port: no other port is tried.
        if (stop_ || answered || !AutoSetPort())
            break;
    }
    AutoCloseForm();
}

bool CommandLink::TestComMode() {
    script::SerialLine line(comCommun_, visible_);
    script::Policy p;
    p.variables =
        std::span(reinterpret_cast<std::uint8_t*>(transfer_.data()), size_t(transfer_.size()))
            .subspan(1);
    p.memory =
        std::span(reinterpret_cast<std::uint8_t*>(transfer_.data()), size_t(transfer_.size()));
    p.skipEmptyParts = true;
    p.polls = script::kLinkPolls;
    if (visible_)
        p.log = [this](const QString& s) { log(s); };
    script::Engine engine(line, p);
    const script::Outcome o = engine.run(program_);
    answered_ = !engine.noAnswer();
    if (o.completed()) {
        // The bytes first, then the result: a caller must never see success with the
        // bytes of an earlier run.
        if (WriteFreDat() && writeSuccess(port_))
            succeeded_ = true;
        stop_ = true;
        return true;
    }
    // A token that is no command ends the link; a failed exchange may be tried again.
    if (!o.failed)
        stop_ = true;
    return false;
}

bool CommandLink::ReadFreDat() {
    bool ok = false;
    transfer_ = readTransfer(transferPath_, &ok);
    return ok;
}

bool CommandLink::WriteFreDat() {
    return writeTransfer(transferPath_, transfer_).ok();
}

void CommandLink::AutoCloseForm() {
    tmrComProgress_.stop();
    if (visible_ && w_->isVisible()) {
        while (!ended_ && !w_->chkAutoClose->isChecked())
            platform::DelayNms(kAutoCloseCheckMs);
    }
    ended_ = true;
    emit finished();
}

void CommandLink::DelayNms(int ms) {
    if (visible_)
        platform::DelayNms(ms);
    else
        platform::DelayNmsSleep(ms);
}

void CommandLink::tmrComProgress() {
    QProgressBar* bar = w_->prgCommunicate;
    bar->setValue(bar->value() >= bar->maximum() ? bar->minimum() : bar->value() + 1);
}

void CommandLink::log(const QString& line) {
    w_->listRtData->addItem(line);
    w_->listRtData->setCurrentRow(w_->listRtData->count() - 1);
}

} // namespace ocom
