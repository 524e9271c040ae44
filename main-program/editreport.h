#pragma once
// The report of a CSV import or a paste before it changes anything: how many rows are
// taken, taken with a change and refused, and for every row with a remark its line, its
// channel and the reasons. OK applies, Cancel leaves the table as it is.

#include "csvexchange.h"
#include "language.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace progmain {

class EditReport : public QDialog {
    Q_OBJECT
  public:
    // `note`: a line above the summary (what the change will do); may be empty.
    EditReport(radio::Language language, const QString& title, const QString& note,
               const std::vector<csvexchange::LineReport>& lines, int taken, int changed,
               int refused, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    QString summary() const { return summary_; }
    QString note() const { return note_; }

  private:
    QString note_;
    QTableWidget* table_ = nullptr;
    QString summary_;
};

} // namespace progmain
