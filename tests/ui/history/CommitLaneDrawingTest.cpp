#include "ui/history/CommitLaneDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <optional>
#include <vector>

namespace {

using Segment = CommitGraph::Segment;

// Drawn four times larger, so that the 1.4-point lines cover whole pixels
// and colours can be read exactly at their middle.
constexpr int scale = 4;

QPalette appearance(bool dark) {
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? Qt::black : Qt::white);
    return palette;
}

const QColor background(Qt::white);

struct Drawing {
    QImage image;

    // The colour at a point given in points.
    QColor at(double x, double y) const {
        return image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
};

Drawing draw(const CommitGraph::Row& row, double width, double height,
             std::optional<double> centerY = std::nullopt, bool dark = false) {
    Drawing drawing{QImage(static_cast<int>(width * scale), static_cast<int>(height * scale),
                           QImage::Format_ARGB32)};
    drawing.image.fill(background);
    QPainter painter(&drawing.image);
    painter.scale(scale, scale);
    CommitLaneDrawing::paint(painter, row, QRectF(0, 0, width, height), centerY,
                             appearance(dark));
    return drawing;
}

QColor lane(int index, bool dark = false) {
    return CommitLaneDrawing::color(index, appearance(dark));
}

CommitGraph::Row row(int laneIndex, int color, std::vector<Segment> incoming = {},
                     std::vector<Segment> passing = {}, std::vector<Segment> parents = {}) {
    CommitGraph::Row r;
    r.lane = laneIndex;
    r.color = color;
    r.incomingLanes = std::move(incoming);
    r.passingLanes = std::move(passing);
    r.parentLanes = std::move(parents);
    return r;
}

struct Probe {
    double x, y;
    std::optional<int> color;  // none: nothing drawn there
};

struct Case {
    const char* name;
    CommitGraph::Row row;
    double height;
    std::optional<double> centerY;
    std::vector<Probe> probes;
};

TEST(CommitLaneDrawing, DrawsTheRowsSegmentsAndDotWhereTheyBelong) {
    const Case cases[] = {
        {"dot in lane 2, vertical middle by default",
         row(2, 4),
         38,
         std::nullopt,
         {{39, 19, 4}, {39, 19 + 3.2, 4}, {39, 19 + 4, {}}, {39 + 4, 19, {}}, {13, 19, {}}}},
        {"fork dot is 10 points across",
         row(0, 1, {{0, 1}, {2, 5}}),
         38,
         19,
         {{13, 19 + 4.6, 1}, {13 + 4.6, 19, 1}, {13, 19 + 5.5, {}}}},
        {"passing lane 0 runs the full height at x 13",
         row(1, 2, {}, {{0, 3}}),
         38,
         19,
         {{13, 0.1, 3}, {13, 12, 3}, {13, 37.9, 3}, {15, 12, {}}, {26, 19, 2}}},
        {"a tip has nothing above its dot but passing lines",
         row(0, 0, {}, {{1, 6}}, {{0, 0}}),
         38,
         19,
         {{13, 5, {}}, {13, 30, 0}, {13, 37.9, 0}, {26, 5, 6}}},
        {"a root has nothing below its dot",
         row(0, 0, {{0, 0}}),
         38,
         19,
         {{13, 2, 0}, {13, 30, {}}}},
        {"incoming from lane 3 leaves the top vertically at x 52",
         row(0, 0, {{3, 7}}),
         38,
         19,
         {{52, 0.1, 7}, {52, 1.5, 7}, {13, 2, {}}}},
        {"parent in lane 1 reaches the bottom vertically at x 26",
         row(0, 0, {}, {}, {{0, 0}, {1, 9}}),
         38,
         19,
         {{26, 37.9, 9}, {26, 36.5, 9}, {13, 37.9, 0}}},
        {"a 66-point row with the dot 47 from the top",
         row(0, 5),
         66,
         47,
         {{13, 47, 5}, {13, 33, {}}}},
        {"a colour outside the palette is drawn grey",
         row(0, 16, {}, {{1, -1}}),
         38,
         19,
         {{13, 19, 16}, {26, 5, -1}}},
    };
    for (const auto& c : cases) {
        const auto drawing = draw(c.row, 80, c.height, c.centerY);
        for (const auto& probe : c.probes) {
            const QColor expected = probe.color ? lane(*probe.color) : background;
            EXPECT_EQ(drawing.at(probe.x, probe.y).name(), expected.name())
                << c.name << " at " << probe.x << "," << probe.y;
        }
    }
}

TEST(CommitLaneDrawing, PaletteFollowsTheAppearanceExceptItsFixedColours) {
    for (int index = 0; index < CommitGraph::paletteSize; ++index) {
        const bool follows = index < 10;
        EXPECT_EQ(lane(index, false) != lane(index, true), follows) << index;
        EXPECT_EQ(lane(index).alpha(), 255);
        // Two colours alike would make two lanes look like one.
        for (int other = 0; other < index; ++other) EXPECT_NE(lane(index), lane(other));
    }
    const auto dark = draw(row(0, 3), 30, 38, 19, true);
    EXPECT_EQ(dark.at(13, 19).name(), lane(3, true).name());
    EXPECT_EQ(lane(16), lane(-1));
    EXPECT_EQ(lane(16), lane(1000));
    for (int index = 0; index < CommitGraph::paletteSize; ++index) EXPECT_NE(lane(16), lane(index));
}

}  // namespace
