/*
 * Runs radio jobs and the frame around them. It builds a sixteen-position toolbar, routes toolbar
 * clicks and several menu actions to jobs, dialogs and external programs, and implements
 * CommunHost so the job window can reach the program's port, image, flags, texts and status
 * panels. Shared state lives in the Program reference p_ and the MainWindow reference w_. The note
 * timer puts the ready text (entry 94) back on status panel 1 after a message. buildToolbar runs
 * in the constructor before anything else reads tools_, since applySoftFace dereferences its
 * entries. At most one job window runs at a time, tracked by job_.
 */
#include "mainface.h"

#include "aboutsoft.h"
#include "chaninfo.h"
#include "mainwindow.h"
#include "platform.h"
#include "rawdata.h"
#include "serialline.h"
#include "toolcom.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QToolBar>

namespace progmain {

namespace slot = config::slot;

namespace {
// Language-table entries used here.
enum Entry { kNotSet = 75, kOpenFailed = 81, kOk = 50, kTitleSuffix = 95, kFor = 96 };

// The sixteen toolbar positions; key empty = separator.
struct Tool {
    // Toolbar key, stored as the action's object name and data and passed to the click handler. An
    // empty key marks a separator.
    const char* key;
    // Language-table number of the button caption. It is unused for separators.
    int entry;
    QStyle::StandardPixmap icon;
};
// Indexed by toolbar position 1..16, the same indices as tools_. applySoftFace shows, hides and
// enables positions 10 to 14 by number, so reordering rows here changes which items those switches
// reach.
constexpr Tool kTools[17] = {
    {"", 0, QStyle::SP_CustomBase}, // position 0 unused
    {"", 0, QStyle::SP_CustomBase},
    {"FileNew", 0, QStyle::SP_FileIcon},
    {"", 0, QStyle::SP_CustomBase},
    {"FileOpen", 1, QStyle::SP_DialogOpenButton},
    {"FileSave", 2, QStyle::SP_DialogSaveButton},
    {"", 0, QStyle::SP_CustomBase},
    {"Read", 3, QStyle::SP_ArrowDown},
    {"Write", 4, QStyle::SP_ArrowUp},
    {"", 0, QStyle::SP_CustomBase},
    {"Com", 5, QStyle::SP_DriveNetIcon},
    {"", 0, QStyle::SP_CustomBase},
    {"Print", 8, QStyle::SP_FileDialogDetailedView},
    {"", 0, QStyle::SP_CustomBase},
    {"Help", 6, QStyle::SP_DialogHelpButton},
    {"", 0, QStyle::SP_CustomBase},
    {"Exit", 7, QStyle::SP_DialogCloseButton},
};
} // namespace

MainFace::MainFace(MainWindow& w) : QObject(&w), w_(w), p_(w.program()) {
    // The timer is configured but not started here. Its handler stops it, so each note restores
    // the ready text once.
    tmrNoteStatus.setInterval(6000);
    connect(&tmrNoteStatus, &QTimer::timeout, this, [this] {
        tmrNoteStatus.stop();
        w_.statusPanel(1)->setText(text(94));
    });
    // The lock gets its texts and grid look as callbacks, so they follow the language and channel
    // window current when they are called.
    ChLock::Hooks hooks;
    hooks.readyText = [this] { return text(94); };
    hooks.lockedText = [this] { return text(116); };
    hooks.gridLook = [this](bool locked) { gridLook(locked); };
    // The main window's mnuChLock action and status panel 1 must already exist when this
    // constructor runs.
    lock_ = std::make_unique<ChLock>(p_.channelLock, w_.action(QStringLiteral("mnuChLock")),
                                     w_.statusPanel(1), hooks);
    buildToolbar();
    wire();
}

MainFace::~MainFace() = default;

void MainFace::buildToolbar() {
    tlb_ = new QToolBar(&w_);
    tlb_->setObjectName(QStringLiteral("tlbMdiFrmMain"));
    tlb_->setMovable(false);
    tlb_->setFloatable(false);
    tlb_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb_->setIconSize(QSize(24, 24));
    w_.addToolBar(Qt::TopToolBarArea, tlb_);
    for (int pos = 1; pos <= 16; ++pos) {
        const Tool& t = kTools[pos];
        // Each position becomes either a separator or an action, so after the loop every
        // tools_[1..16] is non-null.
        if (!*t.key) {
            tools_[pos] = tlb_->addSeparator();
            tools_[pos]->setObjectName(QStringLiteral("tlbSep%1").arg(pos));
            continue;
        }
        // The key is captured by value in the click lambda and stored as the action's data, which
        // is how button() finds the action later.
        const QString key = QLatin1String(t.key);
        // The caption stays empty here. applySoftFace sets it in the current language.
        QAction* a = tlb_->addAction(w_.style()->standardIcon(t.icon), QString());
        a->setObjectName(key);
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { tlbMdiFrmMain_ButtonClick(key); });
        tools_[pos] = a;
    }
}

// Searches positions 1..16 for an action whose data string equals key. Separators carry no data,
// so for a non-empty key only buttons match. An unknown key yields null.
QAction* MainFace::button(const QString& key) const {
    for (int pos = 1; pos <= 16; ++pos)
        if (tools_[pos] && tools_[pos]->data().toString() == key)
            return tools_[pos];
    return nullptr;
}

QAction* MainFace::toolSeparator(int position) const {
    // Returns an item only when the position is in range and kTools marks it as a separator. For
    // example, position 11 gives the separator before Print, while position 12 (Print itself)
    // gives null.
    return position >= 1 && position <= 16 && !*kTools[position].key ? tools_[position] : nullptr;
}

void MainFace::wire() {
    // Each wired action is enabled here whatever its earlier state. Every name passed in must
    // exist among the main window's actions.
    auto on = [this](const char* name, auto fn) {
        QAction* a = w_.action(QLatin1String(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, fn);
    };
    // runJob takes (autoRepeat, read): Read is (false, true), Write is (false, false) and Auto
    // Read/Write is (true, false).
    on("mnuReadFre", [this] { runJob(false, true); });
    on("mnuWriteFre", [this] { runJob(false, false); });
    on("mnuReadWriteFre", [this] { runJob(true, false); });
    on("mnuChLock", [this] { lock_->toggle(); });
    on("mnuAboutSoft", [this] { showAbout(); });
    on("mnuCommunicate", [this] { mnuCommunicate_Click(); });
    // The batch test-data writer has no precondition; a missing program is skipped.
    on("mnuBatchTestVal", [this] { runProgram(slot::BatchProgram); });
}

void MainFace::mnuCommunicate_Click() {
    frmToolCom dlg(
        p_.port, [this](int n) { return text(n); }, p_.currentFont, &w_);
    dlg.exec();
    // The COM panel and SavePara run after every close of the dialog, whether it was accepted or
    // cancelled.
    w_.statusPanel(2)->setText(QStringLiteral("COM") + QString::number(p_.port));
    p_.SavePara();
}

// Most keys go through their menu action, so the menu's enabled state gates the button: a missing
// or disabled action makes the click do nothing. Read and Write call runJob directly, Help and
// Exit call their handlers, and an unknown key does nothing.
void MainFace::tlbMdiFrmMain_ButtonClick(const QString& key) {
    auto menu = [this](const char* name) {
        QAction* a = w_.action(QLatin1String(name));
        if (a && a->isEnabled())
            a->trigger();
    };
    if (key == QLatin1String("FileNew"))
        menu("mnuFileNew");
    else if (key == QLatin1String("FileOpen"))
        menu("mnuFileOpen");
    else if (key == QLatin1String("FileSave"))
        menu("mnuFileSave");
    else if (key == QLatin1String("Read"))
        runJob(false, true);
    else if (key == QLatin1String("Write"))
        runJob(false, false);
    else if (key == QLatin1String("Com"))
        menu("mnuCommunicate");
    else if (key == QLatin1String("Print"))
        menu("mnuPrintFile");
    else if (key == QLatin1String("Help"))
        w_.Help();
    else if (key == QLatin1String("Exit"))
        p_.ExitSoft(true);
}

void MainFace::applySoftFace() {
    // Only buttons get captions; separators keep none.
    for (int pos = 1; pos <= 16; ++pos)
        if (*kTools[pos].key)
            tools_[pos]->setText(text(kTools[pos].entry));
    const bool print = p_.params.feature(slot::ShowPrintFile, "ShowPrintFile");
    const bool help = p_.params.feature(slot::ShowHelpTopic, "ShowHelpTopic");
    // Positions 11 and 12 are the separator and the Print button, and 13 and 14 the separator and
    // the Help button. Each switch therefore hides a button together with the separator before it.
    tools_[11]->setVisible(print);
    tools_[12]->setVisible(print);
    tools_[13]->setVisible(help);
    tools_[14]->setVisible(help);
    // Buttons follow the menu command they stand for.
    tools_[10]->setEnabled(w_.action(QStringLiteral("mnuCommunicate"))->isEnabled());
    tools_[12]->setEnabled(w_.action(QStringLiteral("mnuPrintFile"))->isEnabled());
    tlb_->setFont(QFont(p_.currentFont));
    w_.action(QStringLiteral("sepLockCh"))->setVisible(ChLock::shownFor(p_.channelLock));
    // The lock applies its own texts after the toolbar and menu switches above.
    lock_->applySoftFace();
}

void MainFace::channelWindowShown() {
    ChannelWindow* chan = w_.channelWindow();
    if (!chan)
        return;
    // Setup runs once. The grid's base and highlight colours are captured the first time a channel
    // window exists, before gridLook has changed the palette, so the unlocked look can be
    // restored. With no channel window yet, nothing is recorded and a later call tries again.
    if (!coloursKnown_) {
        const QPalette pal = chan->grid()->palette();
        gridBack_ = pal.color(QPalette::Base);
        gridSelect_ = pal.color(QPalette::Highlight);
        coloursKnown_ = true;
        chan->lockCommand = [this] { lock_->toggle(); };
        // A program that is already locked at this point shows the locked look at once.
        if (p_.locked())
            gridLook(true);
    }
}

// When locked, the highlight is painted in the base colour, so a selection is not visible. When
// unlocked, the captured highlight returns. Nothing happens before channelWindowShown has captured
// the colours.
void MainFace::gridLook(bool locked) {
    ChannelWindow* chan = w_.channelWindow();
    if (!chan || !coloursKnown_)
        return;
    QWidget* grid = chan->grid();
    QPalette pal = grid->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Highlight, locked ? gridBack_ : gridSelect_);
    grid->setPalette(pal);
    if (locked) {
        // Drops an editor that is open in the grid.
        grid->setEnabled(false);
        grid->setEnabled(true);
    }
}

void MainFace::imageShown() {
    // A viewer still open from an earlier image would show stale bytes: replace it.
    if (viewer_)
        viewer_->close();
    // viewer_ is a QPointer, so the test above skips a viewer that has already been destroyed.
    viewer_ = ShowReadData(p_.image, &w_);
}

void MainFace::noteStatus(const QString& t, int ms) {
    // Restarting the timer replaces any pending restore, so the latest note stays for ms
    // milliseconds (6000 by default) before the ready text returns.
    w_.statusPanel(1)->setText(t);
    tmrNoteStatus.start(ms);
}

// ---------------------------------------------------------------- commands

void MainFace::runJob(bool autoRepeat, bool read) {
    // A second request while a job window is open is ignored. job_ points at the stack-local
    // dialog only during exec, so jobWindow() returns null at any other time.
    if (job_)
        return;
    frmCommun dlg(*this, autoRepeat, read, &w_);
    job_ = &dlg;
    dlg.exec();
    job_ = nullptr;
}

void MainFace::showAbout() {
    // The three captions use this file's entries 95, 96 and 50.
    AboutInput in;
    in.modelNumber = int(p_.params.number(slot::ModelNumber));
    in.language = p_.language;
    in.version = p_.params.slot(slot::VersionText);
    in.release = p_.params.slot(slot::ReleaseText);
    in.font = p_.currentFont;
    in.titleSuffix = text(kTitleSuffix);
    in.forText = text(kFor);
    in.okText = text(kOk);
    frmAboutSoft box(in, &w_);
    box.exec();
}

void MainFace::runProgram(int programSlot) {
    // Settings are saved before the launch. The main window stays disabled while LaunchWaitExe
    // runs, then is re-enabled and raised.
    p_.SavePara();
    w_.setMainEnabled(false);
    platform::LaunchWaitExe(platform::dataFile(p_.params.slot(programSlot)));
    w_.setMainEnabled(true);
    w_.bringToFront();
}

// ---------------------------------------------------------------- CommunHost

QString MainFace::text(int entry) const {
    // These CommunHost members forward to the Program or the main window, so the job window works
    // on the same state as the menus.
    return p_.text(entry);
}
int MainFace::language() const {
    return p_.language;
}
QString MainFace::font() const {
    return p_.currentFont;
}
QString MainFace::factComProgress() const {
    return p_.factComProgress;
}
// Returns a reference, so the job window can change the program's progress-shown flag in place.
bool& MainFace::showLinkWindow() {
    return p_.progressShown;
}
void MainFace::setStatusNotice(const QString& t) {
    w_.statusPanel(1)->setText(t);
}
void MainFace::showStatusFile() {
    w_.statusFileChanged();
}
void MainFace::stopStatusNote() {
    tmrNoteStatus.stop();
}
void MainFace::ComEndInit() {
    // After a job, the ready text returns in 5000 ms, shorter than the 6000 ms default of
    // noteStatus.
    tmrNoteStatus.start(5000);
}

bool MainFace::OpenCom(frmCommun& window) {
    // p_.portClosed records whether com_ may be open. A port left open is closed first, and both
    // failure paths set the flag back to true.
    if (!p_.portClosed)
        com_.close();
    p_.portClosed = false;
    // Port numbers outside 1..16 count as not set: the user only gets a warning.
    if (p_.port < 1 || p_.port > 16) {
        w_.warn(text(kNotSet));
        p_.portClosed = true;
        return false;
    }
    serial::OpenFailure why;
    if (serial::openCom(com_, p_.port, &why))
        return true;
    p_.portClosed = true;
    // The box names the cause and, where the user can mend it, the fix.
    const QString reason = why.message();
    // An empty failure message gives entry 81's text alone; otherwise the message follows it on a
    // new line.
    w_.warn(reason.isEmpty() ? text(kOpenFailed) : text(kOpenFailed) + QLatin1Char('\n') + reason);
    // The job window is closed before the port dialog opens, so the user can choose another port;
    // the result is false either way.
    window.closeForPortDialog();
    mnuCommunicate_Click();
    return false;
}

void MainFace::releasePort() {
    com_.close();
    p_.portClosed = true;
}

handshake::JobParams MainFace::jobParams() const {
    // Collects the model number, port, read and write sequences and datNum from the program into
    // the parameters of one job.
    handshake::JobParams j;
    j.type = p_.params.slot(slot::ModelNumber);
    j.port = p_.port;
    j.readSeq = p_.readSeq;
    j.writeSeq = p_.writeSeq;
    j.datNum = p_.datNum;
    return j;
}

QString MainFace::linkProgram() const {
    return platform::dataFile(p_.params.slot(slot::LinkProgram));
}
QByteArray& MainFace::image() {
    return p_.image;
}
QString MainFace::imageFilePath() const {
    return p_.imageFilePath();
}
bool MainFace::storeImage() {
    return p_.storeImage();
}
bool MainFace::SetConvert() {
    return p_.SetConvert();
}
bool MainFace::SoftDisplay() {
    return p_.SoftDisplay();
}

void MainFace::readSucceeded() {
    // A read that brought used test channels also counts as test frequencies in the radio.
    for (int ch = 1; ch <= p_.testChNum; ++ch)
        if (p_.testTable.at(ch, 1) != kNone)
            testFreInRadio = true;
    // The read image counts as modified and the current file becomes the temporary data path,
    // which the title and file panel then show.
    p_.modified = true;
    p_.radioContacted = true;
    p_.currentFile = p_.tempDataPath;
    w_.statusFileChanged();
    p_.SavePara();
}

void MainFace::writeSucceeded() {
    p_.radioContacted = true;
    // Unlike a read, a write clears the flag first and sets it again only if some channel
    // 1..testChNum is used. With testChNum 0 it ends false.
    testFreInRadio = false;
    for (int ch = 1; ch <= p_.testChNum; ++ch)
        if (p_.testTable.at(ch, 1) != kNone)
            testFreInRadio = true;
}

void MainFace::warn(const QString& t) {
    w_.warn(t);
}

} // namespace progmain
