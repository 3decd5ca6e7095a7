/*
 * Forwards each call of the WorkspaceBackend seam to the Git function of the same name, passing
 * the arguments through unchanged and returning its result. The class keeps no state of its own
 * and adds no locking, so it can be shared across pool threads as the seam requires, as far as the
 * Git functions allow. Nothing here catches, so every exception from the git layer reaches the
 * caller, where Background::run turns it into a failed Result.
 */
#include "app/WorkspaceBackend.h"

#include "git/command/OpenRepository.h"
#include "git/command/Stashes.h"
#include "git/command/Status.h"
#include "git/command/Tags.h"
#include "git/command/WorkingDiff.h"
#include "git/history/CommittedFile.h"
#include "git/history/HistoryLoading.h"
#include "git/operations/BranchRename.h"
#include "git/operations/BranchSwitch.h"
#include "git/operations/Merge.h"

// Workspace reads this on each refresh and stores it only while the same repository is still
// active.
Git::ToolbarState GitWorkspaceBackend::toolbarState(const Repository& repository) {
    return Git::toolbarState(repository);
}

WorkingChanges GitWorkspaceBackend::workingChanges(const Repository& repository) {
    return Git::workingChanges(repository);
}

std::vector<Git::Stash> GitWorkspaceBackend::stashes(const Repository& repository) {
    return Git::stashes(repository);
}

std::vector<Git::Tag> GitWorkspaceBackend::tags(const Repository& repository) {
    return Git::tags(repository);
}

RepositoryBranches GitWorkspaceBackend::branches(const Repository& repository) {
    return Git::branches(repository);
}

int GitWorkspaceBackend::outgoingCommitCount(const Repository& repository) {
    return Git::outgoingCommitCount(repository);
}

// The limit comes from Workspace: one page on refresh, loaded rows plus a page when loading more,
// or pagedLimit's result when reaching a commit.
CommitGraph GitWorkspaceBackend::commitGraph(const Repository& repository, int limit) {
    return Git::commitGraph(repository, limit);
}

// Workspace calls this inside the commitGraph job's limit function, so one failure covers both
// readings.
Git::HistoryPosition GitWorkspaceBackend::historyPosition(const Repository& repository,
                                                          const std::string& commitID) {
    return Git::historyPosition(repository, commitID);
}

// Selected by overload: a working change needs only the repository, while a committed file also
// needs its commit.
std::string GitWorkspaceBackend::diff(const Change& change, const Repository& repository) {
    return Git::diff(change, repository);
}

std::string GitWorkspaceBackend::diff(const Git::CommitDetails::File& file,
                                      const CommitGraph::Commit& commit,
                                      const Repository& repository) {
    return Git::diff(file, commit, repository);
}

// Unlike most calls here, this takes a folder and yields the Repository value that the other calls
// then receive.
Repository GitWorkspaceBackend::open(const std::string& folder) {
    return Git::open(folder);
}

Repository GitWorkspaceBackend::create(const std::string& folder,
                                       const std::string& initialBranch) {
    return Git::create(folder, initialBranch);
}

void GitWorkspaceBackend::updateIndex(const Git::StagingAction& action,
                                      const Repository& repository) {
    Git::updateIndex(action, repository);
}

void GitWorkspaceBackend::commitStaged(const std::string& message, const std::string& description,
                                       const Repository& repository) {
    Git::commitStaged(message, description, repository);
}

// A stash restore that stops with conflicts passes Git::StashConflict straight to the caller.
void GitWorkspaceBackend::perform(const Git::ToolbarAction& action,
                                  const Git::ToolbarState& expected, const Repository& repository,
                                  const std::optional<Git::StashConflict>& savedConflict) {
    Git::perform(action, expected, repository, savedConflict);
}

std::map<std::string, std::string> GitWorkspaceBackend::publishedTags(
    const std::string& remote, const Repository& repository) {
    return Git::publishedTags(remote, repository);
}

void GitWorkspaceBackend::revert(const Git::RevertPreview& preview) {
    Git::revert(preview);
}

Git::BranchComparison GitWorkspaceBackend::compareBranches(
    const Git::BranchComparisonRequest& request) {
    return Git::compareBranches(request);
}

// Takes only the comparison, so whatever repository it needs must travel inside it.
bool GitWorkspaceBackend::isPendingMerge(const Git::BranchComparison& comparison) {
    return Git::isPendingMerge(comparison);
}

// When this reading fails, Workspace shows no merge rather than an error.
std::optional<Git::BranchComparison> GitWorkspaceBackend::pendingMerge(
    const Repository& repository) {
    return Git::pendingMerge(repository);
}

void GitWorkspaceBackend::mergeComparedBranch(const Git::BranchComparison& comparison) {
    Git::mergeComparedBranch(comparison);
}

// allowUnmerged is handed to Git::deleteBranch untouched; this layer makes no decision about
// unmerged branches.
void GitWorkspaceBackend::deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged) {
    Git::deleteBranch(deletion, allowUnmerged);
}

void GitWorkspaceBackend::renameBranch(const std::string& old, const std::string& to,
                                       const Repository& repository) {
    Git::renameBranch(old, to, repository);
}

// remote is passed as given, whether empty or set, and Git::switchBranch decides what it means.
void GitWorkspaceBackend::switchBranch(const std::string& name,
                                       const std::optional<std::string>& remote,
                                       const Repository& repository) {
    Git::switchBranch(name, remote, repository);
}
