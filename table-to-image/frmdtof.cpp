#include "frmdtof.h"

#include "notice.h"

FrmDtof::FrmDtof(conv::Files files) : job_(std::move(files)) {
    setWindowTitle(QStringLiteral("DTOF_6347"));
    // Form_Load: settings, code texts and option values, then the run from a timer.
    job_.load();
    tmrLaunchDatSol_.setInterval(1);
    connect(&tmrLaunchDatSol_, &QTimer::timeout, this, &FrmDtof::tmrLaunchDatSol_Timer);
    tmrLaunchDatSol_.start();
}

void FrmDtof::tmrLaunchDatSol_Timer() {
    tmrLaunchDatSol_.stop(); // run once
    const dtof::Outcome outcome = job_.run();
    unload_.SetUnloadMe(outcome != dtof::Outcome::Ok, notice::occurError(job_.problem()),
                        int(outcome)); // 0 for Ok
}
