// COMM_6347: the read/write link. Started without arguments; see link.h.
#include "handshake.h"
#include "link.h"

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The link's window program, next to this one.
constexpr const char* kWindowProgram = "COMMWIN_6347";

std::string windowProgram() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string path(self, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + kWindowProgram;
}

} // namespace

int main(int argc, char** argv) {
    radiolink::keepHeapForFrames();
    // A job that asks for the window goes on in the window program, as this process (same
    // process id and parent, so the caller waits for it as for this one). This program
    // itself is built without the window libraries: a hidden job, the usual case, starts
    // without loading them (most of its CPU time otherwise). The link reads its orders
    // again once it runs; ShowForm only chooses the program here.
    if (handshake::readLinkOrders().showForm) {
        const std::string window = windowProgram();
        if (!window.empty())
            ::execv(window.c_str(), argv);
        std::fprintf(stderr,
                     "COMM_6347: the link's window program %s cannot be started; the "
                     "job runs without its window.\n",
                     window.empty() ? kWindowProgram : window.c_str());
    }
    QCoreApplication app(argc, argv);
    radiolink::Link link(nullptr);
    QObject::connect(&link, &radiolink::Link::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    link.start();
    app.exec();
    const int code = link.exitCode();
    std::fflush(nullptr);
    std::_Exit(code);
}
