// BATC_6347: the batch test-data writer. Started without arguments; see batc.h.
#include "batc.h"

#include "uilanguage.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    uilanguage::applyConfigured();
    batc::BatchWriterWindow window;
    QObject::connect(&window, &batc::BatchWriterWindow::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
