#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

// A repository's local branches and its remotes with their remote-tracking
// branches. Names are git's bytes, which need not be valid UTF-8: decode them
// for display, hand them back to git unchanged.
struct RepositoryBranches {
    // A local or remote-tracking branch. The last three fields are set for
    // local branches only.
    struct Branch {
        std::string tip;  // full object ID the reference points to
        std::string name; // without "refs/heads/", or without "refs/remotes/<remote>/"
        bool isCurrent = false;
        bool needsPublishing = false;           // no remote-tracking counterpart exists
        int outgoing = 0;                       // commits the counterpart does not have
        std::optional<std::string> comparison;  // what `outgoing` was counted against

        friend bool operator==(const Branch&, const Branch&) = default;
    };

    struct Remote {
        std::string name;  // may contain "/"
        std::vector<Branch> branches;

        const std::string& id() const { return name; }

        friend bool operator==(const Remote&, const Remote&) = default;
    };

    std::vector<Branch> local;    // in reference-name order
    std::vector<Remote> remotes;  // ascending by name

    friend bool operator==(const RepositoryBranches&, const RepositoryBranches&) = default;
};

namespace Git {

// The comparison label of a local branch that has no single remote-tracking
// counterpart.
inline constexpr const char* knownRemoteBranches = "known remote branches";

// Reads local branches with their publishing state and outgoing counts, and the
// remotes with their branches. Branches counted against every remote-tracking
// branch share one "rev-list" walk; each other branch has a "rev-list" of its
// own, and one whose count fails (the shared walk failing falls back to one
// run per branch) stays at 0.
RepositoryBranches branches(const Repository& repository);

// Whether `name` can name a local branch in the repository at `folder`: it is
// not reserved (References::isReservedBranchName) and git's check-ref-format
// accepts it.
bool isValidBranchName(const std::string& name, const std::string& folder);

// Distinct commits of all local branches that no remote-tracking reference holds.
int outgoingCommitCount(const Repository& repository);

// The branches read from the output of "remote" and "for-each-ref", before any
// count has run: every local branch still has `outgoing` 0, and
// `countRanges[i]` holds the "rev-list" range arguments for `branches.local[i]`.
struct BranchListing {
    RepositoryBranches branches;
    std::vector<std::vector<std::string>> countRanges;
};
BranchListing parseBranchListing(std::string_view remoteOutput, std::string_view referenceOutput);

// A decimal integer as "rev-list --count" prints it (already trimmed); 0 for
// anything else.
int parseCommitCount(std::string_view text);

// For each of `tips`, how many commits of `walk` it reaches through parents
// within `walk`, where `walk` is the output of "rev-list --parents" of some
// set of tips less some excluded commits; a tip outside the walk counts 0.
// When every tip was a start of the walk, this is what "rev-list --count"
// of that tip less the same exclusion prints, since no commit between a tip
// and a commit it counts can be excluded.
std::vector<int> countsWithinWalk(std::string_view walk, const std::vector<std::string>& tips);

}  // namespace Git
