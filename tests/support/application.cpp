/*
 * Returns the running QApplication, or makes one; argc and argv are static because QApplication
 * keeps them for its whole lifetime.
 */
#include "application.h"

namespace testsupport {

QApplication* application() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return a;
    return new QApplication(argc, argv);
}

} // namespace testsupport
