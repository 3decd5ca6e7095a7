/*
 * Turns the grip's drags and accessibility steps into column widths, clamped to the limits, and
 * passes them to the owner's callback. The owner calls setColumnWidth with each width it stores,
 * so steps and new drags start from it. A drag measures from the width held when it began, which
 * is forgotten when the drag ends.
 */
#include "ui/kit/ColumnResizeHandle.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int grabWidth = 8;
constexpr int grabHeight = 25;
constexpr int lineHeight = 14;
// An accessibility step widens or narrows the column by this much, whatever
// the drag direction.
constexpr double accessibilityStep = 8;

}  // namespace

ColumnResizeHandle::ColumnResizeHandle(const QString& name, double width, double minimum,
                                       std::function<void(double)> update, Options options,
                                       QWidget* parent)
    : DividerGrip(name, parent),
      width_(width),
      minimum_(minimum),
      update_(std::move(update)),
      options_(options) {
    setSizePolicy(QSizePolicy::Fixed,
                  options_.fullHeight ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    if (!options_.fullHeight) setFixedHeight(grabHeight);
    setFixedWidth(grabWidth);
    connect(this, &DividerGrip::dragChanged, this, &ColumnResizeHandle::dragTo);
    // Forgetting the start width lets the next drag begin from whatever width the owner has fed in
    // since.
    connect(this, &DividerGrip::dragEnded, this, [this] { startWidth_.reset(); });
    connect(this, &DividerGrip::stepped, this,
            [this](int direction) { report(width_ + direction * accessibilityStep); });
}

void ColumnResizeHandle::setColumnWidth(double width) {
    width_ = width;
}

QString ColumnResizeHandle::accessibleValue() const {
    return QString::number(static_cast<long long>(std::trunc(width_))) + QStringLiteral(" points");
}

QSize ColumnResizeHandle::sizeHint() const {
    return {grabWidth, grabHeight};
}

void ColumnResizeHandle::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QColor color = palette().color(QPalette::PlaceholderText);
    color.setAlphaF(color.alphaF() * 0.5f);
    // A short handle centres its 14-point line vertically: in a 25-point grab it starts (25 - 14)
    // / 2 = 5 points from the top.
    const int lineTop = options_.fullHeight ? 0 : (height() - lineHeight) / 2;
    const int lineLength = options_.fullHeight ? height() : lineHeight;
    painter.fillRect(QRect(width() / 2, lineTop, 1, lineLength), color);
}

void ColumnResizeHandle::dragTo(double translation) {
    if (!startWidth_) startWidth_ = width_;
    // For example, starting at 200 with direction -1, a drag 30 points to the right reports 170.
    report(*startWidth_ + options_.direction * translation);
}

void ColumnResizeHandle::report(double width) {
    // The maximum is applied before the minimum, so where the two conflict the minimum wins.
    if (maximum_) width = std::min(width, *maximum_);
    update_(std::max(minimum_, width));
}
