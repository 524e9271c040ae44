#pragma once
// Pages drawn the way the programs' printer object drew them: coordinates in millimetres
// from the paper's top-left corner, fonts in points, and a print position that a printed
// line moves down by the height of its font. The same drawing goes to a printer, a PDF
// file or a recorded picture (QPicture) that another program places into its own
// document; fonts are measured on the device painted on, so a label that must end at an
// anchor ends there on every device.

#include "result.h"

#include <QFont>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace printpage {

class Page {
  public:
    // `painter` paints on its device without a transform of its own; `size` is the
    // paper's size in millimetres.
    Page(QPainter& painter, QSizeF size);

    void setFont(const QString& family, double points, bool bold);
    const QFont& font() const { return font_; }
    // Width of `text` and height of a line in the current font, in millimetres.
    double textWidth(const QString& text) const;
    double textHeight() const;

    // Prints `text` with its top-left corner at the print position. With `endLine` the
    // position moves to the left edge of the next line, otherwise to the text's end.
    void print(const QString& text, bool endLine = true);
    // Ends the current line (an empty print).
    void endLine() { print(QString(), true); }

    double currentX = 0, currentY = 0;             // mm
    double width() const { return size_.width(); } // of the paper, mm
    double height() const { return size_.height(); }

  private:
    double toDots(double mm) const { return mm * dotsPerMm_; }
    QPainter& painter_;
    QSizeF size_;
    double dotsPerMm_;
    QFont font_;
};

// Today's date as the printouts show it.
QString dateText();

// A4 portrait without margins: the pages place everything themselves.
QPageLayout a4Layout();

// Draws pages into the PDF file `path` and replaces the file only when the whole
// document was drawn: a reader never sees half a file and a failure keeps the old one.
// `paint` draws on the painter (its device is the PDF writer; newPage() between pages)
// and returns false when it failed.
radio::Result writePdf(const QString& path, const QString& title, const QPageLayout& layout,
                       const std::function<bool(QPainter&, QPagedPaintDevice&)>& paint);

// Records the drawing of one page into a picture file (QPicture's format) the same way.
// The picture is recorded at its own resolution; QPainter::drawPicture scales it to the
// device it is played on.
radio::Result writePicture(const QString& path, const std::function<void(QPainter&)>& paint);

} // namespace printpage
