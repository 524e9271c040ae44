// TEST_6347: the test and alignment tool. Started without arguments; see alignment.h.
#include "testwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    align::frmMain window;
    int code = 0;
    QObject::connect(&window, &align::frmMain::finished, &app, [&](int c) {
        code = c;
        QCoreApplication::exit(c);
    });
    if (!window.load()) {
        app.exec(); // the deferred end
        return code ? code : 1;
    }
    window.show();
    window.startReading();
    app.exec();
    return code;
}
