#pragma once

// One page of a repository's history, read with its branches and laid out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/CommitGraph.h"
#include "git/history/BranchEvents.h"
#include "git/history/MainHistory.h"

namespace Git {

// The local and remote-tracking branches, as the history loader reads them.
struct BranchReferences {
    ReferenceTips tips;                          // every branch, by full name
    CommitGraph::NamesByCommit branchTips;       // short names: "main", "origin/main"
    CommitGraph::NamesByCommit localTips;        // local branches only
    std::optional<std::string> defaultReference; // the target of refs/remotes/origin/HEAD

    friend bool operator==(const BranchReferences&, const BranchReferences&) = default;
};

// The branches in "for-each-ref --format=%(objectname)%09%(refname)%09%(symref)"
// output; lines without three fields are skipped, symbolic references are no
// branch.
BranchReferences parseBranchReferences(std::string_view output);

// The branches as commitGraph() reads them. Throws what the runner throws.
BranchReferences branchReferences(const Repository& in);

// The local branches' full names in git's order, as the branch events read them.
std::vector<std::string> localBranchNames(const BranchReferences& references);

// The branch events as commitGraph() reads them: of the local branches of
// branchReferences(), from the reflogs at reflogPlaces(). Does not throw: a
// failed git run gives no events.
BranchEvents branchEvents(const Repository& in);

// The commits in "log -z --format=%H%x00%P%x00%h%x00%D%x00%s%x00%ct" output,
// six fields each. Reading ends quietly at the first incomplete record or one
// whose time is not a number.
std::vector<CommitGraph::Commit> parseHistoryPage(std::string_view output);

// The first `limit` commits of the history of every reference, in topological
// order, laid out with the branches, the recorded branch events and the main
// branch; `hasMore` tells whether git has more. Throws what the runner throws
// when the branches or the log cannot be read.
CommitGraph commitGraph(const Repository& in, int limit);

// Where a commit stands in the walk that commitGraph() reads: its index in the
// same order (none when no reference reaches it) and the number of commits
// the walk holds in all. A page limit above the index brings the commit in.
struct HistoryPosition {
    std::optional<int> index;
    int count = 0;

    friend bool operator==(const HistoryPosition&, const HistoryPosition&) = default;
};

// Throws what the runner throws.
HistoryPosition historyPosition(const Repository& in, std::string_view commitID);

}  // namespace Git
