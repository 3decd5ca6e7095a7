#include "ui/kit/PopupDoubleClicks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <cmath>

void PopupDoubleClicks::install(QObject* owner) {
    QCoreApplication::instance()->installEventFilter(new PopupDoubleClicks(owner));
}

bool PopupDoubleClicks::followsLastPress(const QMouseEvent& press) const {
    if (!last_ || press.button() != last_->button || press.timestamp() < last_->time) return false;
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF moved = press.globalPosition() - last_->position;
    const int distance = hints->mouseDoubleClickDistance();
    return press.timestamp() - last_->time < static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
           std::abs(moved.x()) <= distance && std::abs(moved.y()) <= distance;
}

bool PopupDoubleClicks::popupChanged() const {
    const QWidget* now = QApplication::activePopupWidget();
    return now != last_->popup.data() || (last_->hadPopup && !last_->popup);
}

// The windows see every mouse event before their widgets and before Qt's
// own popup handling (the close on a press outside), so the rule holds there.
bool PopupDoubleClicks::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = *static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = press.button();
        // Where the platform replays the press that closed a popup to the
        // window under it, that press comes again unreleased, at its own
        // time: it is no second press.
        if ((held_ & button) && last_ && press.timestamp() == last_->time) return false;
        held_ |= button;
        if (followsLastPress(press) && popupChanged()) {
            // A third quick press belongs to the same clicks.
            last_->time = press.timestamp();
            last_->position = press.globalPosition();
            dropping_ |= button;
            event->accept();
            return true;
        }
        QWidget* popup = QApplication::activePopupWidget();
        last_ = Press{press.timestamp(), press.globalPosition(), button, popup, popup != nullptr};
        dropping_ &= ~button;
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (!(dropping_ & static_cast<QMouseEvent*>(event)->button())) return false;
        event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        held_ &= ~button;
        if (!(dropping_ & button)) return false;
        dropping_ &= ~button;
        event->accept();
        return true;
    }
    default:
        return false;
    }
}
