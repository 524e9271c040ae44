// DTOF_6347: patches the channel tables, options and model parameters into DATA_6347.dat.
// Exit status 0 when the image was written, non-zero when the conversion was refused or
// failed (after the "Occur error" warning).
#include "frmdtof.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FrmDtof form(conv::Files::inDataFolder());
    return app.exec();
}
