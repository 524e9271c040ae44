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
    ExportTitle,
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
    FileTooLarge, // %1 file, %2 its size, %3 the limit
    NotUtf8,      // %1 file
    Renumber,     // %1 highest channel number of the file, %2 channel count, %3 first channel
    NoneInBand,   // %1 frequencies, %2 range
    NotKept,      // %1 column names
};

// `language` 1 is Chinese, any other English.
QString editText(int language, EditText t);

} // namespace progmain
