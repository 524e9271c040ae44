// COMM_6347: the read/write link. Started without arguments; see link.h.
#include "link.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    radiolink::frmMain window;
    radiolink::Link link(&window);
    QObject::connect(&link, &radiolink::Link::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    link.start();
    app.exec();
    return link.exitCode();
}
