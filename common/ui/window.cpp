/*
 * Converts twips with the primary screen's logical DPI, falling back to 96 when there is no GUI
 * application, no screen or a non-positive DPI. It also disables a window around a wait and raises
 * windows. A main window's frame reaches the programs it starts through an environment variable
 * holding "x,y,w,h".
 */
#include "window.h"

#include "platform.h"

#include <QGuiApplication>
#include <QRect>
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
    // For example, 96 DPI gives 15 twips per pixel and 144 DPI gives 10.
    return 1440.0 / dpi;
}

int twipsToPixels(int twips) {
    // Adding 0.5 before truncation rounds non-negative values to the nearest pixel: 100 twips at
    // 15 per pixel give 6.67 + 0.5, which is 7.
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
        // Changing window flags hides a visible widget, hence the show() that follows.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            w->show();
    }
    w->raise();
    w->activateWindow();
}

void publishOwner(const QWidget* w) {
    if (!w)
        return;
    const QRect g = w->frameGeometry();
    qputenv(kOwnerGeometryEnv, QStringLiteral("%1,%2,%3,%4")
                                   .arg(g.x())
                                   .arg(g.y())
                                   .arg(g.width())
                                   .arg(g.height())
                                   .toLatin1());
}

QRect ownerGeometry() {
    const QList<QByteArray> v = qgetenv(kOwnerGeometryEnv).split(',');
    if (v.size() != 4)
        return {};
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = v[i].toInt(&ok);
        if (!ok)
            return {};
    }
    // A non-positive width or height is treated like a missing value and gives an empty rectangle.
    return n[2] > 0 && n[3] > 0 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

} // namespace platform
