#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/command/Branches.h"

// One node of the folder tree of a branch list, whose levels are the
// slash-separated components of the branch names: "feature/login/ui" is the
// leaf "ui" in the folder "login" in the folder "feature". Every node is
// either a leaf (branch) or a folder (children, never empty).
struct BranchNode {
    // The components of the folders above and the node's own, joined with "/".
    std::string id;
    // The node's own component.
    std::string name;
    std::optional<RepositoryBranches::Branch> branch;
    std::optional<std::vector<BranchNode>> children;

    // The symbol drawn before the node: "folder", "checkmark" for the current
    // branch, "arrow.triangle.branch" for any other.
    std::string_view symbol() const;

    // The top-level nodes of one branch list, in display order. Empty name
    // components add no level ("a//b" is "a" then "b"). At each level the
    // components sort by their canonically composed text, compared by
    // scalar values, a prefix first; components whose bytes differ stay
    // apart even when they read alike, ordered by their bytes, so that no
    // branch is hidden behind another. Of branches that reach the same leaf,
    // only the first is shown; so is a leaf and not the folder when a name
    // is also the folder of names after it, and the folder alone when the
    // longer names come first. Names without any component are left out.
    static std::vector<BranchNode> tree(const std::vector<RepositoryBranches::Branch>& branches);

    friend bool operator==(const BranchNode&, const BranchNode&) = default;
};
