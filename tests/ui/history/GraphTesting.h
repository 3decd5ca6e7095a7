#pragma once

#include <string>
#include <vector>

#include "git/history/LaneLayout.h"

// Graphs for the view tests, with rows set by hand where the lane layout
// would take a longer history to produce them.
namespace GraphTesting {

// A row in lane 0 whose commit has that ID and subject.
inline CommitGraph::Row row(const std::string& id, const std::string& subject = "Subject") {
    CommitGraph::Row row;
    row.commit.id = id;
    row.commit.shortID = id.substr(0, 7);
    row.commit.subject = subject;
    return row;
}

// `count` dated branch creations, each shown as one note.
inline std::vector<CommitGraph::BranchCreation> creations(int count) {
    std::vector<CommitGraph::BranchCreation> made;
    for (int i = 0; i < count; ++i)
        made.push_back({.name = "b" + std::to_string(i), .startingPoint = "HEAD"});
    return made;
}

inline CommitGraph graph(std::vector<CommitGraph::Row> rows, int laneCount = 1,
                         bool hasMore = false) {
    CommitGraph made({}, {}, {}, {}, hasMore, std::nullopt);
    made.rows = std::move(rows);
    made.laneCount = laneCount;
    return made;
}

// A straight history of `count` rows with IDs "c0", "c1" ...
inline CommitGraph straight(int count, bool hasMore = false) {
    std::vector<CommitGraph::Row> rows;
    for (int i = 0; i < count; ++i) {
        auto r = row("c" + std::to_string(i), "Commit " + std::to_string(i));
        if (i > 0) r.incomingLanes = {{0, 0}};
        r.parentLanes = {{0, 0}};
        rows.push_back(std::move(r));
    }
    return graph(std::move(rows), 1, hasMore);
}

}  // namespace GraphTesting
