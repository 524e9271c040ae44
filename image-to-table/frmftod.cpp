#include "frmftod.h"

#include "notice.h"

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
        // Damaged frequencies were replaced by defaults; the user is told about each.
        for (const QString& w : job_.warnings())
            notice::warn(this, w);
        outcome = job_.saveTables();
    }
    unload_.SetUnloadMe(outcome != ftod::Outcome::Ok, notice::occurError(job_.problem()),
                        int(outcome)); // 0 for Ok
}
