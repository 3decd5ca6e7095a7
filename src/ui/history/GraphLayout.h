#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "git/model/CommitGraph.h"

class Preferences;

// The commit graph's columns: three widths the user drags, kept in the
// preferences, and what follows from them. Until the user drags it, the Graph
// column follows the lanes of the rows in view up to a cap that leaves the
// Commit and Date columns their room; a dragged width holds up to the width
// of all lanes. Lanes beyond the column are cut at its edge.
struct GraphColumns {
    static constexpr double defaultBranch = 158;
    static constexpr double minimumBranch = 60;
    // Ten lanes; the cap never goes below it.
    static constexpr double defaultGraph = 142;
    static constexpr double defaultDate = 112;
    static constexpr double minimumDate = 105;
    // Room a row needs beyond the three columns: the gaps, the padding and
    // the least of the Commit column, where a fork point's label, a tag chip
    // with its count and the title still show, the two names at least as
    // their ellipses.
    static constexpr double otherWidth = 180;
    // Between the cells of a row; the header's dividers sit in these gaps.
    static constexpr double gap = 8;
    static constexpr double trailingPadding = 14;
    // Stored widths above this are taken as this.
    static constexpr double largestWidth = 100000;

    static const QString branchKey;
    static const QString lanesKey;
    static const QString dateKey;

    double branch = defaultBranch;
    double preferredGraph = 0;
    double date = defaultDate;

    // The stored widths: a missing or unreadable one gives the default, one
    // below its column's minimum the minimum.
    static GraphColumns stored(const Preferences& preferences);
    // What all lanes take: 13 points a lane and 12 more, for one lane at least.
    static double laneWidth(int laneCount);
    // The widest the Graph column grows by itself in a view `viewWidth` wide:
    // the larger of 142 and a third of the view.
    static double automaticGraphCap(double viewWidth);

    // The Graph column in a view `viewWidth` wide: the dragged width, within
    // one lane and all `laneCount` lanes; else the `lanesInView`, within the cap.
    double graphWidth(int laneCount, int lanesInView, double viewWidth) const;
    // The width of the rows and the header for a view `viewWidth` wide: a
    // wider view stretches the Commit column, a narrower one scrolls.
    double contentWidth(double viewWidth, double graphWidth) const;

    // Left edges of the cells in content `width` points wide.
    double graphX() const { return branch + gap; }
    double titleX(double graphWidth) const { return graphX() + graphWidth + gap; }
    double dateX(double width) const { return width - trailingPadding - date; }
};

// Where the rows of a graph lie, top to bottom: each row is 38 points high,
// plus 14 for every branch note shown beyond the first, and a first row that
// shows notes has 7 points of room above it for the upper half of its first
// note. Offsets are kept as prefix sums, so that finding the rows in view
// costs a binary search whatever the number of rows.
class GraphRowLayout {
public:
    static constexpr int commitHeight = 38;
    static constexpr int noteHeight = 14;

    GraphRowLayout() = default;
    GraphRowLayout(const CommitGraph& graph, bool showNotes);

    int count() const { return static_cast<int>(tops_.size()) - 1; }
    int top(int row) const { return tops_[static_cast<std::size_t>(row)]; }
    int height(int row) const { return top(row + 1) - top(row); }
    // The bottom of the last row.
    int bottom() const { return tops_.back(); }
    // Notes beyond the first, in points: how far a row's dot and texts sit
    // below where they would be without notes.
    int extra(int row) const { return height(row) - commitHeight; }

    // The row whose rectangle holds `y`; -1 above the first and below the last.
    int rowAt(int y) const;
    // The first and one past the last row meeting the band [top, bottom).
    std::pair<int, int> rowsIn(int top, int bottom) const;

private:
    std::vector<int> tops_{0};
};
