// OCOM_6347: the command-mode link. Started without arguments; see ocom.h.
#include "ocom.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ocom::CommandLinkWindow window;
    ocom::CommandLink link(&window);
    QObject::connect(&link, &ocom::CommandLink::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Closing the window ends the program at once, also in the middle of a run; the
    // result key and the transfer file are final at every moment (atomic writes).
    QObject::connect(&window, &ocom::CommandLinkWindow::closing, &app, [&link] {
        std::fflush(nullptr);
        std::_Exit(link.exitCode());
    });
    link.start();
    app.exec();
    // Leave without tearing the application down: a hidden run never loaded the fonts,
    // and the teardown would load the font configuration only to release it.
    const int code = link.exitCode();
    std::fflush(nullptr);
    std::_Exit(code);
}
