#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"

namespace Git {

// What the toolbar actions depend on, read in one go. Deliberately without
// operator==: each action compares only the fields it relies on, so a new
// stash or remote does not refuse an unrelated action.
struct ToolbarState {
    std::string branch;  // without "refs/heads/"; empty when detached or unreadable
    std::string tip;     // full ID of HEAD's commit; empty on an unborn branch
    std::optional<std::string> undoParent;  // the tip's only parent, while the tip is unpublished
    std::vector<std::string> remotes;       // in git's order
    std::string upstreamRemote;             // "%(upstream:remotename)"; empty without upstream
    std::string upstreamRef;                // "%(upstream:remoteref)", e.g. "refs/heads/main"
    std::optional<std::string> stash;       // commit ID of the latest stash entry
};

ToolbarState toolbarState(const Repository& repository);

// The local branch named by "symbolic-ref --quiet HEAD" output, without
// "refs/heads/"; empty for anything else. git's own short form would read
// "heads/<name>" beside a tag of the same name.
std::string localBranchName(std::string_view symbolicRef);

// Throws unless `stash.selector` still names the commit `stash.id()`: the
// list may have changed since the user selected the entry.
void verifyStash(const Stash& stash, const Repository& repository);

}  // namespace Git
