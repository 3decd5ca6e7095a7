/*
 * Places a tooltip box and its arrow with plain arithmetic; place asks the measure callback twice,
 * once unbounded for the ideal width and once with the offered width for the height.
 */
#include "ui/kit/TooltipLayout.h"

#include <algorithm>

namespace TooltipLayout {

double boxWidth(const QRectF& area, const Measure& measure) {
    const double ideal = measure(std::nullopt).width();
    // Ideal 500 in a 300-wide area gives min(500, 360, 292) = 292; an area narrower than 8 gives
    // 0.
    return std::max(0.0, std::min({ideal, maximumWidth, area.width() - 2 * edgeInset}));
}

Placement place(const QRectF& area, const QRectF& target, bool below, const Measure& measure) {
    const double W = area.width();
    const double w = boxWidth(area, measure);
    const QSizeF box = measure(w);
    // Both horizontal formulas use w, the width offered, not the one reported.
    const double x = std::max(edgeInset, std::min(target.center().x() - w / 2, W - w - edgeInset));
    const double y = below ? target.bottom() + gap : target.top() - gap - box.height();
    // The arrow stays 6 from the box's left and right: same example gives min(274, 278) = 274,
    // then max(202, 274) = 274.
    const double ax = std::max(x + 6, std::min(target.center().x() - arrowWidth / 2, x + w - 18));
    // The arrow fills part of the gap, above the box when it is below the target, else under it.
    const double ay = below ? y - arrowHeight : y + box.height();
    return {
        QRectF(area.left() + x, area.top() + y, box.width(), box.height()),
        QRectF(area.left() + ax, area.top() + ay, arrowWidth, arrowHeight),
    };
}

double room(const QRectF& area, const QRectF& target, bool below) {
    const double room = below ? area.height() - edgeInset - (target.bottom() + gap)
                              : target.top() - gap - edgeInset;
    return std::max(0.0, room);
}

bool below(const QRectF& target, double areaHeight) {
    // A centre exactly at half height puts the bubble above.
    return target.center().y() < areaHeight / 2;
}

std::optional<std::size_t> smallest(const std::vector<QRectF>& targets) {
    std::optional<std::size_t> best;
    double bestArea = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const double area = targets[i].width() * targets[i].height();
        // Strict < keeps the first of equal areas; an empty list gives none.
        if (!best || area < bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace TooltipLayout
