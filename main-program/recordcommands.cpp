#include "recordcommands.h"

#include "frmcompare.h"
#include "frmjoblog.h"
#include "jobhost.h"
#include "mainwindow.h"
#include "texts.h"

#include <QAction>

namespace progmain {

using radio::say;
using radio::Text;

void openCompare(MainWindow& w) {
    // The radio is read by the normal read job: its window, locks, backup and log line.
    FrmCompare dlg(
        w.program().editContext(),
        [&w](QByteArray* image) { return w.jobs().readForCompare(image); }, &w);
    dlg.exec();
}

void openJobLog(MainWindow& w) {
    FrmJobLog dlg(w.program().session().language(), joblog::logPath(), &w);
    dlg.exec();
}

void recordTexts(MainWindow& w) {
    if (QAction* a = w.action(QStringLiteral("mnuCompare")))
        a->setText(say(Text::CompareMenu, w.program().session().language()));
    if (QAction* a = w.action(QStringLiteral("mnuJobLog")))
        a->setText(say(Text::JobLogMenu, w.program().session().language()));
}

} // namespace progmain
