#include "ui/kit/TextRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"

namespace {

constexpr int paddingX = 6;
constexpr int paddingY = 5;
constexpr int lineSpacing = 1;

}  // namespace

TextRowDelegate::TextRowDelegate(Options options, QObject* parent)
    : QStyledItemDelegate(parent), options_(options) {}

QRect TextRowDelegate::textRect(const QRect& row, const QFont& font) const {
    const QRect inside = row.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    if (!options_.captionRole) return inside;
    return {inside.left(), inside.top(), inside.width(), QFontMetrics(font).height()};
}

QRect TextRowDelegate::captionRect(const QRect& row, const QFont& font) const {
    const QRect text = textRect(row, font);
    return {text.left(), text.bottom() + 1 + lineSpacing, text.width(),
            QFontMetrics(Style::captionFont(font)).height()};
}

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const auto look = hoverAppearance(option, option.state.testFlag(QStyle::State_Selected));
    paintHoverTint(*painter, QRectF(option.rect), option.palette, look.tint);
    TruncatingText::paint(*painter, textRect(option.rect, option.font), option.font, option.palette,
                          option.palette.color(QPalette::Text),
                          index.data(options_.textRole).toString(), nullptr, options_.mode);
    if (options_.captionRole) {
        TruncatingText::paint(*painter, captionRect(option.rect, option.font),
                              Style::captionFont(option.font), option.palette,
                              Style::secondaryText(option.palette),
                              index.data(*options_.captionRole).toString(), nullptr,
                              TruncationMode::tail);
    }
    paintBrightening(*painter, QRectF(option.rect), look.brightness);
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Rows take the list's width and cut their text rather than scroll sideways.
    int height = QFontMetrics(option.font).height() + 2 * paddingY;
    if (options_.captionRole)
        height += lineSpacing + QFontMetrics(Style::captionFont(option.font)).height();
    return {2 * paddingX, height};
}

std::vector<ItemTooltip> TextRowDelegate::itemTooltips(const QAbstractItemView& view,
                                                       const QModelIndex& index,
                                                       const QRect& rect) const {
    const QString text = index.data(options_.textRole).toString();
    std::optional<QString> clipped;
    if (TruncatingText::clipped(textRect(rect, view.font()).width(),
                                TruncatingText::fullWidth(view.font(), text)))
        clipped = text;
    return {{rect, {truncationTooltipText(clipped, {}, {}), {}}}};
}
