/*
 * Draws a line one pixel thick across its orientation, free to stretch along it, filled with the
 * palette's Mid colour.
 */
#include "ui/kit/Divider.h"

#include <QPainter>

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) setFixedHeight(1);
    else setFixedWidth(1);
}

void Divider::paintEvent(QPaintEvent* /*event*/) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::Mid));
}
