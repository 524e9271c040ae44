#pragma once
// Status panel 1's notes: a message that tmrNoteStatus later replaces by "Ready".

#include <QObject>
#include <QTimer>

#include <functional>

class QLabel;

namespace progmain {

class StatusNote : public QObject {
    Q_OBJECT
  public:
    // `ready`: the "Ready" text in the interface language.
    StatusNote(QLabel* panel, std::function<QString()> ready, QObject* parent = nullptr);

    // Shows `text` now and "Ready" after `ms`.
    void note(const QString& text, int ms = kNoteMs);
    // The text stays until the next note (a job shows its own progress).
    void show(const QString& text);
    // After a job: "Ready" again after 5 s (ComEndInit).
    void endOfJob() { tmrNoteStatus.start(kEndOfJobMs); }

    static constexpr int kNoteMs = 6000, kEndOfJobMs = 5000;
    QTimer tmrNoteStatus; // off at start-up

  private:
    QLabel* panel_;
    std::function<QString()> ready_;
};

} // namespace progmain
