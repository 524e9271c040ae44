// COMMWIN_6347: the read/write link with its window. COMM_6347 hands a job over to it (by
// exec, in the same process) when the job's orders ask for the window; see linkwindow.h.
#include "linkwindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    radiolink::keepHeapForFrames();
    QApplication app(argc, argv);
    radiolink::LinkWindow window;
    const int code = radiolink::runWithWindow(window);
    // Everything is written and the port is closed by now: leave without tearing the
    // application down (the font configuration would be released piece by piece).
    std::fflush(nullptr);
    std::_Exit(code);
}
