#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPoint>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>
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

// A mouse button pressed or released at `global` on the screen, `after`
// milliseconds past the mouse event before, as the window system reports it:
// to the open popup, which holds the pointer, else to the window at that
// spot. Qt's own handling of popups (a press outside closes them) and of
// double-clicks applies to it as on a real display; a QTest click on a widget
// skips both.
inline void screenMouseEvent(QEvent::Type type, QPoint global, Qt::MouseButton button, int after) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::topLevelAt(global);
    QWindow* window = target ? target->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "no window at " << global.x() << "," << global.y() << " of the screen";
        return;
    }
    QTest::lastMouseTimestamp += after;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global, held, button, type, {},
                        QTest::lastMouseTimestamp);
    QCoreApplication::processEvents();
}

// A click at `global` on the screen, long enough after any click before that
// the two make no double-click.
inline void clickOnScreen(QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    screenMouseEvent(QEvent::MouseButtonPress, global, button,
                     2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    screenMouseEvent(QEvent::MouseButtonRelease, global, button, 1);
}

// A click at `global` that follows the click before by `gap` milliseconds: a
// double-click when that is soon and near enough.
inline void clickOnScreenAgain(QPoint global, int gap, Qt::MouseButton button = Qt::LeftButton) {
    screenMouseEvent(QEvent::MouseButtonPress, global, button, gap);
    screenMouseEvent(QEvent::MouseButtonRelease, global, button, 1);
}

// A person's double-click at `global`: two clicks 80 ms apart.
inline void doubleClickOnScreen(QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    clickOnScreen(global, button);
    clickOnScreenAgain(global, 80, button);
}
