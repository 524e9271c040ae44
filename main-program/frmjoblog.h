#pragma once
// The job log window (File → Job Log…): every radio job of every program, newest first,
// filtered by result and by day, and exported as CSV.

#include "joblog.h"
#include "language.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace progmain {

class FrmJobLog : public QDialog {
    Q_OBJECT
  public:
    // `file`: the log (the data folder's by default).
    explicit FrmJobLog(radio::Language language, QString file = joblog::logPath(),
                       QWidget* parent = nullptr);

    // Reads the log again and shows what the filters let through.
    void reload();
    // The entries shown, newest first.
    const std::vector<joblog::Entry>& shown() const { return shown_; }
    // Filters: a result ("" all) and the first and last day (invalid: open).
    void setFilter(const QString& result, const QDate& from, const QDate& to);
    // Writes the entries shown (oldest first, as the log) to `path`.
    radio::Result exportTo(const QString& path) const;

    QTreeWidget* list() const { return list_; }
    // The save dialog of Export (tests answer here).
    std::function<QString()> chooseExportFile;

  private:
    void fill();

    radio::Language language_;
    QString file_;
    std::vector<joblog::Entry> all_, shown_;
    QComboBox* result_ = nullptr;
    QCheckBox* useFrom_ = nullptr;
    QCheckBox* useTo_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace progmain
