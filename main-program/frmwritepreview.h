#pragma once
// The write preview: before the first write frame, what the write changes in the radio
// (place, item, the radio now, after the write), with Write and Cancel; when nothing
// changes it says so and the default is not to write. A tick skips the preview from then
// on ([Setting] WritePreview; Program → Preview Before Writing turns it on again).

#include "writepreview.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace progmain {

class FrmWritePreview : public QDialog {
    Q_OBJECT
  public:
    FrmWritePreview(const WritePreview& preview, const compare::Terms& terms, const QString& font,
                    QWidget* parent = nullptr);

    // The answer once the window has closed (Escape and the close button: not written).
    WriteChoice choice() const;
    // The user ticked "do not show this preview again".
    bool skipFromNowOn() const;

    QLabel* summaryLabel() const { return summary_; }
    QTreeWidget* list() const { return list_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* cancelButton() const { return cancel_; }
    QCheckBox* skipBox() const { return skip_; }

  private:
    bool changes_ = true;
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* skip_ = nullptr;
};

} // namespace progmain
