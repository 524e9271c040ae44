/*
 * Builds the job log window. The whole log is read into all_, and fill() filters it by the result
 * combo and the optional first and last day. The kept entries go into shown_, newest first, and
 * fill() then rebuilds the list and the count line. Each filter widget's change signal calls
 * fill(), Refresh reads the file again through reload(), and setFilter sets every filter with its
 * signals blocked before filling once. Export writes shown_ back as CSV in the log's own
 * oldest-first order.
 */
#include "frmjoblog.h"

#include "fileio.h"
#include "texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace progmain {

using radio::say;
using radio::Text;

namespace {
// Result text for each combo index. Index 0 (all) has the empty text, which fill() treats as no
// filter. The order must match the combo items added in the constructor.
const char* const kResults[] = {"", joblog::kOk, joblog::kFailed, joblog::kCancelled};
} // namespace

FrmJobLog::FrmJobLog(radio::Language language, QString file, QWidget* parent)
    : QDialog(parent), language_(language), file_(std::move(file)) {
    setObjectName(QStringLiteral("frmJobLog"));
    setWindowTitle(say(Text::LogTitle, language_));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* resultLabel = new QLabel(say(Text::LogResultLabel, language_), this);
    result_ = new QComboBox(this);
    result_->setObjectName(QStringLiteral("cboResult"));
    result_->addItems({say(Text::LogAll, language_), say(Text::LogOk, language_),
                       say(Text::LogFailed, language_), say(Text::LogCancelled, language_)});
    resultLabel->setBuddy(result_);
    useFrom_ = new QCheckBox(say(Text::LogFrom, language_), this);
    // The day filters start unticked with their date edits disabled. The first day is 30 days back
    // and the last is today, so ticking a box gives a usable range at once.
    from_ = new QDateEdit(QDate::currentDate().addDays(-30), this);
    useTo_ = new QCheckBox(say(Text::LogTo, language_), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
    }
    filters->addWidget(resultLabel);
    filters->addWidget(result_);
    filters->addSpacing(12);
    filters->addWidget(useFrom_);
    filters->addWidget(from_);
    filters->addWidget(useTo_);
    filters->addWidget(to_);
    filters->addStretch(1);
    layout->addLayout(filters);
    count_ = new QLabel(this);
    layout->addWidget(count_);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lstJobs"));
    list_->setRootIsDecorated(false);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({say(Text::LogTime, language_), say(Text::LogProgram, language_),
                            say(Text::LogPort, language_), say(Text::LogJob, language_),
                            say(Text::LogResult, language_), say(Text::LogRange, language_),
                            say(Text::LogVersion, language_), QStringLiteral("SHA-256"),
                            say(Text::LogBackup, language_), say(Text::LogDetail, language_)});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* refresh =
        buttons->addButton(say(Text::LogRefresh, language_), QDialogButtonBox::ActionRole);
    QPushButton* exportButton =
        buttons->addButton(say(Text::LogExport, language_), QDialogButtonBox::ActionRole);
    buttons->addButton(say(Text::LogClose, language_), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &FrmJobLog::reload);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseExportFile
                ? chooseExportFile()
                : QFileDialog::getSaveFileName(this, windowTitle(), QStringLiteral("JobLog.csv"),
                                               QStringLiteral("CSV (*.csv)"));
        // A cancelled dialog gives an empty path, and nothing is exported.
        if (path.isEmpty())
            return;
        if (radio::Result r = exportTo(path); !r)
            QMessageBox::warning(this, say(Text::NoticeTitle, language_), r.text());
    });
    // The filter signals are connected only after the widgets are set up, so setting them up does
    // not fill the list before reload() has read the log.
    connect(result_, &QComboBox::currentIndexChanged, this, &FrmJobLog::fill);
    connect(useFrom_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    connect(useTo_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    for (QCheckBox* c : {useFrom_, useTo_})
        connect(c, &QCheckBox::toggled, this, &FrmJobLog::fill);
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, &FrmJobLog::fill);
    resize(900, 420);
    reload();
}

void FrmJobLog::reload() {
    all_ = joblog::readAll(file_);
    fill();
}

void FrmJobLog::setFilter(const QString& result, const QDate& from, const QDate& to) {
    int index = 0;
    // An unknown result text leaves index 0, which shows all results.
    for (int i = 0; i < 4; ++i)
        if (result == QLatin1String(kResults[i]))
            index = i;
    // Signals are blocked so the several changes do not each call fill(). The date edits are
    // enabled by hand because the blocked toggled signal no longer does it.
    const QSignalBlocker b1(result_), b2(useFrom_), b3(useTo_), b4(from_), b5(to_);
    result_->setCurrentIndex(index);
    useFrom_->setChecked(from.isValid());
    useTo_->setChecked(to.isValid());
    from_->setEnabled(from.isValid());
    to_->setEnabled(to.isValid());
    // An invalid day unticks its box and leaves the edit's previous date in place.
    if (from.isValid())
        from_->setDate(from);
    if (to.isValid())
        to_->setDate(to);
    fill();
}

void FrmJobLog::fill() {
    // The index is clamped to 0..3, so the -1 of an empty combo reads as all.
    const QString result = QLatin1String(kResults[std::clamp(result_->currentIndex(), 0, 3)]);
    shown_.clear();
    // all_ is in file order, oldest first, so walking it backwards gives newest first. Days are
    // compared in local time with both ends included, so an entry on the last day itself is kept.
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) {
        const QDate day = it->time.toLocalTime().date();
        if (!result.isEmpty() && it->result != result)
            continue;
        if (useFrom_->isChecked() && day < from_->date())
            continue;
        if (useTo_->isChecked() && day > to_->date())
            continue;
        shown_.push_back(*it);
    }
    list_->clear();
    for (const joblog::Entry& e : shown_) {
        auto* item = new QTreeWidgetItem(list_);
        const QString values[] = {
            e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            e.program,
            e.device.isEmpty() ? e.port
                               : e.port + QStringLiteral(" (") + e.device + QLatin1Char(')'),
            e.kind,
            e.result,
            e.range,
            e.version,
            e.sha256,
            e.backup,
            e.detail};
        // Ten values, one per header column. Failed results are drawn red in the result column
        // (4), and the hash and backup columns (7 and 8) get tool tips because their texts are
        // long.
        for (int c = 0; c < 10; ++c)
            item->setText(c, values[c]);
        if (e.result == QLatin1String(joblog::kFailed))
            item->setForeground(4, QColor(192, 0, 0));
        item->setToolTip(7, e.sha256);
        item->setToolTip(8, e.backup);
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // The number of entries shown, then the total in the log.
    count_->setText(say(Text::LogShown, language_).arg(shown_.size()).arg(all_.size()));
}

radio::Result FrmJobLog::exportTo(const QString& path) const {
    // shown_ is newest first, and reversing it restores the log's order. The Result of replaceFile
    // is returned for the caller to report.
    const std::vector<joblog::Entry> oldestFirst(shown_.rbegin(), shown_.rend());
    return fileio::replaceFile(path, joblog::toCsv(oldestFirst));
}

} // namespace progmain
