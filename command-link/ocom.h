#pragma once
// OCOM_6347, the command-mode link: runs one command script against the radio for
// another program and reports through OCOM_6347.ini and the transfer file (ocomfiles.h).
// A script that only reads finds the radio's port by itself when the configured one does
// not answer: four runs on the configured port, then one run on each further usable port
// while no answer at all came; the port used is reported (UsedCOM). A script that writes
// blocks runs only on the configured port.
//
// Names follow the program's description (frmMain, SelectComPort, AutoSetPort,
// tmrLaunchDatSol, ...), so a reader can go from the description to the code.

#include "portselect.h"
#include "script.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSerialPort>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace ocom {

// The link's window "Communicate", shown only when the caller asks for it.
class frmMain : public QWidget {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);
    QLabel* lblUsingCom;
    QLabel* lblNowPort;
    QLabel* lblComProgress;
    QProgressBar* prgCommunicate;
    QListWidget* listRtData;
    QCheckBox* chkAutoClose;
  signals:
    void closing();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

class CommandLink : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFirstRuns = 4; // runs on the configured port
    static constexpr int kAutoCloseCheckMs = 250;
    static constexpr int kActivityMs = 10;
    static constexpr int kRetryPauseMs = 20; // between runs on one port

    explicit CommandLink(frmMain* window);

    // Form_Load: reads the parameters, chooses the port and arms the run. finished() is
    // emitted once the program is to end; exitCode() is 0 only after a successful run.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }

  signals:
    void finished();

  private:
    void SelectComPort();
    bool AutoSetPort();
    void tmrLaunchDatSol();
    // One run of the script on the open port. True when it reached EN and the results
    // are stored (or the run ended so that no further run may follow: `stop_`).
    bool TestComMode();
    bool ReadFreDat();
    bool WriteFreDat();
    void AutoCloseForm();
    void tmrComProgress();
    void DelayNms(int ms);
    void log(const QString& line);

    frmMain* w_;
    QTimer tmrLaunchDatSol_;
    QTimer tmrComProgress_;
    QSerialPort comCommun_;
    ports::PortProbe probe_;

    int port_ = 0;
    bool firstAttempt_ = true;
    bool noPort_ = false;
    bool visible_ = false;
    QString transferPath_;
    script::Program program_;
    QByteArray transfer_;
    bool stop_ = false;
    bool writes_ = false;   // the script writes blocks: only the chosen port
    bool refused_ = false;  // half a byte at the end, or a transfer file outside the folder
    bool answered_ = false; // an awaited answer came during the last run
    bool succeeded_ = false;
    bool ended_ = false;
};

} // namespace ocom
