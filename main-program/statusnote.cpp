/*
 * Shows messages in a status label and, when the timer fires, puts back the text that the ready
 * callback returns. note() starts the timer, while show() only sets the text and leaves any
 * running timer alone.
 */
#include "statusnote.h"

#include <QLabel>

namespace progmain {

StatusNote::StatusNote(QLabel* panel, std::function<QString()> ready, QObject* parent)
    : QObject(parent), panel_(panel), ready_(std::move(ready)) {
    tmrNoteStatus.setInterval(kNoteMs);
    connect(&tmrNoteStatus, &QTimer::timeout, this, [this] {
        // The timer is stopped at its first timeout, so each note restores the ready text once.
        tmrNoteStatus.stop();
        panel_->setText(ready_());
    });
}

void StatusNote::note(const QString& text, int ms) {
    panel_->setText(text);
    tmrNoteStatus.start(ms);
}

void StatusNote::show(const QString& text) {
    panel_->setText(text);
}

} // namespace progmain
