#include "frmftod.h"

#include "fileio.h"
#include "notice.h"
#include "texts.h"
#include "window.h"

#include <QMessageBox>

FrmFtod::FrmFtod(conv::Files files) : job_(std::move(files)) {
    setWindowTitle(QStringLiteral("FTOD_6347"));
    // Form_Load: settings and code texts, then the run from a timer.
    job_.load();
    tmrReadConvSave_.setInterval(1);
    connect(&tmrReadConvSave_, &QTimer::timeout, this, &FrmFtod::tmrReadConvSave_Timer);
    tmrReadConvSave_.start();
}

void FrmFtod::tmrReadConvSave_Timer() {
    tmrReadConvSave_.stop(); // run once
    ftod::Outcome outcome = job_.decodeImage();
    if (outcome == ftod::Outcome::Ok) {
        // Damaged frequencies were replaced by defaults: one box names every channel
        // concerned (a file that is no radio image would otherwise bring a box per channel).
        if (const QString summary = job_.warningSummary(); !summary.isEmpty()) {
            // Over the main program's window, in its language.
            QWidget* over = nullptr;
            if (const QRect owner = platform::ownerGeometry(); owner.isValid()) {
                setGeometry(owner);
                over = this;
            }
            QMessageBox box(QMessageBox::Warning, radio::say(radio::Text::NoticeTitle), summary,
                            QMessageBox::Ok, over);
            notice::exec(box);
        }
        outcome = job_.saveTables();
    }
    unload_.SetUnloadMe(outcome != ftod::Outcome::Ok, notice::occurError(job_.problem()),
                        int(outcome)); // 0 for Ok
}
