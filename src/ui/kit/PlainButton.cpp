/*
 * Lays out an icon and text inside padding, either side by side or with the icon stacked above the
 * text. sizeHint and paintEvent work out the same arrangement, so each setter both updates
 * geometry and repaints. Spacing counts only when both the icon and the text are present. The
 * hover highlight comes from InteractiveHover, attached here.
 */
#include "ui/kit/PlainButton.h"

#include <QPainter>
#include <algorithm>

PlainButton::PlainButton(const QString& text, const QIcon& icon, QWidget* parent,
                         InteractiveHover::Options hover)
    : QAbstractButton(parent) {
    setText(text);
    setIcon(icon);
    // Both measuring and painting go by iconSize, which is set to 16×16 here.
    setIconSize(QSize(16, 16));
    InteractiveHover::attach(this, hover);
}

void PlainButton::setPadding(const QMargins& padding) {
    padding_ = padding;
    updateGeometry();
    update();
}

void PlainButton::setSpacing(int spacing) {
    spacing_ = spacing;
    updateGeometry();
    update();
}

void PlainButton::setIconAbove(bool above) {
    iconAbove_ = above;
    updateGeometry();
    update();
}

QSize PlainButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    if (iconAbove_) {
        const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
        const int textHeight = text().isEmpty() ? 0 : metrics.height();
        const QSize symbol = icon().isNull() ? QSize() : iconSize();
        const int gap = symbol.isEmpty() || text().isEmpty() ? 0 : spacing_;
        return {std::max(textWidth, symbol.width()) + padding_.left() + padding_.right(),
                symbol.height() + gap + textHeight + padding_.top() + padding_.bottom()};
    }
    // Side by side, with a 40 px text, a 16 px icon, 6 spacing and the default padding, the width
    // is 40+16+6+8 = 70. A 15 px line gives a height of max(15,16)+4 = 20.
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    int height = text().isEmpty() ? 0 : metrics.height();
    if (!icon().isNull()) {
        width += iconSize().width() + (text().isEmpty() ? 0 : spacing_);
        height = std::max(height, iconSize().height());
    }
    return {width + padding_.left() + padding_.right(), height + padding_.top() + padding_.bottom()};
}

QSize PlainButton::minimumSizeHint() const {
    // Layouts cannot squeeze the button below its full content size.
    return sizeHint();
}

// The hover tint is painted behind this by InteractiveHover.
void PlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().marginsRemoved(padding_);
    const QColor textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::ButtonText);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (iconAbove_) {
        const QFontMetrics metrics = fontMetrics();
        const bool hasIcon = !icon().isNull();
        const int textHeight = text().isEmpty() ? 0 : metrics.height();
        const int gap = hasIcon && !text().isEmpty() ? spacing_ : 0;
        const int height = (hasIcon ? iconSize().height() : 0) + gap + textHeight;
        // Centres the stacked block vertically. For example, an inner height of 40 with a block of
        // 16+6+15 = 37 starts 1 px below the top.
        int y = inner.top() + (inner.height() - height) / 2;
        if (hasIcon) {
            icon().paint(&painter,
                         QRect(inner.left() + (inner.width() - iconSize().width()) / 2, y,
                               iconSize().width(), iconSize().height()),
                         Qt::AlignCenter, mode);
            y += iconSize().height() + gap;
        }
        if (!text().isEmpty()) {
            painter.setPen(textColor);
            // Only the stacked layout elides its text, cutting the end to the inner width.
            painter.drawText(QRect(inner.left(), y, inner.width(), textHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(text(), Qt::ElideRight, inner.width()));
        }
        return;
    }
    int x = inner.left();
    if (!icon().isNull()) {
        // The icon sits at the inner left, centred vertically on the inner rectangle.
        const QRect frame(x, inner.center().y() - iconSize().height() / 2, iconSize().width(),
                          iconSize().height());
        icon().paint(&painter, frame, Qt::AlignCenter, mode);
        // frame.right()+1 is the icon's left plus its width. So with an inner left of 4, the text
        // starts at 4+16+6 = 26.
        x = frame.right() + 1 + spacing_;
    }
    if (!text().isEmpty()) {
        painter.setPen(textColor);
        painter.drawText(QRect(x, inner.top(), inner.right() + 1 - x, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}
