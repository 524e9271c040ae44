#pragma once
// An application object for suites whose other cases run without one: made on first use
// and never destroyed (tearing a QApplication down among the static destructors crashes).

#include <QApplication>

namespace testsupport {

QApplication* application();

} // namespace testsupport
