#pragma once
// The raw data viewer (frmShowReadData): the radio memory part of the image buffer as a
// hexadecimal dump, 16 bytes per row. A diagnostic window, opened after an image has been
// shown only when [Setting] ShowReadData holds the switch number.

#include <QByteArray>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace progmain {

// The number that switches the viewer on.
inline constexpr long kShowReadDataOn = 64213973;

// The dump of image indexes 50 .. min(2097, image end): a header line, then rows labelled
// "000:    ", "001:    ", ... with every byte as two upper-case hex digits and two blanks.
// A full last row is followed by the next row's empty label.
QString buildReadDataDump(const QByteArray& image);

// True when [Setting] ShowReadData, taken as a whole number, is the switch number.
bool readDataViewerOn();

class frmShowReadData : public QWidget {
    Q_OBJECT
  public:
    // Builds the text once, from the image as it is now.
    explicit frmShowReadData(const QByteArray& image, QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return txt_; }

  private:
    QPlainTextEdit* txt_;
};

// Shows a viewer for `image` (not modal) when the switch is on; returns it, or nullptr.
// The window deletes itself when closed. Any failure is ignored.
frmShowReadData* ShowReadData(const QByteArray& image, QWidget* parent = nullptr);

} // namespace progmain
