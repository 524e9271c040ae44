// COMM_6347: the read/write link. Started without arguments; see link.h.
#include "handshake.h"
#include "link.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

int main(int argc, char** argv) {
    // Every received frame passes through a large read buffer; without this the heap is
    // shrunk and grown again around each one (four system calls per frame).
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    mallopt(M_TOP_PAD, 1 << 20);
    // A hidden job (the usual case) needs no window: without the window system's plugin
    // and fonts its start-up costs a fraction of the CPU time. The link reads its orders
    // again once it runs; ShowForm only chooses the kind of application here.
    const bool show = handshake::readLinkOrders().showForm;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<radiolink::frmMain> window;
    if (show) {
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<radiolink::frmMain>();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    radiolink::Link link(window.get());
    QObject::connect(&link, &radiolink::Link::finished, app.get(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    link.start();
    app->exec();
    // Everything is written and the port is closed by now. Leave without tearing the
    // application down: on a display without fonts loaded (a hidden run) the teardown
    // would load the whole font configuration only to release it, which costs a hidden
    // job more time than its whole start-up.
    const int code = link.exitCode();
    std::fflush(nullptr);
    std::_Exit(code);
}
