/*
 * Turns left-button mouse movement into horizontal drag signals. It also shows the grip to
 * assistive technologies as a slider whose increase and decrease actions emit stepped. A press
 * records the screen position, moves start a drag once past one point, and a release emits
 * dragEnded only if a drag had started.
 */
#include "ui/kit/DividerGrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <cmath>

namespace {

constexpr double minimumDragDistance = 1;

class DividerGripAccessible final : public QAccessibleWidget {
public:
    explicit DividerGripAccessible(DividerGrip* grip) : QAccessibleWidget(grip, QAccessible::Slider) {}

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return grip()->accessibleValue();
        return QAccessibleWidget::text(type);
    }

    QStringList actionNames() const override {
        return {increaseAction(), decreaseAction()};
    }

    void doAction(const QString& action) override {
        if (action == increaseAction()) grip()->step(1);
        else if (action == decreaseAction()) grip()->step(-1);
    }

private:
    DividerGrip* grip() const { return static_cast<DividerGrip*>(widget()); }
};

// Asked for every object: only a grip's own class name lets it be cast, since
// objects of other libraries may carry no type information for one (Qt
// WebEngine's items do not).
QAccessibleInterface* accessibleGrip(const QString& className, QObject* object) {
    if (className != QLatin1String(DividerGrip::staticMetaObject.className())) return nullptr;
    if (auto* grip = qobject_cast<DividerGrip*>(object)) return new DividerGripAccessible(grip);
    return nullptr;
}

}  // namespace

DividerGrip::DividerGrip(const QString& name, QWidget* parent) : QWidget(parent) {
    // The static initialiser runs once per process, so the first grip built installs the factory
    // and later grips do not.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleGrip);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(name);
    setCursor(Qt::SizeHorCursor);
}

void DividerGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->globalPosition();
    // A new press starts undragged, so a click without movement emits neither dragChanged nor
    // dragEnded.
    dragging_ = false;
}

void DividerGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // Measured on the screen: the grip moves with the column edge it drags.
    const QPointF translation = event->globalPosition() - *pressedAt_;
    // Until the pointer is one point from the press, in any direction, nothing is emitted. Once
    // dragging, every move is reported, even a move back to zero.
    if (!dragging_ && std::hypot(translation.x(), translation.y()) < minimumDragDistance) return;
    dragging_ = true;
    // Only the horizontal part is reported; vertical movement only counts towards starting the
    // drag.
    emit dragChanged(translation.x());
}

void DividerGrip::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one with no recorded press, goes to QWidget.
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    pressedAt_.reset();
    if (dragging_) {
        dragging_ = false;
        emit dragEnded();
    }
}
