#pragma once

#include <QPoint>
#include <optional>

class QWidget;

// Where the pointer is over `surface` now, in the surface's coordinates; none
// while another widget or window lies between them (a child of the surface,
// such as a button over it, counts as the surface). What a widget last heard
// of the pointer grows stale while a menu or sheet takes its events, or while
// it rests on a child: whatever moves rows under it asks again here.
std::optional<QPoint> pointerOver(const QWidget* surface);
