// Baseline for the converter benchmark: an empty Qt Widgets program with the same life as a
// helper program (a hidden window, a 1 ms start timer, unload, exit), doing nothing.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget form;
    QTimer::singleShot(1, &form, [&] {
        QTimer::singleShot(1, &form, [&] {
            form.close();
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}
