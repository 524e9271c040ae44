#pragma once
// The parts of the main window that run radio jobs and frame the work: the toolbar
// (tlbMdiFrmMain), the status-note timer, the job window's connection to the program,
// the channel interface lock, the About box and the raw data viewer. The main window
// owns one MainFace and calls it from SetSoftFace, when the channel window is shown and
// after an image has been shown.

#include "chlock.h"
#include "commun.h"
#include "rawdata.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>

#include <memory>

class QAction;
class QToolBar;

namespace progmain {

class MainWindow;
class Program;

class MainFace : public QObject, public CommunHost {
    Q_OBJECT
  public:
    explicit MainFace(MainWindow& w);
    ~MainFace() override;

    // SetSoftFace's toolbar captions, toolbar switches and the lock.
    void applySoftFace();
    // Start-up after the channel window is shown: remember the grid colours, locked look.
    void channelWindowShown();
    // After an image has been shown (read or open): the raw data viewer when switched on.
    void imageShown();

    // Commands.
    void runJob(bool autoRepeat, bool read); // Read, Write, Auto Read/Write
    void showAbout();
    void mnuCommunicate_Click();      // the port dialog (menu and toolbar)
    void runProgram(int programSlot); // test mode, batch test data
    void tlbMdiFrmMain_ButtonClick(const QString& key);

    // Status panel 1 with a message that tmrNoteStatus later replaces by "Ready".
    void noteStatus(const QString& text, int ms = 6000);

    QToolBar* toolbar() const { return tlb_; }
    // A toolbar button by its key ("FileNew", "Read", ...), or a separator by position.
    QAction* button(const QString& key) const;
    QAction* toolSeparator(int position) const;
    ChLock& lock() { return *lock_; }
    frmCommun* jobWindow() const { return job_; }
    frmShowReadData* dataViewer() const { return viewer_; }

    QTimer tmrNoteStatus; // 6000 ms, off at start-up
    // Test frequencies in the radio: set by a read that brought a used test channel, and
    // by a successful write as the test table then holds one (cleared by one without).
    bool testFreInRadio = false;

    // CommunHost
    QString text(int entry) const override;
    int language() const override;
    QString font() const override;
    QString factComProgress() const override;
    bool& showLinkWindow() override;
    void setStatusNotice(const QString& text) override;
    void showStatusFile() override;
    void stopStatusNote() override;
    void ComEndInit() override;
    bool OpenCom(frmCommun& window) override;
    void releasePort() override;
    handshake::JobParams jobParams() const override;
    QString linkProgram() const override;
    QByteArray& image() override;
    QString imageFilePath() const override;
    bool storeImage() override;
    bool SetConvert() override;
    bool SoftDisplay() override;
    void readSucceeded() override;
    void writeSucceeded() override;
    void warn(const QString& text) override;

  private:
    void buildToolbar();
    void wire();
    void gridLook(bool locked);

    MainWindow& w_;
    Program& p_;
    QToolBar* tlb_ = nullptr;
    QAction* tools_[17] = {}; // positions 1..16
    std::unique_ptr<ChLock> lock_;
    QSerialPort com_; // the main window's serial control: only opened and closed
    frmCommun* job_ = nullptr;
    QPointer<frmShowReadData> viewer_;
    QColor gridBack_, gridSelect_;
    bool coloursKnown_ = false;
};

} // namespace progmain
