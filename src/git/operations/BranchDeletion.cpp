/*
 * Deletes a local or remote branch once its tip still matches the one the user saw. deleteBranch
 * checks that tip against the branch's full reference and then hands off. A local branch is
 * checked for being merged into HEAD before git branch deletes it. A remote branch is deleted by a
 * leased push, after checks on the remote's addresses and on its default branch.
 */
#include "git/operations/BranchDeletion.h"

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "git/operations/RemoteDestination.h"
#include "platform/Text.h"

namespace Git {

namespace {

void deleteLocalBranch(const BranchDeletion& deletion, bool allowUnmerged) {
    const auto& folder = deletion.repository.path;
    if (!allowUnmerged) {
        // Status 1 with no output: no common ancestor, so not merged either.
        const auto base = run({"merge-base", "HEAD", deletion.tip}, folder, true);
        // The merge base of HEAD and the tip equals the tip only when the tip is an ancestor of
        // HEAD, that is, already merged.
        if (Text::trimmedLineBreaks(base) != deletion.tip) {
            throw Failure{
                "This branch has commits outside the current branch. Select “Allow deletion of "
                "an unmerged branch” to delete it."};
        }
    }
    runData({"branch", allowUnmerged ? "-D" : "-d", "--", deletion.name}, folder, {.writes = true});
}

void deleteRemoteBranch(const BranchDeletion& deletion, const std::string& remote) {
    const auto& folder = deletion.repository.path;
    const auto fetch = run({"remote", "get-url", "--", remote}, folder);
    const auto push = run({"remote", "get-url", "--push", "--all", "--", remote}, folder);
    // The tip the lease checks came from the fetch address, so the push must reach the same place.
    if (!hasOneDestination(Text::trimmedLineBreaks(fetch), Text::trimmedLineBreaks(push))) {
        throw Failure{
            "This remote has different fetch and push destinations. Review its configuration "
            "before deleting."};
    }

    const auto reference = References::localBranch(deletion.name);
    // Compared as git's bytes, as the branch's name is.
    const auto heads =
        runData({"ls-remote", "--symref", "--", remote, "HEAD"}, folder, {.interactiveNetwork = true});
    // ls-remote --symref prints the remote HEAD's target as a line of this form, so a match means
    // this branch is the remote's default.
    const auto defaultLine = "ref: " + reference + "\tHEAD";
    for (const auto line : Text::components(heads, "\n")) {
        if (line == defaultLine) {
            throw Failure{"Choose another default branch on the remote before deleting this one."};
        }
    }

    // Not as a mirror, so only this refspec goes out; the lease refuses the
    // deletion when the branch moved on the server since it was fetched.
    runData({"-c", "remote." + remote + ".mirror=false", "push", "--no-follow-tags",
             "--force-with-lease=" + reference + ":" + deletion.tip, "--", remote, ":" + reference},
            folder, {.interactiveNetwork = true, .writes = true});
}

}  // namespace

std::string BranchDeletion::id() const {
    return remote ? References::remoteBranch(*remote, name) : References::localBranch(name);
}

void deleteBranch(const BranchDeletion& deletion, bool allowUnmerged) {
    // For a remote branch this reads the remote-tracking reference, whose tip is also what the
    // push lease expects.
    const auto tip = run({"rev-parse", "--verify", deletion.id()}, deletion.repository.path);
    if (Text::trimmedLineBreaks(tip) != deletion.tip) {
        throw Failure{"The branch moved. Refresh and review its new tip before deleting it."};
    }
    if (deletion.remote) {
        deleteRemoteBranch(deletion, *deletion.remote);
    } else {
        deleteLocalBranch(deletion, allowUnmerged);
    }
}

}  // namespace Git
