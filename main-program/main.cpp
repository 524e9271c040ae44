// PROGMAIN: the main program of the 6347 programming software.

#include "mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    progmain::MainWindow w(QCoreApplication::applicationDirPath());
    if (w.start() != progmain::Program::Start::Run)
        return 0;
    w.show();
    return app.exec();
}
