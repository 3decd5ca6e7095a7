#include "ui/kit/WrappingText.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Wide enough for any text on one line.
constexpr double unbounded = 1e6;

void prepare(QTextLayout& layout, QString text, const QFont& font, Qt::Alignment alignment) {
    // QTextLayout breaks lines only at the line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
}

// Lays the lines out `width` wide; returns their height and their widest natural width.
std::pair<double, double> layOut(QTextLayout& layout, double width) {
    double height = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {height, widest};
}

int horizontalMargins(const QWidget* widget) {
    const QMargins margins = widget->contentsMargins();
    return margins.left() + margins.right();
}

int verticalMargins(const QWidget* widget) {
    const QMargins margins = widget->contentsMargins();
    return margins.top() + margins.bottom();
}

}  // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // Sets the height-for-width size policy.
    setWordWrap(true);
}

void WrappingLabel::setPreferredWidth(int width) {
    preferredWidth_ = width;
    updateGeometry();
}

QSize WrappingLabel::sizeHint() const {
    QTextLayout layout;
    prepare(layout, text(), font(), alignment());
    int width = static_cast<int>(std::ceil(layOut(layout, unbounded).second));
    if (preferredWidth_ > 0) width = std::min(width, preferredWidth_);
    width += horizontalMargins(this);
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const {
    const int few = fontMetrics().averageCharWidth() * 4 + horizontalMargins(this);
    return {std::min(sizeHint().width(), few), fontMetrics().height() + verticalMargins(this)};
}

int WrappingLabel::heightForWidth(int width) const {
    // A layout gives the label no more than its maximum width (nor, aligning
    // it, its ideal width), yet asks its height for the whole width.
    width = std::min(width, maximumWidth());
    if (preferredWidth_ > 0) width = std::min(width, preferredWidth_ + horizontalMargins(this));
    QTextLayout layout;
    prepare(layout, text(), font(), alignment());
    const double lines = layOut(layout, std::max(1, width - horizontalMargins(this))).first;
    return static_cast<int>(std::ceil(lines)) + verticalMargins(this);
}

void WrappingLabel::paintEvent(QPaintEvent* /*event*/) {
    const QRect area = contentsRect();
    QTextLayout layout;
    prepare(layout, text(), font(), alignment());
    const double height = layOut(layout, area.width()).first;
    double top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - height) / 2;
    if (alignment() & Qt::AlignBottom) top += area.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}
