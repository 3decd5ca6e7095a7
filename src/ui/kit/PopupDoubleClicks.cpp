#include "ui/kit/PopupDoubleClicks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <algorithm>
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

// Whether `object` is one of the application's windows. Told by address
// alone: objects of other libraries (Qt WebEngine's items) pass through this
// filter too, and may carry no type information a member call could check.
bool PopupDoubleClicks::isWindow(const QObject* object) {
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [object](const QWindow* window) { return window == object; });
}

// The windows see every mouse event before their widgets and before Qt's
// own popup handling (the close on a press outside), so the rule holds there.
bool PopupDoubleClicks::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (!isWindow(watched)) return false;
    switch (type) {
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
