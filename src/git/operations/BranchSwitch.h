#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// Checks out the local branch `name`, or, with `remote`, the local branch that
// tracks `name` on that remote, creating a tracking branch when none does.
// Git's own checks are the only guard; its error is the failure.
void switchBranch(const std::string& name, const std::optional<std::string>& remote,
                  const Repository& repository);

// The local branches (short names, in output order) whose upstream is exactly
// `remoteReference`, from "for-each-ref --format=%(refname)%09%(upstream)".
std::vector<std::string> trackingBranches(std::string_view output,
                                          std::string_view remoteReference);

}  // namespace Git
