#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// The outcome of "merge-tree --write-tree --no-messages -z".
struct TreeMerge {
    std::string tree;  // the merged tree; empty when git printed nothing
    // One "<mode> <id> <stage>\t<path>" record per unmerged entry, as
    // "ls-files -u -z" gives them, or each conflicted path once with nameOnly.
    std::vector<std::string> conflicts;

    friend bool operator==(const TreeMerge&, const TreeMerge&) = default;
};

struct TreeMergeOptions {
    bool nameOnly = false;
};

// Three-way merge of `ours` and `theirs` with `base` as the merge base,
// written to the object database only. Each argument is anything that names a
// tree (a commit, a tree, the empty tree). Throws Git::Failure for an unknown
// argument or a failed merge; conflicts are an answer, not a failure.
// Conflict markers inside conflicted blobs name the internal commits, so a
// conflicted `tree` differs from what a merge with labels would write.
TreeMerge mergeTrees(const std::string& base, const std::string& ours, const std::string& theirs,
                     const Repository& repository, const TreeMergeOptions& options = {});

TreeMerge parseTreeMerge(std::string_view output);

}  // namespace Git
