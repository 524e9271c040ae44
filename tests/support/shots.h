#pragma once
// For the development aids that draw pictures for docs/screenshots.

#include <QApplication>
#include <QDir>
#include <QString>

#include <functional>

namespace testsupport {

// Makes the application object and runs `draw` with the output folder named by the first
// argument (made if missing); 2 when no folder is named, else what `draw` returns.
inline int drawShots(int argc, char** argv, const std::function<int(const QString& out)>& draw) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    return draw(out);
}

} // namespace testsupport
