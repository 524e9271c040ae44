/*
 * Builds and runs the main window. It creates the menus with named actions, three status panels
 * and an MDI area holding the channel window. It also creates the helpers that share these parts:
 * status note, channel lock, toolbar, job host and edit commands. Every menu, entry and separator
 * is registered by object name in actions_ (menus also in menus_), and the rest of the program
 * reaches them through action(name); wireCommands connects them to Program, Session and the
 * helpers. setSoftFace reapplies captions, visibility and fonts from the session's language and
 * settings. start() loads the program and then either listens for later instances or knocks on the
 * running one.
 */
#include "mainwindow.h"
#include "recordcommands.h"

#include "notice.h"

#include "aboutsoft.h"
#include "chaninfo.h"
#include "chlock.h"
#include "editcommands.h"
#include "frontrequest.h"
#include "jobhost.h"
#include "platform.h"
#include "printing.h"
#include "rawdata.h"
#include "selmodel.h"
#include "statusnote.h"
#include "testentry.h"
#include "texts.h"
#include "toolbar.h"
#include "window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

namespace {
// Menu entries with the language-table entry of their caption.
struct Caption {
    // Object name of a menu or entry as registered in actions_.
    const char* name;
    // Language-table number of its caption.
    int entry;
};
// setSoftFace walks this list and skips names that are not registered. Entries that buildMenus
// adds but this list lacks, such as mnuUndo or mnuCompare, get no caption from it.
constexpr Caption kCaptions[] = {
    {"mnuFile", 20},        {"mnuFileNew", 21},   {"mnuFileOpen", 22},     {"mnuFileSave", 23},
    {"mnuFileSaveAs", 24},  {"mnuPrintFile", 43}, {"mnuExit", 25},         {"mnuProgram", 26},
    {"mnuReadFre", 27},     {"mnuWriteFre", 28},  {"mnuReadWriteFre", 48}, {"mnuAddFre", 44},
    {"mnuTestMode", 40},    {"mnuTestFre", 41},   {"mnuBatchTestVal", 42}, {"mnuOption", 29},
    {"mnuModel", 39},       {"mnuFunc", 30},      {"mnuDtmf", 45},         {"mnuKeySet", 46},
    {"mnuMcuVer", 49},      {"mnuChLock", 47},    {"mnuSet", 31},          {"mnuCommunicate", 32},
    {"mnuLangSetting", 33}, {"mnuLangSel0", 34},  {"mnuLangSel1", 35},     {"mnuHelp", 36},
    {"mnuHelpTopic", 37},   {"mnuAboutSoft", 38},
};
} // namespace

// session_ and document_ are references obtained from program_. C++ initialises members in
// declaration order, so program_ must be declared before them.
MainWindow::MainWindow(const QString& mainFolder, QWidget* parent)
    : QMainWindow(parent), program_(*this, mainFolder), session_(program_.session()),
      document_(program_.document()) {
    setObjectName(QStringLiteral("mdifrmMain"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(palette().window());
    setCentralWidget(mdi_);
    // The viewport filter lets eventFilter refit the channel window whenever the MDI area resizes.
    mdi_->viewport()->installEventFilter(this);
    // Menus are built before anything that looks actions up by name: ChLock, MainToolbar and
    // wireCommands all call action().
    buildMenus();
    const char* panelNames[3] = {"statusNotice", "statusCom", "statusAddress"};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QLatin1String(panelNames[i]));
        // Index 1 is the COM panel, the narrower one. Index 2 (the file name) gets stretch 1 and
        // takes the spare width.
        panels_[i]->setMinimumWidth(i == 1 ? 60 : 120);
        statusBar()->addPermanentWidget(panels_[i], i == 2 ? 1 : 0);
    }
    // The ready text is fetched through a callback when needed, so it follows a later change of
    // language.
    note_ = new StatusNote(
        panels_[0], [this] { return program_.text(lang::Ready); }, this);
    ChLock::Hooks hooks;
    hooks.readyText = [this] { return program_.text(lang::Ready); };
    hooks.lockedText = [this] { return program_.text(lang::InterfaceLocked); };
    hooks.gridLook = [this](bool locked) { lockLook(locked); };
    lock_ = new ChLock(session_.channelLockState(), action(QStringLiteral("mnuChLock")), panels_[0],
                       hooks, this);
    // The toolbar gets an action lookup, so its buttons can follow the menu entries they stand
    // for.
    toolbar_ = new MainToolbar(*this, [this](const QString& name) { return action(name); });
    jobs_ = new JobHost(*this);
    edit_ = new EditCommands(*this);
    connect(&document_, &Document::modifiedChanged, this, [this] { updateTitle(); });
    // Every edit shows the state again, not only a change of the flag: a caption the window
    // system took the "*" from comes back with the next edit at the latest.
    connect(&program_.history().stack(), &QUndoStack::indexChanged, this,
            [this] { updateTitle(); });
    // Filtering the file panel lets eventFilter re-shorten the path whenever the panel's width
    // changes.
    panels_[2]->installEventFilter(this);
    setAcceptDrops(true);
    wireCommands();
    // The queued connection closes the window after the emitting call has returned rather than
    // inside it; the close still passes closeEvent.
    connect(&program_, &Program::unloadNow, this, &QWidget::close, Qt::QueuedConnection);
}

MainWindow::~MainWindow() {
    // The edit commands listen to the program's undo history, which announces its clearing
    // while the program is destroyed: they go first, while the actions they update exist.
    delete edit_;
    edit_ = nullptr;
}

Printing& MainWindow::printing() {
    // Created on first use and kept for the window's lifetime.
    if (!printing_)
        printing_ = std::make_unique<Printing>(printHost(*this));
    return *printing_;
}

QLabel* MainWindow::statusPanel(int n) const {
    // Callers number the panels 1..3, stored at 0..2; any other number gives null.
    return n >= 1 && n <= 3 ? panels_[n - 1] : nullptr;
}

// The menu's menuAction goes into actions_, so setSoftFace can caption and hide a menu like an
// entry.
QMenu* MainWindow::addMenu(const char* name) {
    QMenu* m = menuBar()->addMenu(QString());
    m->setObjectName(QLatin1String(name));
    menus_.insert(QLatin1String(name), m);
    actions_.insert(QLatin1String(name), m->menuAction());
    return m;
}

QAction* MainWindow::addEntry(QMenu* m, const char* name, const QKeySequence& key) {
    QAction* a = m->addAction(QString());
    a->setObjectName(QLatin1String(name));
    // The default empty key sequence sets no shortcut.
    if (!key.isEmpty())
        a->setShortcut(key);
    actions_.insert(QLatin1String(name), a);
    return a;
}

QAction* MainWindow::addSeparator(QMenu* m, const char* name) {
    QAction* a = m->addSeparator();
    a->setObjectName(QLatin1String(name));
    actions_.insert(QLatin1String(name), a);
    return a;
}

// Separators get names, so setSoftFace can hide them together with the entries they stand before.
void MainWindow::buildMenus() {
    QMenu* file = addMenu("mnuFile");
    addEntry(file, "mnuFileNew", QKeySequence(Qt::CTRL | Qt::Key_N));
    addEntry(file, "mnuFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    addEntry(file, "mnuFileSave", QKeySequence(Qt::CTRL | Qt::Key_S));
    addEntry(file, "mnuFileSaveAs");
    addEntry(file, "mnuRestoreBackup");
    addEntry(file, "mnuCompare", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    addEntry(file, "mnuJobLog");
    addSeparator(file, "sepCsv");
    addEntry(file, "mnuImportCsv");
    addEntry(file, "mnuExportCsv");
    addSeparator(file, "sepPrintFile");
    addEntry(file, "mnuPrintFile", QKeySequence(Qt::CTRL | Qt::Key_P));
    addSeparator(file, "sepRecent");
    // Submenus inside a menu are registered by hand, since addMenu only adds to the menu bar.
    QMenu* recent = file->addMenu(QString());
    recent->setObjectName(QStringLiteral("mnuRecent"));
    menus_.insert(QStringLiteral("mnuRecent"), recent);
    actions_.insert(QStringLiteral("mnuRecent"), recent->menuAction());
    addSeparator(file, "sepExit");
    addEntry(file, "mnuExit");

    QMenu* edit = addMenu("mnuEdit");
    addEntry(edit, "mnuUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo answers to two shortcuts, Ctrl+Y and Ctrl+Shift+Z.
    addEntry(edit, "mnuRedo")
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addSeparator(edit, "sepClipboard");
    addEntry(edit, "mnuCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    addEntry(edit, "mnuCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    addEntry(edit, "mnuPaste", QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* prog = addMenu("mnuProgram");
    addEntry(prog, "mnuReadFre", QKeySequence(Qt::CTRL | Qt::Key_R));
    addEntry(prog, "mnuWriteFre", QKeySequence(Qt::CTRL | Qt::Key_W));
    addEntry(prog, "mnuWritePreview")->setCheckable(true);
    addSeparator(prog, "sepBatchRw");
    // Not F2: the grid keeps F2 for editing, so it would not work where it is used most.
    addEntry(prog, "mnuReadWriteFre", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    addSeparator(prog, "sepAddFre");
    addEntry(prog, "mnuAddFre", QKeySequence(Qt::Key_F7));
    addSeparator(prog, "sepTestMode");
    addEntry(prog, "mnuTestMode", QKeySequence(Qt::CTRL | Qt::Key_T));
    addEntry(prog, "mnuTestFre");
    addSeparator(prog, "sepBatchTestVal");
    addEntry(prog, "mnuBatchTestVal", QKeySequence(Qt::CTRL | Qt::Key_B));

    QMenu* opt = addMenu("mnuOption");
    addEntry(opt, "mnuModel", QKeySequence(Qt::CTRL | Qt::Key_M));
    addSeparator(opt, "sepOptFunc");
    addEntry(opt, "mnuFunc", QKeySequence(Qt::CTRL | Qt::Key_F));
    addSeparator(opt, "sepOptOthers");
    addEntry(opt, "mnuDtmf");
    addEntry(opt, "mnuKeySet");
    addSeparator(opt, "sepMcuVer");
    addEntry(opt, "mnuMcuVer");
    addSeparator(opt, "sepLockCh");
    addEntry(opt, "mnuChLock", QKeySequence(Qt::CTRL | Qt::Key_L))->setCheckable(true);

    QMenu* set = addMenu("mnuSet");
    addEntry(set, "mnuCommunicate");
    addSeparator(set, "sepLang");
    QMenu* langMenu = set->addMenu(QString());
    langMenu->setObjectName(QStringLiteral("mnuLangSetting"));
    menus_.insert(QStringLiteral("mnuLangSetting"), langMenu);
    actions_.insert(QStringLiteral("mnuLangSetting"), langMenu->menuAction());
    // One language at a time: the two entries are radio items.
    auto* languages = new QActionGroup(langMenu);
    languages->setExclusive(true);
    for (const char* name : {"mnuLangSel0", "mnuLangSel1"}) {
        QAction* a = addEntry(langMenu, name);
        a->setCheckable(true);
        languages->addAction(a);
    }

    QMenu* help = addMenu("mnuHelp");
    addEntry(help, "mnuHelpTopic", QKeySequence(Qt::Key_F1));
    addSeparator(help, "sepHelpTopic");
    addEntry(help, "mnuAboutSoft");
}

void MainWindow::wireCommands() {
    // The lookup result is connected unchecked, so every name used here must have been created by
    // buildMenus.
    auto on = [this](const char* name, auto fn) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, fn);
    };
    Program& p = program_;
    const Session& s = p.session();
    on("mnuFileNew", [&p] { p.NewFile(); });
    on("mnuFileOpen", [&p] { p.OpenFile(); });
    on("mnuFileSave", [&p] { p.SaveFile(); });
    on("mnuFileSaveAs", [&p] { p.SaveAsFile(); });
    on("mnuRestoreBackup", [this] { jobs_->restoreBackup(); });
    on("mnuCompare", [this] { openCompare(*this); });
    on("mnuJobLog", [this] { openJobLog(*this); });
    on("mnuExit", [&p] { p.ExitSoft(); });
    on("mnuImportCsv", [this] { edit_->importCsv(); });
    on("mnuExportCsv", [this] { edit_->exportCsv(); });
    // A locked channel interface takes no change, undo and redo included.
    on("mnuUndo", [&p, &s] {
        if (!s.locked())
            p.history().stack().undo();
    });
    on("mnuRedo", [&p, &s] {
        if (!s.locked())
            p.history().stack().redo();
    });
    on("mnuCut", [this] { edit_->cut(); });
    on("mnuCopy", [this] { edit_->copy(); });
    on("mnuPaste", [this] { edit_->paste(); });
    on("mnuReadFre", [this] { jobs_->runJob(false, true); });
    on("mnuWriteFre", [this] { jobs_->runJob(false, false); });
    on("mnuReadWriteFre", [this] { jobs_->runJob(true, false); });
    // The checkable preview entry passes its new checked state to the job host.
    on("mnuWritePreview", [this](bool on) { jobs_->setWritePreview(on); });
    // runProgram gets a data-file path from the session, while the option editors below get only a
    // slot number.
    on("mnuAddFre", [&p, &s] { p.runProgram(s.dataFileOfSlot(slot::ExpandProgram)); });
    // The batch test-data writer has no precondition.
    on("mnuBatchTestVal", [&p, &s] { p.runProgram(s.dataFileOfSlot(slot::BatchProgram)); });
    on("mnuModel", [this] { mnuModel_Click(); });
    on("mnuFunc", [&p] { p.runEditor(slot::OptionsProgram); });
    on("mnuDtmf", [&p] { p.runEditor(slot::DtmfProgram); });
    on("mnuKeySet", [&p] { p.runEditor(slot::KeyAssignProgram); });
    on("mnuMcuVer", [&p, &s] { p.runProgram(platform::dataFile(s.mcuVerTool())); });
    on("mnuChLock", [this] { lock_->toggle(); });
    on("mnuCommunicate", [this] { jobs_->choosePort(); });
    // The language entries pass the language itself; mnuLangSel then sets the check marks from the
    // session.
    on("mnuLangSel0", [this] { mnuLangSel(radio::Language::Chinese); });
    on("mnuLangSel1", [this] { mnuLangSel(radio::Language::English); });
    on("mnuHelpTopic", [this] { Help(); });
    on("mnuAboutSoft", [this] { showAbout(); });
    on("mnuPrintFile", [this] { printing().mnuPrintFile_Click(); });
    on("mnuTestMode", [this] { mnuTestMode_Click(*this); });
    on("mnuTestFre", [this] { mnuTestFre_Click(*this); });
}

Program::Start MainWindow::start() {
    // Run starts listening for later instances, and SecondInstance signals the running instance.
    // Any result is returned unchanged, and main() continues only for Run.
    const Program::Start s = program_.load();
    if (s == Program::Start::Run)
        new FrontListener(this);
    else if (s == Program::Start::SecondInstance)
        FrontListener::knock();
    return s;
}

// ---------------------------------------------------------------- ProgramUi

bool MainWindow::askYesNo(const QString& text) {
    // While the window is not yet visible, for example during loading, the box has no parent and
    // is not tied to a hidden window.
    QMessageBox box(QMessageBox::Question, program_.text(lang::Notice), text,
                    QMessageBox::Yes | QMessageBox::No, isVisible() ? this : nullptr);
    box.setFont(QFont(session_.font()));
    // Only Yes counts as yes; closing the box counts as No.
    return notice::exec(box) == QMessageBox::Yes;
}

void MainWindow::warn(const QString& text) {
    QMessageBox box(QMessageBox::Warning, program_.text(lang::Notice), text, QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setFont(QFont(session_.font()));
    // Paths and commands in the text can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice::exec(box);
}

QString MainWindow::fileDialogText(FileText t) const {
    switch (t) {
    case FileText::Filter:
        return say(Text::DataFileFilter, session_.language());
    case FileText::Open:
        return say(Text::OpenDataFile, session_.language());
    case FileText::SaveAs:
        return say(Text::SaveDataFileAs, session_.language());
    case FileText::Backup:
        return say(Text::ChooseBackup, session_.language());
    }
    // Reached only for a value outside the enum's four cases.
    return QString();
}

QString MainWindow::chooseOpenFile(const QString& initialDir) {
    return QFileDialog::getOpenFileName(this, fileDialogText(FileText::Open), initialDir,
                                        fileDialogText(FileText::Filter));
}

QString MainWindow::chooseBackupFile(const QString& folder) {
    return QFileDialog::getOpenFileName(this, fileDialogText(FileText::Backup), folder,
                                        fileDialogText(FileText::Filter));
}

QString MainWindow::chooseSaveFile(const QString& initialDir) {
    QFileDialog dlg(this, fileDialogText(FileText::SaveAs), initialDir,
                    fileDialogText(FileText::Filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets .dat. Cancelling or selecting nothing gives an empty
    // string.
    dlg.setDefaultSuffix(QStringLiteral("dat"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().first();
}

void MainWindow::setSoftFace() {
    const Session& p = session_;
    for (const Caption& c : kCaptions)
        if (QAction* a = action(QLatin1String(c.name)))
            a->setText(p.text(c.entry));
    updateTitle();
    // A null jobs_ is tolerated here and simply skipped.
    if (jobs_)
        jobs_->applyTexts();
    recordTexts(*this);
    panels_[0]->setText(p.text(lang::Ready));
    // Panel 2 shows the port as COM followed by the session's port number.
    panels_[1]->setText(QStringLiteral("COM") + QString::number(p.port()));
    showFilePanel();
    action("mnuLangSel0")->setChecked(p.chinese());
    action("mnuLangSel1")->setChecked(!p.chinese());

    // Hides or shows a group of actions by name; each name must be registered.
    auto show = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            action(QLatin1String(n))->setVisible(on);
    };
    const auto& s = p.params();
    // Each feature switch reads a settings slot under a key name and shows or hides the entries
    // together with their separators.
    show({"sepTestMode", "mnuTestMode", "mnuTestFre"}, p.testModeShown());
    show({"mnuHelpTopic", "sepHelpTopic"}, s.feature(slot::ShowHelpTopic, "ShowHelpTopic"));
    show({"sepPrintFile", "mnuPrintFile"}, s.feature(slot::ShowPrintFile, "ShowPrintFile"));
    show({"sepAddFre", "mnuAddFre"}, s.feature(slot::ShowExpandFre, "ShowExpandFre"));
    show({"sepBatchTestVal", "mnuBatchTestVal"},
         s.feature(slot::ShowBatchTestVal, "ShowBatchTestVal"));
    show({"mnuDtmf"}, s.feature(slot::ShowDTMF, "ShowDTMF"));
    show({"sepOptOthers", "mnuKeySet"}, s.feature(slot::ShowKeyAssign, "ShowKeyAssign"));
    show({"sepLockCh", "mnuChLock"}, p.lockMenuShown());
    action("mnuChLock")->setChecked(p.locked());
    show({"sepMcuVer", "mnuMcuVer"}, p.readMcuVer());

    // One family for the whole interface, boxes and dialogs included: the application
    // font carries it (replacing the platform's per-class fonts, which gave the grid's
    // column headings another family than its rows), the size stays the platform's.
    QFont app = QApplication::font();
    app.setFamily(p.font());
    QApplication::setFont(app);
    const QFont f(p.font());
    menuBar()->setFont(f);
    for (QMenu* m : std::as_const(menus_))
        m->setFont(f);
    statusBar()->setFont(f);
    // The toolbar, lock and edit commands apply their texts after the menus, so buttons that copy
    // a menu entry's state see the updated entry.
    toolbar_->applySoftFace(p);
    lock_->applySoftFace();
    edit_->applyTexts();
}

void MainWindow::setMainWh() {
    const auto& s = session_.params();
    // Sizes are stored in twips and converted to pixels. A zero or negative width or height leaves
    // the current size.
    const int h = platform::twipsToPixels(int(s.number(slot::MainHeight)));
    const int w = platform::twipsToPixels(int(s.number(slot::MainWidth)));
    if (w > 0 && h > 0)
        resize(w, h);
    const long left = s.number(slot::MainLeft), top = s.number(slot::MainTop);
    const QPoint saved(platform::twipsToPixels(int(left)), platform::twipsToPixels(int(top)));
    // A position saved on a monitor that is gone would open the window off-screen: it is
    // kept only on a screen that is there, and the window is moved to lie inside it.
    QScreen* there = QGuiApplication::screenAt(saved);
    // The saved position is used only when both coordinates are non-zero, this is not the first
    // working start and a screen contains the point. Otherwise the window is centred on its
    // current screen.
    if (left != 0 && top != 0 && !session_.firstWorkingStart() && there) {
        const QRect a = there->availableGeometry();
        // Shrinking first keeps qBound's upper limit from falling below its lower one. For
        // example, an available area 0..1919 wide, a width of 800 and a saved x of 1500 give x =
        // qBound(0, 1500, 1120) = 1120.
        resize(qMin(width(), a.width()), qMin(height(), a.height()));
        move(qBound(a.left(), saved.x(), a.right() + 1 - width()),
             qBound(a.top(), saved.y(), a.bottom() + 1 - height()));
    } else if (QScreen* scr = screen()) {
        const QRect a = scr->availableGeometry();
        move(a.left() + (a.width() - width()) / 2, a.top() + (a.height() - height()) / 2);
    }
}

void MainWindow::forbidMaxForm() {
    // The window may be maximised: the channel window fills the area it gets, and a larger
    // window shows more of the grid. Nothing is taken away here.
}

void MainWindow::showChannelWindow() {
    // Created once; later calls only show and refit it.
    if (!chan_) {
        chan_ = new ChannelWindow(program_);
        chanSub_ = mdi_->addSubWindow(chan_, Qt::FramelessWindowHint);
        // The grid asks through this callback whether the main window is the active one.
        chan_->grid()->isForeground = [this] { return QApplication::activeWindow() == this; };
        // The grid's lock request goes through the menu action, so the check mark and the lock
        // state stay together.
        chan_->lockCommand = [this] { action(QStringLiteral("mnuChLock"))->trigger(); };
        // A session already locked when the window is created shows the locked look at once.
        if (session_.locked())
            lockLook(true);
    }
    chanSub_->show();
    fitChannelWindow();
}

void MainWindow::lockLook(bool locked) {
    if (chan_)
        chan_->setLockedLook(locked);
}

void MainWindow::fitChannelWindow() {
    // The frameless sub-window is sized to fill the whole viewport.
    if (chanSub_)
        chanSub_->setGeometry(mdi_->viewport()->rect());
}

void MainWindow::statusFileChanged() {
    showFilePanel();
    updateTitle();
}

void MainWindow::updateTitle() {
    const QString file = QFileInfo(document_.currentFile()).fileName();
    QString title = session_.captionText();
    // The [*] placeholder exists only when there is a file name, so with no file the title shows
    // no modified mark whatever setWindowModified receives.
    if (!file.isEmpty())
        title += QStringLiteral(" — ") + file + QStringLiteral("[*]");
    setWindowTitle(title);
    setWindowModified(document_.modified());
}

void MainWindow::showFilePanel() {
    QLabel* panel = panels_[2];
    if (!panel)
        return;
    const QString path = QDir::toNativeSeparators(document_.currentFile());
    const QString prefix = program_.text(lang::FileName);
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The folder is the path minus the file name, trailing separator included. An empty path
    // leaves both parts empty, and the panel shows the prefix alone.
    QString folder = path.left(path.size() - name.size());
    const QFontMetrics fm(panel->font());
    // The prefix and name are always shown whole; only the folder is shortened to the room left.
    // If the folder is wider than a positive room, its middle is elided to fit. With no room at
    // all, it becomes …/. The tooltip keeps the full path.
    const int room = panel->contentsRect().width() - fm.horizontalAdvance(prefix + name);
    if (room > 0 && fm.horizontalAdvance(folder) > room)
        folder = fm.elidedText(folder, Qt::ElideMiddle, room);
    else if (room <= 0 && !folder.isEmpty())
        folder = QStringLiteral("…/");
    panel->setText(prefix + folder + name);
    panel->setToolTip(path);
}

void MainWindow::setMainEnabled(bool enabled) {
    setEnabled(enabled);
}

void MainWindow::imageShown() {
    // A viewer still open from an earlier image would show stale bytes: replace it.
    if (viewer_)
        viewer_->close();
    // viewer_ is a QPointer, so the test above skips a viewer that has already been destroyed.
    viewer_ = ShowReadData(document_.image(), this);
}

void MainWindow::statusNotice(const QString& text) {
    note_->note(text);
}

void MainWindow::bringToFront() {
    platform::bringToFront(this, false);
}

QRect MainWindow::geometryTwips() const {
    // Position and size are converted back to twips, the unit setMainWh reads.
    return QRect(platform::pixelsToTwips(pos().x()), platform::pixelsToTwips(pos().y()),
                 platform::pixelsToTwips(width()), platform::pixelsToTwips(height()));
}

// ---------------------------------------------------------------- commands

void MainWindow::mnuModel_Click() {
    frmSelModel dlg(program_, this);
    dlg.exec();
    // Only a changed model is applied; closing the dialog unchanged leaves the program as it was.
    if (!dlg.modelChanged())
        return;
    program_.applyModelChange();
}

void MainWindow::mnuLangSel(radio::Language language) {
    program_.selectLanguage(language);
    // The check marks come from the session after the selection, so they show the language
    // actually in effect.
    action("mnuLangSel0")->setChecked(session_.chinese());
    action("mnuLangSel1")->setChecked(!session_.chinese());
}

void MainWindow::showAbout() {
    const Session& s = session_;
    AboutInput in;
    in.modelNumber = int(s.params().number(slot::ModelNumber));
    in.language = s.language();
    in.version = s.params().slot(slot::VersionText);
    in.release = s.params().slot(slot::ReleaseText);
    in.font = s.font();
    in.titleSuffix = s.text(lang::AboutTitleSuffix);
    in.forText = s.text(lang::AboutFor);
    in.okText = s.text(lang::AboutOk);
    frmAboutSoft box(in, this);
    box.exec();
}

void MainWindow::Help() {
    // The path comes from the HelpFile slot resolved by dataFile. A missing file is reported with
    // that path.
    const QString file = platform::dataFile(session_.params().slot(slot::HelpFile));
    if (!QFileInfo(file).isFile()) {
        warn(say(Text::HelpNotInstalled, session_.language()).arg(file));
        return;
    }
    // Without a program registered for the file (no browser, no opener) the user can
    // still open it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        warn(say(Text::NoHelpViewer, session_.language()).arg(file));
}

// ---------------------------------------------------------------- events

void MainWindow::closeEvent(QCloseEvent* e) {
    // queryUnload decides; false keeps the window open.
    if (!program_.queryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // After a minimise and restore the caption still says whether the data are saved.
    if (e->type() == QEvent::WindowStateChange || e->type() == QEvent::ActivationChange)
        updateTitle();
}

void MainWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    platform::publishOwner(this); // the boxes of the programs started from here open over it
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // A size change is published just like a move.
    platform::publishOwner(this);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    // Only data that EditCommands accepts lets the drag proceed.
    if (EditCommands::acceptable(e->mimeData()))
        e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    if (!EditCommands::acceptable(e->mimeData()))
        return;
    e->acceptProposedAction();
    // The drop ends before the questions and the report come up.
    const QMimeData* data = e->mimeData();
    // Only the URLs are copied into a mime object this code owns, because the event's data belongs
    // to the drag. The copy is deleted right after edit_->drop has run on the next pass of the
    // event loop.
    auto* copy = new QMimeData;
    copy->setUrls(data->urls());
    QTimer::singleShot(0, this, [this, copy] {
        edit_->drop(copy);
        delete copy;
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == mdi_->viewport() && e->type() == QEvent::Resize)
        fitChannelWindow();
    if (watched == panels_[2] && e->type() == QEvent::Resize)
        showFilePanel();
    // The filter never consumes an event. It only refits the channel window or re-shortens the
    // file panel on a resize, then passes the event on.
    return QMainWindow::eventFilter(watched, e);
}

} // namespace progmain
