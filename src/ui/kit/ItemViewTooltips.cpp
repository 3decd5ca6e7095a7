/*
 * Turns the pointer's position in an item view into tooltip targets and hands them to
 * PaintedTooltips. ItemViewPointer calls refresh() after each move or change. refresh() asks
 * targetsAt(), which takes the targets from the delegate or from TooltipRole and keeps those under
 * the pointer.
 */
#include "ui/kit/ItemViewTooltips.h"

#include <QAbstractItemView>

#include "ui/kit/ItemViewPointer.h"

ItemViewTooltips* ItemViewTooltips::attach(QAbstractItemView* view) {
    // One instance per view: a second attach returns the first.
    if (auto* existing = view->findChild<ItemViewTooltips*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ItemViewTooltips(view);
}

ItemViewTooltips::ItemViewTooltips(QAbstractItemView* view)
    : QObject(view),
      view_(view),
      pointer_(new ItemViewPointer(view, [this] { refresh(); })),
      tooltips_(view->viewport(), [this](const QPoint& at) { return targetsAt(at); }) {}

ItemViewTooltips::~ItemViewTooltips() = default;

std::vector<PaintedTooltip> ItemViewTooltips::targetsAt(const QPoint& position) const {
    const QModelIndex index = view_->indexAt(position);
    if (!index.isValid()) return {};
    const QRect rect = view_->visualRect(index);
    std::vector<ItemTooltip> targets;
    // A delegate that is an ItemTooltipSource takes precedence, and the model's TooltipRole is
    // then not read.
    if (auto* source = dynamic_cast<const ItemTooltipSource*>(view_->itemDelegateForIndex(index)))
        targets = source->itemTooltips(*view_, index, rect);
    else if (const QVariant content = index.data(TooltipRole); content.canConvert<TooltipContent>())
        targets.push_back({rect, content.value<TooltipContent>()});
    std::vector<PaintedTooltip> hovered;
    // Targets are kept in their given order, so the innermost one under the pointer comes first.
    for (auto& target : targets)
        if (target.rect.contains(position))
            hovered.push_back({target.rect, std::move(target.content), index});
    return hovered;
}

void ItemViewTooltips::refresh() {
    // With the pointer outside or the view hidden, an empty list withdraws every shown tooltip.
    tooltips_.setHovered(pointer_->position() && view_->isVisible() ? targetsAt(*pointer_->position())
                                                                     : std::vector<PaintedTooltip>{});
}
