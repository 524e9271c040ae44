// PROGMAIN: the main program of the 6347 programming software.

#include "mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    progmain::MainWindow w(QCoreApplication::applicationDirPath());
    switch (w.start()) {
    case progmain::Program::Start::Run:
        break;
    case progmain::Program::Start::Refused:
        return 1; // the user has been told why
    default:
        return 0;
    }
    w.show();
    return app.exec();
}
