/*
 * A push button that paints its title elided in the middle, to fit the width its bezel leaves, and
 * keeps its tooltip in step. follow() runs after title, size, font and style changes and sets the
 * whole title as the tooltip only while the title is cut, clearing it once it fits.
 */
#include "ui/kit/ElidingButton.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "ui/kit/Tooltip.h"

namespace {

// Wide enough that the style adds no least width of its own.
constexpr int measured = 1000;

}  // namespace

ElidingButton::ElidingButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setAutoDefault(false);
}

void ElidingButton::setTitle(const QString& title) {
    if (title == text()) return;
    setText(title);
    follow();
}

int ElidingButton::bezel() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bezel is found by asking the style to size a button around a 1000-point title and
    // subtracting 1000: a result of 1016 gives a bezel of 16.
    const QSize whole = style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                                  QSize(measured, fontMetrics().height()), this);
    return whole.width() - measured;
}

QString ElidingButton::shownTitle() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, width() - bezel());
}

// Room for a few characters and the ellipsis; the rest of the row keeps its own.
QSize ElidingButton::minimumSizeHint() const {
    const int title =
        std::min(fontMetrics().horizontalAdvance(text()), fontMetrics().averageCharWidth() * 8);
    return {bezel() + title, QPushButton::minimumSizeHint().height()};
}

void ElidingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownTitle();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void ElidingButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    follow();
}

void ElidingButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) follow();
}

void ElidingButton::follow() {
    const bool elided = shownTitle() != text();
    // Nothing is done while the title stays whole. While it is cut, the tooltip is set again each
    // time, because the whole title may have changed.
    if (elided == elided_ && !elided) return;
    elided_ = elided;
    appTooltip(this, elided ? text() : QString());
}
