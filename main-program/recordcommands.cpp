#include "recordcommands.h"

#include "frmcompare.h"
#include "frmjoblog.h"
#include "jobhost.h"
#include "mainwindow.h"

#include <QAction>

namespace progmain {

void openCompare(MainWindow& w) {
    // The radio is read by the normal read job: its window, locks, backup and log line.
    FrmCompare dlg(
        w.program(), [&w](QByteArray* image) { return w.jobs().readForCompare(image); }, &w);
    dlg.exec();
}

void openJobLog(MainWindow& w) {
    FrmJobLog dlg(w.program().session().language(), joblog::logPath(), &w);
    dlg.exec();
}

void recordTexts(MainWindow& w) {
    const bool zh = w.program().session().chinese();
    if (QAction* a = w.action(QStringLiteral("mnuCompare")))
        a->setText(zh ? QStringLiteral("比较(&M)…") : QStringLiteral("Co&mpare…"));
    if (QAction* a = w.action(QStringLiteral("mnuJobLog")))
        a->setText(zh ? QStringLiteral("作业记录(&J)…") : QStringLiteral("&Job Log…"));
}

} // namespace progmain
