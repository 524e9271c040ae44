// TEST_6347: the test and alignment tool. Started without arguments; see alignment.h.
#include "testwindow.h"

#include "uilanguage.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Only the window's end ends the program: a warning box shown before the window exists
    // (the start-up read) is no last window whose closing quits.
    QApplication::setQuitOnLastWindowClosed(false);
    uilanguage::applyConfigured();
    align::TestWindow window;
    int code = 0;
    QObject::connect(&window, &align::TestWindow::finished, &app, [&](int c) {
        code = c;
        QCoreApplication::exit(c);
    });
    // A termination request (logout, kill) closes the window like its close box, so the
    // radio leaves test mode instead of staying in it with the transmitter on.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* sn = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(sn, &QSocketNotifier::activated, &window, [&] {
            char b;
            [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &b, 1);
            window.close();
        });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    if (!window.load()) {
        app.exec(); // the deferred end
        return code ? code : 1;
    }
    window.startReading();
    app.exec();
    // However the event loop ended, a radio in test mode is taken out of it.
    window.close();
    return code;
}
