/*
 * Previews and makes a revert commit. The preview finds the checked-out branch and its tip and
 * checks that the commit is an ancestor of that tip. It then merges trees with the commit as base,
 * the tip as one side and the commit's first parent (or the empty tree for a root commit) as the
 * other, which gives the tree the revert would leave. revert then checks the branch, the tip and
 * the tracked files again before running git revert.
 */
#include "git/operations/Revert.h"

#include "git/command/Runner.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarState.h"
#include "git/operations/TreeMerge.h"
#include "platform/Text.h"

namespace Git {

namespace {

const char* const reopenMessage = "Close and reopen the preview to review the current branch.";

}  // namespace

std::pair<std::string, std::string> revertDestination(const Repository& repository) {
    // Status 1 with no output: a detached HEAD.
    auto branch =
        localBranchName(runData({"symbolic-ref", "--quiet", "HEAD"}, repository.path,
                                {.allowDifferences = true}));
    if (branch.empty()) throw Failure{"Check out a branch before reverting a commit."};
    return {std::move(branch), runTrimmed({"rev-parse", "--verify", "HEAD"}, repository.path)};
}

RevertPreview previewRevert(const std::string& commitID, const Repository& repository) {
    const auto& folder = repository.path;
    auto [branch, tip] = revertDestination(repository);

    // Status 1 with no output: unrelated histories.
    const auto base = runTrimmed({"merge-base", tip, commitID}, folder, {.allowDifferences = true});
    // The merge base of a tip and one of its ancestors is that ancestor, so any other result,
    // including the empty output for unrelated histories, means the commit is off the branch. The
    // comparison needs commitID to be a full ID.
    if (base != commitID) {
        throw Failure{"This commit is outside the history of " + Text::visibleControls(branch) +
                      "."};
    }

    // "--": a file named like the commit would make the revision ambiguous.
    const auto parentList =
        runTrimmed({"show", "-s", "--no-show-signature", "--format=%P", commitID, "--"}, folder);
    const auto parents = Text::split(parentList, ' ');
    // A root commit has no parent; mktree with empty input writes the empty tree, which serves as
    // its base side.
    const auto baseSide =
        parents.empty()
            ? runTrimmed({"mktree"}, folder, {.input = ""})
            : std::string(parents.front());

    // A three-way merge with the commit as base applies its inverse to the tip.
    const auto merged = mergeTrees(commitID, tip, baseSide, repository, {.nameOnly = true});
    // If the commit added a line its parent lacks, the merge takes the parent's side of that hunk,
    // so the tip loses the line. An empty tree ID means no result was produced.
    if (merged.tree.empty()) throw Failure{"Couldn’t calculate the revert preview."};
    if (!merged.conflicts.empty()) {
        std::string message = "This revert would conflict with later changes in:";
        for (const auto& path : merged.conflicts) message += "\n" + Text::visibleControls(path);
        throw Failure{message};
    }

    auto files = changedFiles(tip, merged.tree, repository);
    return RevertPreview{
        .repository = repository,
        .commitID = commitID,
        .branch = std::move(branch),
        .tip = std::move(tip),
        .tree = merged.tree,
        .mainline = parents.size() > 1,
        .files = std::move(files),
    };
}

std::string revertPatch(const RevertPreview& preview, const CommitDetails::File& file) {
    std::vector<std::string> arguments{"diff", "--no-ext-diff", "--no-textconv", "--no-color",
                                       "-M",   preview.tip,     preview.tree,    "--"};
    // Both paths of a rename, so git pairs them into one change.
    if (file.originalPath) arguments.push_back(*file.originalPath);
    arguments.push_back(file.path);
    return run(arguments, preview.repository.path);
}

void revert(const RevertPreview& preview) {
    const auto& repository = preview.repository;
    // An empty preview would make git stop with nothing to commit.
    if (preview.files.empty()) throw Failure{reopenMessage};
    const auto [branch, tip] = revertDestination(repository);
    // A branch or tip that moved since the preview would make the previewed tree out of date.
    if (branch != preview.branch || tip != preview.tip) throw Failure{reopenMessage};
    if (operationInProgress(repository)) {
        throw Failure{"Finish the Git operation already in progress before reverting."};
    }
    if (!run({"status", "--porcelain", "--untracked-files=no"}, repository.path).empty()) {
        throw Failure{"Commit or stash your tracked changes before creating the revert commit."};
    }

    std::vector<std::string> arguments{"revert", "--no-edit"};
    // A merge commit is reverted against parent 1, matching the preview's use of the first parent
    // as the other side.
    if (preview.mainline) arguments.insert(arguments.end(), {"-m", "1"});
    arguments.push_back(preview.commitID);
    runData(arguments, repository.path, {.writes = true});
}

}  // namespace Git
