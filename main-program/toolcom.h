#pragma once
// The port dialog (frmToolCom): sixteen option buttons COM1..COM16; ports that cannot be
// opened are disabled. OK makes the selected port the current one, Cancel keeps the port
// that was current when the dialog opened. The dialog does not write the configuration.

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace progmain {

class frmToolCom : public QDialog {
    Q_OBJECT
  public:
    // `port`: the program's current port, changed by OK (and restored by Cancel);
    // `text`: the language table; `font`: the interface font.
    frmToolCom(int& port, std::function<QString(int)> text, const QString& font,
               QWidget* parent = nullptr);

    QGroupBox* fraToolCom;
    QLabel* lblToolCom;
    std::array<QRadioButton*, 16> COM{}; // group index 0..15 = port 1..16
    QPushButton *cmdOK, *cmdCancel;

  public slots:
    void accept() override; // cmdOK_Click
    void reject() override; // cmdCancel_Click

  private:
    int& port_;
    int restore_;
    QButtonGroup* group_;
};

} // namespace progmain
