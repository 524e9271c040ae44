// The link window run in-process: the trace list, "Auto Close" and the hidden run.

#include "fixture.h"

#include "application.h"

#include "linkwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

using testsupport::application;

class LinkWindow : public LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        application();
    }
    // Runs one job in this process; false when it did not end within `limitMs`.
    bool runInProcess(radiolink::LinkWindow& w, int limitMs = 20000) {
        radiolink::Link link(&w);
        w.endsOnClose(link);
        QEventLoop loop;
        bool done = false;
        QObject::connect(&link, &radiolink::Link::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        link.start();
        if (!done)
            loop.exec();
        return done;
    }
    QStringList lines(const radiolink::LinkWindow& w) {
        QStringList l;
        for (int i = 0; i < w.listRtData->count(); ++i)
            l << w.listRtData->item(i)->text();
        return l;
    }
};

TEST_F(LinkWindow, TraceShowsEveryFrameInHex) {
    startRadio(9600);
    auto mem = sim->memory();
    const std::uint8_t block0[8] = {0x0A, 0x05, 0x00, 0xFF, 0x10, 0x0F, 0xA0, 0x5A};
    std::copy(std::begin(block0), std::end(block0), mem.begin());
    sim->setMemory(mem);
    prepare("6347", handshake::kRead, 2, /*show=*/true);
    setKey("AutoRw", "yes"); // ticks "Auto Close": the window closes after the job
    radiolink::LinkWindow w;
    ASSERT_TRUE(runInProcess(w));
    EXPECT_TRUE(w.chkAutoClose->isChecked());
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.lblNowPort->text(), "COM3");
    const QStringList l = lines(w);
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[0], "Tx: 02 50 52 4F 47 52 41 4D ");
    EXPECT_EQ(l[1], "Rx: 06 ");
    EXPECT_EQ(l[2], "Tx: 02 ");
    EXPECT_TRUE(l.contains("Tx: 52 00 00 08 ")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("Rx: 57 00 00 08 0A 05 00 FF 10 0F A0 5A "));
    EXPECT_EQ(w.listRtData->currentRow(), l.size() - 1) << "the newest line is selected";
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
}

TEST_F(LinkWindow, HiddenRunTracesNothing) {
    startRadio(9600);
    prepare("6347", handshake::kRead, 2, /*show=*/false);
    radiolink::LinkWindow w;
    ASSERT_TRUE(runInProcess(w));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.listRtData->count(), 0);
    EXPECT_EQ(handshake::readStatus(), handshake::kSuccess);
}

// The block answer limit: 350 polls, 125 in auto-repeat mode. Measured from the request
// that gets a short answer to the end of the run.
TEST_F(LinkWindow, AutoRepeatShortensTheBlockAnswerLimit) {
    for (bool autoRw : {false, true}) {
        startRadio(0, 6347, radiosim::Fault{radiosim::FaultKind::Short, 3});
        prepare("6347", handshake::kRead, 20);
        ASSERT_TRUE(handshake::writeAutoRw(autoRw).ok());
        radiolink::LinkWindow w;
        ASSERT_TRUE(runInProcess(w));
        const double end = radiosim::Simulator::nowMs();
        double lastRequest = 0;
        for (const auto& f : sim->log())
            if (!f.fromRadio && f.bytes.startsWith('R'))
                lastRequest = f.firstMs;
        const double waited = end - lastRequest;
        if (autoRw) {
            EXPECT_GE(waited, 125);
            EXPECT_LT(waited, 340);
        } else {
            EXPECT_GE(waited, 350);
        }
        EXPECT_EQ(handshake::readStatus(), handshake::kPending);
        sim->stop();
    }
}

// Visible and "Auto Close" not ticked: after the job the program waits for the tick, with
// the job's percentage in its window, and says so to its caller.
TEST_F(LinkWindow, VisibleRunWaitsForAutoClose) {
    startRadio(9600);
    prepare("6347", handshake::kRead, 2, /*show=*/true);
    radiolink::LinkWindow w;
    QElapsedTimer t;
    t.start();
    int statusWhenTicked = 0;
    auto waiting = handshake::Waiting::Nothing;
    QString progress;
    QTimer::singleShot(600, &w, [&] {
        statusWhenTicked = handshake::readStatus();
        waiting = handshake::readWaiting();
        progress = w.lblComProgress->text();
        w.chkAutoClose->setChecked(true);
    });
    ASSERT_TRUE(runInProcess(w));
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_EQ(statusWhenTicked, handshake::kSuccess) << lines(w).join("\n").toStdString();
    EXPECT_EQ(waiting, handshake::Waiting::Window);
    EXPECT_EQ(progress, "Communicate Progress: 100 %");
}

// Closing the window ends the run at once, without the success code.
TEST_F(LinkWindow, ClosingTheWindowEndsTheJob) {
    startRadio(0, 6347, radiosim::Fault{radiosim::FaultKind::Silent, 0});
    prepare("6347", handshake::kRead, 2, /*show=*/true);
    radiolink::LinkWindow w;
    QTimer::singleShot(80, &w, [&] { w.close(); });
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(runInProcess(w, 5000));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(handshake::readStatus(), handshake::kPending);
}

} // namespace
