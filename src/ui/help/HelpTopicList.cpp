/*
 * Supplies the topic list's rows and paints them. The model holds pointers to the listed topics,
 * which it does not own, and the selected topic's identity. It marks the selection through
 * SelectedRole rather than a Qt selection model, and the delegate paints the highlight from that
 * role. layout() splits a row into a symbol square and a title rectangle. Both paint() and
 * itemTooltips() use it, so a tooltip appears exactly when the painted title is cut.
 */
#include "ui/help/HelpTopicList.h"

#include <QAbstractItemView>
#include <QPainter>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// Space above and below each highlight; adjacent rows' highlights are therefore 6 px apart.
constexpr int rowMargin = 3;
constexpr int paddingX = 8;
constexpr int paddingY = 4;
constexpr int symbolSize = 16;
constexpr int spacing = 7;

}  // namespace

void HelpTopicListModel::setTopics(std::vector<const HelpTopic*> topics,
                                   const std::optional<QString>& selection) {
    // An identical list means only the marked row may change: one dataChanged for SelectedRole
    // repaints it without a reset, which would drop the view's current index.
    if (topics == topics_) {
        // Only the marked row may change.
        selection_ = selection;
        // Guarded because an empty list has no row to name and index(-1) would be invalid.
        if (!topics_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
        return;
    }
    beginResetModel();
    topics_ = std::move(topics);
    selection_ = selection;
    endResetModel();
}

std::optional<int> HelpTopicListModel::row(const QString& id) const {
    for (std::size_t i = 0; i < topics_.size(); ++i)
        if (topics_[i]->id() == id) return static_cast<int>(i);
    return std::nullopt;
}

int HelpTopicListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(topics_.size());
}

QVariant HelpTopicListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const HelpTopic& topic = *topics_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return topic.title;
    case SymbolRole:
        return QString::fromStdString(topic.icon);
    case SelectedRole:
        // False for every row while nothing is selected.
        return selection_ == topic.id();
    default:
        return {};
    }
}

HelpTopicDelegate::Layout HelpTopicDelegate::layout(const QRect& rect) {
    // With a 17-pixel font the row is 31 high; the inner rectangle loses 7 at top and bottom and 8
    // at each side.
    const QRect inner = rect.adjusted(paddingX, rowMargin + paddingY, -paddingX, -rowMargin - paddingY);
    const QRect symbol(inner.left(), inner.center().y() - symbolSize / 2 + 1, symbolSize, symbolSize);
    // QRect's right() is left plus width minus one, hence the +1: a symbol at 8 covers 8 to 23,
    // and the title starts at 31.
    const int titleLeft = symbol.right() + 1 + spacing;
    // Clamped so a very narrow row yields an empty title rather than a negative width.
    return {symbol, QRect(titleLeft, inner.top(), std::max(0, inner.right() + 1 - titleLeft), inner.height())};
}

void HelpTopicDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = index.data(HelpTopicListModel::SelectedRole).toBool();
    const QRect highlight = option.rect.adjusted(2, rowMargin, -2, -rowMargin);
    // The tint goes under the symbol and title, the brightening over them, so the order of these
    // calls matters.
    const auto look = hoverAppearance(option, selected);
    paintHoverTint(*painter, highlight, option.palette, look.tint);
    const auto parts = layout(option.rect);
    const QColor text = option.palette.color(QPalette::Text);
    Symbols::paint(*painter, parts.symbol, index.data(HelpTopicListModel::SymbolRole).toString().toStdString(),
                   text);
    TruncatingText::paint(*painter, parts.title, option.font, option.palette, text,
                          index.data(Qt::DisplayRole).toString(), nullptr, TruncationMode::tail);
    paintBrightening(*painter, highlight, look.brightness);
}

QSize HelpTopicDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width covers only the fixed parts; the title takes whatever the list gives. The 16-pixel
    // symbol sets the height when the font is smaller.
    const int line = std::max(symbolSize, option.fontMetrics.height());
    return {2 * paddingX + symbolSize + spacing, line + 2 * (paddingY + rowMargin)};
}

std::vector<ItemTooltip> HelpTopicDelegate::itemTooltips(const QAbstractItemView& view,
                                                         const QModelIndex& index, const QRect& rect) const {
    const QString title = index.data(Qt::DisplayRole).toString();
    std::optional<QString> clipped;
    // Measured against the same title rectangle paint() uses, so the full title is offered only
    // when it was drawn cut.
    if (TruncatingText::clipped(layout(rect).title.width(), TruncatingText::fullWidth(view.font(), title)))
        clipped = title;
    // One tooltip area covering the whole row.
    return {{rect, {truncationTooltipText(clipped, {}, {}), {}}}};
}
