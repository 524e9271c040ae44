/*
 * Drives the channel interface lock from a state string shared by reference with the program.
 * toggle flips the string between locked and unlocked, stores it under ChannelLock and emits
 * stateChanged. Two timers keep the status panel alternating between the ready and locked texts
 * while the menu entry is visible and checked. applySoftFace sets the entry from the state and,
 * when locked, starts the blinking.
 */
#include "chlock.h"

#include "config.h"

#include <QAction>
#include <QLabel>

namespace progmain {

namespace {
const QString kLocked = QStringLiteral("ShowLock");
const QString kUnlocked = QStringLiteral("ShowNo");
} // namespace

ChLock::ChLock(QString& state, QAction* entry, QLabel* panel, Hooks hooks, QObject* parent)
    : QObject(parent), state_(state), entry_(entry), panel_(panel), hooks_(std::move(hooks)) {
    tmrChLock.setInterval(30000);
    tmrChLockBlink.setInterval(5000);
    connect(&tmrChLock, &QTimer::timeout, this, &ChLock::tmrChLock_Timer);
    connect(&tmrChLockBlink, &QTimer::timeout, this, &ChLock::tmrChLockBlink_Timer);
    // Only the 30 s check runs from the start; the blinker starts when the lock is applied,
    // toggled on, or found showing Ready.
    tmrChLock.start();
}

bool ChLock::shownFor(const QString& state) {
    return state == kLocked || state == kUnlocked;
}

bool ChLock::shown() const {
    return entry_ && entry_->isVisible();
}

bool ChLock::checked() const {
    return shown() && entry_->isChecked();
}

void ChLock::applySoftFace() {
    const bool show = shownFor(state_);
    entry_->setVisible(show);
    entry_->setChecked(show && state_ == kLocked);
    if (state_ == kLocked) {
        panel_->setText(hooks_.lockedText());
        tmrChLockBlink.start();
    }
}

void ChLock::toggle() {
    if (!shown())
        return;
    // The state decides, not the check mark: a checkable menu entry has already flipped
    // its mark when its trigger arrives here.
    const bool locked = state_ != kLocked;
    entry_->setChecked(locked);
    if (locked) {
        state_ = kLocked;
        panel_->setText(hooks_.lockedText());
    } else {
        state_ = kUnlocked;
        panel_->setText(hooks_.readyText());
        tmrChLockBlink.stop();
    }
    if (hooks_.gridLook)
        hooks_.gridLook(locked);
    config::writeSetting("ChannelLock", state_);
    emit stateChanged();
}

void ChLock::tmrChLock_Timer() {
    // A locked panel that shows Ready, for example after another command put Ready back, gets the
    // locked text again and its blinking restarts.
    if (checked() && panel_->text() == hooks_.readyText()) {
        panel_->setText(hooks_.lockedText());
        tmrChLockBlink.start();
    }
}

void ChLock::tmrChLockBlink_Timer() {
    if (!checked())
        return;
    // The counter flips on every tick, even while another message is shown: 0 shows Ready and 1
    // shows the locked text.
    blinkCounter = blinkCounter == 0 ? 1 : 0;
    const QString now = panel_->text();
    // A message of another command stays until its own timer puts "Ready" back.
    if (now != hooks_.lockedText() && now != hooks_.readyText() && !now.isEmpty())
        return;
    panel_->setText(blinkCounter == 0 ? hooks_.readyText() : hooks_.lockedText());
}

} // namespace progmain
