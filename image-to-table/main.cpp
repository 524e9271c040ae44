// FTOD_6347: decodes DATA_6347.dat into the channel tables, option values and ModelFreFlag.
// Exit status 0 when the tables were written (also after frequency warnings), non-zero
// when the conversion was refused or failed (after the "Occur error" warning).
#include "frmftod.h"
#include "uilanguage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    uilanguage::applyConfigured(); // the boxes speak the main program's language
    FrmFtod form(conv::Files::inDataFolder());
    return app.exec();
}
