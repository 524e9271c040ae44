#pragma once
// Texts of channel editing (Edit menu, CSV import and export, recent files, paste and
// import reports) in both interface languages. They live apart from the 170-entry
// language table, whose numbers belong to the original program.

#include <QString>

namespace progmain {

enum class EditText {
    EditMenu,
    Cut,
    Copy,
    Paste,
    ImportCsv,
    ExportCsv,
    RecentFiles,
    ClearRecent,
    CsvFilter,
    ImportTitle,
    PasteTitle,
    ColLine,
    ColChannel,
    ColResult,
    ColReason,
    Taken,
    Changed,
    Refused,
    ImportReplaces,
    NoFrequencyColumn,
    NothingToPaste,
    ExportProblems,
    ReadFailedFix,
    WriteFailedFix,
    DropUnknown,
};

// `language` 1 is Chinese, any other English.
QString editText(int language, EditText t);

} // namespace progmain
