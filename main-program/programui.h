#pragma once
// What the main program's logic needs from its windows: questions and messages, file
// dialogs, and the moments at which the windows refresh themselves. The main window
// implements it; tests implement it with scripted answers.

#include <QRect>
#include <QString>

namespace progmain {

class ProgramUi {
  public:
    virtual ~ProgramUi() = default;

    // Message box with the question icon, Yes/No, title "提示"/"Notice". True = Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // Message box with the exclamation icon and an OK button.
    virtual void warn(const QString& text) = 0;
    // Open and save dialogs for data files (*.dat), titled and filtered in the interface
    // language; empty when cancelled.
    virtual QString chooseOpenFile(const QString& initialDir) = 0;
    virtual QString chooseSaveFile(const QString& initialDir) = 0;
    // The Open dialog for a backup of `folder` (Restore Backup).
    virtual QString chooseBackupFile(const QString& folder) { return chooseOpenFile(folder); }

    // Refreshes of the windows, in the order the configuration reload calls them.
    virtual void setSoftFace() {}
    virtual void setMainWh() {}
    virtual void forbidMaxForm() {}
    virtual void showChannelWindow() {}
    virtual void statusFileChanged() {}
    // Disables or enables the main window while another program runs, and raises it.
    virtual void setMainEnabled(bool) {}
    virtual void bringToFront() {}
    // The main window's caption, as the configuration reload set it.
    virtual QString caption() const { return QString(); }
    // Position and size of the main window in twips (left, top, width, height).
    virtual QRect geometryTwips() const { return QRect(); }
    // After an image has been shown: the raw data viewer refreshes itself when it is on.
    virtual void imageShown() {}
    // A short note in status panel 1 (a typed value that was replaced), no box.
    virtual void statusNotice(const QString&) {}
};

} // namespace progmain
