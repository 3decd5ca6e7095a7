#include "ui/browser/BranchRules.h"

#include <QStringList>
#include <algorithm>

#include "git/model/References.h"
#include "ui/kit/ShownText.h"

std::string BranchRow::reference() const {
    return remote ? Git::References::remoteBranch(*remote, branch.name)
                  : Git::References::localBranch(branch.name);
}

std::string BranchRow::sourceName() const {
    return remote ? *remote + "/" + branch.name : branch.name;
}

namespace BranchRules {

QString displayed(std::string_view bytes) {
    return shownName(bytes);
}

std::optional<std::string> destination(const RepositoryBranches& branches) {
    for (const auto& branch : branches.local)
        if (branch.isCurrent) return branch.name;
    return std::nullopt;
}

std::optional<std::string> branchName(const RepositoryBranches& branches,
                                      std::string_view reference) {
    for (const auto& branch : branches.local)
        if (Git::References::localBranch(branch.name) == reference) return branch.name;
    for (const auto& remote : branches.remotes)
        for (const auto& branch : remote.branches)
            if (Git::References::remoteBranch(remote.name, branch.name) == reference)
                return remote.name + "/" + branch.name;
    return std::nullopt;
}

bool isSelected(const BranchRow& row, const std::optional<std::string>& selection) {
    return selection ? *selection == row.reference() : row.branch.isCurrent;
}

namespace {

BranchMenuItem compareItem(QString title, ComparisonCall call) {
    return {.action = BranchMenuItem::Action::compare, .title = std::move(title),
            .call = std::move(call)};
}

// The merge items of the current branch's row: the selected branch, else the
// other local branches.
std::vector<BranchMenuItem> mergesIntoCurrent(const BranchRow& row,
                                              const std::optional<std::string>& selection,
                                              const RepositoryBranches& branches) {
    const std::string& current = row.branch.name;
    if (selection && *selection != row.reference()) {
        if (auto selected = branchName(branches, *selection)) {
            return {compareItem(QStringLiteral("Merge %1…").arg(displayed(*selected)),
                                {*selected, *selection, current, true})};
        }
    }
    std::vector<BranchMenuItem> merges;
    for (const auto& other : branches.local) {
        if (other.isCurrent) continue;
        merges.push_back(compareItem(displayed(other.name),
                                     {other.name, Git::References::localBranch(other.name),
                                      current, true}));
    }
    if (merges.size() == 1) {
        merges.front().title = QStringLiteral("Merge %1…").arg(merges.front().title);
        return merges;
    }
    if (merges.empty()) return {};
    return {{.action = BranchMenuItem::Action::submenu,
             .title = QStringLiteral("Merge branch into ‘%1’").arg(displayed(current)),
             .items = std::move(merges)}};
}

}  // namespace

std::vector<BranchMenuItem> menu(const BranchRow& row, const std::optional<std::string>& selection,
                                 const RepositoryBranches& branches) {
    std::vector<BranchMenuItem> items;
    const auto current = destination(branches);
    const std::string reference = row.reference();
    if (current && reference != Git::References::localBranch(*current)) {
        const QString shownCurrent = displayed(*current);
        items.push_back(compareItem(QStringLiteral("Compare with %1…").arg(shownCurrent),
                                    {row.sourceName(), reference, *current, false}));
        items.push_back(compareItem(QStringLiteral("Merge into ‘%1’…").arg(shownCurrent),
                                    {row.sourceName(), reference, *current, true}));
        if (row.isLocal()) {
            items.push_back(compareItem(
                QStringLiteral("Merge %1 into ‘%2’…").arg(shownCurrent, displayed(row.branch.name)),
                {*current, Git::References::localBranch(*current), row.branch.name, true}));
        }
    } else if (current && row.branch.isCurrent) {
        items = mergesIntoCurrent(row, selection, branches);
    }
    if (row.isLocal()) {
        items.push_back({.action = BranchMenuItem::Action::rename,
                         .title = QStringLiteral("Rename Branch…")});
    }
    items.push_back({.action = BranchMenuItem::Action::divider});
    items.push_back({.action = BranchMenuItem::Action::remove,
                     .title = QStringLiteral("Delete Branch…"),
                     .enabled = !row.branch.isCurrent});
    return items;
}

std::optional<ComparisonCall> drop(const BranchRow& row, const std::vector<BranchDragItem>& items,
                                   std::string_view repositoryPath,
                                   const RepositoryBranches& branches) {
    if (!row.isLocal()) return std::nullopt;
    if (!destination(branches)) return std::nullopt;
    if (items.size() != 1) return std::nullopt;
    const BranchDragItem& item = items.front();
    if (item.repository != repositoryPath) return std::nullopt;
    if (item.ref == row.reference()) return std::nullopt;
    auto source = branchName(branches, item.ref);
    if (!source) return std::nullopt;
    return ComparisonCall{std::move(*source), item.ref, row.branch.name, true};
}

bool showsBadge(const RepositoryBranches::Branch& branch) {
    return (branch.needsPublishing || branch.outgoing > 0) && branch.comparison.has_value();
}

QString badgeNotes(const RepositoryBranches::Branch& branch) {
    QStringList notes;
    if (branch.needsPublishing) notes << QStringLiteral("Local branch awaiting publication");
    if (branch.outgoing > 0) {
        notes << QStringLiteral("%1 outgoing %2 compared with %3")
                     .arg(branch.outgoing)
                     .arg(branch.outgoing == 1 ? QStringLiteral("commit")
                                               : QStringLiteral("commits"))
                     .arg(displayed(branch.comparison.value_or(std::string())));
    }
    return notes.join(QStringLiteral(". "));
}

}  // namespace BranchRules
