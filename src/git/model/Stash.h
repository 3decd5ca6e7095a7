#pragma once

#include <optional>
#include <string>

#include "git/model/CommitGraph.h"

namespace Git {

// One entry of the stash list.
struct Stash {
    std::string selector;               // "stash@{<n>}"
    std::string message;                // the subject without "WIP on <branch>: " or "On <branch>: "
    std::optional<std::string> branch;  // the branch named in that lead-in
    std::string date;                   // committer date as "%d-%b-%y %H:%M"
    CommitGraph::Commit commit;         // the stash commit, marked as a stash

    const std::string& id() const { return commit.id; }

    friend bool operator==(const Stash&, const Stash&) = default;
};

}  // namespace Git
