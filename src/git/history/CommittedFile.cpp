#include "git/history/CommittedFile.h"

#include <vector>

#include "git/command/Runner.h"
#include "git/command/WorkingComparison.h"

namespace Git {

std::string diff(const CommitDetails::File& file, const CommitGraph::Commit& commit,
                 const Repository& repository) {
    std::vector<std::string> arguments{"diff-tree",     "--root",        "--no-commit-id",
                                       "-r",            "-p",            "-M",
                                       "--no-ext-diff", "--no-textconv", "--no-color"};
    // The untracked-files commit of a stash has no parent: "--root" shows its
    // files as added.
    if (!file.untrackedTree && !commit.parents.empty()) {
        arguments.push_back(commit.parents.front());
    }
    arguments.push_back(file.untrackedTree.value_or(commit.id));
    arguments.emplace_back("--");
    // Both paths of a rename or copy, so git pairs them into one change.
    if (file.originalPath) arguments.push_back(*file.originalPath);
    arguments.push_back(file.path);
    return run(arguments, repository.path);
}

FileComparison comparison(const CommitDetails::File& file, const CommitGraph::Commit& commit,
                          const Repository& repository) {
    std::string before;
    if (!commit.parents.empty() && file.status != "Added") {
        before = blob(commit.parents.front() + ":" + file.originalPath.value_or(file.path),
                      repository);
    }
    std::string after;
    if (file.status != "Deleted") {
        after = blob(file.untrackedTree.value_or(commit.id) + ":" + file.path, repository);
    }
    return FileComparison(std::move(before), std::move(after));
}

}  // namespace Git
