/*
 * Lays a widget over its parent's whole rectangle and keeps it there. cover sets whether the
 * pointer passes through, takes away focus, fits and raises the overlay once, then creates a
 * Keeper owned by the overlay, so it is deleted with it. The Keeper filters the parent's events,
 * refitting on each resize and raising again when a child is added. The overlay must already have
 * a parent widget.
 */
#include "ui/kit/Overlay.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class Keeper final : public QObject {
public:
    explicit Keeper(QWidget* overlay) : QObject(overlay), overlay_(overlay) {
        overlay->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != overlay_->parentWidget()) return false;
        switch (event->type()) {
        case QEvent::Resize:
            overlay_->setGeometry(overlay_->parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // A child added later would be stacked above the overlay; the
            // queued raise catches a child whose parenting is still going on.
            overlay_->raise();
            QMetaObject::invokeMethod(
                overlay_, [overlay = QPointer<QWidget>(overlay_)] { if (overlay) overlay->raise(); },
                Qt::QueuedConnection);
            break;
        default:
            break;
        }
        // Returning false leaves every event for the parent to handle as usual.
        return false;
    }

private:
    QWidget* overlay_;
};

}  // namespace

namespace Overlay {

void cover(QWidget* overlay, Pointer pointer) {
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents, pointer == Pointer::passesThrough);
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setGeometry(overlay->parentWidget()->rect());
    overlay->raise();
    new Keeper(overlay);
}

}  // namespace Overlay
