/*
 * Builds the model dialog by hand: a model combo, a range combo and a wrapped description label
 * above OK and Cancel, all with texts from the session. The constructor fills the combos from the
 * session's model list and saved choice through FetchModelInfo, then connects the signals.
 * Choosing a model refills the ranges through GetFreRange, choosing a range shows its description,
 * and OK hands the pair to Program::confirmModel, whose answer becomes modelChanged().
 */
#include "selmodel.h"

#include "program.h"
#include "texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace progmain {

using radio::say;
using radio::Text;

frmSelModel::frmSelModel(Program& p, QWidget* parent)
    : QDialog(parent), p_(p), session_(p.session()) {
    setObjectName(QStringLiteral("frmSelModel"));
    cboModel = new QComboBox(this);
    cboFreRange = new QComboBox(this);
    lblShowRange = new QLabel(this);
    lblModel = new QLabel(this);
    lblFreRange = new QLabel(this);
    cmdOK = new QPushButton(this);
    // Leaving the dialog without a change is a choice of its own, not only the window's X.
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cboModel->setObjectName(QStringLiteral("cboModel"));
    cboFreRange->setObjectName(QStringLiteral("cboFreRange"));
    lblShowRange->setObjectName(QStringLiteral("lblShowRange"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cboModel->setMinimumWidth(220);
    lblShowRange->setMinimumHeight(40);
    lblShowRange->setWordWrap(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblModel, 0, 0);
    grid->addWidget(cboModel, 0, 1);
    grid->addWidget(lblFreRange, 1, 0);
    grid->addWidget(cboFreRange, 1, 1);
    grid->addWidget(lblShowRange, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    setWindowTitle(session_.text(lang::ModelCaption));
    lblModel->setText(session_.text(lang::ModelType));
    lblFreRange->setText(session_.text(lang::Frequency));
    cmdOK->setText(session_.text(lang::ModelOk));
    cmdOK->setDefault(true);
    cmdCancel->setText(say(Text::Cancel, session_.language()));
    const QFont f(session_.font());
    setFont(f);

    FetchModelInfo();
    // Reset after the fill, so the dialog reports no change until OK gets a true answer from
    // confirmModel.
    changed_ = false;

    // activated fires only on a user's choice, so the index changes made in FetchModelInfo and
    // GetFreRange run no handler.
    connect(cboModel, &QComboBox::activated, this, [this] { GetFreRange(); });
    connect(cboFreRange, &QComboBox::activated, this, [this](int r) {
        // Shows entry column 2 for the current model and the chosen range, the same text
        // FetchModelInfo and GetFreRange show.
        lblShowRange->setText(session_.modelList().entry(cboModel->currentIndex(), r, 2));
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSelModel::FetchModelInfo() {
    cboModel->clear();
    cboFreRange->clear();
    cboModel->addItems(session_.modelList().models());
    // A saved index past the list's end selects nothing (-1); GetFreRange then leaves the range
    // combo empty.
    cboModel->setCurrentIndex(session_.modelType() < cboModel->count() ? session_.modelType() : -1);
    GetFreRange();
    cboFreRange->setCurrentIndex(
        session_.modelRange() < cboFreRange->count() ? session_.modelRange() : -1);
    if (cboFreRange->currentIndex() >= 0)
        lblShowRange->setText(
            session_.modelList().entry(cboModel->currentIndex(), cboFreRange->currentIndex(), 2));
}

// A model change resets the range to the first one and shows its description. With no model
// selected, the range combo is left empty and the label unchanged.
void frmSelModel::GetFreRange() {
    const int m = cboModel->currentIndex();
    cboFreRange->clear();
    if (m < 0)
        return;
    cboFreRange->addItems(session_.modelList().ranges(m));
    cboFreRange->setCurrentIndex(cboFreRange->count() > 0 ? 0 : -1);
    lblShowRange->setText(session_.modelList().entry(m, 0, 2));
}

// Nothing is confirmed unless both combos have a selection. The dialog closes either way, and
// changed_ stays false when confirmModel declines.
void frmSelModel::cmdOK_Click() {
    const int m = cboModel->currentIndex(), r = cboFreRange->currentIndex();
    if (m >= 0 && r >= 0)
        changed_ = p_.confirmModel(m, r);
    close();
}

} // namespace progmain
