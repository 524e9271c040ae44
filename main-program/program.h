#pragma once
// The main program's procedures (the main module and the main window's logic): start-up
// and exit, the language, the data files and their conversions, option values and the
// model choice. Its state lies in three parts: the Session (configuration, model, range,
// language), the Document (image, data file, converters, modified flag) and the
// ChannelPresenter (channel tables and the grid model). Windows call these procedures,
// read the parts and refresh themselves through ProgramUi.

#include "channelpresenter.h"
#include "document.h"
#include "editcontext.h"
#include "edithistory.h"
#include "instancelock.h"
#include "programui.h"
#include "result.h"
#include "session.h"

#include <QObject>

#include <memory>

namespace progmain {

class Program : public QObject {
    Q_OBJECT
  public:
    // `mainFolder`: the folder of the main program (working folders, Image/).
    Program(ProgramUi& ui, QString mainFolder, QObject* parent = nullptr);
    ~Program() override;

    Session& session() { return session_; }
    const Session& session() const { return session_; }
    Document& document() { return document_; }
    const Document& document() const { return document_; }
    ChannelPresenter& channels() { return channels_; }
    const ChannelPresenter& channels() const { return channels_; }
    // Undo and redo of the channel table's changes.
    EditHistory& history() { return history_; }
    // What the editors of the channel table work with.
    EditContext editContext() { return {session_, channels_, document_, history_, ui_}; }
    QString text(int entry) const { return session_.text(entry); }

    // Refused: the program cannot work safely (the single-instance lock cannot be checked,
    // the data folder takes no file, the settings file is missing or unreadable); the user
    // has been told why and what to do.
    enum class Start { Run, FirstStartEnded, SecondInstance, Refused };
    // The load handler of the main window: everything from the first instruction until
    // the user can work. Only Start::Run shows the window. Nothing is written before the
    // single-instance lock is held.
    Start load();

    // ---- configuration ----
    // The selected model and range into the session, the image size, the working folder,
    // the windows and the grid.
    void ReadModeInfo();
    // [Setting] written; a failure is told to the user and returned.
    bool SavePara();
    QString statusFileText() const; // "文件名:"/"File Name:" + current file

    // ---- language ----
    void selectLanguage(radio::Language language); // the menu entries Chinese and English

    // ---- exit ----
    void ExitSoft();
    // The main window's query-unload handler: true allows the close.
    bool queryUnload();
    void SetUnloadMe(bool showMessage, const QString& text);
    // The program is ending: windows may close (set by SetUnloadMe and the close itself).
    bool unloading() const { return unloading_; }
    // Ends without questions (the owner of a window that must close now, tests).
    void allowClose() { unloadRequested_ = unloading_ = true; }

    // ---- the popup commands of the channel window (on the presenter's popup row) ----
    void mnuOpenCh();
    void mnuSaveDef();
    void mnuDelOne();
    void mnuDelAll();

    // ---- data files and conversions ----
    enum class SaveResult { Saved, Cancelled, Failed };
    void InitTempArray();
    void GenerateDatFolder();
    // The image into the tables and the grid; false when the conversion failed (the grid
    // then still shows the previous tables). The failure is returned, not shown. (The
    // description's SoftDisplay.)
    radio::Result showImageInGrid();
    // The tables into the image (the document's image is the converted one afterwards).
    // (The description's SetConvert.)
    radio::Result convertTablesToImage();
    void NewFile();
    void OpenFile();
    // Before data are replaced: with unsaved changes asks whether to save them (Yes runs
    // Save). False when that save was cancelled or failed.
    bool saveChangesFirst();
    // A data file into the grid. A backup (a file of the backup folder) is shown the same
    // way, but the editor then works on the model's TempData.dat (marked modified), so the
    // backup stays as it was taken and never enters the recent files.
    bool openDataFile(const QString& path);
    // The file dialog in `folder` (the backup folder), then openDataFile.
    void restoreBackup(const QString& folder);
    bool isBackup(const QString& path) const;
    // The current file is the user's own (not the working TempData.dat, not a backup).
    bool hasOwnFile() const;
    // Save writes the user's own file; without one it is Save As.
    SaveResult SaveFile();
    SaveResult SaveAsFile();
    bool SaveDatFile();

    // ---- options ----
    void OptDefNow(int mode);
    void ReadOptItem();
    // The Optional Features, DTMF and Key Assignment commands: slot of the program.
    void runEditor(int programSlot);
    // Another program of the data folder that reads [Setting] (range expansion, batch
    // test data, MCU version): settings saved, the main window disabled while it runs.
    void runProgram(const QString& path);
    // Every start of another program goes through these two. programInstalled: whether
    // `path` ("X.exe" rule) is there; if not, the user is told "X is not installed (path)".
    // Callers ask it first, before anything is saved and while the main window still takes
    // clicks (a box over a disabled window could not be answered).
    bool programInstalled(const QString& path);
    // Starts an installed program with the main window disabled, waits for its end, raises
    // the main window; one that vanished meanwhile or did not end normally is told. Returns
    // its exit status.
    int launch(const QString& path);

    // ---- model and range ----
    // The dialog's OK: true when (m, r) differs and the user confirmed the change.
    bool confirmModel(int m, int r);
    void applyModelChange();
    void GetModelType();

  signals:
    // A data file was opened or saved (the recent-file list follows).
    void dataFileUsed(const QString& path);
    // The main window closes itself (SetUnloadMe).
    void unloadNow();
    // The language changed: windows set their texts again.
    void languageChanged();

  private:
    // The single-instance lock; Run when this copy may go on.
    Start holdInstanceLock();
    // The data folder takes files and the delivered files can be read; Run or Refused.
    Start checkStorage();
    static radio::Result settingsUsable();
    // Tells the user that a step failed: `entry` of the language table, then the cause.
    void tell(int entry, const radio::Result& why);
    void showCurrentFile(const QString& path);

    ProgramUi& ui_;
    Session session_;
    Document document_;
    ChannelPresenter channels_;
    EditHistory history_;
    bool startupCompleted_ = false;
    bool unloadRequested_ = false;
    bool unloading_ = false;
    instance::Lock instanceLock_;
};

} // namespace progmain
