#include "app/WorkspaceBackend.h"

#include "git/command/Status.h"
#include "git/command/WorkingDiff.h"
#include "git/history/CommittedFile.h"
#include "git/history/HistoryLoading.h"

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

CommitGraph GitWorkspaceBackend::commitGraph(const Repository& repository, int limit) {
    return Git::commitGraph(repository, limit);
}

std::string GitWorkspaceBackend::diff(const Change& change, const Repository& repository) {
    return Git::diff(change, repository);
}

std::string GitWorkspaceBackend::diff(const Git::CommitDetails::File& file,
                                      const CommitGraph::Commit& commit,
                                      const Repository& repository) {
    return Git::diff(file, commit, repository);
}
