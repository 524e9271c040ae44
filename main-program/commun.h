#pragma once
// The job window (the description's frmCommun, still its object name): reads a radio
// into the editor, writes the editor's data into a radio, or runs one such job after
// another for a series of radios (auto repeat). For every job it checks the port,
// prepares the image (write), hands the job to the link program COMM_6347 through the
// handshake file, shows its progress while it runs, and collects the result.

#include "communhost.h"
#include "handshake.h"
#include "joblock.h"
#include "radiojob.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace progmain {

class JobWindow : public QDialog {
    Q_OBJECT
  public:
    // `autoRepeat`: opened by the auto read/write entry; `read`: the direction.
    JobWindow(CommunHost& host, bool autoRepeat, bool read, QWidget* parent = nullptr);
    ~JobWindow() override;

    // Called by OpenCom when the port cannot be opened: the job ends, the window closes.
    void closeForPortDialog();

    // One job (the start button).
    void cmdRW_Click();
    // The Cancel button (and Escape or closing the window while a job runs): asks the
    // link to stop at its next block boundary; the job then ends as cancelled.
    void cmdCancel_Click();

    bool autoRepeat() const { return autoRepeat_; }
    RadioJob& job() { return job_; }
    const JobSettings& settings() const { return job_.settings(); }
    bool readDirection() const { return read_; }
    bool linkRunning() const { return linkRunning_; }
    // Waiting for another program's radio job to end (the shared files are its).
    bool waitingForFiles() const { return waitingForFiles_; }
    // The job's hold on the shared files and on its port (for tests).
    bool holdsJobLocks() const { return filesLock_.held() && portLock_.held(); }
    // The write frames are under way (not the read of the radio that comes before them).
    bool writeStarted() const { return writeStarted_; }
    bool inInterval() const { return inInterval_; }
    bool jobDone() const { return done_; }
    bool jobError() const { return error_; }
    bool jobCancelled() const { return cancelled_; }
    // The backup of the radio's image taken before the last write (empty when none).
    QString prewriteBackup() const { return prewriteBackup_; }
    // A read whose image goes to `sink` instead of the editor (a comparison with the radio);
    // set before the job starts. The job is otherwise the same: locks, backup, log.
    void readInto(QByteArray* sink) { readSink_ = sink; }
    // The last write was not sent because the radio already held its data.
    bool nothingToChange() const { return nothingToChange_; }
    bool canClose() const;

    // Controls (names as the window has them).
    QPushButton *cmdRW, *cmdCancel;
    QGroupBox *fraOne, *fraTwo;
    QProgressBar* prgCommunicate;
    QLabel *lblComStatus, *lblComPercent;
    QRadioButton *optBatchWrite, *optBatchRead;
    QCheckBox *chkBatchRw, *chkShowProgress;
    QLabel *lblRwInterval, *lblMs, *lblTimes;
    QLineEdit *txtRwInterval, *txtTimes;
    QTimer tmrLanuchCom, tmrAutoRw, tmrWaitCom, tmrUnloadMe, tmrProgress;

    // Texts of the job window in its language.
    QString failedText() const;
    QString successText() const;
    QString waitText() const;
    QString cancelledText() const;
    // What the job waits for: a radio (a series whose radio does not answer yet), the
    // link's visible window ("tick Auto Close"); and a series stopped without a radio.
    QString waitingRadioText() const;
    QString waitingWindowText() const;
    QString stoppedText() const;
    // The user declined a question before the write.
    static QString notWrittenText(radio::Language language);
    // The write preview found nothing to change and the user did not ask to write.
    static QString nothingToChangeText(radio::Language language);

  signals:
    // One job has ended (done and error flags are set).
    void jobFinished();

    // What the main window's status bar follows: a job starts (the status note's timer
    // stops), a text for panel 1, the current file for panel 3, and the window closing
    // (the status note returns to "Ready" after its 5000 ms).
    void jobStarting();
    void statusNotice(const QString& text);
    void statusFileChanged();
    void closing();
    // A job read `image` from the radio (a read, or the read before a write); `series`: a
    // job of a series, whose radios come and go.
    void radioRead(const QByteArray& image, bool series);
    // A write job ended: `ok` the radio holds the image written (checked when the check
    // is on); otherwise it may hold part of it.
    void radioWritten(bool ok, bool series);
    // A read reached the editor: modified and radio contacted set, the model's
    // TempData.dat the current file, settings saved.
    void readSucceeded();
    // A write succeeded: radio contacted set, the test-frequencies-in-radio flag.
    void writeSucceeded();

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildWindow();
    void setDirection(bool read);
    // A read or a write of the radio (the description's ReadFre and WriteFre).
    void runRead();
    void runWrite();
    // Starts the link for this job and waits for its end, showing its progress (the
    // description's LaunchWaitExe).
    radio::Result runLinkAndWait(bool read);
    // The shared files and the port for this job (a series: for the whole series): the
    // port is refused while another job has it; the files are waited for, shown in the
    // window, until they are free or the user cancels.
    radio::Result takeJobLocks();
    void releaseJobLocks();
    // The write preview's answer before the first write frame: `before` is what the radio
    // held when this job read it (empty: not read).
    radio::Result confirmWrite(const QByteArray& before);
    // The write, again after a range question or a failed verify when the user says yes.
    radio::Result writeWithChecks();
    // One line in the job log for a job that reached the link.
    void logJob(bool read);
    // The range question after the link found another range in the radio.
    QString rangeQuestion() const;
    // What the texts of a job's outcome need of this window: language, backup, range names.
    jobs::Context outcomeContext() const;
    // The failure box: the window's first line, then the cause found outside the radio
    // and the line, or else what the job's outcome tells.
    QString failureBox(const radio::Result& why) const;
    // The box text of `entry` with the cause on the lines below, when there is one.
    QString withCause(int entry, const radio::Result& why) const;
    // The link's progress into the window, at every tick of tmrProgress (ShowProgAmin).
    void showLinkProgress();
    // A series job that ended while the link still waited for a radio: "stopped" when
    // the user stopped the series, else still waiting. True when that was the case.
    bool seriesEndedWithoutRadio();
    // The end of a read or a write: the image into the grid, the messages, the next job
    // of a series (ReadDoneSolve, WriteDoneSolve).
    void finishRead(const radio::Result& linked, const QByteArray& fresh);
    void finishWrite(const radio::Result& r);
    void addSuccess();
    void autoCycle();
    void chkBatchRw_Click(bool checked);
    void txtRwInterval_LostFocus();
    void txtTimes_Change();
    void unloadNow();
    // What every close does: the job keys out of the handshake file, a series stopped,
    // the status bar back to "Ready" after a while.
    void closePath();

    CommunHost& host_;
    RadioJob job_;
    bool autoRepeat_;
    bool read_;
    bool linkRunning_ = false;
    bool waitingForFiles_ = false;
    joblock::Lock filesLock_, portLock_;
    bool inInterval_ = false;
    bool done_ = false;
    bool error_ = false;
    bool closedForPort_ = false;
    bool cancelled_ = false;    // Cancel was asked for during this job
    bool declined_ = false;     // the user said no to a question: no failure box
    bool writeStarted_ = false; // a write frame may have gone out (the read before it ended)
    // The user has said yes to writing the channels outside the radio's range (asked when
    // the window opened for a write, or at the first write after switching from read; a
    // read in between may bring other channels and asks again).
    bool outsideRangeAsked_;
    handshake::Waiting waited_ = handshake::Waiting::Nothing; // as the last link ended
    QString prewriteBackup_;
    QString readBackup_;
    QByteArray* readSink_ = nullptr;
    bool nothingToChange_ = false;
    bool linkRan_ = false;   // the link ran in this job
    bool noRadio_ = false;   // a series job ended while no radio answered
    QByteArray jobImage_;    // the image read, or the image sent (empty: none)
    QByteArray radioBefore_; // what the radio held before a write, read in this job
    QString failure_;        // what the user is told of a failed job (one text)
    bool logWarned_ = false; // a job log that could not be written is told once
    bool editing_ = false;   // guards the text-field rules against their own changes
    int progressStep_ = 5;
};

} // namespace progmain
