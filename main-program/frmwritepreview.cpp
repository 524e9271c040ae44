/*
 * Builds the window shown before a write to the radio. It holds the source text, the summary
 * counts and the list of what would change, comparing the radio now with the radio after the
 * write. The list comes from the shared difference-list helpers, without check boxes. changes_
 * decides the button words and which button is the default. choice() turns the dialog's result
 * into a WriteChoice, and skipFromNowOn reports the box that asks not to preview again.
 */
#include "frmwritepreview.h"

#include "frmcompare.h"
#include "texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace progmain {

using radio::say;
using radio::Text;

FrmWritePreview::FrmWritePreview(const WritePreview& preview, const compare::Terms& terms,
                                 const QString& font, QWidget* parent)
    : QDialog(parent), changes_(preview.changes()) {
    setObjectName(QStringLiteral("frmWritePreview"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(say(Text::PreviewTitle, terms.language));
    // An empty font name keeps the inherited font; otherwise only the family is changed, so the
    // size stays.
    if (!font.isEmpty()) {
        QFont f = this->font();
        f.setFamily(font);
        setFont(f);
    }
    auto* layout = new QVBoxLayout(this);
    auto* source = new QLabel(preview.sourceText(terms.language), this);
    source->setObjectName(QStringLiteral("lblSource"));
    source->setWordWrap(true);
    layout->addWidget(source);
    summary_ = makeSummaryLabel(this);
    summary_->setText(preview.summaryText(terms));
    layout->addWidget(summary_);
    list_ = makeDifferenceList(this, "lstChanges");
    list_->setHeaderLabels(
        {say(Text::PreviewPlace, terms.language), say(Text::PreviewItem, terms.language),
         say(Text::PreviewRadioNow, terms.language), say(Text::PreviewAfterWrite, terms.language)});
    showDifferences(list_, preview.comparison, terms, false);
    layout->addWidget(list_, 1);
    skip_ = new QCheckBox(say(Text::PreviewSkip, terms.language), this);
    skip_->setObjectName(QStringLiteral("chkSkipPreview"));
    layout->addWidget(skip_);
    auto* buttons = new QDialogButtonBox(this);
    // With changes, the buttons read Write and Cancel; with none, they read Write anyway and Don't
    // write.
    write_ = buttons->addButton(changes_ ? say(Text::PreviewWrite, terms.language)
                                         : say(Text::PreviewWriteAnyway, terms.language),
                                QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(changes_ ? say(Text::PreviewCancel, terms.language)
                                          : say(Text::PreviewDontWrite, terms.language),
                                 QDialogButtonBox::RejectRole);
    write_->setObjectName(QStringLiteral("cmdWrite"));
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    // With nothing to change, Enter does not write.
    (changes_ ? write_ : cancel_)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The keyboard starts on the list when there is one to read, else on the default; an
    // empty list is not shown.
    const bool rows = list_->topLevelItemCount() > 0;
    list_->setVisible(rows);
    if (rows)
        list_->setFocus();
    else
        (changes_ ? write_ : cancel_)->setFocus();
    // A window without rows is only 160 pixels high, since its list is hidden.
    resize(720, rows ? 440 : 160);
}

WriteChoice FrmWritePreview::choice() const {
    // Accepted always means Write. A rejection, whether by button, Escape or the title bar, is
    // Cancel when there were changes and NothingToChange when there were none.
    if (result() == QDialog::Accepted)
        return WriteChoice::Write;
    return changes_ ? WriteChoice::Cancel : WriteChoice::NothingToChange;
}

bool FrmWritePreview::skipFromNowOn() const {
    return skip_->isChecked();
}

} // namespace progmain
