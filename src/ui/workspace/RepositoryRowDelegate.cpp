#include "ui/workspace/RepositoryRowDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/workspace/RepositoryListModel.h"
#include "ui/kit/Symbols.h"

namespace {

constexpr int verticalPadding = 5;
constexpr int sideInset = 8;
constexpr int spacing = 4;
constexpr int iconSize = 16;
constexpr int iconGap = 6;
constexpr int badgePadding = 5;
constexpr int badgeHeight = 16;
constexpr int uncommittedMinimumWidth = 18;
constexpr int arrowSize = 10;

// A badge's capsule, with the text (and symbol) centred in it.
void paintCapsule(QPainter* painter, const QRect& rect, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter->fillPath(path, fill);
}

}  // namespace

QFont RepositoryRowDelegate::badgeFont(const QFont& rowFont) {
    QFont font = rowFont;
    font.setPointSizeF(rowFont.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize RepositoryRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& /*index*/) const {
    const int content = std::max({option.fontMetrics.height(), badgeHeight, iconSize});
    return {0, content + 2 * verticalPadding};
}

void RepositoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool active = index.data(RepositoryListModel::ActiveRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRect row = option.rect.adjusted(4, 1, -4, -1);
    const QColor accent = option.palette.color(QPalette::Highlight);
    const double tint = active ? (hovered ? 0.26 : 0.18) : (hovered ? 0.12 : 0);
    if (tint > 0) {
        QColor fill = accent;
        fill.setAlphaF(static_cast<float>(tint));
        QPainterPath path;
        path.addRoundedRect(QRectF(row), 3, 3);
        painter->fillPath(path, fill);
    }

    QRect content = option.rect.adjusted(sideInset, verticalPadding, -sideInset, -verticalPadding);
    const QFont font = badgeFont(option.font);
    const QFontMetrics metrics(font);
    int right = content.right() + 1;

    // Badges from the trailing edge: uncommitted last, outgoing before it.
    const int uncommitted = index.data(RepositoryListModel::UncommittedRole).toInt();
    const int outgoing = index.data(RepositoryListModel::OutgoingRole).toInt();
    painter->setFont(font);
    if (uncommitted > 0) {
        const QString text = QString::number(uncommitted);
        const int width = std::max(uncommittedMinimumWidth,
                                   metrics.horizontalAdvance(text) + 2 * badgePadding);
        const QRect badge(right - width, content.center().y() - badgeHeight / 2 + 1, width,
                          badgeHeight);
        QColor orange(255, 149, 0);
        orange.setAlphaF(0.25f);
        paintCapsule(painter, badge, orange);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter, text);
        right = badge.left() - spacing;
    }
    if (outgoing > 0) {
        const QString text = QString::number(outgoing);
        const int textWidth = metrics.horizontalAdvance(text);
        const int width = textWidth + 2 + arrowSize + 2 * badgePadding;
        const QRect badge(right - width, content.center().y() - badgeHeight / 2 + 1, width,
                          badgeHeight);
        QColor fill = accent;
        fill.setAlphaF(0.14f);
        paintCapsule(painter, badge, fill);
        painter->setPen(accent);
        const QRect textRect(badge.left() + badgePadding, badge.top(), textWidth, badge.height());
        painter->drawText(textRect, Qt::AlignCenter, text);
        Symbols::icon("arrow.up").paint(
            painter, QRect(textRect.right() + 3, badge.center().y() - arrowSize / 2 + 1, arrowSize,
                           arrowSize));
        right = badge.left() - spacing;
    }

    const QRect icon(content.left(), content.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    Symbols::icon("folder").paint(painter, icon);
    const QRect name(icon.right() + 1 + iconGap, content.top(), right - icon.right() - 1 - iconGap,
                     content.height());
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, name.width()));
    painter->restore();
}
