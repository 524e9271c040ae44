#pragma once
// The main window (mdifrmMain): menu bar, toolbar, status bar and the MDI area with the
// channel window. Menus are built by name and every command is wired in wireCommands,
// the one place where a menu entry meets what it does; toolbar buttons and the channel
// window's popup trigger these entries.

#include "program.h"
#include "rawdata.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace progmain {

class ChannelWindow;
class ChLock;
class EditCommands;
class JobHost;
class MainToolbar;
class StatusNote;
class Printing;

class MainWindow : public QMainWindow, public ProgramUi {
    Q_OBJECT
  public:
    explicit MainWindow(const QString& mainFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    Program& program() { return program_; }
    ChannelWindow* channelWindow() const { return chan_; }
    MainToolbar& toolbar() const { return *toolbar_; }
    JobHost& jobs() const { return *jobs_; }
    ChLock& lock() const { return *lock_; }
    EditCommands& editCommands() const { return *edit_; }
    StatusNote& statusNote() const { return *note_; }
    // The raw data viewer of the last image shown, while it is open.
    frmShowReadData* dataViewer() const { return viewer_; }
    // The Print command with the selection it remembers for the program's run.
    Printing& printing();
    // Runs the load handler; the caller shows the window only for Start::Run.
    Program::Start start();

    // Menus and entries by their names (mnuFile, mnuFileOpen, sepPrintFile, ...).
    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    // Status bar panels 1..3 (statusNotice, statusCom, statusAddress).
    QLabel* statusPanel(int n) const;

    // Commands.
    void mnuModel_Click();
    void mnuLangSel(radio::Language language);
    void Help();
    void showAbout();

    // ProgramUi
    bool askYesNo(const QString& text) override;
    void warn(const QString& text) override;
    QString chooseOpenFile(const QString& initialDir) override;
    QString chooseSaveFile(const QString& initialDir) override;
    QString chooseBackupFile(const QString& folder) override;
    void setSoftFace() override;
    void setMainWh() override;
    void forbidMaxForm() override;
    void showChannelWindow() override;
    void statusFileChanged() override;
    void setMainEnabled(bool enabled) override;
    void bringToFront() override;
    // The model's caption (the window title adds the file name to it).
    QString caption() const override { return session_.captionText(); }
    QRect geometryTwips() const override;
    void imageShown() override;
    void statusNotice(const QString& text) override;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    enum class FileText { Filter, Open, SaveAs, Backup };
    QString fileDialogText(FileText t) const; // in the interface language
    QMenu* addMenu(const char* name);
    QAction* addEntry(QMenu* m, const char* name, const QKeySequence& key = {});
    QAction* addSeparator(QMenu* m, const char* name);
    void buildMenus();
    void wireCommands();
    void fitChannelWindow();
    void lockLook(bool locked);
    // The title: the model's caption, then the current file's name, "*" when modified.
    void updateTitle();
    // Status panel 3: the file name whole, the folder shortened in the middle to fit.
    void showFilePanel();

    Program program_;
    // What the window shows of the program: its settings and texts, and the data file.
    Session& session_;
    Document& document_;
    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* chanSub_ = nullptr;
    ChannelWindow* chan_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QLabel* panels_[3] = {};
    MainToolbar* toolbar_ = nullptr;
    JobHost* jobs_ = nullptr;
    StatusNote* note_ = nullptr;
    ChLock* lock_ = nullptr;
    EditCommands* edit_ = nullptr;
    QPointer<frmShowReadData> viewer_;
    std::unique_ptr<Printing> printing_;
};

} // namespace progmain
