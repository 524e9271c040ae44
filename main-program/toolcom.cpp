/*
 * Builds a modal port dialog with sixteen COM radio buttons laid out four to a row inside a frame,
 * its texts fetched from `text` by number and its font taken from `font`. The constructor probes
 * every port and disables those that fail, then checks the button of the caller's current port.
 * `port_` is a reference to the caller's variable and is written only by accept or reject.
 * `restore_` holds the value to fall back on: the port at construction, or the one the last OK
 * confirmed.
 */
#include "toolcom.h"

#include "ports.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace progmain {

frmToolCom::frmToolCom(int& port, std::function<QString(int)> text, const QString& font,
                       QWidget* parent)
    : QDialog(parent), port_(port), restore_(port) {
    setObjectName(QStringLiteral("frmToolCom"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text(60));
    fraToolCom = new QGroupBox(text(61), this);
    fraToolCom->setObjectName(QStringLiteral("fraToolCom"));
    lblToolCom = new QLabel(text(62), fraToolCom);
    lblToolCom->setObjectName(QStringLiteral("lblToolCom"));
    cmdOK = new QPushButton(text(63), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(text(64), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmToolCom::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmToolCom::reject);

    group_ = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        COM[i] = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), fraToolCom);
        COM[i]->setObjectName(QStringLiteral("COM%1").arg(i + 1));
        // The button id is zero-based, so id i stands for port i + 1.
        group_->addButton(COM[i], i);
        // The grid position comes from the index: COM6 (i = 5) lands in row 5 / 4 = 1 and column 5
        // % 4 = 1.
        grid->addWidget(COM[i], i / 4, i % 4);
    }
    auto* frame = new QVBoxLayout(fraToolCom);
    frame->addWidget(lblToolCom);
    frame->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraToolCom);
    lay->addLayout(buttons);

    // The family is replaced only when a font name was given; otherwise the dialog's own font
    // stays. Either way the font is then set on every child widget.
    QFont f = this->font();
    if (!font.isEmpty())
        f.setFamily(font);
    setFont(f);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);

    // Probe every port with an open and a close; a port that fails is disabled. The
    // program's own availability table is left as it is.
    PortProbe probe;
    // Port n is the button at index n - 1, so ports 1..16 map onto COM[0]..COM[15].
    for (int n = 1; n <= 16; ++n)
        COM[n - 1]->setEnabled(probe.verdictCom(n));
    // The current port is shown selected even when its probe failed.
    if (restore_ >= 1 && restore_ <= 16)
        COM[restore_ - 1]->setChecked(true);
}

// The first checked button gives the port. The group keeps at most one checked, and if none is
// checked `port_` stays unchanged. Setting `restore_` as well makes a later Cancel keep this
// choice.
void frmToolCom::accept() {
    for (int n = 1; n <= 16; ++n) {
        if (COM[n - 1]->isChecked()) {
            port_ = restore_ = n;
            break;
        }
    }
    QDialog::accept();
}

// Only accept ever changes `port_`, so this puts back the value from construction or from the last
// OK.
void frmToolCom::reject() {
    port_ = restore_;
    QDialog::reject();
}

} // namespace progmain
