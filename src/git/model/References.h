#pragma once

#include <string>
#include <string_view>

// Full reference names: the one place that spells git's reference folders.
namespace Git::References {

inline const std::string heads = "refs/heads/";
inline const std::string remotes = "refs/remotes/";
inline const std::string tags = "refs/tags/";
inline const std::string stash = "refs/stash";

// "refs/heads/<name>"
std::string localBranch(std::string_view name);
// "refs/remotes/<remote>/<name>"
std::string remoteBranch(std::string_view remote, std::string_view name);
// "refs/tags/<name>"
std::string tag(std::string_view name);

// A name refused for a new branch before git's own check: empty, or one git
// would read as an option ("-…"), a reflog selector ("@{…") or the checkout
// ("HEAD"). git's check-ref-format judges the rest.
bool isReservedBranchName(std::string_view name);

}  // namespace Git::References
