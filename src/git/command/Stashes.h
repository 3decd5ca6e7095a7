#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/command/Failure.h"
#include "git/command/Repository.h"
#include "git/history/CommitGraph.h"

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

// The stash entries, newest (stash@{0}) first. Malformed lines are skipped.
std::vector<Stash> stashes(const Repository& repository);

// The entries of "stash list" output in the format `stashes` asks for; a line
// keeps its own position in the selector even when an earlier one is skipped.
std::vector<Stash> parseStashList(std::string_view output);

}  // namespace Git
