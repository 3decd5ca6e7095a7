#include "ui/history/CommitLaneDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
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

// A frame `width` wide at the left of an image `imageWidth` wide (as wide
// as the frame when 0), so that what is drawn past the frame shows.
Drawing draw(const CommitGraph::Row& row, double width, double height,
             std::optional<double> centerY = std::nullopt, bool dark = false,
             double imageWidth = 0) {
    Drawing drawing{QImage(static_cast<int>(std::max(width, imageWidth) * scale),
                           static_cast<int>(height * scale), QImage::Format_ARGB32)};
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

// In a drawing four lanes wide (64 points), a commit whose dot does not fit
// stands at the right edge with an arrow pointing on, the lines stopping
// short of it; lines fade out at the edge and nothing is drawn past it. A dot
// that fits stays in its lane, whole even where the lines fade.
TEST(CommitLaneDrawing, ACommitBeyondTheRightEdgeIsMarkedAtTheEdge) {
    struct MarkCase {
        const char* name;
        CommitGraph::Row row;
        int extent;
        double centerX;  // of the dot drawn
        bool cutOff;
        std::vector<Probe> probes;
    };
    const MarkCase cases[] = {
        {"lane 9, straight through; lane 3 stops short of the mark",
         row(9, 4, {{9, 4}}, {{0, 1}, {3, 2}}, {{9, 4}}),
         10,
         54,
         true,
         {{54, 19, 4}, {60, 19, 4}, {61, 19, 4}, {60, 15, {}}, {52, 14.8, {}}, {66, 19, {}},
          {130, 19, {}}, {13, 5, 1}}},
        {"a fork in lane 9 has its wider dot at the edge",
         row(9, 2, {{8, 2}, {9, 3}}),
         10,
         52.5,
         true,
         {{52.5, 19, 2}, {48, 19, 2}, {60, 19, 2}, {66, 19, {}}}},
        {"lane 4 is half past the edge",
         row(4, 6),
         5,
         54,
         true,
         {{54, 19, 6}, {60, 19, 6}, {65, 19, {}}}},
        {"lane 3 fits while lane 8 passes by",
         row(3, 5, {}, {{8, 7}}),
         9,
         52,
         false,
         {{52, 19, 5}, {55, 19, 5}, {60, 19, {}}, {104, 10, {}}}},
        {"lane 3 with no lane past the edge",
         row(3, 5, {{3, 5}}, {}, {{3, 5}}),
         4,
         52,
         false,
         {{52, 19, 5}, {52, 2, 5}, {52, 36, 5}, {60, 19, {}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommitLaneDrawing::laneExtent(c.row), c.extent) << c.name;
        const auto mark = CommitLaneDrawing::commitMark(c.row, 64, 19);
        EXPECT_EQ(mark.center, QPointF(c.centerX, 19)) << c.name;
        EXPECT_EQ(mark.isCutOff(), c.cutOff) << c.name;
        // The whole mark lies inside the drawing.
        const QRectF bounds = mark.arrow.boundingRect().united(
            QRectF(mark.center, QSizeF()).adjusted(-mark.radius, -mark.radius, mark.radius, mark.radius));
        EXPECT_LE(bounds.right(), 64) << c.name;

        const auto drawing = draw(c.row, 64, 38, 19, false, 140);
        for (const auto& probe : c.probes) {
            const QColor expected = probe.color ? lane(*probe.color) : background;
            EXPECT_EQ(drawing.at(probe.x, probe.y).name(), expected.name())
                << c.name << " at " << probe.x << "," << probe.y;
        }
    }
    // Faded, the lines are neither their colour nor gone just inside the edge.
    const auto cut = draw(row(9, 4, {}, {{3, 1}, {9, 0}}), 64, 38, 19);
    const QColor fading = cut.at(52, 5);
    EXPECT_NE(fading.name(), lane(1).name());
    EXPECT_NE(fading.name(), background.name());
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
