#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/command/Branches.h"
#include "ui/browser/BranchDragItem.h"

// A branch as one row of the Branches page shows it: the branch and the
// remote whose list holds it (none for a local branch).
struct BranchRow {
    RepositoryBranches::Branch branch;
    std::optional<std::string> remote;

    bool isLocal() const { return !remote; }
    // "refs/heads/<name>", or "refs/remotes/<remote>/<name>".
    std::string reference() const;
    // How the branch is named as the source of a comparison: its name, or
    // "<remote>/<name>".
    std::string sourceName() const;

    friend bool operator==(const BranchRow&, const BranchRow&) = default;
};

// A request for a comparison (direct off) or a merge at once (direct on) of
// the source into the local branch `destination`.
struct ComparisonCall {
    std::string source;
    std::string sourceRef;
    std::string destination;
    bool direct = false;

    friend bool operator==(const ComparisonCall&, const ComparisonCall&) = default;
};

// One entry of a branch row's context menu.
struct BranchMenuItem {
    enum class Action { compare, rename, remove, divider, submenu };

    Action action;
    QString title;
    std::optional<ComparisonCall> call;   // compare
    std::vector<BranchMenuItem> items;    // submenu
    bool enabled = true;

    friend bool operator==(const BranchMenuItem&, const BranchMenuItem&) = default;
};

// What the rows of the Branches page decide: which branch a drop or the
// menu names, what the menu offers, which drops are taken, and the outgoing
// badge. Branch names are git's bytes; texts for people decode them.
namespace BranchRules {

// Git's bytes as text to show; ill-formed UTF-8 reads as U+FFFD, controls
// and bidirectional controls as escapes (shownName).
QString displayed(std::string_view bytes);

// The checked-out local branch's name; none on a detached head.
std::optional<std::string> destination(const RepositoryBranches& branches);

// The listed branch that `reference` names, as a source name ("main",
// "origin/main"); local branches first, then each remote in list order.
std::optional<std::string> branchName(const RepositoryBranches& branches,
                                      std::string_view reference);

// Whether the row shows as selected: the selection names it, or, before
// anything was selected, it is the current branch.
bool isSelected(const BranchRow& row, const std::optional<std::string>& selection);

// The row's context menu, built when it opens.
std::vector<BranchMenuItem> menu(const BranchRow& row, const std::optional<std::string>& selection,
                                 const RepositoryBranches& branches);

// The merge a drop of `items` on the row starts, or none when it is refused.
// Tested in order: a local row, a checked-out branch, exactly one item, of
// this repository, another branch than the row's, one that is listed.
std::optional<ComparisonCall> drop(const BranchRow& row, const std::vector<BranchDragItem>& items,
                                   std::string_view repositoryPath,
                                   const RepositoryBranches& branches);

// Whether the row carries the outgoing badge: a local branch with unpublished
// work that names what it was compared with.
bool showsBadge(const RepositoryBranches::Branch& branch);
// The badge's notes joined with ". ", its tooltip and accessible label.
QString badgeNotes(const RepositoryBranches::Branch& branch);

}  // namespace BranchRules
