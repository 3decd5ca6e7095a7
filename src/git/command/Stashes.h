#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"

namespace Git {

// The stash entries, newest (stash@{0}) first. Malformed lines are skipped.
std::vector<Stash> stashes(const Repository& repository);

// The entries of "stash list" output in the format `stashes` asks for; a line
// keeps its own position in the selector even when an earlier one is skipped.
std::vector<Stash> parseStashList(std::string_view output);

}  // namespace Git
