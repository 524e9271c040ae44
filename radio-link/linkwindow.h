#pragma once
// The link's window (the description's frmMain, caption "Communication"): the trace of
// every frame, "Auto Close", the port and the progress. It belongs to the link's window
// program, which the link hands a job over to when the job asks for the window.

#include "link.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

namespace radiolink {

class LinkWindow : public QWidget, public LinkView {
    Q_OBJECT
  public:
    explicit LinkWindow(QWidget* parent = nullptr);
    QListWidget* listRtData;
    QCheckBox* chkAutoClose;
    QLabel* lblUsingCom;
    QLabel* lblNowPort;
    QLabel* lblComProgress;

    void showAtCorner() override;
    void hideWindow() override { hide(); }
    void setPortName(const QString& name) override { lblNowPort->setText(name); }
    bool autoClose() const override { return chkAutoClose->isChecked(); }
    void setAutoClose(bool on) override { chkAutoClose->setChecked(on); }
    void addTraceLine(const QString& line) override;
    void setProgress(long percent) override;
    // Closing the window ends `link`'s job at once, at any time.
    void endsOnClose(Link& link);

  signals:
    void closing();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// Runs the link with `window` in this process until the job ends; the exit code.
int runWithWindow(LinkWindow& window);

} // namespace radiolink
