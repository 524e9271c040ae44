#include "recordcommands.h"

#include "frmcompare.h"
#include "frmjoblog.h"
#include "mainwindow.h"

#include <QAction>

namespace progmain {

void openCompare(MainWindow& w) {
    FrmCompare dlg(w.program(), {}, &w);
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
