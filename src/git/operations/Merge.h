#pragma once

#include "git/model/Failure.h"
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

}  // namespace Git
