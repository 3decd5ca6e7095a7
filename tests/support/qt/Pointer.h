#pragma once

#include <QCursor>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <optional>

// Moves the pointer over `widget` (its centre by default), the way a person
// would: through its window, so that every widget on the way gets its enter
// and leave events. The pointer lands in the topmost window at that place on
// the screen: keep windows under test from overlapping (move a sheet aside).
inline void movePointer(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    QWidget* window = widget->window();
    const QPoint local = at.value_or(widget->rect().center());
    QTest::mouseMove(window, widget->mapTo(window, local));
    // On a real display the pointer's events come back asynchronously.
    if (!widget->underMouse()) (void)QTest::qWaitFor([&] { return widget->underMouse(); }, 1000);
}

// Moves the pointer to a point of the window that `widget` belongs to.
inline void movePointerInWindow(QWidget* widget, QPoint windowPoint) {
    QTest::mouseMove(widget->window(), windowPoint);
}

// Puts the pointer outside every window, so that a window shown next does not
// appear under it (which enters a widget without a matching leave).
inline void parkPointer() {
    QCursor::setPos(-1000, -1000);
}
