#pragma once
// Watches the windows of a test: keeps the text of every message box that comes up and,
// unless the boxes close themselves, answers it, so that no box waits for a click.

#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

class BoxWatcher {
  public:
    enum class Answer {
        YesOrOk, // Yes, else OK; the port dialog after a port that cannot be opened: Cancel
        None,    // only keep the texts (RADIO_AUTOCLOSE_MS closes the boxes)
    };
    explicit BoxWatcher(Answer answer = Answer::YesOrOk, int periodMs = 20);

    QStringList texts;
    int portDialogs = 0;
    // With YesOrOk: a question whose text this returns false for is answered No.
    std::function<bool(const QString&)> sayYes;

  private:
    void look();
    Answer answer_;
    QTimer timer_;
    // Looks the moment a box shows: a box that closes itself at once (RADIO_AUTOCLOSE_MS=0)
    // may be gone before the timer's next look.
    std::unique_ptr<QObject> onShow_;
};

// Answers the next message box with `button` as soon as it shows (then stops watching).
void answerNextBox(QMessageBox::StandardButton button);

} // namespace testsupport
