#pragma once
// COMM_6347, the read/write link: one job per process. It takes its orders from the
// handshake file, runs the transfer core (transfer.h) on the serial port, leaves the image
// in ComData.dat (read) or takes it from there (write), writes the result code and ends:
// the adapter of the handshake file's contract over the core.
//
// Names inside the code say what a step does; where the program's description names it
// otherwise (frmMain, ProgressCom, ...), its name follows in a comment, so a reader can go
// from one to the other.

#include "handshake.h"
#include "models.h"
#include "transfer.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

namespace radiolink {

// The link's window as the job sees it (the description's frmMain: the trace list
// listRtData, "Auto Close", the port and the progress). The job itself needs no window
// system: a hidden job runs without one, and the window lives in its own program
// (linkwindow.h), so that a hidden job does not load the window libraries at all.
class LinkView {
  public:
    virtual ~LinkView() = default;
    // Shown at the top-left corner of the screen, painted and ready for trace lines.
    virtual void showAtCorner() = 0;
    virtual void hideWindow() = 0;
    virtual void setPortName(const QString& name) = 0;
    virtual bool autoClose() const = 0;
    virtual void setAutoClose(bool on) = 0;
    virtual void addTraceLine(const QString& line) = 0;
    virtual void setProgress(long percent) = 0;
};

// Every received frame passes through a large read buffer: keeps the heap from being
// shrunk and grown again around each one (four system calls per frame). Called first
// thing by both link programs.
void keepHeapForFrames();

class Link : public QObject {
    Q_OBJECT
  public:
    static constexpr int kWatchdogMs = 35000;

    // `view` may be null: a hidden job needs no window (and then no window system).
    explicit Link(LinkView* view);
    ~Link() override;

    // Window load: arms the watchdog and the job starter. The program ends when finished()
    // is emitted; exitCode() is 0 after a successful job.
    void start();
    int exitCode() const { return succeeded_ ? 0 : 1; }
    // The watchdog's time (tests shorten it).
    void setWatchdog(int ms) { watchdogMs_ = ms; }

    // The user closed the window: the job ends at once, at any time before its end.
    void windowClosed();

  signals:
    void finished();

  private:
    class FileObserver;
    class PortLine;
    friend class FileObserver;

    void startJob();    // the description's tmrLanuchCom
    bool openPort();    // OpenCom
    void runTransfer(); // ProgressCom
    // Ends the job; with the window shown, once "Auto Close" is ticked (AutoCloseForm).
    void endJob();
    void watchdogExpired(); // tmrUnloadMe
    bool starterGone() const;
    // ComData.dat
    bool readImageFile(QByteArray* image);                  // ReadFreDat
    bool writeImageFile(const QByteArray& image);           // WriteFreDat
    void showTrace(bool received, const QByteArray& bytes); // ComDataShow
    void writePercent(double percent);

    LinkView* w_;
    QTimer jobStarter_;
    QTimer watchdogTimer_;
    QSerialPort serialPort_;

    handshake::LinkOrders orders_;
    ModelProfile profile_;
    bool visible_ = false;
    int watchdogMs_ = kWatchdogMs;
    int port_ = 0;
    bool ended_ = false; // the program is ending: no further step may run
    long starter_ = 0;   // the process that started the link
    QDeadlineTimer watchdog_;
    bool succeeded_ = false;
    long shownPercent_ = -1; // the whole percent last written to the handshake file
};

} // namespace radiolink
