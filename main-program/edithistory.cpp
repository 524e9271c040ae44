/*
 * Keeps undo and redo of the channel table as a QUndoStack of steps, each holding the whole rows
 * of the channels a change touched, before and after. An EditScope raises editDepth_ while it
 * lives and calls record when it ends; record compares the table with the saved copy and pushes a
 * step. Undo and redo hand their rows to apply, which writes the table and refreshes the grid. The
 * document's modified flag is derived from the clean point, changes made outside the history and
 * the stack's position.
 */
#include "edithistory.h"

#include "langtable.h"
#include "texts.h"

#include <QUndoCommand>

namespace progmain {

using radio::Language;
using radio::say;
using radio::Text;

namespace {

// Columns 1 to 4 have fixed names; any other column is looked up in headings by index, and an
// index past the end gives an empty name.
QString columnName(int column, Language language, const QStringList& headings) {
    switch (column) {
    case 1:
        return say(Text::ReceiveFrequency, language);
    case 2:
        return say(Text::TransmitFrequency, language);
    case 3:
        return say(Text::DecodeTone, language);
    case 4:
        return say(Text::EncodeTone, language);
    default:
        return headings.value(column);
    }
}

// One step: the rows it touched, before and after.
class TableStep : public QUndoCommand {
  public:
    TableStep(EditHistory& h, EditHistory::Rows before, EditHistory::Rows after, EditWhat what)
        : h_(h), before_(std::move(before)), after_(std::move(after)), what_(what) {
        retranslate();
    }
    void undo() override { h_.apply(before_); }
    // QUndoStack::push calls redo at once, but the table already holds the change, so the first
    // call only clears first_; later redos apply after_.
    void redo() override {
        if (first_) { // pushed after the change was made
            first_ = false;
            return;
        }
        h_.apply(after_);
    }
    void retranslate() { setText(editText(what_, h_.language(), h_.headings())); }

  private:
    EditHistory& h_;
    EditHistory::Rows before_, after_;
    EditWhat what_;
    bool first_ = true;
};

} // namespace

// A paste of 3 rows at channel 5 fills the many-rows text with "5" and "3"; with a count of 1, the
// single-channel text gets only "5".
QString editText(const EditWhat& w, Language language, const QStringList& headings) {
    const QString ch = QString::number(w.channel);
    const QString n = QString::number(w.count);
    switch (w.kind) {
    case EditWhat::Cell:
        return say(Text::EditOfChannel, language).arg(ch, columnName(w.column, language, headings));
    case EditWhat::Cycle:
        return say(Text::ChangeOfChannel, language)
            .arg(ch, columnName(w.column, language, headings));
    case EditWhat::OpenChannel:
        return say(Text::OpeningOfChannel, language).arg(ch);
    case EditWhat::DeleteChannel:
        return say(Text::DeletionOfChannel, language).arg(ch);
    case EditWhat::DeleteAll:
        return say(Text::DeletionOfAll, language);
    case EditWhat::Paste:
        return w.count == 1 ? say(Text::PasteOntoChannel, language).arg(ch)
                            : say(Text::PasteOfChannels, language).arg(ch, n);
    case EditWhat::Cut:
        return w.count == 1 ? say(Text::CutOfChannel, language).arg(ch)
                            : say(Text::CutOfChannels, language).arg(ch, n);
    case EditWhat::Import:
        return say(Text::CsvImportStep, language);
    case EditWhat::Take:
        return say(Text::TakingFromComparison, language);
    }
    return QString();
}

// Data already modified when the history starts make the clean point one that is not the file's
// state.
EditHistory::EditHistory(Target target, QObject* parent) : QObject(parent), t_(std::move(target)) {
    lastComputed_ = t_.modified();
    dirtyAtClean_ = lastComputed_;
    connect(&stack_, &QUndoStack::indexChanged, this, [this] { stepMoved(); });
}

bool EditHistory::computedModified() const {
    return dirtyAtClean_ || outside_ || !stack_.isClean();
}

void EditHistory::stepMoved() {
    // A flag set while the history thought the data unmodified came from a change it
    // does not hold; undo must not hide that.
    if (t_.modified() && !lastComputed_)
        outside_ = true;
    // Recomputed after every push, undo or redo, then written to the document.
    lastComputed_ = computedModified();
    setFlag(lastComputed_);
    emit textsChanged();
}

// Only items 1 to kTableItems are compared, so a change of item 0 alone makes no step. A channel
// that differs in any item is kept whole: editing item 2 of channel 5 stores all of channel 5's
// items in both maps.
void EditHistory::record(const ChannelTable& before, bool wasModified, const EditWhat& what) {
    Rows was, now;
    for (int ch = 1; ch <= kTableChannels; ++ch) {
        bool differs = false;
        for (int k = 1; k <= kTableItems && !differs; ++k)
            differs = before.at(ch, k) != t_.table->at(ch, k);
        if (!differs)
            continue;
        for (int k = 1; k <= kTableItems; ++k) {
            was[ch][k] = before.at(ch, k);
            now[ch][k] = t_.table->at(ch, k);
        }
    }
    if (was.empty())
        return;
    // Resetting the flag to lastComputed_ before the push keeps stepMoved from taking the edit's
    // own flag change for a change from outside.
    if (wasModified && !lastComputed_)
        outside_ = true;
    setFlag(lastComputed_); // the push below sets it from the history
    stack_.push(new TableStep(*this, std::move(was), std::move(now), what));
}

// Item 0 of each applied channel is set to 1, and the grid is refreshed for those channels only
// when a refresh was given.
void EditHistory::apply(const Rows& rows) {
    QList<int> channels;
    for (const auto& [ch, items] : rows) {
        for (int k = 1; k <= kTableItems; ++k)
            t_.table->set(ch, k, items[k]);
        t_.table->set(ch, 0, 1);
        channels << ch;
    }
    if (t_.refresh)
        t_.refresh(channels);
}

// The flags are set before the stack is cleared, so a stepMoved call that the clear sets off sees
// the document flag equal to lastComputed_ and counts no outside change.
void EditHistory::reset(bool dirty) {
    dirtyAtClean_ = dirty;
    outside_ = false;
    lastComputed_ = dirty;
    setFlag(dirty);
    stack_.clear();
    emit textsChanged();
}

// changedOutside returns at once while writing_ is set, so a call reaching it during setModified
// is not counted.
void EditHistory::setFlag(bool on) {
    writing_ = true;
    t_.setModified(on);
    writing_ = false;
}

void EditHistory::changedOutside() {
    if (editDepth_ > 0 || writing_)
        return;
    outside_ = true;
    lastComputed_ = true;
}

// setClean makes the present index the file's state; undoing below it marks the data modified
// again.
void EditHistory::saved() {
    dirtyAtClean_ = false;
    outside_ = false;
    lastComputed_ = false;
    setFlag(false);
    stack_.setClean();
    emit textsChanged();
}

// The cast holds because record pushes only TableStep commands.
void EditHistory::setLanguage(Language language, const QStringList& headings) {
    language_ = language;
    headings_ = headings;
    for (int i = 0; i < stack_.count(); ++i)
        static_cast<TableStep*>(const_cast<QUndoCommand*>(stack_.command(i)))->retranslate();
    emit textsChanged();
}

// The stack's undo text is the step text from editText, set into the UndoStep template.
QString EditHistory::undoText() const {
    if (!stack_.canUndo())
        return say(Text::Undo, language_);
    return say(Text::UndoStep, language_).arg(stack_.undoText());
}

QString EditHistory::redoText() const {
    if (!stack_.canRedo())
        return say(Text::Redo, language_);
    return say(Text::RedoStep, language_).arg(stack_.redoText());
}

} // namespace progmain
