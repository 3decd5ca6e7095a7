#pragma once

#include <optional>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/operations/BranchComparison.h"

namespace Git {

// Merges the compared source tip into the destination with a merge commit,
// after checking that neither branch moved since `comparison` was made, that
// no other operation is under way and that tracked changes cannot be caught
// up in a conflicted merge or a branch switch. A direct merge requested from
// another branch checks out the destination first; it stays checked out
// whatever follows. Returns normally when the merge commit is made and when
// the merge stops with conflicts (isPendingMerge then holds). Throws
// Git::Failure.
void mergeComparedBranch(const BranchComparison& comparison);

// The merge git has under way in `repository`, as the comparison whose merge
// is pending (isPendingMerge holds for it): the checked-out branch at HEAD is
// the destination, git's recorded other side (MERGE_HEAD) the source, named
// as git's prepared message names it, else by its short ID. Only the tips are
// filled in. A merge started elsewhere, or one whose last step was cut short,
// is thus finished or aborted like one begun here. Nothing when no merge is
// under way or HEAD is not on a branch. Throws Git::Failure.
std::optional<BranchComparison> pendingMerge(const Repository& repository);

}  // namespace Git
