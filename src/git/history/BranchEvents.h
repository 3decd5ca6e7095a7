#pragma once

// Branch creations and renames as git records them in the reflogs of local
// branches, for the notes under the commits where they happened.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "git/history/Reflogs.h"
#include "git/model/Repository.h"
#include "git/model/CommitGraph.h"

namespace Git {

struct BranchEvents {
    // Commit a branch was created at -> the creations there, one per name.
    CommitGraph::CreationsByCommit creations;
    // Commit a branch pointed at when it was renamed -> the renames there.
    CommitGraph::RenamesByCommit renames;

    friend bool operator==(const BranchEvents&, const BranchEvents&) = default;
};

// Checkout key -> the branches HEAD was moved from without leaving its commit.
// A key is a branch name, a reflog selector's date part ("@{<seconds>}") and a
// full commit ID, joined without separators: a branch created and checked out
// in one step has the same key in its own reflog and in HEAD's.
using CheckoutSources = std::unordered_map<std::string, std::unordered_set<std::string>>;

// Creations (under the name a branch had when it was created) and renames
// from the reflogs of local branches; a creation from "HEAD" or from its own
// commit names the branch that was checked out then, when HEAD's reflog tells
// (read only for such a creation). The reflogs of `branches` (full names, in
// git's order) are read from git's files in `places` (nothing when they could
// not be found), with what "reflog show --all" would list.
BranchEvents branchEvents(const std::optional<ReflogPlaces>& places,
                          const std::vector<std::string>& branches);

// The checkout sources in HEAD's reflog, read from its file. Does not throw: a
// failed git run gives none.
CheckoutSources checkoutSources(const Repository& in);

// The events in the output of "reflog show --all --date=unix
// --format=%H%x09%gD%x09%gs" (each reflog newest first).
BranchEvents parseBranchEvents(std::string_view reflog, const CheckoutSources& sources);

// The checkout sources in HEAD's reflog, printed in the same format.
CheckoutSources parseCheckoutSources(std::string_view headReflog);

}  // namespace Git
