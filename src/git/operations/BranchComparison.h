#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/history/CommitDetails.h"

namespace Git {

// A request to compare the branch `source` with the local branch
// `destination` it would be merged into. Identified by id() only.
struct BranchComparisonRequest {
    Repository repository;
    std::string source;       // as the user sees it; part of the merge message
    std::string sourceRef;    // full reference name resolved to the source tip
    std::string destination;  // local branch, without "refs/heads/"
    // Merge at once without opening the comparison; may be made while
    // `originalBranch` rather than the destination is checked out.
    bool direct = false;
    std::optional<std::string> originalBranch;  // checked out when the request was made

    std::string id() const { return sourceRef + ":" + destination; }
};

// A snapshot of both branches; the merge refuses when either has moved since.
// Identified by id() only.
struct BranchComparison {
    BranchComparisonRequest request;
    std::string sourceTip;       // commit IDs as git printed them
    std::string destinationTip;
    std::string base;            // merge base of the two tips
    // Subjects of the commits the merge would bring in, in log order; an empty
    // subject reads "(No subject)".
    std::vector<std::string> incoming;
    std::vector<CommitDetails::File> files;  // changed between `base` and the source tip
    // Paths a merge would leave conflicted, each once, as git's bytes; empty
    // when the merge is a fast-forward or brings nothing in.
    std::vector<std::string> conflicts;

    std::string id() const { return request.id(); }
};

// The (source, destination) tips as they are now, after checking that HEAD is
// on the destination or, for a direct request, on its original branch.
// Shared by the comparison and the merge. Throws Git::Failure.
std::pair<std::string, std::string> comparisonTips(const BranchComparisonRequest& request);

// Throws Git::Failure, also when the tips have no common ancestor.
BranchComparison compareBranches(const BranchComparisonRequest& request);

// Whether the repository is in the middle of exactly this comparison's merge:
// the destination is checked out at the compared tip and git's unfinished
// merge has the compared source tip as its other side. Never throws.
bool isPendingMerge(const BranchComparison& comparison);

// The unified diff of one of the comparison's files between the merge base
// and the source tip. Throws Git::Failure.
std::string comparisonPatch(const BranchComparison& comparison, const CommitDetails::File& file);

}  // namespace Git
