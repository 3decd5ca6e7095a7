#pragma once

#include <string>
#include <vector>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// The unified diff of one uncommitted change, as git printed it. Hunk staging
// compares what the user saw against these bytes, so both come from this one
// command line. Callers outside the git layer use diff().
std::string workingDiffData(const Change& change, const Repository& repository);

// workingDiffData decoded as UTF-8, ill-formed sequences replaced by U+FFFD.
std::string diff(const Change& change, const Repository& repository);

// The diff command line for `change`, without the runner's global options.
std::vector<std::string> workingDiffArguments(const Change& change);

}  // namespace Git
