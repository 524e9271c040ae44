#pragma once
// The main window (mdifrmMain): menu bar, status bar and the MDI area with the channel
// window. Menus are built from one table of entries by name, so that further entries,
// a toolbar and more status panels can be added and wired by name.

#include "program.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace progmain {

class ChannelWindow;
class MainFace;
class Printing;

class MainWindow : public QMainWindow, public ProgramUi {
    Q_OBJECT
  public:
    explicit MainWindow(const QString& mainFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    Program& program() { return program_; }
    ChannelWindow* channelWindow() const { return chan_; }
    // Toolbar, radio jobs, lock, About box and raw data viewer.
    MainFace* face() const { return face_.get(); }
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
    void mnuLangSel(int language);
    void runProgramOfSlot(int slot);
    void Help();

    // ProgramUi
    bool askYesNo(const QString& text) override;
    void warn(const QString& text) override;
    QString chooseOpenFile(const QString& initialDir) override;
    QString chooseSaveFile(const QString& initialDir) override;
    void setSoftFace() override;
    void setMainWh() override;
    void forbidMaxForm() override;
    void showChannelWindow() override;
    void statusFileChanged() override;
    void setMainEnabled(bool enabled) override;
    void bringToFront() override;
    QString caption() const override { return windowTitle(); }
    QRect geometryTwips() const override;
    void imageShown() override;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QMenu* addMenu(const char* name);
    QAction* addEntry(QMenu* m, const char* name, const QKeySequence& key = {});
    QAction* addSeparator(QMenu* m, const char* name);
    void buildMenus();
    void wireCommands();
    void fitChannelWindow();

    Program program_;
    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* chanSub_ = nullptr;
    ChannelWindow* chan_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QLabel* panels_[3] = {};
    std::unique_ptr<MainFace> face_;
    std::unique_ptr<Printing> printing_;
};

} // namespace progmain
