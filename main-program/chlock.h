#pragma once
// The channel interface lock: a plain switch kept in [Setting] ChannelLock ("ShowLock"
// locked, "ShowNo" unlocked, anything else: no command). While locked the grid cannot be
// edited and status panel 1 alternates between "Ready" and "Interface Locked".

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QAction;
class QLabel;

namespace progmain {

class ChLock : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<QString()> readyText;  // "就绪"/"Ready"
        std::function<QString()> lockedText; // "信道界面已锁定"/"Interface Locked"
        // Locked look of the grid: not editable, selection colour = background colour,
        // disabled and at once enabled again (drops an open editor). Unlocked: editable,
        // the remembered selection colour.
        std::function<void(bool locked)> gridLook;
    };

    // `state` is the program's copy of ChannelLock; `entry` the menu command mnuChLock,
    // `panel` status panel 1.
    ChLock(QString& state, QAction* entry, QLabel* panel, Hooks hooks, QObject* parent = nullptr);

    static bool shownFor(const QString& state);
    bool shown() const;
    bool checked() const;

    // The lock's part of SetSoftFace: entry shown/checked by the state; when locked, the
    // status text and the blinker.
    void applySoftFace();
    // mnuChLock_Click and mnuPopChLock_Click.
    void toggle();

    // Timer handlers (public for tests).
    void tmrChLock_Timer();
    void tmrChLockBlink_Timer();

    QTimer tmrChLock;      // 30 s, running from start-up
    QTimer tmrChLockBlink; // 5 s, off at start-up
    int blinkCounter = 0;

  signals:
    void stateChanged();

  private:
    QString& state_;
    QAction* entry_;
    QLabel* panel_;
    Hooks hooks_;
};

} // namespace progmain
