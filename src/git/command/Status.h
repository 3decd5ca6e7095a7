#pragma once

#include <string_view>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// The current branch and every uncommitted change, from one run of git's
// machine-readable status.
WorkingChanges workingChanges(const Repository& repository);

// Reads `status --porcelain=v2 -z --branch` output. Records it cannot use are
// skipped. Paths keep git's bytes exactly, so a name that is not valid UTF-8
// can still be handed back to git; the branch text is decoded for display.
WorkingChanges parseWorkingChanges(std::string_view output);

}  // namespace Git
