#pragma once
// What an edit of the channel table works with: the session's limits and texts, the
// tables and their grid, the document's modified flag, the undo history and the boxes
// that ask or warn. The program hands it to the grid editor, the row commands and the
// comparison's taking of differences; none of them needs the program itself.

namespace progmain {

class ChannelPresenter;
class Document;
class EditHistory;
class ProgramUi;
class Session;

struct EditContext {
    Session& session;
    ChannelPresenter& channels;
    Document& document;
    EditHistory& history;
    ProgramUi& ui;
};

} // namespace progmain
