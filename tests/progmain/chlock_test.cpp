// The channel interface lock: states, the toggle, the two timers and their guard for
// other messages in status panel 1.
#include "qtprint.h"

#include "chlock.h"

#include "datafolder.h"
#include "ini.h"
#include "platform.h"

#include <QAction>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

using progmain::ChLock;

namespace {
struct LockFixture : ::testing::Test {
    testsupport::DataFolder tmp;
    QString state;
    QAction entry;
    QLabel panel;
    std::vector<bool> looks; // every grid look applied
    std::unique_ptr<ChLock> lock;

    void SetUp() override { entry.setCheckable(true); }
    void start(const QString& s) {
        state = s;
        panel.setText("Ready");
        ChLock::Hooks h;
        h.readyText = [] { return QStringLiteral("Ready"); };
        h.lockedText = [] { return QStringLiteral("Interface Locked"); };
        h.gridLook = [this](bool locked) { looks.push_back(locked); };
        lock = std::make_unique<ChLock>(state, &entry, &panel, h);
        lock->applySoftFace();
    }
    QString stored() const {
        return ini::read(platform::confPath(), "Setting", "ChannelLock", "<none>", 15);
    }
};
} // namespace

TEST_F(LockFixture, StatesShowOrHideTheCommand) {
    struct Case {
        const char* state;
        bool shown, checked, blinking;
        const char* panel;
    };
    const Case cases[] = {
        {"ShowLock", true, true, true, "Interface Locked"}, {"ShowNo", true, false, false, "Ready"},
        {"NoMenu", false, false, false, "Ready"},           {"", false, false, false, "Ready"},
        {"showlock", false, false, false, "Ready"}, // the word must match exactly
    };
    for (const Case& c : cases) {
        start(c.state);
        EXPECT_EQ(entry.isVisible(), c.shown) << c.state;
        EXPECT_EQ(entry.isChecked(), c.checked) << c.state;
        EXPECT_EQ(lock->tmrChLockBlink.isActive(), c.blinking) << c.state;
        EXPECT_TRUE(lock->tmrChLock.isActive());
        EXPECT_EQ(lock->tmrChLock.interval(), 30000);
        EXPECT_EQ(lock->tmrChLockBlink.interval(), 5000);
        EXPECT_EQ(panel.text(), c.panel) << c.state;
    }
}

TEST_F(LockFixture, ToggleLocksAndUnlocksAndIsStoredAtOnce) {
    start("ShowNo");
    lock->toggle();
    EXPECT_EQ(state, "ShowLock");
    EXPECT_TRUE(entry.isChecked());
    EXPECT_EQ(panel.text(), "Interface Locked");
    EXPECT_EQ(stored(), "ShowLock");
    EXPECT_EQ(looks, std::vector<bool>{true});

    // The blinker runs; unlocking stops it at once and shows Ready.
    lock->tmrChLock_Timer();
    lock->tmrChLockBlink.start();
    lock->toggle();
    EXPECT_EQ(state, "ShowNo");
    EXPECT_FALSE(entry.isChecked());
    EXPECT_FALSE(lock->tmrChLockBlink.isActive());
    EXPECT_EQ(panel.text(), "Ready");
    EXPECT_EQ(stored(), "ShowNo");
    EXPECT_EQ(looks, (std::vector<bool>{true, false}));
}

TEST_F(LockFixture, HiddenCommandDoesNothing) {
    start("NoMenu");
    lock->toggle();
    EXPECT_EQ(state, "NoMenu");
    EXPECT_EQ(stored(), "<none>");
    EXPECT_TRUE(looks.empty());
}

TEST_F(LockFixture, BlinkAlternatesAndLeavesOtherMessagesAlone) {
    start("ShowLock");
    std::vector<QString> seen;
    for (int i = 0; i < 4; ++i) {
        lock->tmrChLockBlink_Timer();
        seen.push_back(panel.text());
    }
    // The counter starts at 0: the first tick makes it 1 (locked text), then it alternates.
    EXPECT_EQ(seen,
              (std::vector<QString>{"Interface Locked", "Ready", "Interface Locked", "Ready"}));

    // A message of a radio job stands: neither timer overwrites it.
    panel.setText("Communication success");
    lock->tmrChLockBlink_Timer();
    lock->tmrChLock_Timer();
    EXPECT_EQ(panel.text(), "Communication success");
    // An empty panel counts as the lock's own.
    panel.clear();
    lock->tmrChLockBlink_Timer();
    EXPECT_FALSE(panel.text().isEmpty());
}

TEST_F(LockFixture, SlowTimerRestartsTheBlinkFromReady) {
    start("ShowNo");
    lock->toggle();
    lock->tmrChLockBlink.stop();
    panel.setText("Ready"); // the status-note timer put Ready back
    lock->tmrChLock_Timer();
    EXPECT_EQ(panel.text(), "Interface Locked");
    EXPECT_TRUE(lock->tmrChLockBlink.isActive());
    // Unlocked: the slow timer does nothing.
    lock->toggle();
    lock->tmrChLock_Timer();
    EXPECT_EQ(panel.text(), "Ready");
    EXPECT_FALSE(lock->tmrChLockBlink.isActive());
}
