/*
 * Carries the main window's Edit and File entries to the channel editor, the program and the
 * recent-files list. The constructor loads the recent list and keeps the Undo and Redo entries in
 * step with the history's stack. It also adds each data file the program reports as used. Row
 * commands take their channels from selectedChannels, and a recent entry and a dropped data file
 * both open through openRecent, so unsaved changes are asked about first. applyTexts relabels the
 * entries, retranslates the history's steps and rebuilds the recent menu.
 */
#include "editcommands.h"

#include "chaninfo.h"
#include "mainwindow.h"
#include "texts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace progmain {

using radio::say;
using radio::Text;

namespace {

// Empty unless the drop carries exactly one URL naming a local file: two files at once or a web
// link give an empty path, which acceptable and drop treat as a refusal.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl u = data->urls().first();
    return u.isLocalFile() ? u.toLocalFile() : QString();
}

// Only the part after the last dot counts, and case is ignored, so "List.CSV" and "a.b.csv" both
// qualify.
bool isCsv(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

bool isDat(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0;
}

} // namespace

EditCommands::EditCommands(MainWindow& w)
    : QObject(&w), w_(w), p_(w.program()), session_(p_.session()), document_(p_.document()),
      channels_(p_.channels()), history_(p_.history()), edit_(p_.editContext(), &w) {
    // The backups are taken out while walking a copy of the list, since removing an entry changes
    // the list itself.
    recent_.load(platform::confPath());
    // A backup is never a file worked on (an earlier version listed restored ones).
    for (const QString& f : QStringList(recent_.files()))
        if (p_.isBackup(f))
            recent_.remove(platform::confPath(), f);
    // Undo and Redo are relabelled when the step texts change language, and re-enabled when the
    // stack gains or loses a step to undo or redo.
    QUndoStack& stack = history_.stack();
    connect(&history_, &EditHistory::textsChanged, this, &EditCommands::undoStateChanged);
    connect(&stack, &QUndoStack::canUndoChanged, this, &EditCommands::undoStateChanged);
    connect(&stack, &QUndoStack::canRedoChanged, this, &EditCommands::undoStateChanged);
    connect(&p_, &Program::dataFileUsed, this, [this](const QString& path) {
        recent_.add(platform::confPath(), path);
        fillRecentMenu();
    });
}

QAction* EditCommands::action(const char* name) const {
    return w_.action(QLatin1String(name));
}

// Grid rows count from 0 and channels from 1, so selected row 4 is channel 5. Sorting puts the
// lowest channel first for paste. With nothing selected, the current channel is used when it is 1
// or above; otherwise the list stays empty.
QList<int> EditCommands::selectedChannels() const {
    QList<int> rows;
    if (ChannelWindow* cw = w_.channelWindow()) {
        for (const QModelIndex& i : cw->grid()->selectionModel()->selectedRows())
            rows << i.row() + 1;
    }
    std::sort(rows.begin(), rows.end());
    const int current = channels_.grid().row();
    if (rows.isEmpty() && current >= 1)
        rows << current;
    return rows;
}

void EditCommands::cut() {
    edit_.cut(selectedChannels());
}

void EditCommands::copy() {
    edit_.copy(selectedChannels());
}

// Pastes from the lowest chosen channel on; an empty choice does nothing.
void EditCommands::paste() {
    const QList<int> rows = selectedChannels();
    if (!rows.isEmpty())
        edit_.paste(rows.first());
}

// The dialog opens in the current data file's folder; a cancelled dialog gives an empty path and
// imports nothing.
void EditCommands::importCsv() {
    const radio::Language lang = session_.language();
    const QString path = QFileDialog::getOpenFileName(
        &w_, say(Text::ImportTitle, lang), QFileInfo(document_.currentFile()).absolutePath(),
        say(Text::CsvFilter, lang));
    if (!path.isEmpty())
        edit_.importCsv(path);
}

void EditCommands::exportCsv() {
    const radio::Language lang = session_.language();
    QFileDialog dlg(&w_, say(Text::ExportTitle, lang),
                    QFileInfo(document_.currentFile()).absolutePath(), say(Text::CsvFilter, lang));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix becomes a .csv file.
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    edit_.exportCsv(dlg.selectedFiles().first());
}

// Declining the question about unsaved changes stops here. A failed open drops the entry only when
// the file no longer exists; an existing file that fails to open stays listed.
void EditCommands::openRecent(const QString& path) {
    if (!p_.saveChangesFirst())
        return;
    if (!p_.openDataFile(path)) {
        // Gone or unreadable: the entry would fail again.
        if (!QFileInfo::exists(path)) {
            recent_.remove(platform::confPath(), path);
            fillRecentMenu();
        }
    }
}

bool EditCommands::acceptable(const QMimeData* data) {
    const QString path = droppedFile(data);
    return !path.isEmpty() && (isCsv(path) || isDat(path));
}

// A CSV import returns the editor's result. A data file returns true even when the user declines
// or the open fails, since it is handed on to openRecent.
bool EditCommands::drop(const QMimeData* data) {
    const QString path = droppedFile(data);
    if (path.isEmpty())
        return false;
    if (isCsv(path))
        return edit_.importCsv(path);
    if (isDat(path)) {
        openRecent(path);
        return true;
    }
    w_.warn(say(Text::DropUnknown, session_.language()));
    return false;
}

void EditCommands::undoStateChanged() {
    EditHistory& h = history_;
    QAction* undo = action("mnuUndo");
    QAction* redo = action("mnuRedo");
    if (!undo || !redo)
        return;
    undo->setText(h.undoText());
    redo->setText(h.redoText());
    undo->setEnabled(h.stack().canUndo());
    redo->setEnabled(h.stack().canRedo());
}

void EditCommands::applyTexts() {
    const radio::Language lang = session_.language();
    const std::pair<const char*, Text> entries[] = {
        {"mnuEdit", Text::EditMenu},       {"mnuCut", Text::Cut},
        {"mnuCopy", Text::Copy},           {"mnuPaste", Text::Paste},
        {"mnuImportCsv", Text::ImportCsv}, {"mnuExportCsv", Text::ExportCsv},
        {"mnuRecent", Text::RecentFiles},
    };
    for (const auto& [name, t] : entries)
        if (QAction* a = action(name))
            a->setText(say(t, lang));
    // From the format of the model just read: the grid may not be laid out again yet.
    history_.setLanguage(
        lang, gridformat::headingTexts(session_.params().slot(config::slot::GridFormat)));
    // The recent menu and the undo entries are rebuilt as well, so their texts follow the new
    // language.
    fillRecentMenu();
    undoStateChanged();
}

void EditCommands::fillRecentMenu() {
    QMenu* m = w_.menu(QStringLiteral("mnuRecent"));
    if (!m)
        return;
    m->clear();
    const QStringList& files = recent_.files();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // Entries are numbered from 1 with an access key, so the third file reads "&3 path" and is
        // chosen with the key 3.
        QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        a->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        // The path is captured by value, so each entry keeps opening its own file after the list
        // changes.
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m->addSeparator();
    QAction* clear = m->addAction(say(Text::ClearRecent, session_.language()));
    clear->setObjectName(QStringLiteral("mnuRecentClear"));
    // Clear is disabled on an empty list, while the menu itself is always enabled.
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        recent_.clear(platform::confPath());
        fillRecentMenu();
    });
    m->menuAction()->setEnabled(true);
}

} // namespace progmain
