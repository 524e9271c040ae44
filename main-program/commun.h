#pragma once
// The job window (frmCommun): reads a radio into the editor, writes the editor's data
// into a radio, or runs one such job after another for a series of radios (auto
// repeat). For every job it checks the port, prepares the image (write), hands the job
// to the link program COMM_6347 through the handshake file, shows its progress while it
// runs, and collects the result.

#include "handshake.h"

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

class frmCommun;

// What the job window needs from the main program and its main window.
class CommunHost {
  public:
    virtual ~CommunHost() = default;

    virtual QString text(int entry) const = 0;   // language table
    virtual int language() const = 0;            // 1 Chinese, else English
    virtual QString font() const = 0;            // current interface font
    virtual QString factComProgress() const = 0; // [Setting] FactComProgress
    // The show-link-window flag lives as long as the program.
    virtual bool& showLinkWindow() = 0;

    // Status bar: panel 1, panel 3 ("File Name:" + current file), the status-note timer.
    virtual void setStatusNotice(const QString& text) = 0;
    virtual void showStatusFile() = 0;
    virtual void stopStatusNote() = 0;
    // ComEndInit: restart the status-note timer with 5000 ms.
    virtual void ComEndInit() = 0;

    // OpenCom: true when the port could be opened. When a set port cannot be opened it
    // closes `window` (closeForPortDialog) and opens the port dialog itself.
    virtual bool OpenCom(frmCommun& window) = 0;
    // Closes the port in the main program so the link can take it.
    virtual void releasePort() = 0;

    // Type, port, ReadSeq, WriteSeq and DatNum of the current model (Com and ShowForm are
    // the window's).
    virtual handshake::JobParams jobParams() const = 0;
    virtual QString linkProgram() const = 0; // data folder + slot 25

    // The image buffer (DatNum + 1 bytes) and the image file (slot 27).
    virtual QByteArray& image() = 0;
    virtual QString imageFilePath() const = 0;
    virtual bool storeImage() = 0;
    // Tables into the image file; false when the tables could not be saved or the
    // converter could not run or failed.
    virtual bool SetConvert() = 0;
    // Image buffer into the tables and the grid; false when the conversion failed (the
    // grid then still shows the previous tables).
    virtual bool SoftDisplay() = 0;
    // After a successful read: modified and radio contacted set, the model's
    // TempData.dat becomes the current file (panel 3), settings saved.
    virtual void readSucceeded() = 0;
    // After a successful write: radio contacted set, the test-frequencies-in-radio flag.
    virtual void writeSucceeded() = 0;

    // Warning box titled "提示"/"Notice".
    virtual void warn(const QString& text) = 0;
};

class frmCommun : public QDialog {
    Q_OBJECT
  public:
    // `autoRepeat`: opened by the auto read/write entry; `read`: the direction.
    frmCommun(CommunHost& host, bool autoRepeat, bool read, QWidget* parent = nullptr);
    ~frmCommun() override;

    // Called by OpenCom when the port cannot be opened: the job ends, the window closes.
    void closeForPortDialog();

    // One job (the start button).
    void cmdRW_Click();

    bool autoRepeat() const { return autoRepeat_; }
    bool readDirection() const { return read_; }
    bool linkRunning() const { return linkRunning_; }
    bool inInterval() const { return inInterval_; }
    bool jobDone() const { return done_; }
    bool jobError() const { return error_; }
    bool canClose() const;

    // Controls (names as the window has them).
    QPushButton* cmdRW;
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

  signals:
    // One job has ended (done and error flags are set).
    void jobFinished();

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildWindow();
    void setDirection(bool read);
    void ReadFre();
    void WriteFre();
    void LaunchWaitExe();
    void ShowProgAmin();
    void ReadDoneSolve(const QByteArray& fresh);
    void WriteDoneSolve();
    void addSuccess();
    void autoCycle();
    void chkBatchRw_Click(bool checked);
    void txtRwInterval_Change();
    void txtRwInterval_LostFocus();
    void txtTimes_Change();
    void unloadNow();

    CommunHost& host_;
    bool autoRepeat_;
    bool read_;
    bool linkRunning_ = false;
    bool inInterval_ = false;
    bool done_ = false;
    bool error_ = false;
    bool closedForPort_ = false;
    bool editing_ = false; // guards the text-field rules against their own changes
    int progressStep_ = 5;
};

} // namespace progmain
