/*
 * While an instance lives, it is registered in a static list, so the static targetsAt can collect
 * the targets of every owner that draws on the same surface. setHovered works out what changed
 * against the last call: targets gone from the new list are unhovered, and every current one is
 * hovered again. The destructor unregisters the instance and withdraws all its tooltips from the
 * container.
 */
#include "ui/kit/PaintedTooltips.h"

#include <QWidget>
#include <algorithm>

#include "ui/kit/TooltipContainer.h"

namespace {

// Every PaintedTooltips that lives, for the targets of a surface.
std::vector<const PaintedTooltips*>& living() {
    static std::vector<const PaintedTooltips*> all;
    return all;
}

}  // namespace

PaintedTooltips::PaintedTooltips(QWidget* surface, Targets targetsAt)
    : surface_(surface), targetsAt_(std::move(targetsAt)) {
    living().push_back(this);
}

PaintedTooltips::~PaintedTooltips() {
    std::erase(living(), this);
    if (container_) container_->unhoverAll(this);
}

std::vector<PaintedTooltip> PaintedTooltips::targetsAt(const QWidget* surface, const QPoint& point) {
    std::vector<PaintedTooltip> targets;
    for (const PaintedTooltips* tooltips : living())
        if (tooltips->surface_ == surface && tooltips->targetsAt_)
            for (auto& target : tooltips->targetsAt_(point)) targets.push_back(std::move(target));
    return targets;
}

void PaintedTooltips::setHovered(std::vector<PaintedTooltip> targets) {
    // The container is looked up lazily and held in a QPointer, so it is looked up again after it
    // has gone. When none is found, nothing is reported and hovered_ keeps its old value.
    if (!container_) container_ = TooltipContainer::of(surface_);
    if (!container_) return;
    const auto key = [this](const PaintedTooltip& target) {
        return TooltipKey{this, target.index, target.rect};
    };
    for (const auto& before : hovered_) {
        const bool still = std::any_of(targets.begin(), targets.end(), [&](const PaintedTooltip& after) {
            return key(after) == key(before);
        });
        if (!still) container_->unhover(key(before));
    }
    int depth = 0;
    // Depth counts the surface's ancestors below its window. For example, a surface two levels
    // down with three targets gives depths 5, 4 and 3, so the innermost target ranks highest.
    for (const QWidget* w = surface_; w && !w->isWindow(); w = w->parentWidget()) ++depth;
    // Innermost first: each target is one level deeper than the next.
    const int count = static_cast<int>(targets.size());
    for (int i = 0; i < count; ++i) {
        const auto& target = targets[static_cast<std::size_t>(i)];
        container_->hover(key(target), surface_, target.rect, target.content, depth + count - i);
    }
    hovered_ = std::move(targets);
}
