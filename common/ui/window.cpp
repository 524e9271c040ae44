#include "window.h"

#include "platform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

double twipsPerPixel() {
    double dpi = 96.0;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen())
            dpi = s->logicalDotsPerInch();
    }
    if (dpi <= 0)
        dpi = 96.0;
    return 1440.0 / dpi;
}

int twipsToPixels(int twips) {
    return int(twips / twipsPerPixel() + 0.5);
}

int pixelsToTwips(int pixels) {
    return int(pixels * twipsPerPixel() + 0.5);
}

void DelayNmsDisabled(int ms, QWidget* window) {
    if (window)
        window->setEnabled(false);
    DelayNms(ms);
    if (window)
        window->setEnabled(true);
}

void bringToFront(QWidget* w, bool stayOnTop) {
    if (!w)
        return;
    if (stayOnTop && !(w->windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            w->show();
    }
    w->raise();
    w->activateWindow();
}

} // namespace platform
