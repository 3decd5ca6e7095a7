#include "ui/workspace/RepositoryRowDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/workspace/RepositoryListModel.h"

namespace {

constexpr int verticalPadding = 5;
constexpr int sideInset = 8;
constexpr int spacing = 4;
constexpr int iconSize = 16;
constexpr int iconGap = 6;
constexpr int badgePadding = 5;
constexpr int badgeHeight = 16;
constexpr int uncommittedMinimumWidth = 18;
// The outgoing arrow at the size the theme draws it, so its strokes stay solid.
constexpr QSize arrowSize{8, 12};
constexpr int arrowGap = 2;

// A capsule `width` wide, vertically centred on the row, ending at `right`.
QRect capsule(const QRect& content, int right, int width) {
    return {right - width, content.center().y() - badgeHeight / 2 + 1, width, badgeHeight};
}

void fillCapsule(QPainter& painter, const QRect& rect, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter.fillPath(path, fill);
}

}  // namespace

QFont RepositoryRowDelegate::badgeFont(const QFont& rowFont) {
    QFont font = Style::captionFont(rowFont);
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
    const QRectF highlight = QRectF(option.rect).adjusted(4, 1, -4, -1);
    const HoverAppearance look = hoverAppearance(option, active);
    paintHoverTint(*painter, highlight, option.palette, look.tint);

    const QRect content =
        option.rect.adjusted(sideInset, verticalPadding, -sideInset, -verticalPadding);
    const QFont font = badgeFont(option.font);
    const QFontMetrics metrics(font);
    const QColor accent = Style::accent(option.palette);
    int right = content.right() + 1;
    painter->setFont(font);

    // From the trailing edge: the uncommitted badge last, the outgoing one before it.
    const int uncommitted = index.data(RepositoryListModel::UncommittedRole).toInt();
    if (uncommitted > 0) {
        const QString text = QString::number(uncommitted);
        const QRect badge = capsule(
            content, right,
            std::max(uncommittedMinimumWidth, metrics.horizontalAdvance(text) + 2 * badgePadding));
        fillCapsule(*painter, badge, Style::withOpacity(Style::orange(option.palette), 0.25));
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(badge, Qt::AlignCenter, text);
        right = badge.left() - spacing;
    }
    const int outgoing = index.data(RepositoryListModel::OutgoingRole).toInt();
    if (outgoing > 0) {
        const QString text = QString::number(outgoing);
        const int textWidth = metrics.horizontalAdvance(text);
        const QRect badge =
            capsule(content, right, textWidth + arrowGap + arrowSize.width() + 2 * badgePadding);
        fillCapsule(*painter, badge, Style::withOpacity(accent, 0.14));
        painter->setPen(accent);
        const QRect number(badge.left() + badgePadding, badge.top(), textWidth, badge.height());
        painter->drawText(number, Qt::AlignCenter, text);
        Symbols::paint(*painter,
                       QRect(QPoint(number.right() + 1 + arrowGap,
                                    badge.center().y() - arrowSize.height() / 2 + 1),
                             arrowSize),
                       "arrow.up", accent);
        right = badge.left() - spacing;
    }

    const QRect icon(content.left(), content.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    Symbols::icon("folder").paint(painter, icon);
    const int nameLeft = icon.right() + 1 + iconGap;
    const QRect name(nameLeft, content.top(), std::max(0, right - nameLeft), content.height());
    TruncatingText::paint(*painter, name, option.font, option.palette,
                          option.palette.color(QPalette::Text),
                          index.data(Qt::DisplayRole).toString(), nullptr, TruncationMode::tail);
    paintBrightening(*painter, highlight, look.brightness);
    painter->restore();
}
