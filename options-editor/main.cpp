// OPTI_6347: edits the radio's nine optional features in CONF_6347.ini; when the main
// program has set [Setting] PrintNow, prints the options page instead and ends (exit
// status non-zero when the page could not be printed).
#include "frmopti.h"

#include "uilanguage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    uilanguage::applyConfigured();
    FrmOpti form;
    if (form.Form_Load())
        form.show();
    return app.exec();
}
