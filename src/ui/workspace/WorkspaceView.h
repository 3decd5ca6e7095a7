#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "app/Requests.h"
#include "app/Result.h"
#include "git/history/CommitDetails.h"
#include "git/model/Change.h"
#include "git/model/CommitGraph.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"
#include "git/model/Tag.h"
#include "git/operations/BranchComparison.h"

class BranchComparisonSheet;
class CloneRepositorySheet;
class CommitGraphView;
class CreateTagSheet;
class Workspace;
class ErrorAlert;
class HistorySearchView;
class MergeResolutionView;
class RevertCommitSheet;

// The main window's content: the repository list beside an empty state while
// no repository is active, else the four columns (repository list, repository
// browser, history, inspector). It holds the window's navigation state, shows
// the model's error alerts and routes the embedded views' actions to the
// Workspace. It starts no loading of its own.
class WorkspaceView final : public QWidget {
    Q_OBJECT
public:
    static const QString creationNotesKey;

    WorkspaceView(Workspace& model, std::shared_ptr<Preferences> preferences,
                  QWidget* parent = nullptr);
    ~WorkspaceView() override;

    // ----- the window's state

    // Whether the graph draws branch creation notes; a preference shared by
    // every window and launch.
    bool showCreationNotes() const;
    void setShowCreationNotes(bool shown);

    // The commit whose details the inspector shows.
    const std::optional<CommitGraph::Commit>& selectedCommit() const { return selectedCommit_; }
    void setSelectedCommit(std::optional<CommitGraph::Commit> commit);
    // A pending request that the graph reveal a commit; the graph clears it.
    const std::optional<BranchTipRequest>& revealTip() const { return revealTip_; }
    void setRevealTip(std::optional<BranchTipRequest> request);
    // The diff pane's choice: the side-by-side comparison instead of the
    // unified diff, kept for the window's life across files and repositories.
    bool fileView() const { return fileView_; }
    void setFileView(bool shown);
    // The repository list's filter text.
    const QString& search() const { return search_; }
    void setSearch(const QString& text) { search_ = text; }
    // While set, the history window, the revert sheet or the tag sheet is shown for it.
    const std::optional<HistoryRequest>& historyRequest() const { return historyRequest_; }
    void setHistoryRequest(std::optional<HistoryRequest> request);
    const std::optional<CommitTarget>& revertTarget() const { return revertTarget_; }
    void setRevertTarget(std::optional<CommitTarget> target);
    const std::optional<CommitTarget>& tagTarget() const { return tagTarget_; }
    void setTagTarget(std::optional<CommitTarget> target);
    // While set, the branch comparison sheet is shown for it; the browser's
    // "Compare with …" sets it.
    const std::optional<Git::BranchComparisonRequest>& comparisonRequest() const {
        return comparisonRequest_;
    }
    void setComparisonRequest(std::optional<Git::BranchComparisonRequest> request);

    // ----- actions of the embedded views

    // A branch or tag row, or a history match, asks to show a commit in the graph.
    void selectTip(const std::string& commitID);
    // A stash row was clicked: its commit's details are shown.
    void previewStash(const Git::Stash& stash);
    // The graph's "Revert Commit…" and "Create Tag…"; nothing without an active repository.
    void requestRevert(const CommitGraph::Commit& commit);
    void requestTag(const CommitGraph::Commit& commit);
    // The commit details' "Show File History…", file click and close button.
    void showFileHistory(const Git::CommitDetails::File& file);
    void selectCommitFile(const Git::CommitDetails::File& file);
    void closeCommitDetails();
    // A working change's "Show File History…": the file under its name before
    // a rename, from HEAD.
    void showWorkingFileHistory(const Change& change);
    // A tag was created in `repository`: read it again if it is still active.
    void tagCreated(const Repository& repository);
    // The stash conflict resolver reports the restore finished (it closes
    // afterwards), or closes without finishing.
    void finishStashResolution();
    void closeStashResolver();
    // Opens the conflict resolver over the window for the pending merge of
    // `comparison` (the branch comparison sheet and the repository browser
    // use it). Finishing or aborting the merge, or "Continue later", closes
    // it; then `closed` runs and the repository is read again. A sheet of the
    // window still open goes first: the resolver waits for it to close.
    void resolveMerge(const Git::BranchComparison& comparison, std::function<void()> closed = {});
    // The clone sheet made a new repository.
    void cloned(const Repository& repository);

    // ----- what the graph and the history window are given

    // The tags with a target commit, grouped by that commit in list order;
    // nothing while the tags are read or after their reading failed.
    static std::map<std::string, std::vector<Git::Tag>> tagsByCommit(
        const std::optional<Result<std::vector<Git::Tag>>>& tags);
    // Commit ID to branch name for the history window: none for a search, the
    // loaded graph rows' branch names for a file's history.
    static std::map<std::string, std::string> historyBranchNames(
        const HistoryRequest& request, const std::optional<Result<CommitGraph>>& graph);

signals:
    void showCreationNotesChanged();
    void selectedCommitChanged();
    void revealTipChanged();
    void fileViewChanged();
    void historyRequestChanged();
    void revertTargetChanged();
    void tagTargetChanged();
    void comparisonRequestChanged();

private:
    // The panes of the window, each rebuilt when its identity changes.
    QWidget* repositories();
    QWidget* branchesPane();
    QWidget* repositoryHeader(const Repository& repository);
    QWidget* diffPane(const std::string& path);
    QWidget* sideBySide();
    QWidget* graphPane();
    CommitGraphView* commitGraph();
    QWidget* graphFooter();
    QWidget* changesPane();
    QWidget* commitDetails(const Repository& repository, const CommitGraph::Commit& commit);
    QWidget* commitFooter(const Repository& repository);

    void buildLayout();
    QWidget* emptyLayout();
    QWidget* columnLayout();
    void showRepository(const Repository& repository);
    void showHistoryContent();
    void showInspector();
    void showCommitFooter();

    void activeRepositoryChanged();
    void stashesPublished();
    // Presents the resolver for the model's stash conflict, once.
    void presentStashResolver();
    // Presents the clone sheet while the model asks for it.
    void showCloneSheet();
    // Present the revert sheet and the comparison sheet while their request
    // is set, and close them when it goes.
    void showRevertSheet();
    void showComparisonSheet();
    // Presents the tag creation sheet while the tag target is set.
    void showTagSheet();
    // Presents the history window for the history request, one per request:
    // a new request replaces the window of an older one.
    void showHistoryWindow();

    Workspace& model_;
    std::shared_ptr<Preferences> preferences_;

    std::optional<CommitGraph::Commit> selectedCommit_;
    std::optional<BranchTipRequest> revealTip_;
    bool fileView_ = false;
    QString search_;
    std::optional<HistoryRequest> historyRequest_;
    std::optional<CommitTarget> revertTarget_;
    std::optional<CommitTarget> tagTarget_;
    std::optional<Git::BranchComparisonRequest> comparisonRequest_;

    // The layout shown, the repository it shows, and the slots of the column
    // layout (null while the window has no active repository).
    QWidget* layout_ = nullptr;
    std::optional<Repository> shownRepository_;
    QWidget* branchesSlot_ = nullptr;
    QWidget* headerSlot_ = nullptr;
    QWidget* historySlot_ = nullptr;
    QWidget* inspectorSlot_ = nullptr;
    QWidget* commitFooterSlot_ = nullptr;
    // What the history slot and the inspector slot show now.
    std::optional<std::optional<std::string>> shownPath_;
    std::optional<std::optional<std::string>> detailsCommit_;

    // The resolver shown for the model's stash conflict.
    QPointer<MergeResolutionView> stashResolver_;

    // The window's error alerts by title.
    std::map<QString, std::unique_ptr<ErrorAlert>> alerts_;
    QPointer<CloneRepositorySheet> cloneSheet_;
    QPointer<RevertCommitSheet> revertSheet_;
    QPointer<BranchComparisonSheet> comparisonSheet_;
    QPointer<CreateTagSheet> tagSheet_;
    QPointer<HistorySearchView> historyWindow_;
};
