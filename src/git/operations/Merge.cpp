#include "git/operations/Merge.h"

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "git/operations/BranchSwitch.h"
#include "git/operations/StashConflict.h"

namespace Git {

void mergeComparedBranch(const BranchComparison& comparison) {
    const auto& request = comparison.request;
    const auto& repository = request.repository;

    const auto tips = comparisonTips(request);
    if (tips != std::pair(comparison.sourceTip, comparison.destinationTip)) {
        throw Failure{"A branch has moved. Reload the comparison before merging."};
    }
    // The user closed the resolver and merges again: the merge is under way.
    if (isPendingMerge(comparison)) return;
    if (comparison.incoming.empty()) {
        throw Failure{"This comparison has no clean merge to apply."};
    }
    if (operationInProgress(repository)) {
        throw Failure{"Finish the Git operation already in progress before merging."};
    }

    // The full name: a short one turns into "heads/<name>" beside a like-named tag.
    const bool onDestination =
        runDataTrimmed({"symbolic-ref", "HEAD"}, repository.path) ==
        References::localBranch(request.destination);
    // A clean merge on the destination carries untouched local changes along
    // (git refuses on its own when the merge touches them). A conflicted one
    // would mix them with its conflicts, and a switch would carry them away.
    if (!onDestination || !comparison.conflicts.empty()) {
        const auto status =
            run({"status", "--porcelain", "--untracked-files=no"}, repository.path);
        if (!status.empty()) {
            throw Failure{"Commit or stash your tracked changes before switching branches or "
                          "resolving this merge."};
        }
    }

    if (!onDestination) {
        switchBranch(request.destination, std::nullopt, repository);
        if (comparisonTips(request) != tips) {
            throw Failure{"A branch changed during checkout. Reload the comparison."};
        }
    }

    // By commit ID, so commits added to the source since the check stay out.
    const auto message = "Merge branch '" + request.source + "' into " + request.destination;
    try {
        runData({"merge", "--no-ff", "--no-edit", "--no-squash", "--no-autostash", "-m", message,
                 "--", tips.first},
                repository.path, {.writes = true});
    } catch (const Failure&) {
        // Stopped with conflicts: the resolver takes over from here.
        if (isPendingMerge(comparison)) return;
        throw;
    }
}

}  // namespace Git
