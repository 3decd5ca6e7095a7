#pragma once

#include <QStyledItemDelegate>

#include "ui/kit/ItemViewTooltips.h"

// Paints the rows of the Branches page, each indented in steps of
// branchIndent: a header or folder (chevron, optional symbol, title), a
// branch (symbol, last name component, outgoing badge; semibold for the
// current branch), or a secondary line in place of an empty list. Rows stand
// 3 points apart. The badge tells its notes, a clipped name or title its
// full text.
class BranchRowDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    static constexpr int branchIndent = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

    // Where the parts of a row go inside its visual rectangle.
    struct Layout {
        QRect content;  // the row without the gap below it
        QRect chevron;  // headers and folders
        QRect symbol;   // empty when the row has none
        QRect label;    // the title or name as drawn
        QRect badge;    // empty without a badge
        bool clipped = false;
    };
    static Layout layout(const QRect& rect, const QFont& font, const QModelIndex& index);
    // The row's drawn rectangle: the page's 8-point side padding and the gap
    // below taken off its visual rectangle.
    static QRect content(const QRect& rect);
    static QFont labelFont(const QFont& base, const QModelIndex& index);
};
