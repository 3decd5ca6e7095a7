#pragma once

// Which branch the graph draws down lane 0, and the fast-forwards that keep
// the commits they brought in off that lane.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "git/model/Repository.h"
#include "git/history/LaneLayout.h"
#include "git/history/Reflogs.h"

namespace Git {

// Full reference name ("refs/heads/main", "refs/remotes/origin/main") -> the
// commit ID at its tip.
using ReferenceTips = std::unordered_map<std::string, std::string>;

// The main branch of a repository: the local branch named by the target of
// refs/remotes/origin/HEAD (`defaultRef`), else "master", "main" or the
// configured init.defaultBranch, else that remote-tracking target itself; its
// tip comes from `refTips`. Nothing when no such branch exists. Runs at most
// two git commands (the configuration only when no branch before its name
// exists), reads the branch's reflog from git's file (git/history/Reflogs.h)
// and does not throw: an unreadable reflog only leaves `fastForwards` empty.
std::optional<CommitGraph::MainHistory> mainHistory(const ReferenceTips& refTips,
                                                    const std::optional<std::string>& defaultRef,
                                                    const Repository& repository);
// The same with the reflog places already read (nothing when that failed).
std::optional<CommitGraph::MainHistory> mainHistory(const ReferenceTips& refTips,
                                                    const std::optional<std::string>& defaultRef,
                                                    const Repository& repository,
                                                    const std::optional<ReflogPlaces>& places);

// The reference mainHistory takes as the main branch, given the configured
// default branch name.
std::optional<std::string> mainReference(const ReferenceTips& refTips,
                                         const std::optional<std::string>& defaultRef,
                                         const std::optional<std::string>& configuredName);

// Fast-forward merges recorded in a branch's reflog, read as
// "reflog show --format=%H%x09%gs" prints it (newest first): the commit each
// one moved the branch to -> the branch's tip just before.
std::unordered_map<std::string, std::string> parseFastForwards(std::string_view reflog);

}  // namespace Git
