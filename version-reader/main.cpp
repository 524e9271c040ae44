// MCUT_6347: the radio version reader. Started without arguments; see mcut.h.
#include "mcut.h"

#include "uilanguage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    uilanguage::applyConfigured();
    mcut::VersionReaderWindow window;
    window.show();
    return app.exec();
}
