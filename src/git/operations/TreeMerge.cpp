#include "git/operations/TreeMerge.h"

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

namespace {

// An unreferenced commit carrying `treeish`'s tree. The identity is fixed so
// that a repository without a configured one can still merge; nobody sees it.
std::string commitTree(const std::string& treeish, const std::string& parent,
                       const std::string& message, const Repository& repository) {
    std::vector<std::string> arguments{"-c",          "user.name=Tarnwick", "-c", "user.email=",
                                       "commit-tree", "-m",                 message};
    if (!parent.empty()) arguments.insert(arguments.end(), {"-p", parent});
    arguments.push_back(treeish + "^{tree}");
    return runTrimmed(arguments, repository.path);
}

}  // namespace

TreeMerge parseTreeMerge(std::string_view output) {
    TreeMerge result;
    const auto pieces = Text::split(output, '\0');
    if (pieces.empty()) return result;
    result.tree = pieces.front();
    result.conflicts.assign(pieces.begin() + 1, pieces.end());
    return result;
}

TreeMerge mergeTrees(const std::string& base, const std::string& ours, const std::string& theirs,
                     const Repository& repository, const TreeMergeOptions& options) {
    // This git's "merge-tree" finds the merge base itself. Two sides whose only
    // parent is a commit of the base tree have exactly that base, so the
    // result is the merge with an explicit base.
    const auto baseCommit = commitTree(base, {}, "base", repository);
    const auto oursCommit = commitTree(ours, baseCommit, "ours", repository);
    const auto theirsCommit = commitTree(theirs, baseCommit, "theirs", repository);

    std::vector<std::string> arguments{"merge-tree", "--write-tree"};
    if (options.nameOnly) arguments.emplace_back("--name-only");
    arguments.insert(arguments.end(), {"--no-messages", "-z", oursCommit, theirsCommit});
    return parseTreeMerge(run(arguments, repository.path, true));
}

}  // namespace Git
