#pragma once

#include <string>
#include <vector>

#include "git/command/Branches.h"
#include "git/command/Change.h"
#include "git/command/Repository.h"
#include "git/command/Stashes.h"
#include "git/command/Tags.h"
#include "git/history/CommitDetails.h"
#include "git/history/CommitGraph.h"
#include "git/operations/ToolbarState.h"

// The git functions the Workspace calls, behind one seam so that tests can
// hold back and release each reading. Every function blocks while git runs, is
// called on a pool thread, never on the main thread, and throws what the git
// layer throws. Implementations must be safe to call from several threads.
class WorkspaceBackend {
public:
    virtual ~WorkspaceBackend() = default;

    virtual Git::ToolbarState toolbarState(const Repository& repository) = 0;
    virtual WorkingChanges workingChanges(const Repository& repository) = 0;
    virtual std::vector<Git::Stash> stashes(const Repository& repository) = 0;
    virtual std::vector<Git::Tag> tags(const Repository& repository) = 0;
    virtual RepositoryBranches branches(const Repository& repository) = 0;
    virtual int outgoingCommitCount(const Repository& repository) = 0;
    virtual CommitGraph commitGraph(const Repository& repository, int limit) = 0;
    // The unified diff of a working change.
    virtual std::string diff(const Change& change, const Repository& repository) = 0;
    // The unified diff of one file of a commit.
    virtual std::string diff(const Git::CommitDetails::File& file,
                             const CommitGraph::Commit& commit, const Repository& repository) = 0;
};

// The seam's implementation for the application: the git layer itself.
class GitWorkspaceBackend final : public WorkspaceBackend {
public:
    Git::ToolbarState toolbarState(const Repository& repository) override;
    WorkingChanges workingChanges(const Repository& repository) override;
    std::vector<Git::Stash> stashes(const Repository& repository) override;
    std::vector<Git::Tag> tags(const Repository& repository) override;
    RepositoryBranches branches(const Repository& repository) override;
    int outgoingCommitCount(const Repository& repository) override;
    CommitGraph commitGraph(const Repository& repository, int limit) override;
    std::string diff(const Change& change, const Repository& repository) override;
    std::string diff(const Git::CommitDetails::File& file, const CommitGraph::Commit& commit,
                     const Repository& repository) override;
};
