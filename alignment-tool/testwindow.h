#pragma once
// The window of TEST_6347 (TestWindow): the test frequency grid with the channel list and
// the two frequency labels, the alignment grid with the three synchronised inputs, the
// buttons and the traffic log. All behaviour lives in Alignment; the window shows its
// state and forwards the events.

#include "alignment.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace align {

// A pause this long in typing into the value box sends what has been typed.
inline constexpr int kTypingPauseMs = 700;

// The test window (the description's frmMain, still its object name).
class TestWindow : public QWidget, public AlignmentHost {
    Q_OBJECT
  public:
    explicit TestWindow(QWidget* parent = nullptr);
    ~TestWindow() override;

    Alignment& logic() { return *logic_; }
    // Form_Load: false when the program ends at once (no port).
    bool load();
    // Arms tmrReadIicInfo: reads the radio, enters test mode, then shows the window.
    void startReading();
    // Builds the controls (once), fills them and shows the window.
    void showWindow();
    bool built() const { return built_; }
    // The exit status when the program ended by itself (failure), else 0.
    int exitCode() const { return exitCode_; }

    QGroupBox* fraTestFre;
    QTableWidget* vsfgTestFre;
    QLabel *lblChNo, *lblRxFre, *lblRxFreShow, *lblTxFre, *lblTxFreShow;
    QComboBox* cboChannel;
    QGroupBox* fraPara;
    QTableWidget* vsfgTestOpt;
    QSlider* slidAdjust;
    QSpinBox* updownOptAdjust;
    QLineEdit* txtOptValue;
    QScrollBar* vscOptAdjust;
    QLabel *lblValMin, *lblValMax;
    QPushButton *cmdAdjust, *cmdOk, *cmdCancel, *cmdEnterTest, *cmdWriteDefOpt, *cmdWriteNowOpt,
        *cmdExit;
    QGroupBox* fraComProgress;
    QLabel* lblOperation;
    QListWidget* listRtData;
    QMenu* mnuDefNowVal;
    QAction *mnuNowToDef, *mnuAllNowToDef;
    int menuItem = 0; // the item the pop-up menu acts on

    // AlignmentHost
    void log(const QString& line) override;
    void setBusy(bool busy) override;
    void warn(const QString& title, const QString& text) override;
    void portDialog(int& com) override;
    void refresh() override;
    void showInputs(int value) override;
    void endProgram(int exitCode) override;

  signals:
    // The program ends (after a failure, or when the window closed).
    void finished(int exitCode);

  protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build();
    QGroupBox* buildTestFrequencies();
    QVBoxLayout* buildAlignment();
    QGroupBox* buildCommunication();
    void connectCommands();
    void applyTexts();             // the description's ShowFace
    void setUpTestFrequencyGrid(); // SetTestFreGrid
    void fillChannelList();        // InitChList
    void setUpAlignmentGrid();     // SetTestOptGrid
    void fillOptGrid();
    void showLabels();
    void enableControls();
    void openPopup(int row, const QPoint& globalPos);
    // Runs `f` now, or once the logic is no longer busy with the radio.
    void whenFree(const std::function<void()>& f);
    // The text box's value goes to the logic (Return, focus out, typing pause).
    void commitTypedValue();
    QPushButton* defaultButton() const;
    QPushButton* cancelButton() const;

    std::unique_ptr<Alignment> logic_;
    bool built_ = false;
    bool wasAdjusting_ = false;
    Alignment::Phase lastPhase_ = Alignment::Phase::Starting;
    QTimer txtPause_;
    // Where the keyboard goes back to when the window is enabled again after an exchange.
    QPointer<QWidget> refocus_;
    QStringList pending_; // log lines from before the window was built
    bool closingDone_ = false;
    bool endScheduled_ = false;
    bool fillingList_ = false;
    int exitCode_ = 0;
};

} // namespace align
