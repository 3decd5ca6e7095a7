#include "ui/history/GraphLayout.h"

#include <algorithm>
#include <cmath>

#include "app/Preferences.h"
#include "ui/history/CommitLaneDrawing.h"

const QString GraphColumns::branchKey = QStringLiteral("graph.columns.branch");
const QString GraphColumns::lanesKey = QStringLiteral("graph.columns.lanes");
const QString GraphColumns::dateKey = QStringLiteral("graph.columns.date");

namespace {

// Only an edited preferences file holds unreadable, negative or huge widths.
double storedWidth(const Preferences& preferences, const QString& key, double fallback,
                   double minimum) {
    bool isNumber = false;
    const double width = preferences.value(key).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(width)) return fallback;
    return std::clamp(width, minimum, GraphColumns::largestWidth);
}

}  // namespace

GraphColumns GraphColumns::stored(const Preferences& preferences) {
    return {
        .branch = storedWidth(preferences, branchKey, defaultBranch, minimumBranch),
        .preferredGraph = storedWidth(preferences, lanesKey, 0, 0),
        .date = storedWidth(preferences, dateKey, defaultDate, minimumDate),
    };
}

double GraphColumns::laneWidth(int laneCount) {
    return CommitLaneDrawing::width(laneCount);
}

double GraphColumns::automaticGraphCap(double viewWidth) {
    return std::max(defaultGraph, viewWidth / 3);
}

// A width of 0 was never dragged. A hundred lanes would otherwise push every
// subject out of the view; the lanes of rows far away would leave the rows
// in view a column mostly empty.
double GraphColumns::graphWidth(int laneCount, int lanesInView, double viewWidth) const {
    if (preferredGraph > 0) return std::clamp(preferredGraph, laneWidth(1), laneWidth(laneCount));
    return std::min(laneWidth(lanesInView), automaticGraphCap(viewWidth));
}

double GraphColumns::contentWidth(double viewWidth, double graphWidth) const {
    return std::max(viewWidth, branch + graphWidth + date + otherWidth);
}

GraphRowLayout::GraphRowLayout(const CommitGraph& graph, bool showNotes) {
    const auto notes = [showNotes](const CommitGraph::Row& row) {
        return showNotes ? static_cast<int>(row.branchNotes().size()) : 0;
    };
    // The first row's notes begin above it.
    tops_ = {graph.rows.empty() || notes(graph.rows.front()) == 0 ? 0 : noteHeight / 2};
    tops_.reserve(graph.rows.size() + 1);
    for (const auto& row : graph.rows)
        tops_.push_back(tops_.back() + commitHeight + std::max(0, notes(row) - 1) * noteHeight);
}

int GraphRowLayout::rowAt(int y) const {
    if (count() == 0 || y < top(0) || y >= bottom()) return -1;
    // The last top at or above y.
    return static_cast<int>(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
}

std::pair<int, int> GraphRowLayout::rowsIn(int top, int bottom) const {
    // The first row ending below `top`, and the first starting at or below `bottom`.
    const int first =
        static_cast<int>(std::upper_bound(tops_.begin() + 1, tops_.end(), top) - tops_.begin()) - 1;
    const int last =
        static_cast<int>(std::lower_bound(tops_.begin(), tops_.end() - 1, bottom) - tops_.begin());
    return {first, std::max(first, last)};
}
