#pragma once
// The deferred self-end of the helper programs: a program ends itself by arming a timer,
// optionally after a warning box, so that the handler that decided to end can return
// first. When the timer fires, the window closes and the program ends with the exit
// status given (0 success, non-zero refused or failed) so that its caller can tell.

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

class UnloadMe : public QObject {
  public:
    UnloadMe(QWidget* window, int intervalMs);

    // With `blnFalse`, first shows `text` in a warning box titled "Notice".
    void SetUnloadMe(bool blnFalse, const QString& text, int exitCode);

    QTimer tmrUnloadMe;

  private:
    QWidget* window_;
    int exitCode_ = 0;
};
