#pragma once
// OPTI_6347's only window (frmOpti): the nine option lists in the frames fraOne and fraTwo
// inside fraMain, the OK button and the right-click menu that saves the current values as
// defaults. In print mode it never shows: it prints the options page and ends.

#include "options.h"
#include "unloadme.h"

#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;

class FrmOpti : public QWidget {
    Q_OBJECT
  public:
    explicit FrmOpti(QString confFile = platform::confPath());

    // Form_Load: returns false in print mode (the window must not be shown).
    bool Form_Load();

    opti::Editor& editor() { return editor_; }
    QComboBox* list(int n) const { return lists_[n]; }
    QMenu* popup() const { return mnuDefNowVal_; }
    QAction* nowToDef() const { return mnuNowToDef_; }
    int exitCode() const { return exitCode_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void applyTexts();      // the description's ShowFace
    void fillOptionLists(); // InitOptList
    opti::Values positions() const;
    void SaveOptValue();
    void mnuNowToDef_Click();
    void printIfAsked(); // JudgePrint

    opti::Editor editor_;
    bool loaded_ = false;
    bool printing_ = false;
    int exitCode_ = 0;
    QFrame* fraMain_ = nullptr;
    QGroupBox* fraOne_ = nullptr;
    QGroupBox* fraTwo_ = nullptr;
    std::array<QComboBox*, opti::kOptions + 1> lists_{};
    std::array<QLabel*, opti::kOptions + 1> labels_{};
    QPushButton* cmdOK_ = nullptr;
    QMenu* mnuDefNowVal_ = nullptr;
    QAction* mnuNowToDef_ = nullptr;
    UnloadMe unload_{this, 1};
};
