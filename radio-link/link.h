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

    explicit Link(frmMain* window);

    // Window load: arms the watchdog and the job starter. The program ends when finished()
    // is emitted; exitCode() is 0 after a successful job.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }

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
    void ReadFreCom();
    void WriteFreCom();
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
    int replyPolls_ = kReplyPolls;
    int port_ = 0;
    bool failed_ = false;
    bool ended_ = false; // the program is ending: no further step may run
    bool succeeded_ = false;
    int traceCount_ = 0;
    int total_ = 0;
    int counter_ = 0;
    QByteArray image_;
    double percent_ = -1; // progress of the block being transferred, not yet written
    double written_ = -1; // the value last written
};

} // namespace radiolink
