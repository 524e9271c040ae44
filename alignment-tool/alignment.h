#pragma once
// The logic of TEST_6347 without a window: the start-up read of the radio, entering and
// leaving test mode, the live adjustment of the nine alignment items, the batch write of
// the defaults, the copies of current values to defaults and closing. Every exchange with
// the radio is a mode whose command script runs through the shared script engine
// (ModeLink); this class prepares the variable bytes, reads the results and decides what
// a failure does. The window (TestWindow) shows the state and forwards its events here.

#include "config.h"
#include "joblock.h"
#include "testconfig.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

namespace align {

// Values of the variable bytes V1..V30 (index 0 unused).
using VarBytes = std::array<quint8, 31>;
inline constexpr int kImageSize = 3001; // indexes 0..3000, radio address + 50

// What one script run came to, as far as the tool needs to tell failures apart.
enum class RunEnd {
    Ok,
    NoAnswer,      // an exchange (TX) timed out, or the port failed while waiting
    WrongAnswer,   // an exchange (TX) got an unexpected byte
    ScriptFault,   // a TX part without expected answer, or a script the engine refuses
    ReadNoAnswer,  // RF: no answer or a short one
    ReadWrong,     // RF: a wrong byte
    WriteNoAnswer, // WF: no answer
    WriteWrong,    // WF: not acknowledged, or a block outside the buffer
};

// Runs the command script of one mode on the open port: the shared engine behind a narrow
// interface, so the logic can be tested with a recording stand-in as well.
class ModeLink {
  public:
    virtual ~ModeLink() = default;
    // `polls`: the poll budget of one answer (1 ms each).
    virtual RunEnd run(const QString& script, VarBytes& vars, QByteArray& image, int polls) = 0;
    // Whether the program's windows are served while an answer is awaited.
    virtual void setKeepWindowsAlive(bool on) { (void)on; }
};

// What the logic needs from its window (all optional in tests).
class AlignmentHost {
  public:
    virtual ~AlignmentHost() = default;
    virtual void log(const QString& line) { (void)line; }
    // The window is disabled while a script runs or a wait lasts.
    virtual void setBusy(bool busy) { (void)busy; }
    virtual void warn(const QString& title, const QString& text) {
        (void)title;
        (void)text;
    }
    // The port dialog; may change `com` (and writes it to the configuration on OK).
    virtual void portDialog(int& com) { (void)com; }
    // The state, the values or the labels changed: show them again.
    virtual void refresh() {}
    // The three inputs show `value` (the text box its text); called with the guard on.
    virtual void showInputs(int value) { (void)value; }
    // The program ends now (the closing steps do not run).
    virtual void endProgram(int exitCode) { (void)exitCode; }
};

// The fixed band table: the alignment frequency shown while item 1..6 is adjusted.
// Empty for a band code not in the table.
QString alignmentFrequency(const QString& bandCode, int item);
// The command-mode code of item 1..6 ("S", "R", "P", "s", "r", "p"); 0 for others.
quint8 itemCode(int item);
// Item ranges: 0..255 for items 1..6, 0..30 for items 7..9 (and beyond).
inline int itemMax(int item) {
    return item >= 1 && item <= 6 ? 255 : 30;
}

class Alignment : public QObject {
    Q_OBJECT
  public:
    enum class Phase { Starting, Idle, Adjusting, TestOff, Ended };

    // Paths of CONF_6347.ini and TEST_6347.ini.
    Alignment(AlignmentHost& host, QString confFile, QString testFile, QObject* parent = nullptr);
    ~Alignment() override;

    // Form_Load: reads the configuration and the test block, opens the port (with the
    // port dialog after a failure). False when the program ends because no port opened.
    bool load();
    // The reading part of load(): configuration, test block and test channel table.
    void readConfig();
    // The link that runs the scripts: the shared engine on port() unless replaced.
    void setLink(std::unique_ptr<ModeLink> link);
    QSerialPort& port() { return port_; }

    // tmrReadIicInfo: read the radio, take its alignment values, enter test mode.
    void autoStart();

    // ---- commands ----
    void cmdEnterTest_Click();
    void cmdAdjust_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdWriteDefOpt_Click();
    void selectChannel(int channel); // cboChannel_Click
    // One of the three inputs changed: a slider or up-down position, or the text box.
    void slidAdjust_Change(int position);
    void updownOptAdjust_Change(int position);
    void txtOptValue_Change(const QString& text);
    // Grid of the items.
    void gridClick(int row);
    void gridDoubleClick(int row);
    void gridEnter(int row);
    void gridMove(int row, int delta); // arrow keys: +1 right/down, -1 left/up
    void mnuNowToDef_Click(int item);
    void mnuAllNowToDef_Click();
    // The pop-up entry that copies one value: "[", name, "]", two blanks, slot 881.
    QString nowToDefCaption(int item) const;
    // Form_QueryUnload: accept a running adjustment, send the last change, mode 18.
    void closing();

    // tmrComTime: sends the value when it changed since the last send.
    void tmrComTime_Timer();

    // ---- state ----
    const ToolSettings& settings() const { return settings_; }
    const TestParams& params() const { return params_; }
    Phase phase() const { return phase_; }
    bool testMode() const { return testMode_; }
    // A run or a wait is in progress: commands wait for its end.
    bool busy() const { return busy_ > 0 || running_; }
    // The window is disabled: a run other than a live value, or a wait.
    bool windowBlocked() const { return busy_ > 0; }
    bool ended() const { return phase_ == Phase::Ended; }
    int currentItem() const { return item_; }
    int value() const { return value_; }
    int startValue() const { return startValue_; }
    int channel() const { return channel_; }
    QString bandCode() const { return bandCode_; }
    // Column 2 and 3 of the item grid.
    int current(int item) const;
    int defaultValue(int item) const;
    QString itemName(int item) const {
        return params_.slot(config::testslot::ItemGridFormat + item);
    }
    const VarBytes& vars() const { return vars_; }
    const QByteArray& image() const { return image_; }
    // The receive / transmit label: text and whether it is out of range.
    QString rxLabel() const;
    QString txLabel() const;
    bool rxOver() const;
    bool txOver() const;
    // The test channels in use, ascending (the channel list).
    QList<int> channelList() const;
    bool errorFlag() const { return error_; }
    QTimer tmrComTime;

    // Used by tests to shorten the fixed waits.
    void setWaitScale(double scale) { waitScale_ = scale; }

  signals:
    void phaseChanged();

  private:
    // The description's names of the steps follow them.
    bool openOrClosePort(bool open); // OpenClosePort
    bool openPort(bool tellOpenFailure);
    bool readRadioValues();     // ReadIicInfo
    void takeAlignmentValues(); // GetParaAdjust: the image's values into the items
    void setScriptVariables();  // SetModeVariable: the variables of the current mode
    // Runs the script of `mode`; false when the error flag is set (or the program ended).
    // `live`: a value of a running adjustment; the window stays usable meanwhile.
    bool runMode(int mode, bool live = false); // TestComMode
    // A failure that ends the program: one attempt to stop the adjustment and leave test
    // mode when the radio may be in it, then the warning (with what became of the radio).
    void failAndEnd(const QString& title, const QString& text);
    bool leaveTestMode();
    bool enterItemAdjustment();         // EnterItemAdj
    bool leaveItemAdjustment();         // ExitItemAdj
    void showTestTransmit(bool enter);  // ShowTxFre
    void showHint(const QString& text); // ShowOperateHint
    void DelayNms(int ms);
    void setInputValue(int v);
    void end(int exitCode);
    void setPhase(Phase p);
    int clampToItem(int item, int v) const;
    void writeCurrent(int item, int v);
    void reportWriteFailure(const radio::Result& r);

    AlignmentHost& host_;
    QString conf_, test_;
    ToolSettings settings_;
    TestParams params_;
    std::unique_ptr<ModeLink> link_;
    QSerialPort port_;
    // The port is this session's while it is open, as for every radio job: a job of
    // another program on it is refused naming this tool, and the tool is refused (naming
    // the other program) while another job holds it.
    joblock::Lock portLock_;

    VarBytes vars_{};
    QByteArray image_;
    Phase phase_ = Phase::Starting;
    bool testMode_ = false;
    bool error_ = false;
    bool quiet_ = false;
    bool running_ = false;
    bool guard_ = false;
    bool radioInTestMode_ = false; // mode 1 was sent and no mode 18 has succeeded since
    bool leaving_ = false;
    bool writeWarned_ = false;
    int busy_ = 0;
    int polls_ = 125;
    int mode_ = 0;
    int channel_ = 1;
    int item_ = 1;
    int value_ = 0, startValue_ = 0, lastSent_ = -1;
    QString bandCode_;
    bool txReplaced_ = false;
    double waitScale_ = 1.0;
};

} // namespace align
