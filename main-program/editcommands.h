#pragma once
// The main window's side of channel editing: the Edit menu (undo, redo, cut, copy,
// paste), CSV import and export in the File menu, the recent data files, and data or CSV
// files dropped on the window. The main window wires the menu entries to these.

#include "channeledit.h"
#include "recentfiles.h"

#include <QObject>

class QAction;
class QDropEvent;
class QMenu;
class QMimeData;

namespace progmain {

class ChannelPresenter;
class Document;
class EditHistory;
class MainWindow;
class Program;
class Session;

class EditCommands : public QObject {
    Q_OBJECT
  public:
    explicit EditCommands(MainWindow& w);

    ChannelEdit& edit() { return edit_; }
    RecentFiles& recent() { return recent_; }

    // The channels the row commands act on: the rows selected by their channel numbers,
    // or the current channel.
    QList<int> selectedChannels() const;
    void cut();
    void copy();
    void paste();
    void importCsv();
    void exportCsv();
    // Opens `path` with the usual question about unsaved changes; a file that cannot be
    // opened leaves the recent list.
    void openRecent(const QString& path);
    // A data file opens, a CSV file imports; true when the drop was one of them.
    static bool acceptable(const QMimeData* data);
    bool drop(const QMimeData* data);

    // Texts of the entries in the interface language; the undo and redo entries say what
    // they will undo.
    void applyTexts();
    void fillRecentMenu();

  private:
    QAction* action(const char* name) const;
    void undoStateChanged();
    MainWindow& w_;
    Program& p_; // opens data files and tells which were used
    const Session& session_;
    const Document& document_;
    const ChannelPresenter& channels_;
    EditHistory& history_;
    ChannelEdit edit_;
    RecentFiles recent_;
};

} // namespace progmain
