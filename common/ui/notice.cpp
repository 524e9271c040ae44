/*
 * Shows message boxes and status labels the same way in every program. Each box text goes to
 * standard error before the box opens. The environment variable can close a box by itself.
 */
#include "notice.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace notice {

namespace {
QColor toneColor(Tone tone, const QLabel* label) {
    switch (tone) {
    case Tone::Busy:
    case Tone::Failure:
        return QColor(255, 0, 0);
    case Tone::Success:
        return QColor(0, 128, 0);
    case Tone::Neutral:
        break;
    }
    // Neutral takes the label's normal text colour from the application palette, so it follows the
    // style in use.
    return QApplication::palette(label).color(QPalette::WindowText);
}
} // namespace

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
    // A value that is not a number, or is negative, leaves the box waiting for the user. A value
    // of 0 closes it as soon as its event loop runs, with reject giving the box's escape answer.
    if (ok && ms >= 0)
        QTimer::singleShot(ms, &box, &QMessageBox::reject);
    return box.exec();
}

void showStatus(QLabel* label, const QString& text, Tone tone) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toneColor(tone, label));
    label->setPalette(pal);
    label->setText(text);
}

QString occurError(const radio::Result& cause) {
    const QString first = QString::fromLatin1(kOccurError);
    // A success result adds nothing, so the text is then just the first line.
    return cause.ok() ? first : first + QLatin1Char('\n') + cause.text();
}

} // namespace notice
