/*
 * Builds the print choice dialog from a PrintSelection owned by the caller. The four check boxes
 * start from it, and both Print and Cancel write the boxes back into it before closing. confirmed_
 * tells which of the two buttons closed the window. All texts come from the language table through
 * the `text` callback.
 */
#include "frmprint.h"

#include "langtable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace progmain {

namespace {
constexpr int kTestFrequencyEntry = 41; // the menu entry "Test &Frequency"
} // namespace

frmPrint::frmPrint(PrintSelection& selection, const std::function<QString(int)>& text,
                   const QString& font, QWidget* parent, bool testFrequencies)
    : QDialog(parent), selection_(selection) {
    // Form_Load
    setObjectName(QStringLiteral("frmPrint"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text(lang::PrintCaption));
    auto* top = new QVBoxLayout(this);
    fraPrint_ = new QGroupBox(text(lang::PrintItems), this);
    fraPrint_->setObjectName(QStringLiteral("fraPrint"));
    top->addWidget(fraPrint_);
    auto* boxes = new QVBoxLayout(fraPrint_);
    // Each box is added to the group's column in the order it is made, with its start value taken
    // from the selection.
    auto check = [&](const char* name, int entry, bool on) {
        auto* c = new QCheckBox(text(entry), fraPrint_);
        c->setObjectName(QLatin1String(name));
        c->setChecked(on);
        boxes->addWidget(c);
        return c;
    };
    chkCover = check("chkCover", lang::PrintCover, selection.cover);
    chkOption = check("chkOption", lang::PrintOptions, selection.options);
    chkFrequency = check("chkFrequency", lang::PrintChannels, selection.channels);
    // The menu's test frequency text without its access key.
    chkTestFre = check("chkTestFre", kTestFrequencyEntry, selection.testFrequencies);
    // Removes an access key written in brackets as "(&X)", then any remaining '&', so "Test
    // &Frequency" becomes "Test Frequency".
    chkTestFre->setText(
        chkTestFre->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove('&'));
    // The test box always exists but is hidden on models without the test functions.
    chkTestFre->setVisible(testFrequencies);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch();
    cmdPrint = new QPushButton(text(lang::PrintButton), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(text(lang::PrintCancel), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    const QFont f(font);
    for (QWidget* w : std::initializer_list<QWidget*>{
             this, fraPrint_, chkCover, chkOption, chkFrequency, chkTestFre, cmdPrint, cmdCancel})
        w->setFont(f);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);
    // A window closed by the title bar rejects without either click, so it stays unconfirmed and
    // the selection is not written.
    confirmed_ = false;
}

void frmPrint::SaveOptSel() {
    selection_.cover = chkCover->isChecked();
    selection_.options = chkOption->isChecked();
    selection_.channels = chkFrequency->isChecked();
    // A hidden test box was never offered, so its value is not written back, and the remembered
    // choice survives for models that do offer it.
    if (chkTestFre->isVisibleTo(this))
        selection_.testFrequencies = chkTestFre->isChecked();
}

void frmPrint::cmdPrint_Click() {
    SaveOptSel();
    confirmed_ = true;
    accept();
}

void frmPrint::cmdCancel_Click() {
    SaveOptSel();
    confirmed_ = false;
    reject();
}

} // namespace progmain
