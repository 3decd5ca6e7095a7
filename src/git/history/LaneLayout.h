#pragma once

// The lane layout: CommitGraph's initialiser, declared in CommitGraph.h, turns
// commits in log order into rows with lanes, colours, branch labels and events.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "git/model/CommitGraph.h"

// The main branch, drawn straight down lane 0 in colour 0.
struct CommitGraph::MainHistory {
    std::string name;  // short name as written among the branch tips: "main", "origin/main"
    std::string tip;   // commit ID of the branch's tip
    // Commit the branch was fast-forwarded to -> the branch's tip just before.
    std::unordered_map<std::string, std::string> fastForwards;

    // IDs of the commits drawn on the main lane: the first-parent walk from the
    // tip, jumping over what fast-forwards brought in.
    std::unordered_set<std::string> laneCommits(const std::vector<Commit>& commits) const;

    friend bool operator==(const MainHistory&, const MainHistory&) = default;
};
