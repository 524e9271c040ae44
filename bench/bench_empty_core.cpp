// Baseline for the command-line benchmark: an empty Qt core program (no window), started,
// one turn of its event loop, ended.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
