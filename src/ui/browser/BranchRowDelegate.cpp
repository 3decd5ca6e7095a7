#include "ui/browser/BranchRowDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <algorithm>
#include <cmath>

#include "ui/browser/BranchTreeModel.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

using Kind = BranchTreeModel::Kind;

constexpr int rowGap = 3;
constexpr int pagePadding = 8;
constexpr int verticalPadding = 4;
constexpr int symbolSize = 14;
constexpr int chevronSize = 10;
constexpr int labelSpacing = 4;
constexpr int titleInset = 4;
constexpr int badgeSpacing = 2;
constexpr int badgeSide = 5;
constexpr int badgeHeight = 16;
// The outgoing arrow at the size the theme draws it, so its strokes stay solid.
constexpr QSize arrowSize{8, 12};

Kind kindOf(const QModelIndex& index) {
    return static_cast<Kind>(index.data(BranchTreeModel::KindRole).toInt());
}

QFont badgeFont(const QFont& base) {
    QFont font = Style::captionFont(base);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString badgeCount(const QModelIndex& index) {
    const int outgoing = index.data(BranchTreeModel::OutgoingRole).toInt();
    return outgoing > 0 ? QString::number(outgoing) : QString();
}

int badgeWidth(const QFont& base, const QModelIndex& index) {
    const QString count = badgeCount(index);
    const int text =
        count.isEmpty() ? 0 : QFontMetrics(badgeFont(base)).horizontalAdvance(count) + badgeSpacing;
    return badgeSide + arrowSize.width() + text + badgeSide;
}

QRect centred(int left, const QRect& row, int width, int height) {
    return {left, row.center().y() - height / 2 + 1, width, height};
}

}  // namespace

QFont BranchRowDelegate::labelFont(const QFont& base, const QModelIndex& index) {
    QFont font = base;
    if (index.data(BranchTreeModel::CurrentRole).toBool()) font.setWeight(QFont::DemiBold);
    return font;
}

BranchRowDelegate::Layout BranchRowDelegate::layout(const QRect& rect, const QFont& font,
                                                    const QModelIndex& index) {
    Layout parts;
    parts.content = content(rect);
    const QRect& row = parts.content;
    const int depth = index.data(BranchTreeModel::DepthRole).toInt();
    const bool hasSymbol = !index.data(BranchTreeModel::SymbolRole).toString().isEmpty();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont shown = labelFont(font, index);
    const double fullWidth = TruncatingText::fullWidth(shown, text);
    int x = row.left();
    switch (kindOf(index)) {
    case Kind::header:
    case Kind::folder:
        x += depth * branchIndent;
        parts.chevron = QRect(x, row.top(), branchIndent, row.height());
        x += branchIndent;
        if (hasSymbol) {
            parts.symbol = QRect(x, row.top(), branchIndent, row.height());
            x += branchIndent;
        }
        x += titleInset;
        parts.label = QRect(x, row.top(), std::max(0, row.right() + 1 - x), row.height());
        break;
    case Kind::branch: {
        x += (depth + 1) * branchIndent;
        parts.symbol = QRect(x, row.top(), branchIndent, row.height());
        x += branchIndent + labelSpacing;
        // The badge keeps its size; the name gives way.
        const bool badge = index.data(BranchTreeModel::BadgeRole).toBool();
        const int reserved = badge ? labelSpacing + badgeWidth(font, index) : 0;
        const int room = std::max(0, row.right() + 1 - x - reserved);
        const int width = std::min(room, static_cast<int>(std::ceil(fullWidth)));
        parts.label = QRect(x, row.top(), width, row.height());
        if (badge) {
            parts.badge =
                centred(x + width + labelSpacing, row, badgeWidth(font, index), badgeHeight);
        }
        break;
    }
    case Kind::empty:
        x += (depth + 1) * branchIndent;
        parts.label = QRect(x, row.top(), std::max(0, row.right() + 1 - x), row.height());
        break;
    }
    parts.clipped = TruncatingText::clipped(parts.label.width(), fullWidth);
    return parts;
}

QRect BranchRowDelegate::content(const QRect& rect) {
    return rect.adjusted(pagePadding, 0, -pagePadding, -rowGap);
}

QSize BranchRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& /*index*/) const {
    const int content = std::max({option.fontMetrics.height(), badgeHeight, symbolSize});
    return {0, content + 2 * verticalPadding + rowGap};
}

void BranchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const Kind kind = kindOf(index);
    const Layout parts = layout(option.rect, option.font, index);
    const QPalette& palette = option.palette;
    const QColor text = palette.color(QPalette::Text);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString symbol = index.data(BranchTreeModel::SymbolRole).toString();

    const bool selected = index.data(BranchTreeModel::SelectedRole).toBool();
    const HoverAppearance look = hoverAppearance(option, selected);
    if (kind != Kind::empty) paintHoverTint(*painter, parts.content, palette, look.tint);

    if (kind == Kind::header || kind == Kind::folder) {
        const auto* tree = qobject_cast<const QTreeView*>(option.widget);
        const bool expanded = tree && tree->isExpanded(index);
        Symbols::paint(*painter,
                       QRect(parts.chevron.center().x() - chevronSize / 2 + 1,
                             parts.chevron.center().y() - chevronSize / 2 + 1, chevronSize,
                             chevronSize),
                       expanded ? "chevron.down" : "chevron.right", Style::secondaryText(palette));
    }
    if (!parts.symbol.isEmpty()) {
        const QRect frame(parts.symbol.center().x() - symbolSize / 2 + 1,
                          parts.symbol.center().y() - symbolSize / 2 + 1, symbolSize, symbolSize);
        Symbols::icon(symbol.toStdString()).paint(painter, frame);
    }
    const QColor color = kind == Kind::empty ? Style::secondaryText(palette) : text;
    TruncatingText::paint(*painter, parts.label, labelFont(option.font, index), palette, color,
                          title, nullptr, TruncationMode::tail);

    if (!parts.badge.isEmpty()) {
        const QColor accent = Style::accent(palette);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(parts.badge), parts.badge.height() / 2.0,
                               parts.badge.height() / 2.0);
        painter->fillPath(capsule, Style::withOpacity(accent, 0.14));
        const QRect arrow(parts.badge.left() + badgeSide,
                          parts.badge.center().y() - arrowSize.height() / 2 + 1, arrowSize.width(),
                          arrowSize.height());
        Symbols::paint(*painter, arrow, "arrow.up", accent);
        if (const QString count = badgeCount(index); !count.isEmpty()) {
            painter->setFont(badgeFont(option.font));
            painter->setPen(accent);
            painter->drawText(QRect(arrow.right() + 1 + badgeSpacing, parts.badge.top(),
                                    parts.badge.right() - badgeSide - arrow.right() - badgeSpacing,
                                    parts.badge.height()),
                              Qt::AlignCenter, count);
        }
    }
    if (kind != Kind::empty) paintBrightening(*painter, parts.content, look.brightness);
    painter->restore();
}

std::vector<ItemTooltip> BranchRowDelegate::itemTooltips(const QAbstractItemView& view,
                                                         const QModelIndex& index,
                                                         const QRect& rect) const {
    std::vector<ItemTooltip> targets;
    const Layout parts = layout(rect, view.font(), index);
    if (!parts.badge.isEmpty()) {
        targets.push_back(
            {parts.badge, {index.data(BranchTreeModel::BadgeNotesRole).toString(), {}}});
    }
    if (parts.clipped)
        targets.push_back({parts.content, {index.data(Qt::DisplayRole).toString(), {}}});
    return targets;
}
