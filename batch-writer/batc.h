#pragma once
// BATC_6347, the batch test-data writer: shows the nine reference alignment values of
// TEST_6347.ini, builds the alignment block from them and lets the command-mode link
// OCOM_6347 write it into the radio; shows the outcome for a second and ends.
//
// Names of widgets and their handlers follow the program's description (vsfgBatchTestVal,
// cmdOK_Click, ...); other steps are named for what they do, the description's name in a
// comment.

#include "language.h"
#include "result.h"

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <array>
#include <optional>

class QGroupBox;

namespace batc {

inline constexpr int kValues = 9;
inline constexpr int kResultShowMs = 1000;

// The configuration and test slots the program reads at start.
struct Setup {
    radio::Language language = radio::Language::English;
    int com = 1;
    long freParaFir = 10000000;
    QString engFont, chsFont;
    int testItem = 9;
    QStringList valueTexts; // test data values 1..9 as written in the file
    QStringList itemNames;  // items 1..testItem
    QString headings;       // test slot 886
    static Setup read();    // ReadTestPara and the [Setting] keys
};

// The values 1..9 as numbers; the first that has no byte in the alignment block is named
// in `bad` (1..9) and nothing is returned.
std::optional<std::array<int, kValues>> checkValues(const QStringList& texts, int* bad);
// The 2098-byte transfer buffer: zeros, the alignment block filled from the values.
QByteArray buildTransfer(const std::array<int, kValues>& values);

// The batch writer's window (the description's frmMain, still its object name).
class BatchWriterWindow : public QWidget {
    Q_OBJECT
  public:
    explicit BatchWriterWindow(QWidget* parent = nullptr);

    QGroupBox* fraMain;
    QTableWidget* vsfgBatchTestVal;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblComStatus;

    void cmdOK_Click();
    void cmdCancel_Click();
    void lblComStatus_DblClick() { showLink_ = true; }
    bool busy() const { return busy_; }

  signals:
    // The program is to end; 0 after a successful write.
    void finished(int exitCode);

  protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void fillTestValueGrid(); // the description's SetBatchTestValGrid
    void applyTexts();        // ShowFace
    void fail(const QString& warning);
    // One line in the job log for a write that reached the link.
    void logWrite(bool ok, const QByteArray& sent);
    void end(bool success);

    Setup setup_;
    bool busy_ = false;
    bool showLink_ = false;
    bool ending_ = false;
};

} // namespace batc
