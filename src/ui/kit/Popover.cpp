#include "ui/kit/Popover.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/Style.h"

namespace {

// The gap between the button's edge and the arrow's tip.
constexpr int gap = 2;

}  // namespace

Popover::Popover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("popoverContent"));
    auto* frame = new QVBoxLayout(this);
    frame->setSpacing(0);
    frame->addWidget(content_);
    arrowOn(true, 0);
}

// The frame leaves the arrow's height free on the edge the arrow sits on.
void Popover::arrowOn(bool up, int tipX) {
    up_ = up;
    const int edge = cornerRadius / 2 + 1;
    layout()->setContentsMargins(edge, edge + (up ? arrowHeight : 0), edge, edge + (up ? 0 : arrowHeight));
    tip_ = QPoint(tipX, up ? 0 : height() - 1);
}

void Popover::popUp(QWidget* anchor) {
    arrowOn(true, 0);
    adjustSize();
    const QRect button(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect screen = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
    // Under the button when it fits there, else above it.
    bool up = true;
    if (!screen.isEmpty() && button.bottom() + gap + height() > screen.bottom() &&
        button.top() - gap - height() >= screen.top())
        up = false;
    if (!up) {
        arrowOn(false, 0);
        adjustSize();
    }
    int x = button.center().x() - width() / 2;
    if (!screen.isEmpty()) x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - width()));
    const int y = up ? button.bottom() + 1 + gap : button.top() - gap - height();
    move(x, y);
    // The arrow points at the button's centre, kept clear of the rounded corners.
    const int inset = cornerRadius + arrowWidth / 2;
    arrowOn(up, std::clamp(button.center().x() - x, inset, std::max(inset, width() - inset)));
    resizeEvent(nullptr);
    show();
}

QPainterPath Popover::outline() const {
    const QRectF box = QRectF(rect()).adjusted(0, up_ ? arrowHeight : 0, -1, up_ ? -1 : -1 - arrowHeight);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    QPainterPath arrow;
    const double x = tip_.x();
    const double base = up_ ? box.top() + 1 : box.bottom() - 1;
    arrow.moveTo(x - arrowWidth / 2.0, base);
    arrow.lineTo(x, tip_.y());
    arrow.lineTo(x + arrowWidth / 2.0, base);
    arrow.closeSubpath();
    return shape.united(arrow).simplified();
}

// The window takes the shape of the box and its arrow: a mask, since a
// see-through window needs a compositor that many desktops lack.
void Popover::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    tip_.setY(up_ ? 0 : height() - 1);
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::color1);
    painter.setBrush(Qt::color1);
    painter.drawPath(outline());
    painter.end();
    setMask(shape);
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Style::secondaryText(palette()), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPath(outline());
}

void Popover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit closed();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (!event->matches(QKeySequence::Cancel)) return QWidget::keyPressEvent(event);
    close();
}
