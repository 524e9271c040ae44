#pragma once
// The commands that change channel rows in bulk: copy, cut and paste of whole rows, CSV
// import and export. Each change is one undo step; paste and import show what they will
// take, change and refuse before anything changes.

#include "csvexchange.h"
#include "editcontext.h"
#include "edithistory.h"
#include "rowclipboard.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace progmain {

class ChannelPresenter;
class EditReport;
class Session;

// The model as the exchange codec and the clipboard see it.
csvexchange::Model exchangeModel(const Session& s);
RowTexts rowTexts(const Session& s, const ChannelPresenter& channels);
// Shows channels of the table in the grid again (texts and colours).
void refreshChannels(const Session& s, ChannelPresenter& presenter, const QList<int>& channels);

class ChannelEdit {
  public:
    ChannelEdit(const EditContext& c, QWidget* parent)
        : session_(c.session), channels_(c.channels), document_(c.document), history_(c.history),
          ui_(c.ui), parent_(parent) {}

    void copy(const QList<int>& rows);
    void cut(const QList<int>& rows);
    // Pastes the clipboard onto `first` and the rows below; false when nothing changed.
    bool paste(int first);
    // Imports `path` after the report; false when nothing changed (refused, cancelled,
    // unreadable).
    bool importCsv(const QString& path);
    // Writes the used channels to `path` in one replacement of the file.
    bool exportCsv(const QString& path);

    // Asks the user to accept a report (tests answer here); default: the dialog itself.
    std::function<bool(EditReport&)> confirm;

  private:
    bool ask(EditReport& r);
    void apply(const std::vector<radio::Channel>& channels, const EditWhat& what);
    const Session& session_;
    ChannelPresenter& channels_;
    Document& document_;
    EditHistory& history_;
    ProgramUi& ui_;
    QWidget* parent_;
};

} // namespace progmain
