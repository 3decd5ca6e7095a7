/*
 * Gives a position only while the surface is visible and the widget under the cursor is the
 * surface or one of its descendants. The global point is mapped into the surface's coordinates.
 */
#include "ui/kit/PointerPosition.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

std::optional<QPoint> pointerOver(const QWidget* surface) {
    if (!surface->isVisible()) return std::nullopt;
    const QPoint global = QCursor::pos();
    const QWidget* under = QApplication::widgetAt(global);
    if (!under || (under != surface && !surface->isAncestorOf(under))) return std::nullopt;
    return surface->mapFromGlobal(global);
}
