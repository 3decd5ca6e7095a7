#pragma once

#include <QStyledItemDelegate>

#include "ui/kit/ItemViewTooltips.h"

class RowActions;

// Paints the rows of the Stashes and Tags pages: an optional symbol, the
// text cut in the middle and, under it, an optional caption line in the
// secondary colour, on the hover and selection tint; narrowed on the
// hovered row by the room its hover buttons take. A disabled row is drawn
// dimmed and takes no tint. While the text is cut its tooltip is the full
// text with the detail under it; otherwise the row's fallback tooltip.
class ListRowDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    // What the models answer besides Qt::DisplayRole (the text).
    enum Role {
        CaptionRole = Qt::UserRole + 0x5430,  // QString; none without a caption line
        SymbolRole,                            // QString symbol name; none without one
        SelectedRole,                          // bool
        TooltipFallbackRole,                   // QString; the tooltip while the text fits
        TooltipDetailRole,                     // QString; under the cut text's full text
    };

    // Rows stand this far inside the list's edges, and the hover buttons as far
    // inside the rows' trailing end.
    static constexpr int pagePadding = 8;

    ListRowDelegate(const RowActions& actions, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

    struct Layout {
        QRect content;  // the row's tinted rectangle
        QRect symbol;   // empty without a symbol
        QRect text;
        QRect caption;  // empty without a caption
    };
    Layout layout(const QRect& rect, const QFont& font, const QModelIndex& index) const;

private:
    const RowActions& actions_;
};
