#pragma once

#include <string>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// The repository whose working tree holds `folder`, at its top-level folder.
Repository open(const std::string& folder);

// A new repository in `folder` with its first branch unborn as
// `initialBranch`, or the repository already there.
Repository create(const std::string& folder, const std::string& initialBranch);

}  // namespace Git
