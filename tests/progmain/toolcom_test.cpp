// The port dialog: ports that cannot be opened are disabled, the current port stays
// selected, OK takes the selection, Cancel keeps the port the dialog started with.
#include "toolcom.h"

#include "datafolder.h"
#include "ini.h"
#include "platform.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using progmain::frmToolCom;

namespace {
struct Ports : ::testing::Test {
    testsupport::DataFolder tmp;
    int master = -1;
    void SetUp() override {
        // Every COMn names a device; only COM3 exists (a pseudo-terminal).
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        grantpt(master);
        unlockpt(master);
        const QString pty = QString::fromLocal8Bit(ptsname(master));
        for (int n = 1; n <= 16; ++n)
            ini::write(platform::dataFile("SerialPorts.ini"), "SerialPorts",
                       QStringLiteral("COM%1").arg(n),
                       n == 3 ? pty : tmp.windir() + QStringLiteral("/ttyNone%1").arg(n));
    }
    void TearDown() override {
        if (master >= 0)
            ::close(master);
    }
    static QString text(int n) { return QStringLiteral("#%1").arg(n); }
};
} // namespace

TEST_F(Ports, ProbeMarksTheButtonsAndKeepsTheCurrentOneSelected) {
    int port = 1;
    frmToolCom dlg(port, text, QString());
    EXPECT_EQ(dlg.windowTitle(), "#60");
    EXPECT_EQ(dlg.cmdOK->text(), "#63");
    EXPECT_EQ(dlg.cmdCancel->text(), "#64");
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(dlg.COM[n - 1]->isEnabled(), n == 3) << n;
    EXPECT_TRUE(dlg.COM[0]->isChecked()); // selected although its probe failed

    dlg.COM[2]->click();
    dlg.cmdOK->click();
    EXPECT_EQ(port, 3);
}

TEST_F(Ports, CancelAndEmptySelectionKeepThePort) {
    int port = 1;
    {
        frmToolCom dlg(port, text, QString());
        dlg.COM[2]->click();
        dlg.cmdCancel->click();
        EXPECT_EQ(port, 1);
    }
    // No port set and none selected: OK leaves it unchanged.
    port = 0;
    frmToolCom dlg(port, text, QString());
    for (auto* b : dlg.COM)
        EXPECT_FALSE(b->isChecked());
    dlg.cmdOK->click();
    EXPECT_EQ(port, 0);
}
