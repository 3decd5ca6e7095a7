#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <vector>

#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/Tooltip.h"

class QAbstractItemView;

// One tooltip target inside an item view's row: a rectangle in the
// viewport's coordinates and what it shows.
struct ItemTooltip {
    QRect rect;
    TooltipContent content;
};

// A delegate that paints parts with tooltips of their own (a badge, a
// clipped label) implements this beside QStyledItemDelegate.
class ItemTooltipSource {
public:
    virtual ~ItemTooltipSource() = default;
    // The targets of the item at `index`, whose visual rectangle is `rect`,
    // innermost first (a badge before the row that holds it).
    virtual std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                                  const QRect& rect) const = 0;
};

// Gives an item view's items the application's tooltips, through the tooltip
// container of the view's presentation root. The targets under the pointer
// come from the delegate when it is an ItemTooltipSource, else from the
// model's TooltipRole over the whole item. They follow the pointer, scrolling
// and model changes (a removed row withdraws its tooltip at once).
// Models answer Qt::AccessibleDescriptionRole with TooltipContent::description().
//
//   ItemViewTooltips::attach(listView);
class ItemViewTooltips final : public QObject {
    Q_OBJECT
public:
    static ItemViewTooltips* attach(QAbstractItemView* view);
    ~ItemViewTooltips() override;

    // Reads the targets under the pointer again.
    void refresh();

private:
    explicit ItemViewTooltips(QAbstractItemView* view);
    std::vector<PaintedTooltip> targetsAt(const QPoint& position) const;

    QAbstractItemView* view_;
    class ItemViewPointer* pointer_;
    PaintedTooltips tooltips_;
};
