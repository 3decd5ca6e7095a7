#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include "ui/kit/Tooltip.h"

class QWidget;
class TooltipContainer;

// One tooltip target among the parts a widget paints itself: a rectangle in
// the widget's coordinates, what it shows and, in an item view, the item it
// belongs to.
struct PaintedTooltip {
    QRect rect;
    TooltipContent content;
    QPersistentModelIndex index = {};
};

// Tooltips for parts a widget paints itself (the rows of a scroll area that
// paints the rows in view, a delegate's badge). The owner tells which targets
// lie under the pointer whenever that may have changed (the pointer moved or
// left, the content scrolled or changed); this reports the change to the
// tooltip container of the widget's presentation root. A target keeps its
// wait while its rectangle and item stay the same. The owner also says which
// targets lie at any point, the pointer there or not, so that what it paints
// can be checked against what its tooltips show.
//
//   PaintedTooltips tooltips(viewport, [this](const QPoint& at) { return targetsAt(at); });
//   tooltips.setHovered(targetsAt(pointer));  // innermost first
//   tooltips.setHovered({});                  // the pointer left
class PaintedTooltips final {
public:
    using Targets = std::function<std::vector<PaintedTooltip>(const QPoint&)>;

    // `targetsAt` gives the targets at a point of the surface; without it
    // only the pointer's are known.
    explicit PaintedTooltips(QWidget* surface, Targets targetsAt = {});
    ~PaintedTooltips();
    PaintedTooltips(const PaintedTooltips&) = delete;
    PaintedTooltips& operator=(const PaintedTooltips&) = delete;

    // The targets under the pointer now, innermost first.
    void setHovered(std::vector<PaintedTooltip> targets);

    // The targets that the owners of `surface` place at `point` (in its
    // coordinates), innermost first, wherever the pointer is.
    static std::vector<PaintedTooltip> targetsAt(const QWidget* surface, const QPoint& point);

private:
    QWidget* surface_;
    Targets targetsAt_;
    std::vector<PaintedTooltip> hovered_;
    QPointer<TooltipContainer> container_;
};
