#pragma once
// Whole channel rows on the clipboard, in two forms at once: tab-separated text with a
// heading line, the cells as the grid shows them (a spreadsheet takes it as it is), and
// the program's own form with the raw item values (exact between data files and
// languages). A paste reads either and puts every value through the rules of typing it.

#include "channeltable.h"
#include "csvexchange.h"

#include <QList>
#include <QStringList>

#include <array>
#include <vector>

class QMimeData;

namespace progmain {

inline constexpr const char* kRowsMime = "application/x-radio6347-channels";

// The texts the grid shows for the selected model and language.
struct RowTexts {
    QStringList headings;                             // columns 0..N (0: the channel number)
    std::array<QStringList, kTableItems + 1> options; // display texts of option item k's values
};

// Rows `channels` of `table` (in that order) in both forms.
QMimeData* copyRows(const ChannelTable& table, const QList<int>& channels,
                    const csvexchange::Model& m, const RowTexts& texts);
// The tab-separated form alone.
QString rowsText(const ChannelTable& table, const QList<int>& channels, const csvexchange::Model& m,
                 const RowTexts& texts);

// What a paste onto channel `first` would write: the rows taken, each with its target
// channel, and a report per pasted line. Nothing readable on the clipboard: no lines.
struct PastePlan {
    std::vector<radio::Channel> channels;
    std::vector<csvexchange::LineReport> lines;
    int taken = 0, changed = 0, refused = 0;
};
PastePlan planPaste(const QMimeData& data, int first, const csvexchange::Model& m,
                    const RowTexts& texts);
// The same from the two forms directly (`own` wins when it is not empty).
PastePlan planPaste(const QByteArray& own, const QString& text, int first,
                    const csvexchange::Model& m, const RowTexts& texts);

} // namespace progmain
