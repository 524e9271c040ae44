/*
 * Builds the Qt window that stands for LinkView when a job asks to be shown: the trace list, the
 * "Auto Close" box, the port labels and the progress label. The grid layout is built at the first
 * show, so a window that stays hidden is never laid out. A close emits closing(), which
 * endsOnClose ties to Link::windowClosed. runWithWindow wires this up, has finished() quit the
 * application, starts the link and runs the event loop until then, then returns the link's exit
 * code.
 */
#include "linkwindow.h"

#include "window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>

namespace radiolink {

LinkWindow::LinkWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("frmMain");
    setWindowTitle("Communication");
    listRtData = new QListWidget(this);
    listRtData->setObjectName("listRtData");
    chkAutoClose = new QCheckBox("Auto Close", this);
    chkAutoClose->setObjectName("chkAutoClose");
    lblUsingCom = new QLabel("Using Port:", this);
    lblUsingCom->setObjectName("lblUsingCom");
    lblNowPort = new QLabel(this);
    lblNowPort->setObjectName("lblNowPort");
    lblComProgress = new QLabel("Communicate Progress:", this);
    lblComProgress->setObjectName("lblComProgress");
}

void LinkWindow::showEvent(QShowEvent* e) {
    // Only the first show builds the grid; later shows find the layout already set and reuse it.
    if (!layout()) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(listRtData, 0, 0, 1, 3);
        grid->addWidget(lblUsingCom, 1, 0);
        grid->addWidget(lblNowPort, 1, 1);
        grid->addWidget(chkAutoClose, 1, 2);
        grid->addWidget(lblComProgress, 2, 0, 1, 3);
        resize(420, 320);
    }
    QWidget::showEvent(e);
}

void LinkWindow::closeEvent(QCloseEvent* e) {
    emit closing();
    e->accept();
}

void LinkWindow::showAtCorner() {
    move(0, 0);
    show();
    platform::bringToFront(this, true);
    // Load the fonts and paint the window now: done at the first trace line, it would
    // delay clearing the receive buffer past the radio's first answer.
    listRtData->addItem(QString());
    // takeItem only detaches the item from the list, so it is deleted here.
    delete listRtData->takeItem(0);
    (void)listRtData->fontMetrics().height();
    QCoreApplication::processEvents();
}

void LinkWindow::addTraceLine(const QString& line) {
    // Each line is added at the end and made current, so the newest frame is the selected row.
    const int row = listRtData->count();
    listRtData->insertItem(row, line);
    listRtData->setCurrentRow(row);
}

void LinkWindow::setProgress(long percent) {
    lblComProgress->setText(QStringLiteral("Communicate Progress: %1 %").arg(percent));
}

void LinkWindow::endsOnClose(Link& link) {
    connect(this, &LinkWindow::closing, &link, &Link::windowClosed);
}

int runWithWindow(LinkWindow& window) {
    Link link(&window);
    window.endsOnClose(link);
    // Queued, so quit is delivered by the running event loop once the code that emitted finished()
    // has returned.
    QObject::connect(&link, &Link::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    link.start();
    QCoreApplication::exec();
    return link.exitCode();
}

} // namespace radiolink
