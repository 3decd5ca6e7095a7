/*
 * Builds a branch comparison from git commands and tells whether its merge is under way.
 * comparisonTips confirms that HEAD is on an allowed branch and resolves both tips. On those tips,
 * compareBranches finds the merge base, the subjects the merge brings in, the changed files and,
 * for a true three-way merge, the conflicting paths from a trial merge-tree run. isPendingMerge
 * and comparisonPatch work from a finished BranchComparison, so they use the tips as they were
 * when it was made.
 */
#include "git/operations/BranchComparison.h"

#include <system_error>

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "git/operations/TreeMerge.h"
#include "platform/Text.h"

namespace Git {

namespace {

std::vector<std::string> incomingSubjects(std::string_view logOutput) {
    // Every subject ends with a NUL, so the last piece is the empty remainder.
    auto pieces = Text::split(logOutput, '\0', static_cast<std::size_t>(-1), true);
    // Example: output "a\0b\0" splits into a, b and an empty piece, which is dropped.
    pieces.pop_back();
    std::vector<std::string> subjects;
    subjects.reserve(pieces.size());
    for (const auto subject : pieces) {
        subjects.emplace_back(subject.empty() ? std::string_view("(No subject)") : subject);
    }
    return subjects;
}

}  // namespace

std::pair<std::string, std::string> comparisonTips(const BranchComparisonRequest& request) {
    const auto& repository = request.repository;
    const auto head = runDataTrimmed({"symbolic-ref", "--quiet", "HEAD"}, repository.path);
    const bool onDestination = head == References::localBranch(request.destination);
    const bool onOriginal =
        request.direct && head == References::localBranch(request.originalBranch.value_or(""));
    if (!onDestination && !onOriginal) {
        throw Failure{
            "The checked-out branch changed. Close this comparison and select the branches again."};
    }
    // The ^{commit} suffix peels a tag to its commit and makes rev-parse fail when the name does
    // not reach a commit.
    return {
        runTrimmed({"rev-parse", "--verify", request.sourceRef + "^{commit}"}, repository.path),
        runTrimmed(
            {"rev-parse", "--verify", References::localBranch(request.destination) + "^{commit}"},
            repository.path),
    };
}

BranchComparison compareBranches(const BranchComparisonRequest& request) {
    const auto& repository = request.repository;
    auto [sourceTip, destinationTip] = comparisonTips(request);

    // Status 1 without output means the histories are unrelated.
    auto base = runTrimmed({"merge-base", destinationTip, sourceTip}, repository.path,
                           {.allowDifferences = true});
    if (base.empty()) throw Failure{"These branches have no common ancestor."};

    // destination..source lists the commits reachable from the source tip but not from the
    // destination tip.
    auto incoming = incomingSubjects(run({"log", "-z", "--no-show-signature", "--format=%s",
                                          destinationTip + ".." + sourceTip, "--"},
                                         repository.path));
    // Files are taken against the base, not the destination tip, so they show only what the source
    // side changed.
    auto files = changedFiles(base, sourceTip, repository);

    // Only a real three-way merge can conflict: when the base is one of the
    // tips the merge brings nothing in or is a fast-forward.
    std::vector<std::string> conflicts;
    if (base != sourceTip && base != destinationTip) {
        // merge-tree --write-tree merges in memory, leaving the work tree and index untouched.
        conflicts = parseTreeMerge(runData({"merge-tree", "--write-tree", "--name-only",
                                            "--no-messages", "-z", destinationTip, sourceTip},
                                           repository.path, {.allowDifferences = true}))
                        .conflicts;
    }

    return BranchComparison{
        .request = request,
        .sourceTip = std::move(sourceTip),
        .destinationTip = std::move(destinationTip),
        .base = std::move(base),
        .incoming = std::move(incoming),
        .files = std::move(files),
        .conflicts = std::move(conflicts),
    };
}

bool isPendingMerge(const BranchComparison& comparison) {
    const auto& repository = comparison.request.repository;
    try {
        return runDataTrimmed({"symbolic-ref", "HEAD"}, repository.path) ==
                   References::localBranch(comparison.request.destination) &&
               runTrimmed({"rev-parse", "--verify", "MERGE_HEAD"}, repository.path) ==
                   comparison.sourceTip &&
               runTrimmed({"rev-parse", "--verify", "HEAD"}, repository.path) ==
                   comparison.destinationTip;
    } catch (const Failure&) {
        // Failures of these commands count as no pending merge, so they never leave this function.
        return false;
    } catch (const std::system_error&) {
        return false;
    }
}

std::string comparisonPatch(const BranchComparison& comparison, const CommitDetails::File& file) {
    // --no-ext-diff and --no-textconv keep the output a plain git patch whatever the user's diff
    // settings.
    std::vector<std::string> arguments{"diff", "--no-color", "--no-ext-diff", "--no-textconv",
                                       "-M",   comparison.base, comparison.sourceTip, "--"};
    // With -M, a renamed file's old path must be in the pathspec as well, or git cannot pair the
    // two sides into a rename.
    if (file.originalPath) arguments.push_back(*file.originalPath);
    arguments.push_back(file.path);
    return run(arguments, comparison.request.repository.path);
}

}  // namespace Git
