#pragma once
// MCUT_6347, the radio version reader: runs script 100 through the command-mode link
// OCOM_6347 and shows the radio's MCU version, its MCU date and the date the radio was
// last written by this software. A read starts when the window opens; the user can
// repeat it.
//
// Names of widgets and their handlers follow the program's description (cmdReadVer_Click,
// ...); other steps are named for what they do, the description's name in a comment.

#include "language.h"
#include "notice.h"

#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace mcut {

inline constexpr int kLaunchReadMs = 10;
inline constexpr int kStatusShowMs = 5000;

// The three facts decoded from the transfer buffer (indexes 1002..1009), with the texts
// of an unknown version or time in `language`.
struct Facts {
    QString version, mcuTime, lastTime;
};
Facts decode(const QByteArray& transfer, radio::Language language);

// The version reader's window (the description's frmMain, still its object name).
class VersionReaderWindow : public QWidget {
    Q_OBJECT
  public:
    explicit VersionReaderWindow(QWidget* parent = nullptr);

    QGroupBox* fraOne;
    QLabel *lblMcuVer, *lblVer, *lblProgTime, *lblTime, *lblLastPcWrite, *lblLastPcTime;
    QLabel* lblVerStatus;
    QPushButton* cmdReadVer;
    QTimer tmrLaunchRead;
    QTimer tmrShowStatus;

    void cmdReadVer_Click();
    void lblVerStatus_DblClick() { showLink_ = true; }
    bool busy() const { return busy_; }

  signals:
    void readDone(bool success); // after every read (tests wait for it)

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void applyTexts(); // the description's ShowFace
    // Shows what the transfer file holds; its bytes go to `read` when given (ShowMcuVer).
    bool showVersion(QByteArray* read = nullptr);
    void status(const QString& text, notice::Tone tone);

    radio::Language language_ = radio::Language::English;
    int com_ = 1;
    QString font_;
    bool busy_ = false;
    bool showLink_ = false;
};

} // namespace mcut
