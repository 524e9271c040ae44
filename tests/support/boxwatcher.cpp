/*
 * Finds visible message boxes and the port dialog among the top-level widgets, both on a timer and
 * the moment a box shows, and records and answers each box. The "answered" property marks a window
 * already handled, so the timer and the show filter never count or answer it twice. Answers are
 * queued with zero-delay single shots, so the click comes after the current look and not inside
 * the show event.
 */
#include "boxwatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace testsupport {

namespace {
class ShowFilter : public QObject {
  public:
    explicit ShowFilter(std::function<void()> look) : look_(std::move(look)) {
        if (qApp)
            qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o))
            look_();
        // Returning false lets the show event go on to the box, so the box still appears.
        return false;
    }

  private:
    std::function<void()> look_;
};
} // namespace

BoxWatcher::BoxWatcher(Answer answer, int periodMs) : answer_(answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(periodMs);
    onShow_ = std::make_unique<ShowFilter>([this] { look(); });
}

void BoxWatcher::look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (answer_ == Answer::YesOrOk && w->objectName() == QLatin1String("frmToolCom") &&
            w->isVisible() && !w->property("answered").toBool()) {
            w->setProperty("answered", true);
            portDialogs++;
            // The reject is queued with the dialog as context, so it is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, w, [w] { qobject_cast<QDialog*>(w)->reject(); });
            continue;
        }
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->property("answered").toBool())
            continue;
        box->setProperty("answered", true);
        texts << box->text();
        if (answer_ == Answer::None)
            continue;
        QAbstractButton* b = box->button(QMessageBox::Yes);
        // Trace: Yes exists and sayYes returns false gives No; a box without No leaves b null,
        // then Ok is tried, and a box without Ok is accepted.
        if (b && sayYes && !sayYes(box->text()))
            b = box->button(QMessageBox::No);
        if (!b)
            b = box->button(QMessageBox::Ok);
        QTimer::singleShot(0, box, [box, b] {
            if (b)
                b->click();
            else
                box->accept();
        });
    }
}

void answerNextBox(QMessageBox::StandardButton button) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        // Polls every 10 ms until a modal box is active; the parentless timer deletes itself once
        // it has answered.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            box->button(button)->click();
        }
    });
    timer->start(10);
}

} // namespace testsupport
