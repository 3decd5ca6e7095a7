/*
 * Paints a flat tone, derived from the palette's Window colour, behind the widget's children, and
 * repaints when the window's activity or the palette changes.
 */
#include "ui/kit/InspectorBackground.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

InspectorBackground::InspectorBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
}

QColor InspectorBackground::tone() const {
    // Follows the window's activity, as a sidebar material does.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QColor window = palette().color(group, QPalette::Window);
    // A window lighter than 128 is darkened by 4% (2% while inactive); a darker one is lightened
    // by 12% (6% while inactive).
    const bool dark = window.lightness() < 128;
    QColor tone = dark ? window.lighter(112) : window.darker(104);
    if (group == QPalette::Inactive) tone = dark ? window.lighter(106) : window.darker(102);
    return tone;
}

void InspectorBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), tone());
}

void InspectorBackground::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both events change what tone() returns, so the whole widget is repainted.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange) update();
}
