#pragma once
// OCOM_6347, the command-mode link: runs one command script against the radio for
// another program and reports through OCOM_6347.ini and the transfer file (ocomfiles.h):
// the adapter of that contract over the core (commandcore.h), which holds the rules of
// ports and runs.
//
// Names inside the code say what a step does; where the program's description names it
// otherwise, its name follows in a comment, so a reader can go from one to the other.

#include "commandcore.h"
#include "ocomfiles.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace ocom {

// The link's window "Communicate", shown only when the caller asks for it (the
// description's frmMain, still its object name).
class CommandLinkWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CommandLinkWindow(QWidget* parent = nullptr);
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
    static constexpr int kAutoCloseCheckMs = 250;
    static constexpr int kActivityMs = 10;

    explicit CommandLink(CommandLinkWindow* window);

    // Form_Load: reads the parameters and arms the run. finished() is emitted once the
    // program is to end; exitCode() is 0 only after a successful run.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }

  signals:
    void finished();

  private:
    void startJob();          // the description's tmrLaunchDatSol
    bool readTransferFile();  // ReadFreDat
    bool writeTransferFile(); // WriteFreDat
    // Ends the job; with the window shown, once "Auto Close" is ticked (AutoCloseForm).
    void endJob();
    void showActivity(); // the moving progress bar (tmrComProgress)
    void log(const QString& line);

    CommandLinkWindow* w_;
    QTimer jobStarter_;
    QTimer activityTimer_;

    LinkOrders orders_;
    bool visible_ = false;
    QByteArray transfer_;
    bool succeeded_ = false;
    bool ended_ = false;
};

} // namespace ocom
