#pragma once
// Choosing the serial port COM1..COM16, shared by the main program and the alignment
// tool: the probe of one port (`VerdictCom`), of all sixteen (`EnableCOM`), the automatic
// choice of the first usable port (`AutoSetPort`) and the port dialog `frmToolCom`.
// Opening the port for a job, with a message that names the device and the cause, is
// serial::openCom (serialline.h).

#include "texts.h"

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ports {

inline constexpr int kPortCount = 16;

// The availability table: usable[n] for n = 1..16 is 1 when the last probe opened and
// closed COMn, -1 when it failed, 0 before any probe.
struct PortProbe {
    std::array<int, kPortCount + 1> usable{};

    // Opens and closes COMn; no message. False for n outside 1..16.
    bool VerdictCom(int n);
    // VerdictCom for COM1..COM16 in ascending order.
    void EnableCOM();
    // EnableCOM, then the lowest usable port, or 0 when there is none.
    int firstUsable();
    // firstUsable(); a port found is written at once to [Setting] COM of `confFile` and
    // returned. With none, nothing changes and 0 is returned.
    int AutoSetPort(const QString& confFile);
};

// The dialog's texts: the main program's from its language table, the alignment tool's
// fixed English ones.
struct ToolComTexts {
    QString caption, frame, label, ok, cancel;
    // Shown when no port can be opened; %1 is the file where ports are configured.
    QString noPort = radio::say(radio::Text::NoPortToOpen, radio::Language::English);
    // "通信端口设置"/"Communication Port", "设置"/"Set", "通信端口"/"Communication Port",
    // "确定"/"OK", "取消"/"Cancel".
    static ToolComTexts mainProgram(radio::Language language);
    // "Port Set", "COMPORTS", "OK", "Cancel".
    static ToolComTexts testTool();
};

// The port dialog. On load every port is probed: a port that cannot be opened has its
// option cleared and disabled. The current port is selected, also when its probe failed.
// OK: the first selected option becomes the port (none selected: unchanged). Cancel: the
// port the dialog started with. The dialog writes no file unless `writeOnOk` names a
// configuration file, in which case OK writes the chosen port to its [Setting] COM.
class frmToolCom : public QDialog {
    Q_OBJECT
  public:
    // `port`: the caller's current port, changed by OK and restored by Cancel; `font`:
    // the interface font family (empty: fonts unchanged).
    frmToolCom(int& port, const ToolComTexts& texts, const QString& font = QString(),
               QWidget* parent = nullptr, const QString& writeOnOk = QString());

    QGroupBox* fraToolCom;
    QLabel* lblToolCom;
    std::array<QRadioButton*, kPortCount> COM{}; // group index 0..15 = port 1..16
    std::array<QLabel*, kPortCount> device{};    // the device each COMn stands for
    QLabel* lblNoPort;                           // shown when no port can be opened
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  public slots:
    void accept() override; // cmdOK
    void reject() override; // cmdCancel

  private:
    int& port_;
    int restore_;
    QString writeOnOk_;
    QButtonGroup* group_;
};

} // namespace ports
