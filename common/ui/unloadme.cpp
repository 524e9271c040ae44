/*
 * Arms a single-shot timer whose timeout closes the window, if there is one, and exits the event
 * loop with the stored code. Each SetUnloadMe restarts the timer, so a later call replaces the
 * earlier exit code and delay.
 */
#include "unloadme.h"

#include "notice.h"

#include <QCoreApplication>
#include <QWidget>

UnloadMe::UnloadMe(QWidget* window, int intervalMs) : window_(window) {
    tmrUnloadMe.setInterval(intervalMs);
    tmrUnloadMe.setSingleShot(true);
    connect(&tmrUnloadMe, &QTimer::timeout, this, [this] {
        if (window_)
            window_->close();
        QCoreApplication::exit(exitCode_);
    });
}

void UnloadMe::SetUnloadMe(bool blnFalse, const QString& text, int exitCode) {
    if (blnFalse)
        notice::warn(window_, text);
    exitCode_ = exitCode;
    tmrUnloadMe.stop();
    tmrUnloadMe.start();
}
