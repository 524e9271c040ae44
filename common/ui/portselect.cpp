/*
 * Lets the user pick a serial port for the radio. PortProbe opens and closes each COMn device to
 * learn which can be used, records the verdict per port, and can write the first usable one into a
 * configuration file. frmToolCom builds a modal dialog with a radio button and the mapped device
 * name for each port, and disables the ports whose probe fails. It edits the caller's port number
 * directly through a reference: OK stores the checked port (and optionally writes it to a file),
 * and Cancel puts back the value it had.
 */
#include "portselect.h"

#include "config.h"
#include "platform.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QVBoxLayout>

namespace ports {

// Out-of-range numbers return false without touching the table. Otherwise usable[n] becomes 1 when
// the device opened, and -1 when it did not open or COMn maps to no device.
bool PortProbe::VerdictCom(int n) {
    if (n < 1 || n > kPortCount)
        return false;
    bool ok = false;
    const QString device = platform::serialPortDevice(n);
    if (!device.isEmpty()) {
        QSerialPort port;
        port.setPortName(device);
        ok = port.open(QIODevice::ReadWrite);
        if (ok)
            port.close();
    }
    usable[n] = ok ? 1 : -1;
    return ok;
}

void PortProbe::EnableCOM() {
    for (int n = 1; n <= kPortCount; ++n)
        VerdictCom(n);
}

// Probes all ports first, so the table is fresh for every port, and returns the lowest usable one,
// or 0 when none opens.
int PortProbe::firstUsable() {
    EnableCOM();
    for (int n = 1; n <= kPortCount; ++n)
        if (usable[n] == 1)
            return n;
    return 0;
}

int PortProbe::AutoSetPort(const QString& confFile) {
    const int n = firstUsable();
    // The configuration is written only when a port was found, so the setting is left as it was
    // when none opens.
    if (n > 0)
        config::writeSetting("COM", long(n), confFile);
    return n;
}

ToolComTexts ToolComTexts::mainProgram(radio::Language language) {
    using radio::Text;
    auto say = [language](Text t) { return radio::say(t, language); };
    return {say(Text::PortDialogCaption), say(Text::PortDialogFrame),  say(Text::PortDialogLabel),
            say(Text::PortDialogOk),      say(Text::PortDialogCancel), say(Text::NoPortToOpen)};
}

ToolComTexts ToolComTexts::testTool() {
    // Only five texts are given, so the no-port text is left at its default, and the empty label
    // hides the label in the dialog.
    return {QStringLiteral("Port Set"), QStringLiteral("COMPORTS"), QString(), QStringLiteral("OK"),
            QStringLiteral("Cancel")};
}

frmToolCom::frmToolCom(int& port, const ToolComTexts& texts, const QString& font, QWidget* parent,
                       const QString& writeOnOk)
    : QDialog(parent), port_(port), restore_(port), writeOnOk_(writeOnOk) {
    setObjectName(QStringLiteral("frmToolCom"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(texts.caption);
    fraToolCom = new QGroupBox(texts.frame, this);
    fraToolCom->setObjectName(QStringLiteral("fraToolCom"));
    lblToolCom = new QLabel(texts.label, fraToolCom);
    lblToolCom->setObjectName(QStringLiteral("lblToolCom"));
    cmdOK = new QPushButton(texts.ok, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(texts.cancel, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmToolCom::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmToolCom::reject);

    group_ = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    // Room between a device name and the next port, so a long name is not read as the
    // next port's.
    grid->setHorizontalSpacing(18);
    for (int i = 0; i < kPortCount; ++i) {
        COM[i] = new QRadioButton(QStringLiteral("COM%1").arg(i + 1), fraToolCom);
        COM[i]->setObjectName(QStringLiteral("COM%1").arg(i + 1));
        group_->addButton(COM[i], i);
        // The device beside each port, so the user sees which COMn is the cable.
        device[i] = new QLabel(platform::serialPortDevice(i + 1), fraToolCom);
        device[i]->setEnabled(false);
        // Four ports per row, each taking two columns (button, then device). For example, i = 5
        // goes to row 1, columns 2 and 3.
        grid->addWidget(COM[i], i / 4, 2 * (i % 4));
        grid->addWidget(device[i], i / 4, 2 * (i % 4) + 1);
    }
    lblNoPort =
        new QLabel(texts.noPort.arg(platform::dataFile(platform::kSerialPortsFile)), fraToolCom);
    lblNoPort->setObjectName(QStringLiteral("lblNoPort"));
    lblNoPort->setWordWrap(true);
    lblNoPort->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* frame = new QVBoxLayout(fraToolCom);
    if (!texts.label.isEmpty())
        frame->addWidget(lblToolCom);
    else
        lblToolCom->hide();
    frame->addLayout(grid);
    frame->addWidget(lblNoPort);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraToolCom);
    lay->addLayout(buttons);

    if (!font.isEmpty()) {
        QFont f = this->font();
        f.setFamily(font);
        setFont(f);
        // Children have already been created at this point, so each one is given the font
        // explicitly.
        for (QWidget* w : findChildren<QWidget*>())
            w->setFont(f);
    }

    // Probe every port with an open and a close; a port that fails is disabled. The
    // caller's own availability table is left as it is.
    PortProbe probe;
    bool any = false;
    for (int n = 1; n <= kPortCount; ++n) {
        const bool ok = probe.VerdictCom(n);
        COM[n - 1]->setEnabled(ok);
        any = any || ok;
    }
    lblNoPort->setVisible(!any);
    // The current port is shown selected even when its probe failed.
    if (restore_ >= 1 && restore_ <= kPortCount)
        COM[restore_ - 1]->setChecked(true);
}

// Takes the first checked button. When none is checked, the caller's port and the file stay
// unchanged.
void frmToolCom::accept() {
    for (int n = 1; n <= kPortCount; ++n) {
        if (COM[n - 1]->isChecked()) {
            port_ = restore_ = n;
            if (!writeOnOk_.isEmpty())
                config::writeSetting("COM", long(n), writeOnOk_);
            break;
        }
    }
    QDialog::accept();
}

void frmToolCom::reject() {
    // Restores the value held since construction or since the last OK.
    port_ = restore_;
    QDialog::reject();
}

} // namespace ports
