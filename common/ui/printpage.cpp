/*
 * Implements the millimetre page and the two file writers. Page turns millimetres into device dots
 * with the device's logical vertical DPI and moves its print position by font metrics measured on
 * that same device. writePdf and writePicture draw into an in-memory buffer first and only then
 * pass the bytes to ini::replaceFile. A painter or drawing failure therefore returns a
 * radio::Result failure before the target file is touched.
 */
#include "printpage.h"

#include "ini.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

namespace printpage {

namespace {
constexpr double kMmPerInch = 25.4;

radio::Result writeFailed(const QString& path) {
    return radio::Result::failure(
        QStringLiteral(
            "The file %1 could not be written; an existing file of that name is unchanged.")
            .arg(QFileInfo(path).absoluteFilePath()),
        QStringLiteral("Choose a folder you may write to and check that the disk has room."));
}
} // namespace

Page::Page(QPainter& painter, QSizeF size)
    : painter_(painter), size_(size), dotsPerMm_(painter.device()->logicalDpiY() / kMmPerInch) {
    painter_.setPen(Qt::black);
}

void Page::setFont(const QString& family, double points, bool bold) {
    font_ = QFont(family);
    font_.setPointSizeF(points);
    font_.setBold(bold);
    painter_.setFont(font_);
}

double Page::textWidth(const QString& text) const {
    return QFontMetricsF(font_, painter_.device()).horizontalAdvance(text) / dotsPerMm_;
}

double Page::textHeight() const {
    return QFontMetricsF(font_, painter_.device()).height() / dotsPerMm_;
}

void Page::print(const QString& text, bool endLine) {
    const QFontMetricsF fm(font_, painter_.device());
    if (!text.isEmpty())
        painter_.drawText(QPointF(toDots(currentX), toDots(currentY) + fm.ascent()), text);
    if (endLine) {
        currentX = 0;
        // A printed line moves down by the font's full line height, converted back to millimetres.
        currentY += fm.height() / dotsPerMm_;
    } else {
        currentX += fm.horizontalAdvance(text) / dotsPerMm_;
    }
}

QString dateText() {
    return QDate::currentDate().toString(Qt::ISODate);
}

QPageLayout a4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

radio::Result writePdf(const QString& path, const QString& title, const QPageLayout& layout,
                       const std::function<bool(QPainter&, QPagedPaintDevice&)>& paint) {
    QBuffer buffer;
    // The document goes to memory; the inner block ends the writer before its bytes are handed to
    // replaceFile.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("6347 radio programming software"));
        pdf.setResolution(1200);
        pdf.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&pdf))
            return writeFailed(path);
        const bool drawn = paint(painter, pdf);
        // A painter that fails to end and a paint callback that returns false give the same
        // failure, and the file is left as it was.
        if (!painter.end() || !drawn)
            return radio::Result::failure(
                QStringLiteral("The pages for %1 could not be drawn; the old file is unchanged.")
                    .arg(QFileInfo(path).absoluteFilePath()),
                QStringLiteral("Try again; if it fails again, print to a printer instead."));
    }
    if (!ini::replaceFile(path, buffer.data()))
        return writeFailed(path);
    return {};
}

radio::Result writePicture(const QString& path, const std::function<void(QPainter&)>& paint) {
    QPicture picture;
    QPainter painter;
    if (!painter.begin(&picture))
        return writeFailed(path);
    paint(painter);
    // The callback returns nothing, so only beginning the painter, saving and replacing the file
    // can fail.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer) || !ini::replaceFile(path, buffer.data()))
        return writeFailed(path);
    return {};
}

} // namespace printpage
