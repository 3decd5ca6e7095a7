/*
 * An application-wide event filter that lets a double-click on an enabled button click it only
 * once, by swallowing the double-click press and the left release that follows it.
 */
#include "ui/kit/SingleClickButtons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>

void SingleClickButtons::install(QObject* owner) {
    // The filter is a child of owner, so it is deleted with owner, and Qt stops calling a deleted
    // filter.
    QCoreApplication::instance()->installEventFilter(new SingleClickButtons(owner));
}

bool SingleClickButtons::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Any ordinary press forgets the dropped button, so only the release right after a
        // swallowed double-click is eaten.
        dropped_ = nullptr;
        break;
    case QEvent::MouseButtonDblClick: {
        // Only the left button presses a button; a disabled one passes the
        // event on to its parent, as before.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled() ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        // Remembered so that the matching left release on the same button is swallowed as well.
        dropped_ = button;
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dropped_ || watched != dropped_.data() ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        dropped_ = nullptr;
        event->accept();
        return true;
    default:
        break;
    }
    return false;
}
