#pragma once
// The print choice window (frmPrint): which pieces the printout holds. The check boxes
// start from the selection remembered for the program's run and are remembered again on
// Print and on Cancel; closing by the title bar keeps the previous selection.

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace progmain {

struct PrintSelection {
    bool cover = false, options = true, channels = true, testFrequencies = false;
};

class frmPrint : public QDialog {
    Q_OBJECT
  public:
    // `text`: the language table's entries.
    // `testFrequencies`: the test frequencies are offered as a fourth piece (models with
    // the test functions).
    frmPrint(PrintSelection& selection, const std::function<QString(int)>& text,
             const QString& font, QWidget* parent, bool testFrequencies = false);

    bool confirmed() const { return confirmed_; }
    QCheckBox* chkCover = nullptr;
    QCheckBox* chkOption = nullptr;
    QCheckBox* chkFrequency = nullptr;
    QCheckBox* chkTestFre = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    void SaveOptSel();
    void cmdPrint_Click();
    void cmdCancel_Click();

    PrintSelection& selection_;
    QGroupBox* fraPrint_ = nullptr;
    bool confirmed_ = false;
};

} // namespace progmain
