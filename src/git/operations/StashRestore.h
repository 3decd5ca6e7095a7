#pragma once

#include <optional>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarState.h"

namespace Git {

// Applies (or, with `pop`, pops) `stash` together with its saved staging;
// when git cannot restore the staging, applies the working-tree changes alone
// and keeps the stash. A restore that leaves unmerged entries throws a
// StashConflict made with `state`'s branch and tip. When the tree already has
// unmerged entries nothing is restored: the conflict this stash left earlier
// (`savedConflict`, or one predicted by a merge of the stash onto the tip) is
// thrown again, anything else is refused. Throws Git::Failure otherwise.
void restoreStash(const Stash& stash, bool pop, const ToolbarState& state,
                  const Repository& repository, const std::optional<StashConflict>& savedConflict);

}  // namespace Git
