#include "frmdtof.h"

#include "notice.h"

#include <QCoreApplication>

FrmDtof::FrmDtof(conv::Files files) : job_(std::move(files)) {
    setWindowTitle(QStringLiteral("DTOF_6347"));
    // Form_Load: settings, code texts and option values, then the run from a timer.
    job_.load();
    tmrLaunchDatSol_.setInterval(1);
    connect(&tmrLaunchDatSol_, &QTimer::timeout, this, &FrmDtof::tmrLaunchDatSol_Timer);
    tmrLaunchDatSol_.start();
    connect(&tmrUnloadMe_, &QTimer::timeout, this, [this] {
        tmrUnloadMe_.stop();
        close();
        QCoreApplication::exit(exitCode_);
    });
}

void FrmDtof::tmrLaunchDatSol_Timer() {
    tmrLaunchDatSol_.stop();  // run once
    const dtof::Outcome outcome = job_.run();
    exitCode_ = int(outcome);  // 0 for Ok
    SetUnloadMe(outcome != dtof::Outcome::Ok);
}

void FrmDtof::SetUnloadMe(bool blnFalse) {
    if (blnFalse) notice::warn(this, QString::fromLatin1(notice::kOccurError));
    tmrUnloadMe_.stop();
    tmrUnloadMe_.setInterval(10);
    tmrUnloadMe_.start();
}
