#include "ui/kit/ItemViewTooltips.h"

#include <QAbstractItemView>
#include <algorithm>

#include "ui/kit/ItemViewPointer.h"
#include "ui/kit/TooltipContainer.h"

ItemViewTooltips* ItemViewTooltips::attach(QAbstractItemView* view) {
    if (auto* existing = view->findChild<ItemViewTooltips*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ItemViewTooltips(view);
}

ItemViewTooltips::ItemViewTooltips(QAbstractItemView* view)
    : QObject(view), view_(view), pointer_(new ItemViewPointer(view, [this] { refresh(); })) {}

ItemViewTooltips::~ItemViewTooltips() {
    if (container_) container_->unhoverAll(this);
}

std::vector<ItemViewTooltips::Hovered> ItemViewTooltips::targetsAt(const QPoint& position) const {
    const QModelIndex index = view_->indexAt(position);
    if (!index.isValid()) return {};
    const QRect rect = view_->visualRect(index);
    std::vector<ItemTooltip> targets;
    if (auto* source = dynamic_cast<const ItemTooltipSource*>(view_->itemDelegateForIndex(index)))
        targets = source->itemTooltips(*view_, index, rect);
    else if (const QVariant content = index.data(TooltipRole); content.canConvert<TooltipContent>())
        targets.push_back({rect, content.value<TooltipContent>()});
    std::vector<Hovered> hovered;
    for (auto& target : targets)
        if (target.rect.contains(position)) hovered.push_back({index, std::move(target)});
    return hovered;
}

void ItemViewTooltips::refresh() {
    if (!container_) container_ = TooltipContainer::of(view_);
    if (!container_) return;
    std::vector<Hovered> now;
    if (pointer_->position() && view_->isVisible()) now = targetsAt(*pointer_->position());

    auto key = [this](const Hovered& hovered) {
        return TooltipKey{this, hovered.index, hovered.target.rect};
    };
    for (const auto& before : hovered_) {
        const bool still = std::any_of(now.begin(), now.end(),
                                       [&](const Hovered& after) { return key(after) == key(before); });
        if (!still) container_->unhover(key(before));
    }
    int depth = 0;
    for (const QWidget* w = view_->viewport(); w && !w->isWindow(); w = w->parentWidget()) ++depth;
    // Innermost first: each target is one level deeper than the next.
    const int count = static_cast<int>(now.size());
    for (int i = 0; i < count; ++i)
        container_->hover(key(now[static_cast<std::size_t>(i)]), view_->viewport(),
                          now[static_cast<std::size_t>(i)].target.rect,
                          now[static_cast<std::size_t>(i)].target.content, depth + count - i);
    hovered_ = std::move(now);
}
