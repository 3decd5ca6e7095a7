#include "git/operations/ToolbarState.h"

#include <string_view>

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

std::string localBranchName(std::string_view symbolicRef) {
    const auto reference = Text::trimmedLineBreaks(symbolicRef);
    if (!reference.starts_with(References::heads)) return {};
    return std::string(reference.substr(References::heads.size()));
}

ToolbarState toolbarState(const Repository& repository) {
    ToolbarState state;

    const auto head = runDataOrNothing({"symbolic-ref", "--quiet", "HEAD"}, repository.path);
    if (head) state.branch = localBranchName(*head);

    // "--": a file named HEAD would otherwise make the revision ambiguous and
    // the branch read as unborn.
    const auto parents =
        runOrNothing({"rev-list", "--parents", "-1", "HEAD", "--"}, repository.path);
    std::vector<std::string_view> commits;  // the tip, then its parents
    if (parents) commits = Text::split(*parents, ' ');
    if (!commits.empty()) state.tip = commits[0];

    // Undo may only drop a commit with one parent that no remote-tracking
    // branch holds yet. One walk from the tip that stops at what the remote
    // branches reach answers that: it names the tip unless one of them holds
    // it. Asking each remote branch whether it contains the tip
    // ("for-each-ref --contains") takes seconds with thousands of them.
    if (!state.branch.empty() && commits.size() == 2) {
        const auto unpublished =
            run({"rev-list", "-1", state.tip, "--not", "--remotes", "--"}, repository.path);
        if (!unpublished.empty()) state.undoParent = std::string(commits[1]);
    }

    // Names stay git's bytes: they go back to git for pushes and upstreams.
    const auto remotes = runData({"remote"}, repository.path);
    for (const auto name : Text::split(remotes, '\n')) state.remotes.emplace_back(name);

    if (!state.branch.empty()) {
        const auto output =
            runData({"for-each-ref", "--format=%(upstream:remotename)%00%(upstream:remoteref)",
                     References::localBranch(state.branch)},
                    repository.path);
        const auto pieces =
            Text::components(Text::trimmedLineBreaks(output), std::string_view("\0", 1));
        state.upstreamRemote = pieces[0];
        if (pieces.size() > 1) state.upstreamRef = pieces[1];
    }

    const auto stash = runOrNothing({"rev-parse", "--verify", References::stash}, repository.path);
    if (stash) state.stash = *stash;
    return state;
}

void verifyStash(const Stash& stash, const Repository& repository) {
    const auto output = run({"rev-parse", "--verify", stash.selector}, repository.path);
    if (Text::trimmedLineBreaks(output) != stash.id()) {
        throw Failure{"The stash list changed. Select the stash again."};
    }
}

}  // namespace Git
