#include "frmjoblog.h"

#include "fileio.h"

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

namespace {
const char* const kResults[] = {"", joblog::kOk, joblog::kFailed, joblog::kCancelled};
} // namespace

QString FrmJobLog::tr2(const char* zh, const char* en) const {
    return language_ == 1 ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

FrmJobLog::FrmJobLog(int language, QString file, QWidget* parent)
    : QDialog(parent), language_(language), file_(std::move(file)) {
    setObjectName(QStringLiteral("frmJobLog"));
    setWindowTitle(tr2("作业记录", "Job Log"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* resultLabel = new QLabel(tr2("结果(&R):", "&Result:"), this);
    result_ = new QComboBox(this);
    result_->setObjectName(QStringLiteral("cboResult"));
    result_->addItems(
        {tr2("全部", "All"), tr2("成功", "ok"), tr2("失败", "failed"), tr2("已取消", "cancelled")});
    resultLabel->setBuddy(result_);
    useFrom_ = new QCheckBox(tr2("从(&F):", "&From:"), this);
    from_ = new QDateEdit(QDate::currentDate().addDays(-30), this);
    useTo_ = new QCheckBox(tr2("到(&T):", "&To:"), this);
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
    list_->setHeaderLabels({tr2("时间", "Time"), tr2("程序", "Program"), tr2("端口", "Port"),
                            tr2("作业", "Job"), tr2("结果", "Result"), tr2("频段", "Range"),
                            tr2("版本", "Version"), QStringLiteral("SHA-256"),
                            tr2("备份", "Backup"), tr2("说明", "Detail")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* refresh =
        buttons->addButton(tr2("刷新(&U)", "Refres&h"), QDialogButtonBox::ActionRole);
    QPushButton* exportButton =
        buttons->addButton(tr2("导出(&E)…", "&Export…"), QDialogButtonBox::ActionRole);
    buttons->addButton(tr2("关闭", "Close"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &FrmJobLog::reload);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseExportFile
                ? chooseExportFile()
                : QFileDialog::getSaveFileName(this, windowTitle(), QStringLiteral("JobLog.csv"),
                                               QStringLiteral("CSV (*.csv)"));
        if (path.isEmpty())
            return;
        if (radio::Result r = exportTo(path); !r)
            QMessageBox::warning(this, tr2("提示", "Notice"), r.text());
    });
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
    for (int i = 0; i < 4; ++i)
        if (result == QLatin1String(kResults[i]))
            index = i;
    const QSignalBlocker b1(result_), b2(useFrom_), b3(useTo_), b4(from_), b5(to_);
    result_->setCurrentIndex(index);
    useFrom_->setChecked(from.isValid());
    useTo_->setChecked(to.isValid());
    from_->setEnabled(from.isValid());
    to_->setEnabled(to.isValid());
    if (from.isValid())
        from_->setDate(from);
    if (to.isValid())
        to_->setDate(to);
    fill();
}

void FrmJobLog::fill() {
    const QString result = QLatin1String(kResults[std::clamp(result_->currentIndex(), 0, 3)]);
    shown_.clear();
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
        for (int c = 0; c < 10; ++c)
            item->setText(c, values[c]);
        if (e.result == QLatin1String(joblog::kFailed))
            item->setForeground(4, QColor(192, 0, 0));
        item->setToolTip(7, e.sha256);
        item->setToolTip(8, e.backup);
    }
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    count_->setText(
        tr2("%1 条作业 (共 %2 条)", "%1 jobs shown (of %2)").arg(shown_.size()).arg(all_.size()));
}

radio::Result FrmJobLog::exportTo(const QString& path) const {
    const std::vector<joblog::Entry> oldestFirst(shown_.rbegin(), shown_.rend());
    return fileio::replaceFile(path, joblog::toCsv(oldestFirst));
}

} // namespace progmain
