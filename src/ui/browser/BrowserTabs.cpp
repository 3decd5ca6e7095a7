/*
 * Draws the browser's tab bar: one checkable button per BrowserTab, laid out in equal shares, each
 * painting its title and, while its count is above zero, a red capsule badge with the number.
 * Title and badge are centred as a group, and a narrow button cuts the title from the right so the
 * badge keeps its size. The bar emits chosen on a click, while which tab looks current comes from
 * setCurrent, which sets the hover selection and the checked state together. title and fromTitle
 * map tabs to their titles and back.
 */
#include "ui/browser/BrowserTabs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"

namespace {

constexpr int labelPadding = 4;  // above and below
constexpr int badgeSpacing = 4;
// The space on each side of the count inside the capsule.
constexpr int badgeSide = 4;
// The badge's least width and height.
constexpr int badgeMinimum = 16;
// How far the badge sits above the vertical centre.
constexpr int badgeRaise = 4;

// badgeRect measures with the same font the paint uses, so the capsule fits the drawn count.
QFont badgeFont(const QFont& base) {
    QFont font = Style::captionFont(base);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

namespace BrowserTabs {

QString title(BrowserTab tab) {
    switch (tab) {
    case BrowserTab::branches: return QStringLiteral("Branches");
    case BrowserTab::stashes: return QStringLiteral("Stashes");
    case BrowserTab::tags: return QStringLiteral("Tags");
    }
    // Reached only for a value outside the enum's cases, which gets an empty title.
    return {};
}

std::optional<BrowserTab> fromTitle(const QString& text) {
    // The text must match a title exactly, case included.
    for (BrowserTab tab : allCases)
        if (title(tab) == text) return tab;
    return std::nullopt;
}

}  // namespace BrowserTabs

// ----- a tab

BrowserTabButton::BrowserTabButton(BrowserTab tab, QWidget* parent)
    : QAbstractButton(parent), tab_(tab) {
    setText(BrowserTabs::title(tab));
    setObjectName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCheckable(true);
    InteractiveHover::attach(this);
}

void BrowserTabButton::setCurrent(bool current) {
    InteractiveHover::of(this)->setSelected(current);
    // Checked is how assistive technology learns which tab is current.
    setChecked(current);
}

void BrowserTabButton::setBadge(int count) {
    if (badge_ == count) return;
    badge_ = count;
    // The badge changes sizeHint and minimumSizeHint, so the layout must ask again.
    updateGeometry();
    update();
}

QRect BrowserTabButton::badgeRect() const {
    // A zero or negative count gives a null rect, which the callers read as no badge.
    if (badge_ <= 0) return {};
    const QFontMetrics metrics(badgeFont(font()));
    // With a one-digit count 7 wide: 7 + 8 = 15, raised to the 16 minimum; a count 21 wide gives
    // 29.
    const int width =
        std::max(badgeMinimum, metrics.horizontalAdvance(QString::number(badge_)) + 2 * badgeSide);
    const int height = std::max(badgeMinimum, metrics.height());
    return {0, 0, width, height};
}

QSize BrowserTabButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(text());
    if (badge_ > 0) width += badgeSpacing + badgeRect().width();
    // The height is the text height plus 4 above and 4 below.
    return {width, metrics.height() + 2 * labelPadding};
}

// A narrow column cuts the title; the badge keeps its size.
QSize BrowserTabButton::minimumSizeHint() const {
    // The width is the badge alone, so the title may shrink to nothing; the height matches
    // sizeHint.
    const int badge = badge_ > 0 ? badgeSpacing + badgeRect().width() : 0;
    return {badge, sizeHint().height()};
}

// The hover and selection tint is painted behind this by InteractiveHover.
void BrowserTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    QRect badge = badgeRect();
    const int badgeRoom = badge.isNull() ? 0 : badgeSpacing + badge.width();
    // Cut to the width left after the badge, never below zero.
    const QString title = metrics.elidedText(text(), Qt::ElideRight,
                                             std::max(0, width() - badgeRoom));
    const int titleWidth = metrics.horizontalAdvance(title);
    // Title and badge are centred together: width 100, title 50 and badgeRoom 20 put the title at
    // 15 and the badge at 15 + 50 + 4 = 69.
    const int left = (width() - titleWidth - badgeRoom) / 2;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(QRect(left, 0, titleWidth, height()), Qt::AlignCenter | Qt::TextSingleLine,
                     title);
    if (badge.isNull()) return;
    // Centred vertically, then raised by 4, but never above the top edge.
    badge.moveTo(left + titleWidth + badgeSpacing,
                 std::max(0, (height() - badge.height()) / 2 - badgeRaise));
    QPainterPath capsule;
    // A radius of half the height gives the capsule round ends.
    capsule.addRoundedRect(QRectF(badge), badge.height() / 2.0, badge.height() / 2.0);
    painter.fillPath(capsule, QColor(255, 59, 48));
    painter.setPen(Qt::white);
    painter.setFont(badgeFont(font()));
    painter.drawText(badge, Qt::AlignCenter, QString::number(badge_));
}

// ----- the bar

BrowserTabBar::BrowserTabBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("browserTabs"));
    setAccessibleName(QStringLiteral("Repository browser"));
    auto* outer = new QHBoxLayout(this);
    // The background is painted 8 inside the edge, so each button sits 2 inside it.
    outer->setContentsMargins(8 + 2, 8 + 2, 8 + 2, 8 + 2);
    outer->setSpacing(2);
    for (BrowserTab tab : BrowserTabs::allCases) {
        auto* button = new BrowserTabButton(tab);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { emit chosen(tab); });
        // The tabs share the bar's width equally.
        outer->addWidget(button, 1);
        buttons_.push_back(button);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BrowserTabBar::setCurrent(BrowserTab tab) {
    // Each button is told whether it is the given tab, so every other tab is cleared.
    for (auto* button : buttons_) button->setCurrent(button->tab() == tab);
}

void BrowserTabBar::setStashCount(int count) {
    // The constructor adds a button for every case, so the Stashes button is found here.
    button(BrowserTab::stashes)->setBadge(count);
}

BrowserTabButton* BrowserTabBar::button(BrowserTab tab) const {
    for (auto* button : buttons_)
        if (button->tab() == tab) return button;
    return nullptr;
}

// The rounded background of the buttons, inside the bar's outer padding.
void BrowserTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 8-point inset matches the layout's margins less the buttons' 2.
    shape.addRoundedRect(QRectF(rect()).adjusted(8, 8, -8, -8), 5, 5);
    // WindowText at 6% opacity, so the tint follows the palette in light and dark.
    painter.fillPath(shape, Style::withOpacity(palette().color(QPalette::WindowText), 0.06));
}
