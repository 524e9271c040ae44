#pragma once
// The main window's side of the read and write jobs: opens the job window, lends it the
// main program's serial control for the port check, hands it the document and the
// session's job parameters, and takes the result into the document and the status bar.

#include "communhost.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace progmain {

class MainWindow;
class Program;

class JobHost : public QObject, public CommunHost {
    Q_OBJECT
  public:
    explicit JobHost(MainWindow& w);

    // Read, Write, Auto Read/Write: the job window, modal, until it closes.
    void runJob(bool autoRepeat, bool read);
    frmCommun* jobWindow() const { return job_; }
    // The port dialog (menu, toolbar, and a port that would not open).
    void choosePort();
    // "Restore Backup…": a backup of Backup/ into the grid, like Open; the user writes it
    // back with the normal Write.
    void restoreBackup();
    // The texts of the entries this host owns, in the interface language.
    void applyTexts();

    // CommunHost
    QString text(int entry) const override;
    int language() const override;
    QString font() const override;
    QString factComProgress() const override;
    bool& showLinkWindow() override { return showLinkWindow_; }
    void setStatusNotice(const QString& text) override;
    void showStatusFile() override;
    void stopStatusNote() override;
    void ComEndInit() override;
    bool OpenCom(frmCommun& window) override;
    void releasePort() override;
    handshake::JobParams jobParams() const override;
    QString linkProgram() const override;
    datafile::ModelMarks modelMarks() const override;
    QByteArray image() const override;
    void setImage(const QByteArray& image) override;
    QString imageFilePath() const override;
    radio::Result storeImage() override;
    radio::Result SetConvert() override;
    radio::Result SoftDisplay() override;
    void readSucceeded() override;
    void writeSucceeded() override;
    void warn(const QString& text) override;
    bool ask(const QString& text) override;
    // Names the channels outside the radio's range and asks; true when there are none
    // or the user wants them written.
    bool outsideRangeConfirmed() override;
    bool verifyAfterWrite() const override;
    bool readBeforeWrite() const override;
    QString rangeName(int code) const override;
    radio::Result keepBackup(const QByteArray& image, const QString& kind, QString* path) override;

  private:
    MainWindow& w_;
    Program& p_;
    QSerialPort com_; // the main window's serial control: only opened and closed
    bool portClosed_ = true;
    bool showLinkWindow_ = false; // the link shows its window (lives as long as the program)
    frmCommun* job_ = nullptr;
    // Where the undo history stood when the data and the radio last agreed (a read or a
    // write that succeeded): a read from there replaces nothing the radio lacks.
    int radioIndex_ = -1;
    bool radioOutside_ = false;
    bool sameAsRadio() const;
    void markSameAsRadio();
};

} // namespace progmain
