#include "ui/browser/ListRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

constexpr int rowGap = 2;
constexpr int padding = 4;
constexpr int lineSpacing = 3;
constexpr int symbolSize = 16;
constexpr int symbolSpacing = 6;

bool hasCaption(const QModelIndex& index) {
    return index.data(ListRowDelegate::CaptionRole).isValid();
}

QString symbolOf(const QModelIndex& index) {
    return index.data(ListRowDelegate::SymbolRole).toString();
}

}  // namespace

ListRowDelegate::ListRowDelegate(const RowActions& actions, QObject* parent)
    : QStyledItemDelegate(parent), actions_(actions) {}

ListRowDelegate::Layout ListRowDelegate::layout(const QRect& rect, const QFont& font,
                                                const QModelIndex& index) const {
    Layout parts;
    parts.content = rect.adjusted(pagePadding, 0, -pagePadding - actions_.reservedWidth(index),
                                  -rowGap);
    const QRect inside = parts.content.adjusted(padding, padding, -padding, -padding);
    const int line = QFontMetrics(font).height();
    int left = inside.left();
    if (!symbolOf(index).isEmpty()) {
        parts.symbol = QRect(left, inside.top() + (std::max(line, symbolSize) - symbolSize) / 2,
                             symbolSize, symbolSize);
        left = parts.symbol.right() + 1 + symbolSpacing;
    }
    const int textLine = std::max(line, parts.symbol.isEmpty() ? 0 : symbolSize);
    parts.text = QRect(left, inside.top(), std::max(0, inside.right() + 1 - left), textLine);
    if (hasCaption(index)) {
        parts.caption = QRect(left, parts.text.bottom() + 1 + lineSpacing, parts.text.width(),
                              QFontMetrics(Style::captionFont(font)).height());
    }
    return parts;
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Rows take the list's width and cut their text rather than scroll sideways.
    int height = QFontMetrics(option.font).height();
    if (!symbolOf(index).isEmpty()) height = std::max(height, symbolSize);
    if (hasCaption(index))
        height += lineSpacing + QFontMetrics(Style::captionFont(option.font)).height();
    return {2 * pagePadding, height + 2 * padding + rowGap};
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Layout parts = layout(option.rect, option.font, index);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const auto look = hoverAppearance(option, index.data(SelectedRole).toBool());
    painter->save();
    paintHoverTint(*painter, QRectF(parts.content), option.palette, look.tint);
    const QColor text = enabled ? option.palette.color(QPalette::Text)
                                : option.palette.color(QPalette::Disabled, QPalette::Text);
    if (!parts.symbol.isEmpty()) {
        const QColor symbol = enabled ? Style::secondaryText(option.palette) : text;
        Symbols::paint(*painter, parts.symbol, symbolOf(index).toStdString(), symbol);
    }
    TruncatingText::paint(*painter, parts.text, option.font, option.palette, text,
                          index.data(Qt::DisplayRole).toString(), nullptr, TruncationMode::middle);
    if (!parts.caption.isEmpty()) {
        TruncatingText::paint(*painter, parts.caption, Style::captionFont(option.font),
                              option.palette, Style::secondaryText(option.palette),
                              index.data(CaptionRole).toString(), nullptr, TruncationMode::tail);
    }
    paintBrightening(*painter, QRectF(parts.content), look.brightness);
    painter->restore();
}

std::vector<ItemTooltip> ListRowDelegate::itemTooltips(const QAbstractItemView& view,
                                                       const QModelIndex& index,
                                                       const QRect& rect) const {
    const Layout parts = layout(rect, view.font(), index);
    const QString text = index.data(Qt::DisplayRole).toString();
    std::optional<QString> clipped;
    if (TruncatingText::clipped(parts.text.width(), TruncatingText::fullWidth(view.font(), text)))
        clipped = text;
    return {{parts.content,
             {truncationTooltipText(clipped, index.data(TooltipFallbackRole).toString(),
                                    index.data(TooltipDetailRole).toString()),
              {}}}};
}
