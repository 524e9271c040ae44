#include "notice.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace notice {

void warn(QWidget* parent, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", kTitle, text.toUtf8().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kTitle), text, QMessageBox::Ok,
                    parent);
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(kAutoCloseEnv, &ok);
    if (ok && ms >= 0) QTimer::singleShot(ms, &box, &QMessageBox::accept);
    box.exec();
}

}  // namespace notice
