#pragma once
// Undo and redo of changes to the channel table. Every change (a committed cell, a
// double-click, a popup command, a paste, a cut, an import) becomes one step that holds
// the channel rows it touched before and after. The history also knows where the data
// file's state lies, so undoing back to it makes the data unmodified again.

#include "channeltable.h"
#include "language.h"

#include <QObject>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <map>

namespace progmain {

// What a step did, kept so that its menu text can be given again in the other language.
struct EditWhat {
    enum Kind { Cell, Cycle, OpenChannel, DeleteChannel, DeleteAll, Paste, Cut, Import, Take };
    Kind kind = Cell;
    int channel = 0; // the (first) channel
    int column = 0;  // Cell, Cycle: the item column
    int count = 0;   // Paste, Cut: the number of rows
};

// "edit of channel 5 receive frequency" / "信道5接收频率的修改"; `headings` name the
// option columns (index = column).
QString editText(const EditWhat& what, radio::Language language, const QStringList& headings);

class EditHistory : public QObject {
    Q_OBJECT
  public:
    // Channels of the channel table (items 1..10), by channel number.
    using Rows = std::map<int, Channel>;
    // Where the history works: the table, the document's modified flag (which the
    // history keeps up to date) and the refresh of channels in the grid after an undo or
    // a redo.
    struct Target {
        ChannelTable* table = nullptr;
        std::function<bool()> modified;
        std::function<void(bool)> setModified;
        std::function<void(const QList<int>&)> refresh;
    };
    explicit EditHistory(Target target, QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }

    // Records the change from `before` to the table as it is now as one step (nothing
    // when no channel's items changed). `wasModified` is the flag before the change.
    void record(const ChannelTable& before, bool wasModified, const EditWhat& what);

    // A fresh history. `dirty`: the data differ from the current file even without a
    // step (after New or a read from the radio).
    void reset(bool dirty);
    // The data changed in a way the history does not hold (an option, the test table):
    // undo no longer reaches the file's state. Changes inside an EditScope are steps.
    void changedOutside();
    // The data were just saved: this is the file's state.
    void saved();
    // A change the history does not hold happened since the last reset or save.
    bool outsideChanges() const { return outside_; }
    // Texts of the steps in the language and with the headings now shown.
    void setLanguage(radio::Language language, const QStringList& headings);
    radio::Language language() const { return language_; }
    const QStringList& headings() const { return headings_; }

    // Undo and redo entries' texts: "Undo edit of …" / "撤销…", or the bare entry name.
    QString undoText() const;
    QString redoText() const;

    // Applies `rows` to the table (change mark 1: the converter writes them again).
    void apply(const Rows& rows);

  signals:
    void textsChanged();

  private:
    bool computedModified() const;
    void setFlag(bool on); // the document's flag, not counted as a change outside
    void stepMoved();

    Target t_;
    QUndoStack stack_;
    bool dirtyAtClean_ = false; // the clean state is not the file's
    bool outside_ = false;      // a change the history does not hold (options, test table)
    bool lastComputed_ = false;
    int editDepth_ = 0; // open EditScopes
    bool writing_ = false;
    friend class EditScope;
    radio::Language language_ = radio::Language::English;
    QStringList headings_;
};

// Holds the table as it was before a change and records the step when it ends.
class EditScope {
  public:
    EditScope(EditHistory* h, const ChannelTable& table, bool modified, EditWhat what)
        : h_(h), before_(h ? table : ChannelTable()), modified_(modified), what_(what) {
        if (h_)
            ++h_->editDepth_;
    }
    ~EditScope() {
        if (h_) {
            --h_->editDepth_;
            h_->record(before_, modified_, what_);
        }
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

  private:
    EditHistory* h_;
    ChannelTable before_;
    bool modified_;
    EditWhat what_;
};

} // namespace progmain
