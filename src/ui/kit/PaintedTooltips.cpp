#include "ui/kit/PaintedTooltips.h"

#include <QWidget>
#include <algorithm>

#include "ui/kit/TooltipContainer.h"

PaintedTooltips::PaintedTooltips(QWidget* surface) : surface_(surface) {}

PaintedTooltips::~PaintedTooltips() {
    if (container_) container_->unhoverAll(this);
}

void PaintedTooltips::setHovered(std::vector<PaintedTooltip> targets) {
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
    for (const QWidget* w = surface_; w && !w->isWindow(); w = w->parentWidget()) ++depth;
    // Innermost first: each target is one level deeper than the next.
    const int count = static_cast<int>(targets.size());
    for (int i = 0; i < count; ++i) {
        const auto& target = targets[static_cast<std::size_t>(i)];
        container_->hover(key(target), surface_, target.rect, target.content, depth + count - i);
    }
    hovered_ = std::move(targets);
}
