/*
 * Turns the image buffer into a hexadecimal dump and shows it in a read-only window that deletes
 * itself on close. ShowReadData checks readDataViewerOn first, then builds frmShowReadData, whose
 * constructor fills its text once from buildReadDataDump.
 */
#include "rawdata.h"

#include "config.h"
#include "image.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace progmain {

QString buildReadDataDump(const QByteArray& image) {
    static const char hex[] = "0123456789ABCDEF";
    QString out = QStringLiteral(
        "Addr   00  01  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E  0F\n000:    ");
    // The image's own size caps the dump, so a short buffer ends early instead of reading past its
    // end.
    const int end = std::min<int>(image.size(), image::kLinkSize);
    int row = 0, inRow = 0;
    for (int i = image::kLeadSize; i < end; ++i) {
        const auto b = quint8(image[i]);
        // The high nibble, then the low nibble, index the digit table: byte 0xA7 gives hex[10] 'A'
        // and hex[7] '7', written as "A7  ".
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 15]);
        out += QLatin1String("  ");
        if (++inRow == 16) {
            inRow = 0;
            ++row;
            out += QLatin1Char('\n');
            // Row numbers are padded with zeros to three digits, so row 1 gets the label "001:
            // ".
            out += QStringLiteral("%1:    ").arg(row, 3, 10, QLatin1Char('0'));
        }
    }
    return out;
}

bool readDataViewerOn() {
    bool ok = false;
    // A blank or non-numeric value leaves ok false, so the viewer stays off.
    const long v = config::read(config::setting::ShowReadData).trimmed().toLong(&ok);
    return ok && v == kShowReadDataOn;
}

frmShowReadData::frmShowReadData(const QByteArray& image, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShowReadData"));
    setWindowTitle(QStringLiteral("显示读取的数据"));
    txt_ = new QPlainTextEdit(this);
    txt_->setObjectName(QStringLiteral("txtShowReadData"));
    txt_->setReadOnly(true);
    txt_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font keeps the columns under the header.
    txt_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(txt_);
    txt_->setPlainText(buildReadDataDump(image));
    const QFontMetrics fm(txt_->font());
    // The window is 78 digit widths plus 40 pixels wide and 24 lines plus 20 pixels tall, measured
    // in the fixed-pitch font set above.
    resize(fm.horizontalAdvance(QLatin1Char('0')) * 78 + 40, fm.lineSpacing() * 24 + 20);
}

frmShowReadData* ShowReadData(const QByteArray& image, QWidget* parent) {
    if (!readDataViewerOn())
        return nullptr;
    auto* w = new frmShowReadData(image, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace progmain
