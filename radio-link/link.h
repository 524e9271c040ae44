#pragma once
// COMM_6347, the read/write link: one job per process. It takes its orders from the
// handshake file, runs the programming protocol on the serial port, leaves the image in
// ComData.dat (read) or takes it from there (write), writes the result code and ends.
//
// Names follow the program's description (frmMain, listRtData, ProgressCom, SendLeadCode,
// ...), so a reader can go from the description to the code.

#include "handshake.h"
#include "models.h"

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
    // Wait limits in polls of 1 ms.
    static constexpr int kLeadPolls = 50;
    static constexpr int kReplyPolls = 350;
    static constexpr int kReplyPollsAuto = 125;
    static constexpr int kWatchdogMs = 35000;
    static constexpr int kMaxBlock = 255; // block numbers fit the two-byte address
    static constexpr int kSettleMs = 20;  // between a write session's end and the read-back

    explicit Link(frmMain* window);

    // Window load: arms the watchdog and the job starter. The program ends when finished()
    // is emitted; exitCode() is 0 after a successful job.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }
    // The watchdog's time (tests shorten it).
    void setWatchdog(int ms) { watchdogMs_ = ms; }

  signals:
    void finished();

  private:
    // job
    void tmrLanuchCom();
    bool OpenCom();
    void ProgressCom();
    void AutoCloseForm();
    void tmrUnloadMe();
    // protocol
    void SetSendSeq(bool read);
    void InitMatrixCode(bool write);
    void SendLeadCode();
    bool SolveLeadCode();
    void SendRece06H();
    int InitSendData(int n, QByteArray* frame);
    void ReadFreCom(int seq, QByteArray& into);
    bool ReadBlock(int n, QByteArray* data);
    void WriteFreCom();
    void SendReadEnd();
    void SendWriteEnd();
    // safety around the protocol
    enum class End { Read, Write };
    bool stopHere(End end);
    bool starterGone() const;
    void CheckRange();
    void VerifyWrite();
    // image file
    void ReadFreDat();
    void WriteFreDat();
    // line
    void send(const QByteArray& bytes);
    bool waitFor(int count, int polls, int justSent = 0);
    QByteArray receive();
    void ComDataShow(bool received, const QByteArray& bytes);
    void DelayNms(int ms);
    void writePercent();

    frmMain* w_;
    QTimer tmrLanuchCom_;
    QTimer tmrUnloadMe_;
    QSerialPort comCommun_;

    handshake::LinkOrders orders_;
    ModelProfile profile_;
    bool visible_ = false;
    bool autoRw_ = false;
    int watchdogMs_ = kWatchdogMs;
    int replyPolls_ = kReplyPolls;
    int port_ = 0;
    bool failed_ = false;
    bool ended_ = false;           // the program is ending: no further step may run
    bool entered_ = false;         // the radio is in programming mode (entry answered 06)
    bool cancelled_ = false;       // stopped on the caller's Cancel
    bool waitingForRadio_ = false; // Waiting = "radio" written (auto repeat, no answer yet)
    long starter_ = 0;             // the process that started the link
    QDeadlineTimer watchdog_;
    bool succeeded_ = false;
    int traceCount_ = 0;
    int total_ = 0;
    int counter_ = 0;
    QByteArray image_;
    double percent_ = -1; // progress of the block being transferred, not yet written
    double written_ = -1; // the value last written
};

} // namespace radiolink
