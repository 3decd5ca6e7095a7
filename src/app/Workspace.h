#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/Background.h"
#include "app/FolderChooser.h"
#include "app/JoinedReadings.h"
#include "app/Preferences.h"
#include "app/RepositoryBadges.h"
#include "app/Result.h"
#include "app/StashConflictRecords.h"
#include "app/UndoRecords.h"
#include "app/WorkspaceBackend.h"
#include "git/command/Branches.h"
#include "git/model/Change.h"
#include "git/command/IndexUpdate.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"
#include "git/model/Tag.h"
#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/BranchDeletion.h"
#include "git/operations/Revert.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"

// The application's model: the repository list, the active repository and
// everything read from it, the busy flags, the commit drafts and the error
// texts the windows show. It lives on the main thread and is touched only
// there; git runs in background jobs whose results are written back here.
//
// Each signal names one area of the state; a view connects to the areas it
// shows and reads them again when one is emitted.
class Workspace final : public QObject {
    Q_OBJECT

public:
    // The commit message and description being typed; kept in memory only.
    struct CommitDraft {
        std::string message;
        std::string description;
    };

    // What an operation the caller waits for hands back on the main thread:
    // its value, or the user-facing text of its refusal or failure.
    template <typename T>
    using Completion = std::function<void(Result<T>)>;
    // The value of an operation that has none.
    using Done = std::monostate;

    // Commits in the first page of history, and by which a further page raises
    // the limit.
    static constexpr int historyPageSize = 300;

    // Reads the repository list and the active repository from `preferences`;
    // runs no git and starts nothing. `folderChooser` is the folder panel of
    // openRepository() and createRepository(), which the window layer hands in.
    Workspace(std::shared_ptr<Preferences> preferences, std::shared_ptr<WorkspaceBackend> backend,
              std::shared_ptr<FolderChooser> folderChooser, QObject* parent = nullptr);
    // The same without a folder panel: opening and creating a repository do
    // nothing (tests that never open one).
    Workspace(std::shared_ptr<Preferences> preferences, std::shared_ptr<WorkspaceBackend> backend,
              QObject* parent = nullptr);
    ~Workspace() override;

    // The preference that records an interrupted stash restore in `repository`.
    static QString stashConflictKey(const Repository& repository);

    // ----- published state

    bool showCloneSheet() const { return showCloneSheet_; }
    void setShowCloneSheet(bool shown);
    // The folder panels, which the clone sheet uses too.
    const std::shared_ptr<FolderChooser>& folderChooser() const { return folderChooser_; }

    const std::vector<Repository>& repositories() const { return repositories_; }
    const std::optional<Repository>& activeRepository() const { return activeRepository_; }

    // None while being read; statusError() holds the message of a failed reading.
    const std::optional<WorkingChanges>& workingChanges() const { return workingChanges_; }
    const std::optional<std::string>& statusError() const { return statusError_; }

    const std::optional<Result<RepositoryBranches>>& branches() const { return branches_; }

    const std::optional<Result<CommitGraph>>& graph() const { return graph_; }
    bool isLoadingMoreHistory() const { return isLoadingMoreHistory_; }
    // The message of a failed further page; the graph read before stays.
    const std::optional<std::string>& historyLoadError() const { return historyLoadError_; }

    // At most one of the two selections is set. While one is and neither the
    // diff nor its error is, the diff is loading.
    const std::optional<Change>& selectedChange() const { return selectedChange_; }
    const std::optional<Git::CommitDetails::File>& selectedCommitFile() const {
        return selectedCommitFile_;
    }
    // Renewed whenever a working change's diff is shown, so that its
    // side-by-side comparison is built again.
    const QUuid& comparisonID() const { return comparisonID_; }
    const std::optional<std::string>& diff() const { return diff_; }
    const std::optional<std::string>& diffError() const { return diffError_; }

    const std::optional<std::string>& switchError() const { return switchError_; }
    void setSwitchError(std::optional<std::string> message);
    const std::optional<std::string>& stagingError() const { return stagingError_; }
    void setStagingError(std::optional<std::string> message);
    const std::optional<std::string>& openError() const { return openError_; }
    void setOpenError(std::optional<std::string> message);
    const std::optional<std::string>& toolbarError() const { return toolbarError_; }
    void setToolbarError(std::optional<std::string> message);

    const std::unordered_map<Repository, CommitDraft>& drafts() const { return drafts_; }
    // The repository's draft; empty when it has none.
    CommitDraft draft(const Repository& repository) const;
    void setDraft(const Repository& repository, CommitDraft draft);
    const std::unordered_map<Repository, std::string>& commitErrors() const {
        return commitErrors_;
    }

    // Busy flags: the operations that change a repository refuse while one is set.
    bool staging() const { return staging_; }
    const std::optional<Repository>& committing() const { return committing_; }
    bool switching() const { return switching_; }
    bool toolbarBusy() const { return toolbarBusy_; }
    // Any of them, a commit in any repository included: what disables the
    // window's staging controls.
    bool busy() const { return isBusy(); }

    // None from the start of a refresh until it has been read.
    const std::optional<Git::ToolbarState>& toolbarState() const { return toolbarState_; }

    const std::optional<Git::StashConflict>& stashResolver() const { return stashResolver_; }
    void setStashResolver(std::optional<Git::StashConflict> conflict);

    // The merge git has under way in the active repository, as the
    // comparison the conflict resolver finishes or aborts; read with every
    // refresh, the last reading kept meanwhile. A merge left pending
    // elsewhere, or cut short, shows too. None without a merge under way or
    // on a detached HEAD.
    const std::optional<Git::BranchComparison>& pendingMerge() const { return pendingMerge_; }

    const std::optional<Result<std::vector<Git::Stash>>>& stashes() const { return stashes_; }
    const std::optional<Result<std::vector<Git::Tag>>>& tags() const { return tags_; }
    // Remote name to (tag name to the object the tag names there).
    const std::map<std::string, std::map<std::string, std::string>>& publishedTags() const {
        return publishedTags_;
    }

    // Badges of the repository list; a repository without an entry shows none.
    const std::unordered_map<Repository, int>& changedFileCounts() const {
        return badges_.changedFileCounts();
    }
    const std::unordered_map<Repository, int>& outgoingCounts() const {
        return badges_.outgoingCounts();
    }

    // ----- operations (main thread)

    // ----- repository list (WorkspaceRepositories.cpp); none of these tests
    // the busy flags.

    // The folder panel in open mode: the chosen folder's repository is added
    // at its top-level folder and selected.
    void openRepository();
    // The folder panel in create mode: a repository is made in the chosen
    // folder with the typed initial branch, or the one there opened.
    void createRepository();
    // Appends `repository` unless its path is listed, then selects it.
    void addAndSelect(const Repository& repository);
    // Takes every entry with the repository's path off the list. Its draft,
    // commit error, undo record and saved stash conflict stay.
    void remove(const Repository& repository);

    // Makes `repository` active and reads it again. Another repository's
    // branches, history, stashes and tags are cleared first; the active one's
    // stay visible until the new readings replace them.
    void select(const Repository& repository);

    // Reads the active repository again: every loader runs at once, each
    // cancelling its previous run, and the badges of the other repositories
    // are recounted. Ends the diff selection. Nothing without an active repository.
    void refresh();
    // Recounts the badges of every listed repository, one at a time; for
    // `excluding` only its outgoing count (its own status reading sets the other).
    // A count whose reading runs since the last refresh, for the refresh or an
    // earlier pass, takes that reading's outcome instead of running git again.
    void refreshRepositoryBadges(const std::optional<Repository>& excluding);
    // Reads the history again with the limit raised by one page, unless there
    // is no more, a page is loading or the first page failed.
    void loadMoreHistory();
    // The same while the window waits to reveal `commitID`: reads at once as
    // many pages as reach the commit (the whole history when none does), so
    // that a deep commit costs one reading, not one per page. The graph is
    // the one that loadMoreHistory() page after page would end on.
    void loadHistoryReaching(const std::string& commitID);
    // Ends the reading loadHistoryReaching() started, once nobody waits for
    // its commit: its git runs stop, nothing of it is written and the loading
    // flag goes down. A later reading that replaces it ends it the same way.
    void cancelHistoryReaching();
    // The limit that loading page after page from `loaded` rows ends on: the
    // first that takes in the commit at `position`, else the whole history.
    static int pagedLimit(int loaded, const Git::HistoryPosition& position);

    // Shows the diff of a working change of the active repository.
    void showDiff(const Change& change);
    // Shows the diff of one file of a commit of the active repository.
    void showDiff(const Git::CommitDetails::File& file, const CommitGraph::Commit& commit);
    // Cancels the diff loader and drops the selection, the diff and its error.
    void clearDiff();

    // ----- staging and commit (WorkspaceStaging.cpp)

    // Applies one staging request to the active repository, then reads only
    // its working changes again and keeps the shown file selected. Does
    // nothing while another operation runs.
    void updateIndex(const Git::StagingAction& action);
    // Commits what is staged in `repository`, which must be the active one,
    // with its draft's trimmed message. Does nothing while another operation
    // runs, with nothing staged, with a conflict, while a merge is pending
    // (the commit would finish it) or with a blank message.
    void submitCommit(const Repository& repository);

    // ----- toolbar actions and their records (WorkspaceToolbar.cpp)

    // Runs one toolbar action against the toolbar state shown now, then
    // reads the repository again. A restore that stops with conflicts is
    // recorded and opens the resolver; other failures go to toolbarError().
    // Does nothing while another operation runs or before the toolbar state
    // has been read.
    void runToolbar(const Git::ToolbarAction& action);

    // The commit a redo would restore: the last one undone in the active
    // repository, while its branch still stands where the undo left it.
    std::optional<std::string> redoCommit() const;
    // Whether the checked-out branch has commits to push or is unpublished,
    // by branches read since the last refresh began.
    bool canPush() const;
    // The interrupted stash restore recorded for `repository`, while the
    // toolbar state shows the branch and tip it was recorded on.
    std::optional<Git::StashConflict> savedStashConflict(const Repository& repository) const;
    // Forgets the record of the resolved stash restore.
    void finishStashResolution(const Git::StashConflict& conflict);
    // Reads, one remote after another, which tags each remote holds, and
    // then calls `finished`; a remote that cannot be read keeps its entry.
    // Stops early once another repository is active. Destroying `context`
    // (when given) cancels it: nothing more is written or called.
    void readPublishedTags(const std::vector<std::string>& remotes, QObject* context = nullptr,
                           std::function<void()> finished = {});

    // ----- guarded branch, merge and revert operations (WorkspaceOperations.cpp)
    //
    // Each refuses with a message when the request is not for the active
    // repository or another operation runs, and reads the repository again
    // when it has ended and the repository is still active.

    void revert(const Git::RevertPreview& preview, Completion<Done> completion = {});
    // Compares and merges at once. The comparison is handed back when the
    // merge stopped with conflicts or was already under way; none when it
    // completed or there was nothing to merge.
    void directMerge(const Git::BranchComparisonRequest& request,
                     Completion<std::optional<Git::BranchComparison>> completion = {});
    // True when the merge stopped with conflicts and is under way.
    void mergeComparedBranch(const Git::BranchComparison& comparison,
                             Completion<bool> completion = {});
    void deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged,
                      Completion<Done> completion = {});
    // Renames a local branch of the active repository.
    void renameBranch(const std::string& name, const std::string& to,
                      Completion<Done> completion = {});
    // Checks out a branch of the active repository; a failure goes to
    // switchError(). Does nothing while another operation runs.
    void switchBranch(const std::string& name, const std::optional<std::string>& remote);

signals:
    void showCloneSheetChanged();
    void repositoriesChanged();
    void activeRepositoryChanged();
    // workingChanges, statusError
    void workingChangesChanged();
    void branchesChanged();
    // graph, isLoadingMoreHistory, historyLoadError
    void historyChanged();
    // selectedChange, selectedCommitFile, comparisonID, diff, diffError
    void diffChanged();
    void switchErrorChanged();
    void stagingErrorChanged();
    void openErrorChanged();
    void toolbarErrorChanged();
    void draftsChanged();
    void commitErrorsChanged();
    // staging, committing, switching, toolbarBusy
    void busyChanged();
    void toolbarStateChanged();
    void stashResolverChanged();
    void pendingMergeChanged();
    // stashes, tags, publishedTags
    void referencesChanged();
    // changedFileCounts, outgoingCounts
    void badgesChanged();

private:
    static const QString repositoriesKey;
    static const QString activeRepositoryKey;
    static const QString initialBranchKey;

    // Drops what was read of a repository's references and history, and the
    // reading in flight, so nothing of it shows for another one. Emits nothing.
    void clearRepositoryReadings();

    // Loaders (WorkspaceLoading.cpp).
    void loadToolbarState(const Repository& repository);
    void loadWorkingChanges(const Repository& repository);
    void loadReferences(const Repository& repository);
    void loadBranches(const Repository& repository);
    void loadPendingMerge(const Repository& repository);
    void readGraph(const Repository& repository, int limit, bool expanding = false);
    // readGraph() with the limit worked out on the pool thread; `reaching`
    // for the reading of loadHistoryReaching().
    void readGraph(const Repository& repository, bool expanding,
                   std::function<int(WorkspaceBackend&)> limit, bool reaching = false);
    // The loaded graph when a further page may be read now.
    const CommitGraph* extensibleGraph() const;
    // Marks each graph commit that is a listed stash's as a stash, and no
    // other; whether a mark changed. A stash list not read (or failed) marks nothing.
    bool markStashCommits();
    void countBadges(std::shared_ptr<const std::vector<Repository>> snapshot, std::size_t index,
                     std::optional<Repository> excluding,
                     Background::Loader::Generation generation);
    bool isListed(const Repository& repository) const;

    // Diff selection (WorkspaceDiff.cpp).
    void resetDiff();
    void loadDiff(std::function<std::string()> load);

    // Repository list (WorkspaceRepositories.cpp).
    void chooseRepositoryFolder(bool create);
    void saveRepositories();

    // Staging (WorkspaceStaging.cpp).
    void showSuccessor(const Change& shown);

    // Busy guard and guarded operations (WorkspaceOperations.cpp).
    enum class CommitsElsewhere { wait, proceed };
    // Whether another operation that changes a repository runs, so that this
    // one must not start. A commit in another repository than the active one
    // counts unless `commits` is proceed.
    bool isBusy(CommitsElsewhere commits = CommitsElsewhere::wait) const;
    template <typename T>
    void refuse(const char* message, Completion<T> completion);
    // The skeleton of the operations that set toolbarBusy. startGuarded
    // refuses with `refusal` unless `repository` is active and nothing else
    // runs, else sets the flag; finishGuarded clears it and reads the
    // repository again. runGuarded runs `work` on the backend between them.
    template <typename T>
    bool startGuarded(const Repository& repository, const char* refusal,
                      Completion<T>& completion);
    template <typename Work, typename T = std::invoke_result_t<Work, WorkspaceBackend&>>
    void runGuarded(const Repository& repository, const char* refusal, Work work,
                    Completion<T> completion);
    template <typename T>
    void finishGuarded(const Repository& repository, Result<T> result, Completion<T> completion);
    // Toolbar records (WorkspaceToolbar.cpp).
    void recordToolbarAction(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                             const Repository& repository);
    void recordStashConflict(const Git::StashConflict& conflict, const Repository& repository);
    void readPublishedTagsFrom(std::shared_ptr<const std::vector<std::string>> remotes,
                               std::size_t index, const Repository& repository,
                               QPointer<QObject> context, std::function<void()> finished);

    void setStaging(bool staging);
    void setCommitting(std::optional<Repository> repository);
    void setSwitching(bool switching);
    void setToolbarBusy(bool busy);

    bool showCloneSheet_ = false;
    std::vector<Repository> repositories_;
    std::optional<Repository> activeRepository_;
    std::optional<WorkingChanges> workingChanges_;
    std::optional<Result<RepositoryBranches>> branches_;
    // branches_ was read since the last refresh began. A push leaves the tip
    // where it was, so its outgoing counts from before cannot be told stale
    // by the tip alone.
    bool branchesCurrent_ = false;
    std::optional<Result<CommitGraph>> graph_;
    bool isLoadingMoreHistory_ = false;
    std::optional<std::string> historyLoadError_;
    std::optional<Git::CommitDetails::File> selectedCommitFile_;
    QUuid comparisonID_;
    std::optional<Change> selectedChange_;
    std::optional<std::string> diff_;
    std::optional<std::string> statusError_;
    std::optional<std::string> diffError_;
    std::optional<std::string> switchError_;
    std::unordered_map<Repository, CommitDraft> drafts_;
    bool staging_ = false;
    std::optional<std::string> stagingError_;
    std::optional<Repository> committing_;
    std::unordered_map<Repository, std::string> commitErrors_;
    bool switching_ = false;
    std::optional<std::string> openError_;
    std::optional<Git::ToolbarState> toolbarState_;
    bool toolbarBusy_ = false;
    std::optional<std::string> toolbarError_;
    Background::Loader toolbarTask_;
    UndoRecords undoRecords_;
    std::optional<Git::StashConflict> stashResolver_;
    std::optional<Git::BranchComparison> pendingMerge_;
    Background::Loader pendingMergeTask_;
    Background::Loader statusTask_;
    // The readings of the working changes and of the outgoing count, which
    // the badge pass joins while the same repository's are running.
    JoinedReadings<WorkingChanges> statusReadings_;
    JoinedReadings<int> outgoingReadings_;
    std::optional<Result<std::vector<Git::Stash>>> stashes_;
    std::optional<Result<std::vector<Git::Tag>>> tags_;
    std::map<std::string, std::map<std::string, std::string>> publishedTags_;
    Background::Loader referencesTask_;
    Background::Loader branchesTask_;
    Background::Loader graphTask_;
    // The stop of the graph reading under way when loadHistoryReaching()
    // started it; none otherwise.
    std::stop_source historyReachingStop_{std::nostopstate};
    Background::Loader diffTask_;
    std::shared_ptr<Preferences> preferences_;
    StashConflictRecords stashConflicts_;
    RepositoryBadges badges_;
    Background::Loader badgeTask_;

    // Shared with the background jobs, which may outlive the model.
    std::shared_ptr<WorkspaceBackend> backend_;
    std::shared_ptr<FolderChooser> folderChooser_;
};
