#pragma once

#include <string>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/command/FileComparison.h"
#include "git/model/Repository.h"

namespace Git {

// The side-by-side comparison of one working change: a staged change compares
// HEAD with the index; an unstaged, untracked or conflicted one compares the
// index (or our side of the conflict) as checkout would write it with the
// working file. Line staging reads it again before it writes, so the same
// repository state always yields the same bytes.
// Throws Git::Failure, or the file-system error of reading the working file.
FileComparison comparison(const Change& change, const Repository& repository);

// The bytes of the object named in git's revision syntax ("HEAD:path",
// ":0:path", an object ID), exactly as git prints them.
std::string blob(const std::string& object, const Repository& repository);

}  // namespace Git
