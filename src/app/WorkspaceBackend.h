#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "git/command/Branches.h"
#include "git/model/Change.h"
#include "git/command/IndexUpdate.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"
#include "git/model/Tag.h"
#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"
#include "git/history/HistoryLoading.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/BranchDeletion.h"
#include "git/operations/Revert.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarActions.h"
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
    virtual Git::HistoryPosition historyPosition(const Repository& repository,
                                                 const std::string& commitID) = 0;
    // The unified diff of a working change.
    virtual std::string diff(const Change& change, const Repository& repository) = 0;
    // The unified diff of one file of a commit.
    virtual std::string diff(const Git::CommitDetails::File& file,
                             const CommitGraph::Commit& commit, const Repository& repository) = 0;

    // Adding repositories.
    virtual Repository open(const std::string& folder) = 0;
    virtual Repository create(const std::string& folder, const std::string& initialBranch) = 0;

    // Staging and commit.
    virtual void updateIndex(const Git::StagingAction& action, const Repository& repository) = 0;
    virtual void commitStaged(const std::string& message, const std::string& description,
                              const Repository& repository) = 0;

    // A toolbar action; a stash restore that stops with conflicts throws
    // Git::StashConflict.
    virtual void perform(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                         const Repository& repository,
                         const std::optional<Git::StashConflict>& savedConflict) = 0;
    // Tag name to object ID for the tags `remote` holds.
    virtual std::map<std::string, std::string> publishedTags(const std::string& remote,
                                                             const Repository& repository) = 0;

    // Branch, merge and revert operations.
    virtual void revert(const Git::RevertPreview& preview) = 0;
    virtual Git::BranchComparison compareBranches(const Git::BranchComparisonRequest& request) = 0;
    virtual bool isPendingMerge(const Git::BranchComparison& comparison) = 0;
    // The merge git has under way, as the comparison whose merge is pending.
    virtual std::optional<Git::BranchComparison> pendingMerge(const Repository& repository) = 0;
    virtual void mergeComparedBranch(const Git::BranchComparison& comparison) = 0;
    virtual void deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged) = 0;
    virtual void renameBranch(const std::string& old, const std::string& to,
                              const Repository& repository) = 0;
    virtual void switchBranch(const std::string& name, const std::optional<std::string>& remote,
                              const Repository& repository) = 0;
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
    Git::HistoryPosition historyPosition(const Repository& repository,
                                         const std::string& commitID) override;
    std::string diff(const Change& change, const Repository& repository) override;
    std::string diff(const Git::CommitDetails::File& file, const CommitGraph::Commit& commit,
                     const Repository& repository) override;
    Repository open(const std::string& folder) override;
    Repository create(const std::string& folder, const std::string& initialBranch) override;
    void updateIndex(const Git::StagingAction& action, const Repository& repository) override;
    void commitStaged(const std::string& message, const std::string& description,
                      const Repository& repository) override;
    void perform(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                 const Repository& repository,
                 const std::optional<Git::StashConflict>& savedConflict) override;
    std::map<std::string, std::string> publishedTags(const std::string& remote,
                                                     const Repository& repository) override;
    void revert(const Git::RevertPreview& preview) override;
    Git::BranchComparison compareBranches(const Git::BranchComparisonRequest& request) override;
    bool isPendingMerge(const Git::BranchComparison& comparison) override;
    std::optional<Git::BranchComparison> pendingMerge(const Repository& repository) override;
    void mergeComparedBranch(const Git::BranchComparison& comparison) override;
    void deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged) override;
    void renameBranch(const std::string& old, const std::string& to,
                      const Repository& repository) override;
    void switchBranch(const std::string& name, const std::optional<std::string>& remote,
                      const Repository& repository) override;
};
