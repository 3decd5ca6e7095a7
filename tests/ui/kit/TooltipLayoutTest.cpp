/*
 * Tests TooltipLayout's pure geometry with fixed numbers. place puts a bubble box and its arrow in
 * an area beside a target, on the side it is told, sizing the box with a Measure that reports the
 * text size for an offered width or for none. below picks the side from where the target's centre
 * falls in the area's height, and smallest picks the index of the smallest target.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/kit/TooltipLayout.h"

namespace {

// A text box `ideal` wide on one 16-point line, wrapping into more lines when
// offered less, and reporting `shrink` less than the width it wraps at.
TooltipLayout::Measure textOf(double ideal, double shrink = 0) {
    return [=](std::optional<double> width) {
        if (!width) return QSizeF(ideal, 16);
        // Line count for a width, e.g. 1000 wide offered 292 gives ceil(3.42) = 4 lines, 64 high.
        const double lines = std::ceil(ideal / *width);
        return QSizeF(std::min(ideal, *width) - shrink, 16 * lines);
    };
}

struct PlacementCase {
    const char* name;
    QRectF area;
    QRectF target;
    bool below;
    double ideal;
    double shrink;
    QRectF box;
    QRectF arrow;
};

class TooltipPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(TooltipPlacement, PlacesBoxAndArrow) {
    const auto& c = GetParam();
    const auto placed = TooltipLayout::place(c.area, c.target, c.below, textOf(c.ideal, c.shrink));
    // For NarrowAreaWrapsAtItsWidthLessEight: 300 - 8 gives a 292 box at x 4, 4 lines of 16 give
    // 64 high, and its top is 78, 8 below the target's bottom at 70; the 12-wide arrow sits on the
    // target's centre 120 at x 114.
    EXPECT_EQ(placed.box, c.box);
    // In PositionsUseTheOfferedWidthNotTheReportedOne the box starts at 350 - 300 / 2 = 200, from
    // the offered 300, yet is 270 wide, the width reported after the shrink of 30.
    EXPECT_EQ(placed.arrow, c.arrow);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, TooltipPlacement,
    testing::Values(
        PlacementCase{"NarrowAreaWrapsAtItsWidthLessEight", {0, 0, 300, 400}, {100, 50, 40, 20}, true,
                      1000, 0, {4, 78, 292, 64}, {114, 72, 12, 6}},
        PlacementCase{"WideAreaWrapsAt360", {0, 0, 1000, 800}, {480, 500, 40, 20}, false, 1000, 0,
                      {320, 444, 360, 48}, {494, 492, 12, 6}},
        PlacementCase{"RightEdgeEndsFourBeforeTheEdge", {0, 0, 800, 600}, {770, 100, 30, 20}, true,
                      200, 0, {596, 128, 200, 16}, {778, 122, 12, 6}},
        PlacementCase{"LeftEdgeStartsAtFourArrowAtTen", {0, 0, 800, 600}, {0, 100, 20, 20}, true, 200,
                      0, {4, 128, 200, 16}, {10, 122, 12, 6}},
        PlacementCase{"ShortTextCentredAbove", {0, 0, 800, 600}, {300, 200, 100, 20}, false, 120, 0,
                      {290, 176, 120, 16}, {344, 192, 12, 6}},
        PlacementCase{"PositionsUseTheOfferedWidthNotTheReportedOne", {0, 0, 800, 600},
                      {300, 200, 100, 20}, true, 300, 30, {200, 228, 270, 16}, {344, 222, 12, 6}},
        PlacementCase{"AreaOriginOffsetsBoth", {10, 20, 300, 400}, {100, 50, 40, 20}, true, 1000, 0,
                      {14, 98, 292, 64}, {124, 92, 12, 6}},
        PlacementCase{"NoVerticalClampingAboveATallTarget", {0, 0, 800, 600}, {100, 10, 50, 500},
                      false, 100, 0, {75, -14, 100, 16}, {119, 2, 12, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TooltipLayout, GoesBelowOnlyWhenTheCentreIsInTheUpperHalf) {
    struct Case {
        QRectF target;
        bool below;
    };
    // A target's centre must lie strictly above half of 200: 90 + 19.8 / 2 = 99.9 goes below, 90 +
    // 20 / 2 = 100 does not.
    for (const auto& c : {Case{{0, 0, 10, 10}, true}, Case{{0, 90, 10, 19.8}, true},
                          Case{{0, 90, 10, 20}, false}, Case{{0, 150, 10, 10}, false}})
        EXPECT_EQ(TooltipLayout::below(c.target, 200), c.below) << c.target.y() << "+" << c.target.height();
}

TEST(TooltipLayout, SmallestTargetWinsAndTheFirstOfEqualOnes) {
    EXPECT_EQ(TooltipLayout::smallest({}), std::nullopt);
    EXPECT_EQ(TooltipLayout::smallest({{0, 0, 100, 20}, {10, 5, 16, 16}, {0, 0, 300, 300}}), 1u);
    // Areas 400, 400 and 400 tie, so the first index wins; in the line above 256 beats 2000 and
    // 90000, giving index 1.
    EXPECT_EQ(TooltipLayout::smallest({{0, 0, 20, 20}, {50, 0, 40, 10}, {0, 0, 10, 40}}), 0u);
}

}  // namespace
