#pragma once

#include <string>
#include <variant>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/command/HunkStaging.h"
#include "git/command/LineStaging.h"
#include "git/model/Repository.h"

namespace Git {

// Adds the change's file to the index in its working-tree state.
struct Stage {
    Change change;
    friend bool operator==(const Stage&, const Stage&) = default;
};

// Resets the change's index entry to HEAD.
struct Unstage {
    Change change;
    friend bool operator==(const Unstage&, const Unstage&) = default;
};

// Stages every change of the working tree, untracked files included.
struct StageAll {
    friend bool operator==(const StageAll&, const StageAll&) = default;
};

// One request to change what is staged.
using StagingAction = std::variant<Stage, Unstage, StageLines, StageHunk, StageAll>;

// Applies `action` to the index of `repository`; plain stage, unstage and
// stage-all act at once, without checking what the user saw, while line and
// hunk staging first compare what the user saw with a fresh reading.
void updateIndex(const StagingAction& action, const Repository& repository);

// Commits the index with `message` as given and, when the trimmed description
// is not empty, the description unchanged as the body. Refused while a merge
// is under way, which the commit would otherwise finish.
void commitStaged(const std::string& message, const std::string& description,
                  const Repository& repository);

}  // namespace Git
