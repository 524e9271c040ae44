#pragma once
// The printout as one document: the cover, the settings page (recorded by the options
// editor and played here) and the channel table, drawn on any paged device: the printer,
// the preview or a PDF file. Only data come in, so the pages can be drawn and checked
// without a window.

#include "result.h"

#include <QColor>
#include <QPageLayout>
#include <QPicture>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace progmain {

class ChannelGridModel;

// The channel grid as it prints: headings, column widths and row heights in twips as the
// grid shows them, the cells' texts and colours.
struct ChannelSheet {
    QStringList headings;                // columns 0..N (0: the channel number column)
    QVector<Qt::Alignment> headingAlign; // 0..N
    QVector<int> widths;                 // twips, 0..N
    int headHeight = 300, rowHeight = 300;
    QVector<QStringList> rows;       // per channel: texts of columns 0..N
    QVector<QVector<QColor>> colors; // per channel: colours of columns 0..N
    QString font;
    int fontSize = 10;

    static ChannelSheet fromGrid(const ChannelGridModel& grid, const QString& font);
};

struct PrintContent {
    QString title;
    bool cover = false, settings = false, channels = false, testFrequencies = false;
    QString font;           // the interface font of the language
    QString heading;        // the maker name; empty for an unknown company code
    QStringList coverLines; // "Model: …", "Frequency: …", "Version: …", "Time: …"
    QPicture settingsPage;
    ChannelSheet sheet;
    ChannelSheet testSheet; // the test channels, laid out like the channel table
    // The top line of every table page (model, range, file, date); "Page n of m" is added
    // on the right, counted within each table.
    QString sheetHeading;

    bool empty() const { return !cover && !settings && !channels && !testFrequencies; }
};

// The channel table's margins: 600 twips left and right, 950 twips top and bottom.
inline constexpr double kSheetSideMm = 600 * 25.4 / 1440;
inline constexpr double kSheetTopMm = 950 * 25.4 / 1440;

// The test channel table as it prints: the test frequency grid's headings (slot 700) and
// widths, channels 1..count with their receive and transmit frequencies in MHz.
ChannelSheet testSheet(const QString& format, const QList<int>& widths, int rowHeight,
                       const QList<std::pair<qint32, qint32>>& channels, const QString& font);

// Draws every selected page. The painter is open on `device`, whose page layout gives the
// paper size; coordinates start at the paper's corner (full page).
bool paintPrintout(QPainter& painter, QPagedPaintDevice& device, const PrintContent& c);

// Prints on `printer` (full page) and reports a printer that failed.
radio::Result printTo(QPrinter& printer, const PrintContent& c);

// Writes the same pages into one PDF file, replaced only when complete.
radio::Result exportPdf(const QString& path, const PrintContent& c, const QPageLayout& layout);

} // namespace progmain
