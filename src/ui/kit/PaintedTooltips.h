#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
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
// wait while its rectangle and item stay the same.
//
//   tooltips.setHovered(targetsAt(pointer));  // innermost first
//   tooltips.setHovered({});                  // the pointer left
class PaintedTooltips final {
public:
    explicit PaintedTooltips(QWidget* surface);
    ~PaintedTooltips();
    PaintedTooltips(const PaintedTooltips&) = delete;
    PaintedTooltips& operator=(const PaintedTooltips&) = delete;

    // The targets under the pointer now, innermost first.
    void setHovered(std::vector<PaintedTooltip> targets);

private:
    QWidget* surface_;
    std::vector<PaintedTooltip> hovered_;
    QPointer<TooltipContainer> container_;
};
