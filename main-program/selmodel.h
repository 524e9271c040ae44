#pragma once
// The model dialog (frmSelModel): the models of the model list, the ranges of the chosen
// model with their description, and OK, which asks before a change clears the channels.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace progmain {

class Program;
class Session;

class frmSelModel : public QDialog {
    Q_OBJECT
  public:
    frmSelModel(Program& p, QWidget* parent = nullptr);
    bool modelChanged() const { return changed_; }

    void FetchModelInfo();
    void GetFreRange();
    void cmdOK_Click();

    QComboBox* cboModel;
    QComboBox* cboFreRange;
    QLabel* lblShowRange;
    QLabel* lblModel;
    QLabel* lblFreRange;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK;

  private:
    Program& p_; // confirms and applies the choice
    const Session& session_;
    bool changed_ = false;
};

} // namespace progmain
