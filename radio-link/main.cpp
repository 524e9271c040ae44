// COMM_6347: the read/write link. Started without arguments; see link.h.
#include "link.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

int main(int argc, char** argv) {
    // Every received frame passes through a large read buffer; without this the heap is
    // shrunk and grown again around each one (four system calls per frame).
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
    QApplication app(argc, argv);
    radiolink::frmMain window;
    radiolink::Link link(&window);
    QObject::connect(&link, &radiolink::Link::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    link.start();
    app.exec();
    // Everything is written and the port is closed by now. Leave without tearing the
    // application down: on a display without fonts loaded (a hidden run) the teardown
    // would load the whole font configuration only to release it, which costs a hidden
    // job more time than its whole start-up.
    const int code = link.exitCode();
    std::fflush(nullptr);
    std::_Exit(code);
}
