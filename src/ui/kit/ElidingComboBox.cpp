#include "ui/kit/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TooltipContainer.h"

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::follow);
}

namespace {

// Wide enough that the style adds no least width of its own.
constexpr int measured = 1000;

}  // namespace

// The room the style leaves the choice's text in a box `boxWidth` wide.
int ElidingComboBox::textRoom(int boxWidth) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect.setWidth(boxWidth);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label keeps a pixel from each side of its field, and the icon's room.
    int room = field.width() - 2;
    if (!option.currentIcon.isNull()) room -= iconSize().width() + 4;
    return room;
}

QString ElidingComboBox::shownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, std::max(0, textRoom(width())));
}

// Room for a few characters and the ellipsis; the rest of the row keeps its own.
QSize ElidingComboBox::minimumSizeHint() const {
    const QSize whole = QComboBox::minimumSizeHint();
    const int text = std::min(fontMetrics().horizontalAdvance(currentText()), fontMetrics().averageCharWidth() * 8);
    return {std::min(whole.width(), measured - textRoom(measured) + text), whole.height()};
}

void ElidingComboBox::showPopup() {
    // As wide as a box that shows the longest choice whole, within the screen.
    int widest = 0;
    for (int row = 0; row < count(); ++row) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(row)));
    int wanted = measured - textRoom(measured) + widest;
    if (const QScreen* shown = screen()) wanted = std::min(wanted, shown->availableGeometry().width());
    view()->setMinimumWidth(std::max(width(), wanted));
    QComboBox::showPopup();
    // The list is a window of its own: a choice it still cuts shows whole in
    // a tooltip there.
    QWidget* list = view()->window();
    if (!TooltipContainer::of(list)) {
        tooltipContainer(list);
        ItemViewTooltips::attach(view());
    }
    const int room = textRoom(list->width());
    for (int row = 0; row < count(); ++row) {
        const bool cut = fontMetrics().horizontalAdvance(itemText(row)) > room;
        setItemData(row, cut ? QVariant::fromValue(TooltipContent{itemText(row), {}}) : QVariant(), TooltipRole);
    }
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    follow();
}

void ElidingComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) follow();
}

void ElidingComboBox::follow() {
    const bool elided = shownText() != currentText();
    if (elided == elided_ && !elided) return;
    elided_ = elided;
    appTooltip(this, elided ? currentText() : QString());
}
