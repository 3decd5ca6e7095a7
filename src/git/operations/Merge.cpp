#include "git/operations/Merge.h"

#include <filesystem>
#include <fstream>

#include "git/command/Runner.h"
#include "git/model/CommitGraph.h"
#include "git/model/References.h"
#include "git/operations/BranchSwitch.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarState.h"

namespace Git {

namespace {

// The merged branch as the first line of git's prepared message names it
// ("Merge branch 'feature' into main"), else the source's short ID.
std::string mergedName(const std::string& sourceTip, const std::string& destinationTip,
                       const std::string& folder) {
    const std::filesystem::path gitFolder(runTrimmed({"rev-parse", "--absolute-git-dir"}, folder));
    CommitGraph::Commit merge{.parents = {destinationTip, sourceTip}};
    std::ifstream message(gitFolder / "MERGE_MSG");
    std::getline(message, merge.subject);
    if (auto name = merge.mergedBranchName()) return std::move(*name);
    return runTrimmed({"rev-parse", "--short", sourceTip}, folder);
}

}  // namespace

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

std::optional<BranchComparison> pendingMerge(const Repository& repository) {
    const auto& folder = repository.path;
    const auto source = runOrNothing({"rev-parse", "--verify", "--quiet", "MERGE_HEAD"}, folder);
    if (!source) return std::nullopt;
    const auto head = runDataOrNothing({"symbolic-ref", "--quiet", "HEAD"}, folder);
    auto destination = head ? localBranchName(*head) : std::string();
    if (destination.empty()) return std::nullopt;
    auto tip = runTrimmed({"rev-parse", "--verify", "HEAD"}, folder);
    auto name = mergedName(*source, tip, folder);
    return BranchComparison{
        .request = {repository, std::move(name), *source, std::move(destination)},
        .sourceTip = *source,
        .destinationTip = std::move(tip),
    };
}

}  // namespace Git
