/*
 * Shows message boxes and prints each box's title and text to stderr. A box closes itself after
 * the number of milliseconds held in the kAutoCloseEnv variable.
 */
#include "notice.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace notice {

void warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kTitle), text, QMessageBox::Ok,
                    parent);
    exec(box);
}

int exec(QMessageBox& box) {
    std::fprintf(stderr, "%s: %s\n", box.windowTitle().toUtf8().constData(),
                 box.text().toUtf8().constData());
    std::fflush(stderr);
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(kAutoCloseEnv, &ok);
    // If the variable is missing, not a number, or negative, the box waits for the user. Otherwise
    // the timer rejects the box.
    if (ok && ms >= 0)
        QTimer::singleShot(ms, &box, &QMessageBox::reject);
    return box.exec();
}

QString occurError(const radio::Result& cause) {
    const QString first = QString::fromLatin1(kOccurError);
    return cause.ok() ? first : first + QLatin1Char('\n') + cause.text();
}

} // namespace notice
