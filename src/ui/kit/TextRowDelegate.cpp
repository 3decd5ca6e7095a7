/*
 * Paints item-view rows of one cut line of text, with an optional symbol before it and a caption
 * line under it, on the shared hover tint, and gives their size and tooltips. layout places every
 * part from the Options margins, padding and roles; paint and itemTooltips both use it, and
 * sizeHint adds up the same measures, so a change to spacing must agree across all three. A role
 * left unset in Options turns its part off.
 */
#include "ui/kit/TextRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"

namespace {

constexpr int symbolSize = 16;
constexpr int symbolSpacing = 6;

}  // namespace

TextRowDelegate::TextRowDelegate(Options options, QObject* parent)
    : QStyledItemDelegate(parent), options_(options) {}

bool TextRowDelegate::hasSymbol(const QModelIndex& index) const {
    // An empty symbol name counts as no symbol, so the text then starts at the padding's left
    // edge.
    return options_.symbolRole && !index.data(*options_.symbolRole).toString().isEmpty();
}

bool TextRowDelegate::hasCaption(const QModelIndex& index) const {
    // Any valid value counts, even an empty string, so such a row keeps the caption's height.
    return options_.captionRole && index.data(*options_.captionRole).isValid();
}

QString TextRowDelegate::shownCaption(const QFont& font, const QModelIndex& index, int width) const {
    const QString caption = index.data(*options_.captionRole).toString();
    const QString end = options_.captionKeptEndRole ? index.data(*options_.captionKeptEndRole).toString() : QString();
    // The kept end is used only when the caption really ends with it: with the end " 3 days ago",
    // "feature/login 3 days ago" loses characters from the middle of "feature/login" while the
    // date stays whole; otherwise the caption is cut at its tail.
    if (end.isEmpty() || !caption.endsWith(end))
        return TruncatingText::elidedPart(font, {}, caption, {}, TruncationMode::tail, width);
    return TruncatingText::elidedPart(font, {}, caption.chopped(end.size()), end, TruncationMode::middle, width);
}

TextRowDelegate::Layout TextRowDelegate::layout(const QRect& rect, const QFont& font,
                                                const QModelIndex& index) const {
    Layout parts;
    parts.row = rect.marginsRemoved(options_.margins);
    // The width the actions reserve for this index comes off the row's right, so the tint, text
    // and caption all stop before the hover buttons.
    if (options_.actions) parts.row.setRight(parts.row.right() - options_.actions->reservedWidth(index));
    const QRect inside = parts.row.marginsRemoved(options_.padding);
    const int line = QFontMetrics(font).height();
    // With a symbol the first line is at least 16 px tall, so that the symbol fits even under a
    // small font.
    const int textLine = hasSymbol(index) ? std::max(line, symbolSize) : line;
    int left = inside.left();
    if (hasSymbol(index)) {
        // Centred in the first line: a 14 px font line gives textLine 16 and offset 0; a 20 px
        // line gives an offset of (20 - 16) / 2 = 2.
        parts.symbol = QRect(left, inside.top() + (textLine - symbolSize) / 2, symbolSize, symbolSize);
        left = parts.symbol.right() + 1 + symbolSpacing;
    }
    // Clamped at 0 for a row narrower than its padding and symbol.
    const int width = std::max(0, inside.right() + 1 - left);
    if (!hasCaption(index)) {
        // Without a caption the text takes the whole inner height.
        parts.text = QRect(left, inside.top(), width, inside.height());
        return parts;
    }
    parts.text = QRect(left, inside.top(), width, textLine);
    // The caption sits lineSpacing below the text line and is as tall as one line of the caption
    // font.
    parts.caption = QRect(left, parts.text.bottom() + 1 + options_.lineSpacing, width,
                          QFontMetrics(Style::captionFont(font)).height());
    return parts;
}

void TextRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Layout parts = layout(option.rect, option.font, index);
    // With selectedRole the model decides the tint, whatever the view's own selection is.
    const bool selected = options_.selectedRole ? index.data(*options_.selectedRole).toBool()
                                                : option.state.testFlag(QStyle::State_Selected);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const auto look = hoverAppearance(option, selected);
    const QColor text = enabled ? option.palette.color(QPalette::Text)
                                : option.palette.color(QPalette::Disabled, QPalette::Text);
    // Saved and restored so that the tint, colours and fonts set here don't leak into the next row
    // the view paints.
    painter->save();
    paintHoverTint(*painter, QRectF(parts.row), option.palette, look.tint);
    if (!parts.symbol.isEmpty()) {
        Symbols::paint(*painter, parts.symbol,
                       index.data(*options_.symbolRole).toString().toStdString(),
                       enabled ? Style::secondaryText(option.palette) : text);
    }
    TruncatingText::paint(*painter, parts.text, option.font, option.palette, text,
                          index.data(options_.textRole).toString(), nullptr, options_.mode);
    if (!parts.caption.isEmpty()) {
        const QFont caption = Style::captionFont(option.font);
        TruncatingText::paint(*painter, parts.caption, caption, option.palette,
                              Style::secondaryText(option.palette),
                              shownCaption(caption, index, parts.caption.width()), nullptr,
                              TruncationMode::tail);
    }
    // Drawn after the symbol and text, over them.
    paintBrightening(*painter, QRectF(parts.row), look.brightness);
    painter->restore();
}

QSize TextRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows take the list's width and cut their text rather than scroll sideways.
    int height = QFontMetrics(option.font).height();
    if (hasSymbol(index)) height = std::max(height, symbolSize);
    if (hasCaption(index))
        height += options_.lineSpacing + QFontMetrics(Style::captionFont(option.font)).height();
    const QMargins around = options_.margins + options_.padding;
    // The width is only the margins and padding, since the view stretches rows to its width and
    // the text is cut to fit rather than scrolled.
    return {around.left() + around.right(), height + around.top() + around.bottom()};
}

std::vector<ItemTooltip> TextRowDelegate::itemTooltips(const QAbstractItemView& view,
                                                       const QModelIndex& index,
                                                       const QRect& rect) const {
    const Layout parts = layout(rect, view.font(), index);
    // Each cut line whole, the text before the caption.
    QStringList cut;
    const QString text = index.data(options_.textRole).toString();
    // The text counts as cut when its full width is more than the text rectangle allows.
    if (TruncatingText::clipped(parts.text.width(), TruncatingText::fullWidth(view.font(), text)))
        cut << text;
    if (!parts.caption.isEmpty()) {
        const QString caption = index.data(*options_.captionRole).toString();
        // Comparing the drawn caption with the full one covers tail and middle cutting alike.
        if (shownCaption(Style::captionFont(view.font()), index, parts.caption.width()) != caption)
            cut << caption;
    }
    std::optional<QString> clipped;
    // The text comes before the caption, one per line; with nothing cut, clipped stays empty.
    if (!cut.isEmpty()) clipped = cut.join(QLatin1Char('\n'));
    const auto role = [&](const std::optional<int>& role) {
        return role ? index.data(*role).toString() : QString();
    };
    // One tooltip area, the whole tinted row; an unset fallback or detail role gives an empty
    // string.
    return {{parts.row,
             {truncationTooltipText(clipped, role(options_.tooltipFallbackRole),
                                    role(options_.tooltipDetailRole)),
              {}}}};
}
