/*
 * Draws the printout's pages on any paged device. paintPrintout opens one page for the cover, one
 * for the recorded settings picture and as many as each channel or test table needs, in that
 * order, asking the device for a new page only between pages. Tables arrive as ChannelSheet
 * values, built from the grid by fromGrid or from test channel pairs by testSheet. SheetPainter
 * converts their twips to millimetres and then to device dots. printTo and exportPdf run the same
 * drawing on a printer or into a PDF file.
 */
#include "printout.h"

#include "channeltable.h"
#include "fileio.h"
#include "gridformat.h"
#include "gridmodel.h"
#include "printpage.h"
#include "texts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace progmain {

using radio::say;
using radio::Text;

namespace {

// 1440 twips are one inch, 25.4 mm, so a 1500-twip column is about 26.5 mm wide.
constexpr double kMmPerTwip = 25.4 / 1440;
constexpr double kPadMm = 0.8;       // between a cell's border and its text
constexpr double kCoverRightMm = 10; // the cover's lines end before this margin

// The paper's whole rectangle, not the area inside the margins, because drawing starts at the
// paper's corner.
QSizeF paperMm(const QPagedPaintDevice& device) {
    return device.pageLayout().fullRect(QPageLayout::Millimeter).size();
}

// PrintStrCenter: one cover line with its left edge 45 mm left of the page's middle. A
// line too long for the paper gets a smaller font rather than losing its end at the edge.
void PrintStrCenter(printpage::Page& pg, const QString& font, const QString& text, double points) {
    pg.setFont(font, points, false);
    pg.currentX = pg.width() / 2 - 45;
    const double room = pg.width() - kCoverRightMm - pg.currentX;
    const double width = pg.textWidth(text);
    // For example, 80 units of room and a 100-unit text at 18 points print at 14.4 points. When
    // room is not positive, the line starts past the right limit, and no smaller font would help,
    // so the text prints unchanged.
    if (width > room && room > 0) {
        // Same top and same line height: the following lines keep their places.
        const double y = pg.currentY;
        pg.setFont(font, points * room / width, false);
        pg.print(text, false);
        pg.setFont(font, points, false);
        pg.currentY = y;
        pg.endLine();
        return;
    }
    pg.print(text);
}

void paintCover(QPainter& painter, QSizeF paper, const PrintContent& c) {
    printpage::Page pg(painter, paper);
    pg.setFont(c.font, 26, true);
    // The heading's top sits one sixth of the way down the space left after its own line height,
    // centred across the page.
    pg.currentY = (pg.height() - pg.textHeight()) / 6;
    pg.currentX = (pg.width() - pg.textWidth(c.heading)) / 2;
    pg.print(c.heading, false);
    for (int i = 0; i < 4; ++i)
        pg.endLine(); // the heading's line and three blank lines
    for (const QString& line : c.coverLines) {
        PrintStrCenter(pg, c.font, line, 18);
        pg.endLine();
    }
}

// The channel table in pages of whole rows, the heading row on every page; a table wider
// than the space between the margins is scaled down to fit.
class SheetPainter {
  public:
    SheetPainter(QPainter& p, QSizeF paper, const ChannelSheet& s)
        : p_(p), s_(s), dotsPerMm_(p.device()->logicalDpiY() / 25.4), paperWidth_(paper.width()) {
        double width = 0;
        for (int w : s.widths)
            width += w * kMmPerTwip;
        const double room = paper.width() - 2 * kSheetSideMm;
        // Example: columns adding up to 12000 twips are 211.7 mm, but A4's 210 mm minus two 10.58
        // mm sides leaves 188.8 mm, so the scale is about 0.89. A table that fits keeps a scale of
        // 1, and tables are never enlarged.
        scale_ = width > room && width > 0 ? room / width : 1.0;
        const double height = paper.height() - 2 * kSheetTopMm;
        // On A4 with 300-twip rows at scale 1: 297 mm less two 16.76 mm margins leaves 263.5 mm.
        // Taking off the 5.29 mm heading row and dividing by 5.29 mm gives 48 rows. At least one
        // row is placed even when a row is taller than the page.
        rowsPerPage_ = std::max(1, int((height - s.headHeight * kMmPerTwip * scale_) /
                                       (s.rowHeight * kMmPerTwip * scale_)));
        font_ = QFont(s.font);
        font_.setPointSizeF(s.fontSize * scale_);
        // A text wider than its column would be cut: the whole table's font shrinks until
        // the widest text of every column fits, as it does on the screen.
        const QFontMetricsF fm(font_, p.device());
        // One factor, the smallest room/widest of all columns, shrinks the whole table so its rows
        // stay uniform. Headings count as texts too. A column with no room left after padding is
        // skipped.
        double fit = 1;
        for (int c = 0; c < s.widths.size(); ++c) {
            const double room = (s.widths[c] * kMmPerTwip * scale_ - 2 * kPadMm) * dotsPerMm_;
            double widest = fm.horizontalAdvance(s.headings.value(c));
            for (const QStringList& row : s.rows)
                widest = std::max(widest, fm.horizontalAdvance(row.value(c)));
            if (widest > room && widest > 0 && room > 0)
                fit = std::min(fit, room / widest);
        }
        font_.setPointSizeF(s.fontSize * scale_ * fit);
    }
    int pages() const {
        // Ceiling division. An empty table still gets one page, showing only its heading row.
        return std::max(1, int((s_.rows.size() + rowsPerPage_ - 1) / rowsPerPage_));
    }
    // The heading line above the table, in the top margin: `heading` on the left, the
    // page number on the right.
    void paintHeading(const QString& heading, int page) {
        QFont f(s_.font);
        f.setPointSizeF(8);
        p_.setFont(f);
        p_.setPen(Qt::black);
        const QRectF line =
            dots(kSheetSideMm, kSheetTopMm / 2 - 2.5, paperWidth_ - 2 * kSheetSideMm, 5);
        // Pages are counted from 1 within this table, out of this table's own page count.
        const QString pageText = say(Text::PageOf).arg(page + 1).arg(pages());
        p_.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter), heading);
        p_.drawText(line, int(Qt::AlignRight | Qt::AlignVCenter), pageText);
    }
    void paint(int page) {
        p_.setFont(font_);
        double y = kSheetTopMm;
        // The heading row is repeated at the top margin of every page. It gets no colours, so its
        // texts print black.
        row(y, s_.headings, {}, s_.headHeight, true);
        y += s_.headHeight * kMmPerTwip * scale_;
        const int first = page * rowsPerPage_;
        // The last page may hold fewer rows than rowsPerPage_.
        const int last = std::min(int(s_.rows.size()), first + rowsPerPage_);
        for (int r = first; r < last; ++r) {
            row(y, s_.rows[r], s_.colors.value(r), s_.rowHeight, false);
            y += s_.rowHeight * kMmPerTwip * scale_;
        }
    }

  private:
    QRectF dots(double x, double y, double w, double h) const {
        // One factor, from the device's vertical resolution, converts both axes.
        return QRectF(x * dotsPerMm_, y * dotsPerMm_, w * dotsPerMm_, h * dotsPerMm_);
    }
    void row(double y, const QStringList& texts, const QVector<QColor>& colors, int height,
             bool heading) {
        double x = kSheetSideMm;
        const double h = height * kMmPerTwip * scale_;
        for (int c = 0; c < s_.widths.size(); ++c) {
            const double w = s_.widths[c] * kMmPerTwip * scale_;
            const QRectF cell = dots(x, y, w, h);
            // Heading cells and the channel number column get a light grey fill behind the border
            // and text.
            if (heading || c == 0)
                p_.fillRect(cell, QColor(228, 228, 228));
            p_.setPen(QPen(Qt::gray, 0.2 * dotsPerMm_));
            p_.drawRect(cell);
            const QColor color = colors.value(c);
            // A missing or default colour is invalid and prints black.
            p_.setPen(color.isValid() ? color : QColor(Qt::black));
            const Qt::Alignment align =
                heading ? s_.headingAlign.value(c, Qt::AlignCenter) : Qt::AlignCenter;
            const double pad = kPadMm * dotsPerMm_;
            p_.drawText(cell.adjusted(pad, 0, -pad, 0), int(align | Qt::AlignVCenter),
                        texts.value(c));
            x += w;
        }
    }

    QPainter& p_;
    const ChannelSheet& s_;
    double dotsPerMm_;
    double paperWidth_;
    double scale_ = 1;
    int rowsPerPage_ = 1;
    QFont font_;
};

} // namespace

ChannelSheet testSheet(const QString& format, const QList<int>& widths, int rowHeight,
                       const QList<std::pair<qint32, qint32>>& channels, const QString& font) {
    ChannelSheet s;
    s.font = font;
    // Rows are at least 200 twips high, and the heading row is as high as a channel row.
    s.headHeight = s.rowHeight = std::max(rowHeight, 200);
    s.headings = gridformat::headingTexts(format);
    while (s.headings.size() < 3)
        s.headings << QString();
    // Exactly three columns, channel, receive and transmit: missing headings become empty, and
    // extra ones are dropped.
    s.headings = s.headings.mid(0, 3);
    for (int c = 0; c < 3; ++c) {
        s.headingAlign << Qt::Alignment(Qt::AlignCenter);
        // A missing width becomes 1500 twips, and no column is narrower than 400.
        s.widths << std::max(widths.value(c, 1500), 400);
    }
    for (int t = 1; t <= channels.size(); ++t) {
        const auto [rx, tx] = channels[t - 1];
        // An empty receive frequency blanks both frequency cells. The transmit frequency shows
        // only when both are set.
        const bool used = rx != Channel::kEmpty;
        s.rows << QStringList{QString::number(t), used ? freqText(rx) : QString(),
                              used && tx != Channel::kEmpty ? freqText(tx) : QString()};
        s.colors << QVector<QColor>(3);
    }
    return s;
}

ChannelSheet ChannelSheet::fromGrid(const ChannelGridModel& grid, const QString& font) {
    ChannelSheet s;
    s.font = font;
    s.fontSize = grid.layout.fontSize;
    s.headHeight = grid.layout.headRowHeight;
    s.rowHeight = grid.layout.rowHeight;
    // Columns run from 0 to cols() inclusive; column 0 is the channel number column.
    for (int c = 0; c <= grid.cols(); ++c) {
        s.headings << grid.heading(c);
        s.headingAlign << (c < grid.layout.colAlign.size() ? grid.layout.colAlign[c]
                                                           : Qt::Alignment(Qt::AlignCenter));
        // Column 0 takes its own width field; other columns default to 1000 twips when no width is
        // stored.
        s.widths << (c == 0 ? grid.layout.col0Width : grid.layout.colWidths.value(c, 1000));
    }
    for (int r = 1; r <= grid.rows(); ++r) {
        QStringList texts{QString::number(r)};
        // The number cell has no colour of its own, so it prints black.
        QVector<QColor> colors{QColor()};
        for (int c = 1; c <= grid.cols(); ++c) {
            texts << grid.text(r, c);
            colors << grid.textColor(r, c);
        }
        s.rows << texts;
        s.colors << colors;
    }
    return s;
}

bool paintPrintout(QPainter& painter, QPagedPaintDevice& device, const PrintContent& c) {
    const QSizeF paper = paperMm(device);
    bool first = true;
    // The device opens with its first page ready, so only later pages call newPage(). If newPage()
    // fails, drawing stops and paintPrintout returns false.
    auto newPage = [&] {
        if (!first && !device.newPage())
            return false;
        first = false;
        return true;
    };
    if (c.cover) {
        if (!newPage())
            return false;
        paintCover(painter, paper, c);
    }
    if (c.settings) {
        if (!newPage())
            return false;
        // The settings page was recorded at the paper's corner and is played back there unchanged.
        painter.drawPicture(0, 0, c.settingsPage);
    }
    for (const auto& [on, table] :
         {std::pair{c.channels, &c.sheet}, std::pair{c.testFrequencies, &c.testSheet}}) {
        if (!on)
            continue;
        SheetPainter sheet(painter, paper, *table);
        for (int page = 0; page < sheet.pages(); ++page) {
            if (!newPage())
                return false;
            sheet.paintHeading(c.sheetHeading, page);
            sheet.paint(page);
        }
    }
    return true;
}

radio::Result printTo(QPrinter& printer, const PrintContent& c) {
    // A full page puts the drawing origin at the paper's corner, as paintPrintout expects; the
    // document name is the title.
    printer.setFullPage(true);
    printer.setDocName(c.title);
    QPainter painter;
    if (!painter.begin(&printer))
        return radio::Result::failure(say(Text::PrinterNotStarted).arg(printer.printerName()),
                                      say(Text::FixPrinterOn));
    const bool drawn = paintPrintout(painter, printer, c);
    // end() is checked first, so the painter is always closed, even when drawing stopped early. A
    // printer left in its error state also counts as a failure.
    if (!painter.end() || !drawn || printer.printerState() == QPrinter::Error)
        return radio::Result::failure(say(Text::PrinterError).arg(printer.printerName()),
                                      say(Text::FixPrinter));
    return {};
}

radio::Result exportPdf(const QString& path, const PrintContent& c, const QPageLayout& layout) {
    // writePdf receives the same drawing that printTo uses, so the file matches the printed pages.
    return printpage::writePdf(path, c.title, layout,
                               [&](QPainter& painter, QPagedPaintDevice& device) {
                                   return paintPrintout(painter, device, c);
                               });
}

} // namespace progmain
