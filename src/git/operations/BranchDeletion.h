#pragma once

#include <optional>
#include <string>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// A branch the user chose to delete, with the tip they saw.
struct BranchDeletion {
    Repository repository;
    // For a local branch the name under "refs/heads/"; for a branch under a
    // remote its name on that remote.
    std::string name;
    std::optional<std::string> remote;  // none for a local branch
    std::string tip;                    // full commit ID

    // The full reference name: under "refs/remotes/<remote>/" or "refs/heads/".
    std::string id() const;

    friend bool operator==(const BranchDeletion&, const BranchDeletion&) = default;
};

// Deletes the branch after checking that its tip is still the one the user
// saw. A local branch that is not merged into HEAD is refused unless
// `allowUnmerged`. A branch under a remote is deleted by a push with a lease
// on that tip, refused when the remote pushes elsewhere than it fetches from
// or when the branch is the remote's default branch.
void deleteBranch(const BranchDeletion& deletion, bool allowUnmerged);

}  // namespace Git
