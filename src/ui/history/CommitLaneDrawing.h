#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <optional>

#include "git/model/CommitGraph.h"

class QPainter;
class QPalette;

// The lanes of one graph row: the lines passing it, the curves coming down
// into its commit, the curves leaving towards the parents and the commit's
// dot, exactly as the row's segments say. The graph view draws it in every
// row; the help lessons draw their sample histories with it.
namespace CommitLaneDrawing {

// Points between neighbouring lanes, and from the left edge to lane 0.
inline constexpr double spacing = 13;

// Where a lane runs at height `y`: lane 0 at x 13, lane 3 at x 52.
QPointF point(int lane, double y);

// The width that draws `laneCount` lanes whole: 13 points a lane and 12 more,
// for one lane at least.
double width(int laneCount);

// The lanes a row reaches: one past the rightmost of its dot and its lines.
int laneExtent(const CommitGraph::Row& row);

// Where a row's commit is shown in a drawing `width` wide, with the dot
// `centerY` points below the top. A commit whose lane lies beyond the right
// edge is still shown: its dot stands at the edge, with an arrow after it
// pointing on to where its lane goes.
struct CommitMark {
    QPointF center;
    double radius = 0;
    QPolygonF arrow;  // empty while the dot is in its lane

    bool isCutOff() const { return !arrow.isEmpty(); }
};
CommitMark commitMark(const CommitGraph::Row& row, double width, double centerY);

// The colour of a colour index in the appearance of `palette`: indices 0 to
// 9 follow light and dark, 10 to 15 look the same in both. An index outside
// the palette gets a neutral grey.
QColor color(int index, const QPalette& palette);

// Draws `row` into `frame`, whose top-left corner is the drawing's origin,
// with the dot `centerY` points below the top (the vertical middle when none).
// Nothing is filled behind: what lies under the frame shows through. A row
// whose lanes go on past the frame's right edge is cut there, its lines
// fading out over the last points, and its commit is marked (commitMark).
void paint(QPainter& painter, const CommitGraph::Row& row, const QRectF& frame,
           std::optional<double> centerY, const QPalette& palette);

}  // namespace CommitLaneDrawing
