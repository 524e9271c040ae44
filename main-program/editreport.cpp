#include "editreport.h"

#include "edittexts.h"
#include "langtable.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace progmain {

using csvexchange::Outcome;

EditReport::EditReport(int language, const QString& title, const QString& note,
                       const std::vector<csvexchange::LineReport>& lines, int taken, int changed,
                       int refused, QWidget* parent)
    : QDialog(parent), note_(note) {
    setWindowTitle(title);
    const bool zh = language == kLangChinese;
    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* n = new QLabel(note, this);
        n->setWordWrap(true);
        layout->addWidget(n);
    }
    summary_ = QStringLiteral("%1: %2    %3: %4    %5: %6")
                   .arg(editText(language, EditText::Taken))
                   .arg(taken)
                   .arg(editText(language, EditText::Changed))
                   .arg(changed)
                   .arg(editText(language, EditText::Refused))
                   .arg(refused);
    layout->addWidget(new QLabel(summary_, this));

    // Rows taken as written without a remark need no line of their own.
    table_ = new QTableWidget(0, 4, this);
    table_->setHorizontalHeaderLabels(
        {editText(language, EditText::ColLine), editText(language, EditText::ColChannel),
         editText(language, EditText::ColResult), editText(language, EditText::ColReason)});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    for (const auto& l : lines) {
        if (l.remarks.empty())
            continue;
        const int r = table_->rowCount();
        table_->insertRow(r);
        QStringList reasons;
        for (const auto& m : l.remarks)
            reasons << csvexchange::remarkText(m, zh);
        const EditText result = l.outcome == Outcome::Refused   ? EditText::Refused
                                : l.outcome == Outcome::Changed ? EditText::Changed
                                                                : EditText::Taken;
        const QStringList cells = {QString::number(l.line),
                                   l.channel > 0 ? QString::number(l.channel) : QString(),
                                   editText(language, result), reasons.join(QStringLiteral("; "))};
        for (int c = 0; c < 4; ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table_->resizeColumnsToContents();
    table_->setVisible(table_->rowCount() > 0);
    layout->addWidget(table_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(langText(language, lang::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(langText(language, lang::Cancel));
    // Nothing to take: only Cancel makes sense.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(taken + changed > 0 || lines.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, table_->rowCount() > 0 ? 360 : 140);
}

} // namespace progmain
