// Development aid (not a test): pictures of the main window in both languages, the job
// window during a read from the simulated radio at 9600 baud, the raw data viewer and
// the About box, in a fresh temporary WINDIR with the delivered data.
//   progmain_shots <output folder>        (run under xvfb-run for a real X display)

#include "installed.h"

#include "aboutsoft.h"
#include "commun.h"
#include "image.h"
#include "langtable.h"
#include "rawdata.h"
#include "shots.h"
#include "simradio.h"
#include "simulator.h"

#include <QCheckBox>
#include <QDate>
#include <QMessageBox>
#include <QPixmap>

namespace {
radiosim::Memory demoRadio() {
    radiosim::Memory m;
    m.fill(0xFF);
    auto put = [&](int index, int b) { m[image::addressOf(index)] = std::uint8_t(b); };
    const long rx[] = {14500000, 14502500, 14505000, 14601250,
                       14652500, 14700000, 15055000, 15200000};
    const long tx[] = {14500000, 14560000, image::kFreqNone, 14601250,
                       14652500, 14760000, 15055000,         15200000};
    for (int c = 1; c <= 8; ++c) {
        const int b = image::channelBlock(c);
        image::Byte f[4];
        image::encodeFreq(f, rx[c - 1]);
        for (int i = 0; i < 4; ++i)
            put(b + i, f[i]);
        if (tx[c - 1] != image::kFreqNone) {
            image::encodeFreq(f, tx[c - 1]);
            for (int i = 0; i < 4; ++i)
                put(b + 4 + i, f[i]);
        }
        for (int i = 8; i < 12; ++i)
            put(b + i, 0);
        put(b + 12, c % 2);
        put(b + 13, image::stepFlag(rx[c - 1]));
        put(b + 14, image::stepFlag(tx[c - 1]));
    }
    put(image::kRangeCode, 0xF1);
    return m;
}

int drawAll(const QString& out) {
    installed::System s(installed::System::Settings{{"ShowReadData", "64213973"}});
    progmain::MainWindow& w = s.start();
    radiosim::Simulator sim(radiosim::Options{9600, 6347, {}});
    sim.setMemory(demoRadio());
    if (!testsupport::publishRadio(sim, 1))
        return 1;

    // The job window while the read runs.
    QTimer::singleShot(900, [&] {
        if (progmain::JobWindow* job = s.w->jobs().jobWindow())
            job->grab().save(out + "/job-read-en.png");
    });
    w.action("mnuReadFre")->trigger();
    QApplication::processEvents();
    if (progmain::frmShowReadData* v = s.w->dataViewer()) {
        v->grab().save(out + "/raw-data.png");
        v->close();
    }
    w.grab().save(out + "/main-en.png");
    QTimer::singleShot(200, [&] {
        if (auto* box = w.findChild<progmain::frmAboutSoft*>()) {
            box->grab().save(out + "/about-en.png");
            box->accept();
        }
    });
    w.action("mnuAboutSoft")->trigger();

    w.mnuLangSel(radio::Language::Chinese);
    QApplication::processEvents();
    w.grab().save(out + "/main-zh.png");
    QTimer::singleShot(200, [&] {
        if (auto* box = w.findChild<progmain::frmAboutSoft*>()) {
            box->grab().save(out + "/about-zh.png");
            box->accept();
        }
    });
    w.action("mnuAboutSoft")->trigger();
    // The auto read/write window of a series, in Chinese.
    QTimer::singleShot(300, [&] {
        if (progmain::JobWindow* job = s.w->jobs().jobWindow()) {
            job->grab().save(out + "/job-auto-zh.png");
            job->reject();
        }
    });
    w.action("mnuReadWriteFre")->trigger();

    // A question box in Chinese: Qt's buttons in the interface language. Marked answered
    // so that the watcher leaves it open for the picture.
    struct Keep : QObject {
        QString file;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* box = qobject_cast<QMessageBox*>(o);
            if (e->type() == QEvent::Show && box) {
                box->setProperty("answered", true);
                QTimer::singleShot(300, box, [box, f = file] {
                    box->grab().save(f);
                    box->reject();
                });
            }
            return false;
        }
    } keep;
    keep.file = out + "/main-message-box-zh.png";
    qApp->installEventFilter(&keep);
    w.askYesNo(w.program().text(progmain::lang::AskExit));
    qApp->removeEventFilter(&keep);

    // A series whose radio does not answer says that it waits for one.
    sim.setFault(radiosim::Fault{radiosim::FaultKind::Silent, 0});
    QTimer::singleShot(300, [&] {
        if (progmain::JobWindow* job = s.w->jobs().jobWindow())
            job->chkBatchRw->click();
    });
    QTimer::singleShot(2500, [&] {
        if (progmain::JobWindow* job = s.w->jobs().jobWindow()) {
            job->grab().save(out + "/job-wait-radio-zh.png");
            job->chkBatchRw->click();
        }
    });
    QTimer::singleShot(3500, [&] {
        if (progmain::JobWindow* job = s.w->jobs().jobWindow())
            job->reject();
    });
    w.action("mnuReadWriteFre")->trigger();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return testsupport::drawShots(argc, argv, drawAll);
}
