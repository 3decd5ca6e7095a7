#include "ui/kit/PlainButton.h"

#include <QPainter>
#include <algorithm>

PlainButton::PlainButton(const QString& text, const QIcon& icon, QWidget* parent,
                         InteractiveHover::Options hover)
    : QAbstractButton(parent) {
    setText(text);
    setIcon(icon);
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

QSize PlainButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    int height = text().isEmpty() ? 0 : metrics.height();
    if (!icon().isNull()) {
        width += iconSize().width() + (text().isEmpty() ? 0 : spacing_);
        height = std::max(height, iconSize().height());
    }
    return {width + padding_.left() + padding_.right(), height + padding_.top() + padding_.bottom()};
}

QSize PlainButton::minimumSizeHint() const {
    return sizeHint();
}

// The hover tint is painted behind this by InteractiveHover.
void PlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().marginsRemoved(padding_);
    int x = inner.left();
    if (!icon().isNull()) {
        const QRect frame(x, inner.center().y() - iconSize().height() / 2, iconSize().width(),
                          iconSize().height());
        icon().paint(&painter, frame, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x = frame.right() + 1 + spacing_;
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(QRect(x, inner.top(), inner.right() + 1 - x, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}
