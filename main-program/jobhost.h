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
class ChannelPresenter;
class Document;
class EditHistory;
class Program;
class Session;

class JobHost : public QObject, public CommunHost {
    Q_OBJECT
  public:
    explicit JobHost(MainWindow& w);

    // Read, Write, Auto Read/Write: the job window, modal, until it closes.
    void runJob(bool autoRepeat, bool read);
    JobWindow* jobWindow() const { return job_; }
    // The port dialog (menu, toolbar, and a port that would not open).
    void choosePort();
    // "Restore Backup…": a backup of Backup/ into the grid, like Open; the user writes it
    // back with the normal Write.
    void restoreBackup();
    // The texts of the entries this host owns, in the interface language.
    void applyTexts();
    // Reads the radio with the normal read job (its window, locks, backup and log line)
    // into `image` without touching the editor; false (told already) when it failed.
    bool readForCompare(QByteArray* image);
    // [Setting] WritePreview (on unless "no"), and turning it on or off (the Program menu's
    // entry follows).
    bool writePreviewOn() const;
    void setWritePreview(bool on);

    // CommunHost
    JobSettings settings() const override;
    bool& showLinkWindow() override { return showLinkWindow_; }
    bool OpenCom(JobWindow& window) override;
    void releasePort() override;
    QByteArray image() const override;
    void setImage(const QByteArray& image) override;
    radio::Result storeImage() override;
    radio::Result convertTablesToImage() override;
    radio::Result showImageInGrid() override;
    void warn(const QString& text) override;
    bool ask(const QString& text) override;
    // Names the channels outside the radio's range and asks; true when there are none
    // or the user wants them written.
    bool outsideRangeConfirmed() override;
    radio::Result keepBackup(const QByteArray& image, const QString& kind, QString* path) override;
    WriteChoice previewWrite(const QByteArray& before, bool series) override;

  private:
    // The window's reports into the status bar, the document and what the radio holds.
    void follow(JobWindow& window);
    void readSucceeded();
    void writeSucceeded();
    void radioRead(const QByteArray& image, bool series);
    void radioWritten(bool ok, bool series);

    MainWindow& w_;
    Program& p_; // saves, converts and opens files
    Session& session_;
    Document& document_;
    ChannelPresenter& channels_;
    EditHistory& history_;
    QSerialPort com_; // the main window's serial control: only opened and closed
    bool portClosed_ = true;
    bool showLinkWindow_ = false; // the link shows its window (lives as long as the program)
    JobWindow* job_ = nullptr;
    KnownRadio known_; // what the radio on the port held at the last job that knew it
    // Where the undo history stood when the data and the radio last agreed (a read or a
    // write that succeeded): a read from there replaces nothing the radio lacks.
    int radioIndex_ = -1;
    bool radioOutside_ = false;
    handshake::JobParams jobParams() const;
    bool sameAsRadio() const;
    void markSameAsRadio();
};

} // namespace progmain
