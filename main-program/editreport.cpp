/*
 * Builds the dialog shown before a CSV import or a paste is applied: an optional note, a one-line
 * summary of the counts, a table of the lines that carry remarks, and OK and Cancel. The summary
 * and note are kept for the accessors, and the caller decides from the dialog's result whether to
 * apply.
 */
#include "editreport.h"

#include "langtable.h"
#include "texts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace progmain {

using radio::say;
using radio::Text;

using csvexchange::Outcome;

EditReport::EditReport(radio::Language language, const QString& title, const QString& note,
                       const std::vector<csvexchange::LineReport>& lines, int taken, int changed,
                       int refused, QWidget* parent)
    : QDialog(parent), note_(note) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* n = new QLabel(note, this);
        n->setWordWrap(true);
        layout->addWidget(n);
    }
    // With 12 taken, 2 changed and 1 refused, the label shows each translated word followed by its
    // count (12, 2 and 1), separated by four spaces.
    summary_ = QStringLiteral("%1: %2    %3: %4    %5: %6")
                   .arg(say(Text::Taken, language))
                   .arg(taken)
                   .arg(say(Text::Changed, language))
                   .arg(changed)
                   .arg(say(Text::Refused, language))
                   .arg(refused);
    layout->addWidget(new QLabel(summary_, this));

    // Rows taken as written without a remark need no line of their own.
    table_ = new QTableWidget(0, 4, this);
    table_->setHorizontalHeaderLabels(
        {say(Text::ColLine, language), say(Text::ColChannel, language),
         say(Text::ColResult, language), say(Text::ColReason, language)});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Each shown row lists the line number, the channel, the outcome, and all remarks joined by ";
    // ".
    for (const auto& l : lines) {
        if (l.remarks.empty())
            continue;
        const int r = table_->rowCount();
        table_->insertRow(r);
        QStringList reasons;
        for (const auto& m : l.remarks)
            reasons << csvexchange::remarkText(m, language);
        // Any outcome other than Refused or Changed is shown as Taken.
        const Text result = l.outcome == Outcome::Refused   ? Text::Refused
                            : l.outcome == Outcome::Changed ? Text::Changed
                                                            : Text::Taken;
        // A channel of 0 or less leaves the channel cell empty.
        const QStringList cells = {QString::number(l.line),
                                   l.channel > 0 ? QString::number(l.channel) : QString(),
                                   say(result, language), reasons.join(QStringLiteral("; "))};
        for (int c = 0; c < 4; ++c)
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table_->resizeColumnsToContents();
    // Without any remarks the table is hidden and the dialog is shorter.
    table_->setVisible(table_->rowCount() > 0);
    layout->addWidget(table_);

    // OK is also enabled when there are no line reports at all.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(langText(language, lang::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(langText(language, lang::Cancel));
    // Nothing to take: only Cancel makes sense.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(taken + changed > 0 || lines.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog is 640 wide, and 360 high when the table shows, 140 otherwise.
    resize(640, table_->rowCount() > 0 ? 360 : 140);
}

} // namespace progmain
