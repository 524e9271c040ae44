#pragma once
// COMM_6347, the read/write link: one job per process. It takes its orders from the
// handshake file, runs the transfer core (transfer.h) on the serial port, leaves the image
// in ComData.dat (read) or takes it from there (write), writes the result code and ends:
// the adapter of the handshake file's contract over the core.
//
// Names follow the program's description (frmMain, listRtData, ProgressCom, SendLeadCode,
// ...), so a reader can go from the description to the code.

#include "handshake.h"
#include "models.h"
#include "transfer.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QSerialPort>
#include <QTimer>
#include <QWidget>

namespace radiolink {

// The link window: caption "Communication", at the top-left corner of the screen.
class frmMain : public QWidget {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);
    QListWidget* listRtData;
    QCheckBox* chkAutoClose;
    QLabel* lblUsingCom;
    QLabel* lblNowPort;
    QLabel* lblComProgress;
  signals:
    void closing();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

class Link : public QObject {
    Q_OBJECT
  public:
    static constexpr int kWatchdogMs = 35000;

    // `window` may be null: a hidden job needs no window (and then no window system).
    explicit Link(frmMain* window);
    ~Link() override;

    // Window load: arms the watchdog and the job starter. The program ends when finished()
    // is emitted; exitCode() is 0 after a successful job.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }
    // The watchdog's time (tests shorten it).
    void setWatchdog(int ms) { watchdogMs_ = ms; }

  signals:
    void finished();

  private:
    class FileObserver;
    class PortLine;
    friend class FileObserver;

    void tmrLanuchCom();
    bool OpenCom();
    void ProgressCom();
    void AutoCloseForm();
    void tmrUnloadMe();
    bool starterGone() const;
    // image file
    bool ReadFreDat(QByteArray* image);
    bool WriteFreDat(const QByteArray& image);
    void ComDataShow(bool received, const QByteArray& bytes);
    void writePercent(double percent);

    frmMain* w_;
    QTimer tmrLanuchCom_;
    QTimer tmrUnloadMe_;
    QSerialPort comCommun_;

    handshake::LinkOrders orders_;
    ModelProfile profile_;
    bool visible_ = false;
    int watchdogMs_ = kWatchdogMs;
    int port_ = 0;
    bool ended_ = false; // the program is ending: no further step may run
    long starter_ = 0;   // the process that started the link
    QDeadlineTimer watchdog_;
    bool succeeded_ = false;
    int traceCount_ = 0;
    long shownPercent_ = -1; // the whole percent last written to the handshake file
};

} // namespace radiolink
