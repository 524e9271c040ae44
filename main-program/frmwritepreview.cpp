#include "frmwritepreview.h"

#include "frmcompare.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace progmain {

FrmWritePreview::FrmWritePreview(const WritePreview& preview, const compare::Terms& terms,
                                 const QString& font, QWidget* parent)
    : QDialog(parent), changes_(preview.changes()) {
    setObjectName(QStringLiteral("frmWritePreview"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const bool zh = terms.language == 1;
    auto tr2 = [zh](const char* c, const char* e) {
        return zh ? QString::fromUtf8(c) : QString::fromUtf8(e);
    };
    setWindowTitle(tr2("写入预览", "Write Preview"));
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
    list_->setHeaderLabels({tr2("位置", "Place"), tr2("项目", "Item"), tr2("电台现在", "Radio now"),
                            tr2("写入后", "After the write")});
    showDifferences(list_, preview.comparison, terms, false);
    layout->addWidget(list_, 1);
    skip_ = new QCheckBox(tr2("以后写入前不再显示预览(程序 > 写入前预览 可重新打开)(&S)",
                              "&Skip this preview from now on (Program > Preview Before "
                              "Writing turns it on again)"),
                          this);
    skip_->setObjectName(QStringLiteral("chkSkipPreview"));
    layout->addWidget(skip_);
    auto* buttons = new QDialogButtonBox(this);
    write_ = buttons->addButton(changes_ ? tr2("写入(&W)", "&Write")
                                         : tr2("仍然写入(&W)", "&Write Anyway"),
                                QDialogButtonBox::AcceptRole);
    cancel_ =
        buttons->addButton(changes_ ? tr2("取消", "Cancel") : tr2("不写入(&D)", "&Don't Write"),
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
    resize(720, rows ? 440 : 160);
}

WriteChoice FrmWritePreview::choice() const {
    if (result() == QDialog::Accepted)
        return WriteChoice::Write;
    return changes_ ? WriteChoice::Cancel : WriteChoice::NothingToChange;
}

bool FrmWritePreview::skipFromNowOn() const {
    return skip_->isChecked();
}

} // namespace progmain
