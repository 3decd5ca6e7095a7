#pragma once

#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// Where a tooltip bubble goes: pure geometry, shared by the container and by
// views that draw AppTooltipBubble themselves.
namespace TooltipLayout {

inline constexpr double maximumWidth = 360;
// Least distance between the box and the area's left and right edges.
inline constexpr double edgeInset = 4;
// Between the target and the box; the arrow takes 6 of it.
inline constexpr double gap = 8;
inline constexpr double arrowWidth = 12;
inline constexpr double arrowHeight = 6;

struct Placement {
    QRectF box;
    QRectF arrow;

    bool operator==(const Placement&) const = default;
};

// The text box's size when offered a width; none offers an unlimited width.
using Measure = std::function<QSizeF(std::optional<double> width)>;

// The width the text box is offered inside `area`: its width on unwrapped
// lines, at most 360 and 4 from each side.
double boxWidth(const QRectF& area, const Measure& measure);

// The box and the arrow for `target` inside `area` (the target measured
// from the area's top left corner): boxWidth() wide, centred on the target
// where it fits, under the target or above it; never moved vertically to fit.
Placement place(const QRectF& area, const QRectF& target, bool below, const Measure& measure);

// The height a box may take on its side of `target` (as for place()),
// keeping 4 from the area's edge.
double room(const QRectF& area, const QRectF& target, bool below);

// The bubble goes under a target whose centre lies in the upper half.
bool below(const QRectF& target, double areaHeight);

// The target with the smallest area; the first of equal ones.
std::optional<std::size_t> smallest(const std::vector<QRectF>& targets);

}  // namespace TooltipLayout
