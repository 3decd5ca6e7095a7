#pragma once

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "git/model/Tag.h"
#include "git/model/CommitGraph.h"
#include "ui/history/GraphLayout.h"
#include "ui/history/GraphRowCells.h"
#include "ui/kit/PaintedTooltips.h"

class QPainter;

// What every row of one paint shares: the columns, the fonts and colours, the tags.
struct GraphRowStyle {
    GraphRowStyle(const QFont& font, const QPalette& palette);

    QFont font;         // titles
    QFont caption;      // branch names, note lines, the fork-point label
    QFont badge;        // the "+2" after a branch name
    QFont chip;         // tag names
    QFont date;         // monospaced
    QPalette palette;
};

struct GraphRowContext {
    const GraphRowStyle& style;
    GraphColumns columns;
    int laneCount = 0;
    double graphWidth = 0;
    double width = 0;  // of the content
    bool showNotes = true;
    const std::map<std::string, std::vector<Git::Tag>>* tagsByCommit = nullptr;

    const std::vector<Git::Tag>* tags(const CommitGraph::Row& row) const;
};

// One row laid out in content coordinates: where each cell goes and what it
// shows. Built for the rows in view only, each time they are painted or
// pointed at.
class GraphRow {
public:
    GraphRow(const CommitGraph::Row& row, double top, double height, const GraphRowContext& context);

    // The row's rectangle: what a click selects and the tints cover.
    const QRectF& rect() const { return rect_; }
    // The rectangles of the note lines; the first begins 7 points above the row.
    // The note line at `point`, if any.
    std::optional<int> noteAt(const QPointF& point) const;

    struct State {
        bool selected = false;
        bool hovered = false;
        std::optional<int> hoveredNote;
    };
    void paint(QPainter& painter, const State& state) const;

    // What assistive technologies read for the row: the branch cell, the
    // tags, the title, the fork-point label and the date (the lanes are
    // left out).
    QString accessibleName() const;

    // The tooltip targets at `point`, innermost first, in content
    // coordinates: a cell's own, then the row's (the full text of a clipped
    // label, and the history sections). Each is the part of its rectangle
    // within `visible`, so that a bubble points at what can be seen of a row
    // scrolled sideways.
    std::vector<PaintedTooltip> tooltipsAt(const QPointF& point, const QRectF& visible) const;

private:
    const CommitGraph::Row& row_;
    const GraphRowContext& context_;
    QRectF rect_;
    double centerY_;  // of the dot and the texts, in content coordinates
    GraphRowCells::BranchCell branch_;
    QRectF branchCell_;
    QRectF branchLabel_;
    QRectF badge_;
    QRectF lanes_;
    std::optional<GraphRowCells::TagChip> chip_;
    QRectF chipRect_;
    QRectF chipName_;
    GraphRowCells::Title title_;
    QRectF titleLabel_;
    std::optional<QRectF> forkPoint_;
    QString date_;
    QRectF dateRect_;
    std::vector<GraphRowCells::NoteLine> notes_;
    std::vector<QRectF> noteRects_;
};
