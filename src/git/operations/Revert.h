#pragma once

#include <string>
#include <utility>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/history/CommitDetails.h"

namespace Git {

// What reverting one commit on the checked-out branch would do, computed
// without touching the working tree, the index or any reference.
struct RevertPreview {
    Repository repository;
    std::string commitID;                    // the commit to revert, as given
    std::string branch;                      // short name of the branch checked out then
    std::string tip;                         // full ID of that branch's tip then
    std::string tree;                        // the tree the revert produces on top of `tip`
    bool mainline = false;                   // a merge, reverted relative to its first parent
    std::vector<CommitDetails::File> files;  // from `tip` to `tree`

    friend bool operator==(const RevertPreview&, const RevertPreview&) = default;
};

// The checked-out branch's short name and its tip. Throws Git::Failure
// "Check out a branch before reverting a commit." on a detached HEAD.
std::pair<std::string, std::string> revertDestination(const Repository& repository);

// Refuses a commit outside the branch's history (`commitID` must be a full
// ID) and a revert that would conflict. Writes git objects only.
// Throws Git::Failure.
RevertPreview previewRevert(const std::string& commitID, const Repository& repository);

// The unified patch of one of the preview's files from `tip` to `tree`.
// Throws Git::Failure.
std::string revertPatch(const RevertPreview& preview, const CommitDetails::File& file);

// Creates the revert commit on the previewed branch, after checking that it
// still stands at the previewed tip, that no other operation is under way
// and that no tracked file has changes. Throws Git::Failure.
void revert(const RevertPreview& preview);

}  // namespace Git
