/*
 * Builds the main window's content: either the repository list beside an empty state, or four
 * WorkspaceColumns whose named slots are filled with panes. The window keeps its own state as
 * optionals: selected commit, branch tip to reveal, and history, revert, tag and comparison
 * requests. Each setter emits a change signal, and the constructor connects those signals, and the
 * model's, to handlers that refill slots or open sheets through presentWhile. Slots are refilled
 * only when their identity changes (repository, shown path, details commit), so repeated
 * notifications leave the built panes in place. Error alerts are keyed by title and synced from
 * the model's error values.
 */
#include "ui/workspace/WorkspaceView.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/Workspace.h"
#include "git/command/WorkingComparison.h"
#include "git/history/CommittedFile.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/RevertCommitSheet.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/GraphToolbar.h"
#include "ui/history/HistorySearchView.h"
#include "ui/kit/ContentSlot.h"
#include "ui/kit/Divider.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/ErrorAlert.h"
#include "ui/kit/InspectorBackground.h"
#include "ui/kit/TooltipContainer.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/workspace/CommitForm.h"
#include "ui/workspace/DiffPane.h"
#include "ui/workspace/GraphFooter.h"
#include "ui/workspace/GraphPane.h"
#include "ui/workspace/RepositoryHeader.h"
#include "ui/workspace/RepositoryListPane.h"
#include "ui/workspace/WorkingChangesModel.h"
#include "ui/workspace/WorkspaceColumns.h"

const QString WorkspaceView::creationNotesKey = QStringLiteral("showBranchCreationNotes");

namespace {

using ContentSlot::clear;
using ContentSlot::discard;
using ContentSlot::fill;

// Installs a vertical layout with no margins or spacing on the widget and returns it so children
// can be added.
QVBoxLayout* stack(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A container whose one child is replaced as the window's state changes.
QWidget* makeSlot(const char* name) {
    auto* slot = new QWidget;
    slot->setObjectName(QString::fromUtf8(name));
    stack(slot);
    return slot;
}

// Shows the sheet `make` builds while it is `requested` (once), and closes it
// by code when the request goes. However it closes, `closed` runs, so the
// request goes too.
template <typename SheetType, typename Make, typename Closed>
void presentWhile(bool requested, QPointer<SheetType>& shown, QWidget* owner, Make make,
                  Closed closed) {
    if (!requested) {
        // Taken first: closing reports back through finished().
        if (SheetType* sheet = std::exchange(shown, nullptr)) sheet->done(QDialog::Rejected);
        return;
    }
    // A repeated request while the sheet is open does nothing, so the sheet is never opened twice.
    if (shown) return;
    shown = make();
    // done() and close() then delete the sheet, and the QPointer becomes null on its own.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // `shown` is captured by reference. At every call site it is a member of `owner`, which also
    // owns the connection, so the reference is only used while it lives. closed() clears the
    // request, which calls back here with requested false and finds nothing to close.
    QObject::connect(shown, &QDialog::finished, owner, [&shown, closed] {
        shown = nullptr;
        closed();
    });
    shown->open();
}

// A selected working change takes precedence over a selected file of a commit. With neither, the
// graph is shown.
std::optional<std::string> shownPath(const Workspace& model) {
    if (model.selectedChange()) return model.selectedChange()->path;
    if (model.selectedCommitFile()) return model.selectedCommitFile()->path;
    return std::nullopt;
}

}  // namespace

WorkspaceView::WorkspaceView(Workspace& model, std::shared_ptr<Preferences> preferences,
                             QWidget* parent)
    : QWidget(parent), model_(model), preferences_(std::move(preferences)) {
    // This outer layout holds only layout_, which buildLayout() swaps between the empty and the
    // column layouts.
    stack(this);
    // Draws the bubbles of every tooltip declared in the window's content.
    tooltipContainer(this);
    // The layout is built before the connections, so the handlers first run against existing
    // slots.
    buildLayout();

    connect(&model_, &Workspace::activeRepositoryChanged, this,
            &WorkspaceView::activeRepositoryChanged);
    connect(&model_, &Workspace::referencesChanged, this, &WorkspaceView::stashesPublished);
    connect(&model_, &Workspace::diffChanged, this, &WorkspaceView::showHistoryContent);
    connect(&model_, &Workspace::workingChangesChanged, this, &WorkspaceView::showCommitFooter);
    connect(this, &WorkspaceView::selectedCommitChanged, this, &WorkspaceView::showInspector);
    connect(&model_, &Workspace::stashResolverChanged, this, &WorkspaceView::presentStashResolver);
    connect(&model_, &Workspace::showCloneSheetChanged, this, &WorkspaceView::showCloneSheet);
    connect(this, &WorkspaceView::revertTargetChanged, this, &WorkspaceView::showRevertSheet);
    connect(this, &WorkspaceView::comparisonRequestChanged, this,
            &WorkspaceView::showComparisonSheet);
    connect(this, &WorkspaceView::tagTargetChanged, this, &WorkspaceView::showTagSheet);
    connect(this, &WorkspaceView::historyRequestChanged, this, &WorkspaceView::showHistoryWindow);

    // Each alert is created once and stored under its title. The model's change signal for it then
    // only asks it to sync with the current error value.
    const auto alert = [this](const QString& title, auto changed, auto message, auto clear) {
        alerts_.emplace(title, std::make_unique<ErrorAlert>(this, title, message, clear));
        connect(&model_, changed, this, [this, title] { alerts_.at(title)->sync(); });
    };
    alert(QStringLiteral("Couldn’t switch branch"), &Workspace::switchErrorChanged,
          [this] { return model_.switchError(); }, [this] { model_.setSwitchError(std::nullopt); });
    alert(QStringLiteral("Couldn’t update staged files"), &Workspace::stagingErrorChanged,
          [this] { return model_.stagingError(); },
          [this] { model_.setStagingError(std::nullopt); });
    alert(QStringLiteral("Couldn’t add repository"), &Workspace::openErrorChanged,
          [this] { return model_.openError(); }, [this] { model_.setOpenError(std::nullopt); });
    // Errors already present when the view is built are shown at once.
    for (const auto& [title, shown] : alerts_) shown->sync();
    // Sheets the model already requests at construction are opened now rather than on the next
    // change signal.
    showCloneSheet();
    presentStashResolver();
}

WorkspaceView::~WorkspaceView() = default;

// ----- the window's state

bool WorkspaceView::showCreationNotes() const {
    const QVariant stored = preferences_->value(creationNotesKey);
    // With no stored value, the creation notes are shown.
    return stored.isValid() ? stored.toBool() : true;
}

void WorkspaceView::setShowCreationNotes(bool shown) {
    preferences_->setValue(creationNotesKey, shown);
    emit showCreationNotesChanged();
}

void WorkspaceView::setSelectedCommit(std::optional<CommitGraph::Commit> commit) {
    // No equality check here: every call emits, and showInspector() ignores a commit it already
    // shows.
    selectedCommit_ = std::move(commit);
    emit selectedCommitChanged();
}

void WorkspaceView::setFileView(bool shown) {
    if (fileView_ == shown) return;
    fileView_ = shown;
    emit fileViewChanged();
}

void WorkspaceView::setRevealTip(std::optional<BranchTipRequest> request) {
    // A request counts as dropped only when one existed and is replaced by none or by one for
    // another commit. A new request for the same commit keeps the reading going.
    const bool dropped = revealTip_ && (!request || request->commitID() != revealTip_->commitID());
    revealTip_ = std::move(request);
    // Nobody waits for the dropped request's commit any more: its reading
    // ends. The graph, told that no page loads now, may ask for the new one.
    if (dropped) model_.cancelHistoryReaching();
    emit revealTipChanged();
}

void WorkspaceView::setHistoryRequest(std::optional<HistoryRequest> request) {
    historyRequest_ = std::move(request);
    emit historyRequestChanged();
}

void WorkspaceView::setRevertTarget(std::optional<CommitTarget> target) {
    revertTarget_ = std::move(target);
    emit revertTargetChanged();
}

void WorkspaceView::setTagTarget(std::optional<CommitTarget> target) {
    tagTarget_ = std::move(target);
    emit tagTargetChanged();
}

void WorkspaceView::setComparisonRequest(std::optional<Git::BranchComparisonRequest> request) {
    comparisonRequest_ = std::move(request);
    emit comparisonRequestChanged();
}

// ----- actions of the embedded views

void WorkspaceView::selectTip(const std::string& commitID) {
    // Clearing the diff first returns the history slot to the graph, which then reveals the tip.
    model_.clearDiff();
    setRevealTip(BranchTipRequest(commitID));
}

void WorkspaceView::previewStash(const Git::Stash& stash) {
    model_.clearDiff();
    // A stash is shown by selecting its commit, so any pending tip reveal is dropped.
    setRevealTip(std::nullopt);
    setSelectedCommit(stash.commit);
}

void WorkspaceView::requestRevert(const CommitGraph::Commit& commit) {
    if (const auto& repository = model_.activeRepository())
        setRevertTarget(CommitTarget{*repository, commit});
}

void WorkspaceView::requestTag(const CommitGraph::Commit& commit) {
    if (const auto& repository = model_.activeRepository())
        setTagTarget(CommitTarget{*repository, commit});
}

void WorkspaceView::showFileHistory(const Git::CommitDetails::File& file) {
    const auto& repository = model_.activeRepository();
    // The file belongs to the selected commit, so without one there is nothing to request.
    if (!repository || !selectedCommit_) return;
    // An untracked file saved in a stash has its history in the stash's
    // untracked-files commit, not in the stash commit.
    setHistoryRequest(
        HistoryRequest(*repository, file.path, file.untrackedTree.value_or(selectedCommit_->id)));
}

void WorkspaceView::showWorkingFileHistory(const Change& change) {
    const auto& repository = model_.activeRepository();
    if (!repository) return;
    const auto& changes = model_.workingChanges();
    // When no working changes are loaded, historyPath() is given an empty list.
    setHistoryRequest(HistoryRequest(
        *repository, historyPath(change, changes ? changes->changes : std::vector<Change>{})));
}

void WorkspaceView::selectCommitFile(const Git::CommitDetails::File& file) {
    if (selectedCommit_) model_.showDiff(file, *selectedCommit_);
}

void WorkspaceView::closeCommitDetails() {
    model_.clearDiff();
    setSelectedCommit(std::nullopt);
}

void WorkspaceView::tagCreated(const Repository& repository) {
    // A tag made in a repository that is no longer active needs no refresh.
    if (model_.activeRepository() == repository) model_.refresh();
}

void WorkspaceView::finishStashResolution() {
    if (const auto& conflict = model_.stashResolver()) model_.finishStashResolution(*conflict);
}

void WorkspaceView::closeStashResolver() {
    // The model's resolver is cleared before the refresh, so the refresh runs with no conflict
    // pending.
    model_.setStashResolver(std::nullopt);
    model_.refresh();
}

void WorkspaceView::resolveMerge(const Git::BranchComparison& comparison,
                                 std::function<void()> closed) {
    // Merge resolvers opened here are not tracked, so several may be open at once. On closing, the
    // caller's callback runs first, then the model rereads.
    auto* sheet = new MergeResolutionView(
        comparison, preferences_, {.close = [this, closed = std::move(closed)] {
            if (closed) closed();
            model_.refresh();
        }},
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void WorkspaceView::presentStashResolver() {
    const auto& conflict = model_.stashResolver();
    // Only one stash resolver is shown at a time; a repeated signal while it is open is ignored.
    if (!conflict || stashResolver_) return;
    stashResolver_ = new MergeResolutionView(
        *conflict, preferences_,
        {.didFinish = [this] { finishStashResolution(); }, .close = [this] { closeStashResolver(); }},
        this);
    stashResolver_->setAttribute(Qt::WA_DeleteOnClose);
    // Let go at once: a new conflict may come before the sheet is deleted.
    connect(stashResolver_, &QDialog::finished, this, [this] { stashResolver_ = nullptr; });
    stashResolver_->open();
}

void WorkspaceView::cloned(const Repository& repository) {
    model_.addAndSelect(repository);
}

// ----- what the graph and the history window are given

std::map<std::string, std::vector<Git::Tag>> WorkspaceView::tagsByCommit(
    const std::optional<Result<std::vector<Git::Tag>>>& tags) {
    // Example: tags v1 and v2 both targeting commit a give {"a": [v1, v2]} in list order. Tags
    // without a target are skipped, and a missing or failed result gives an empty map.
    std::map<std::string, std::vector<Git::Tag>> byCommit;
    if (!tags || !tags->hasValue()) return byCommit;
    for (const auto& tag : tags->value())
        if (tag.target) byCommit[*tag.target].push_back(tag);
    return byCommit;
}

std::map<std::string, std::string> WorkspaceView::historyBranchNames(
    const HistoryRequest& request, const std::optional<Result<CommitGraph>>& graph) {
    std::map<std::string, std::string> names;
    // Names are filled only for requests with a path. When a commit appears in several rows,
    // emplace keeps the first name.
    if (!request.path || !graph || !graph->hasValue()) return names;
    for (const auto& row : graph->value().rows)
        if (auto name = row.displayedBranchName()) names.emplace(row.id(), std::move(*name));
    return names;
}

// ----- panes

QWidget* WorkspaceView::repositories() {
    // The query lives in the window, so a list rebuilt by buildLayout() keeps it.
    auto* pane = new RepositoryListPane(model_, search_);
    connect(pane, &RepositoryListPane::searchChanged, this, &WorkspaceView::setSearch);
    return pane;
}

QWidget* WorkspaceView::branchesPane() {
    // Only the merge callback is guarded by a QPointer to the window; the other callbacks capture
    // `this` directly.
    const QPointer<WorkspaceView> window(this);
    auto* browser = new RepositoryBrowser(
        model_, {
                    .selectTip = [this](const std::string& commitID) { selectTip(commitID); },
                    .preview = [this](const Git::Stash& stash) { previewStash(stash); },
                    .showComparison =
                        [this](const Git::BranchComparisonRequest& request) {
                            setComparisonRequest(request);
                        },
                    // A direct merge may end after the browser has gone.
                    .showResolution =
                        [window](const Git::BranchComparison& comparison) {
                            if (window) window->resolveMerge(comparison);
                        },
                });
    browser->setObjectName(QStringLiteral("branchesPane"));
    return browser;
}

// Built for each active repository, with a toolbar of its own.
QWidget* WorkspaceView::repositoryHeader(const Repository& repository) {
    auto* header = new RepositoryHeader(model_, repository);
    header->toolbarPlace()->layout()->addWidget(new GraphToolbar(model_));
    connect(header, &RepositoryHeader::searchRequested, this, [this, repository] {
        // A request with no path searches the whole history. Each call makes a new request, which
        // showHistoryWindow() tells apart by id.
        setHistoryRequest(HistoryRequest(repository, std::nullopt));
    });
    return header;
}

QWidget* WorkspaceView::diffPane(const std::string& path) {
    // Each diff pane gets sideBySide as a factory and follows later file-view changes made in any
    // pane.
    auto* pane = new DiffPane(model_, path, fileView_, [this] { return sideBySide(); });
    connect(pane, &DiffPane::fileViewChosen, this, &WorkspaceView::setFileView);
    connect(this, &WorkspaceView::fileViewChanged, pane,
            [this, pane] { pane->setFileView(fileView_); });
    return pane;
}

// The side-by-side comparison of the selected file: a working change stages
// its lines through the model, a file of the selected commit is read-only.
// Each comparison is built once per identity: the model's comparison ID for
// a working change (renewed after every staging), the commit ID, ":" and the
// path for a committed file.
QWidget* WorkspaceView::sideBySide() {
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("sideBySide"));
    QVBoxLayout* layout = stack(host);
    // Both values are shared pointers so the copies of `rebuild` held by the connections and the
    // direct call below see the same state.
    auto identity = std::make_shared<std::optional<std::string>>();
    // The view shown now; a replaced one lingers as a child until deleted.
    auto shown = std::make_shared<QPointer<FileComparisonView>>();
    const auto rebuild = [this, host, layout, identity, shown] {
        const auto& repository = model_.activeRepository();
        std::optional<std::string> key;
        FileComparisonView::Load load;
        FileComparisonView::Options options;
        if (repository && model_.selectedChange()) {
            const Change change = *model_.selectedChange();
            key = model_.comparisonID().toString().toStdString();
            // The load function copies the change and the repository, so it does not depend on the
            // model's selection when it runs.
            load = [change, repository = *repository] { return Git::comparison(change, repository); };
            options.stagingBusy = model_.busy();
            options.stageLines = [this, change](const FileComparison& file,
                                                const std::set<std::size_t>& rows) {
                model_.updateIndex(Git::StageLines{change, file, rows});
            };
        } else if (repository && model_.selectedCommitFile() && selectedCommit_) {
            const auto file = *model_.selectedCommitFile();
            const auto commit = *selectedCommit_;
            key = commit.id + ":" + file.path;
            load = [file, commit, repository = *repository] {
                return Git::comparison(file, commit, repository);
            };
        }
        // Example: a committed file gives a key like "abc123:src/main.cpp". An equal key keeps the
        // current view. When nothing is selected, both keys are empty, and the host stays empty
        // without a rebuild.
        if (key == *identity) return;
        *identity = key;
        clear(layout);
        *shown = key ? new FileComparisonView(std::move(load), std::move(options)) : nullptr;
        if (*shown) layout->addWidget(*shown);
    };
    connect(&model_, &Workspace::diffChanged, host, rebuild);
    // A staging renews the identity while it is still busy: the view built
    // then learns here that it may stage again.
    connect(&model_, &Workspace::busyChanged, host, [this, shown] {
        if (*shown) (*shown)->setStagingBusy(model_.busy());
    });
    rebuild();
    return host;
}

QWidget* WorkspaceView::graphPane() {
    return new GraphPane(model_, [this] { return commitGraph(); });
}

// The graph shares the window's selection and reveal request, and its
// actions go to the model and to the window's sheets.
CommitGraphView* WorkspaceView::commitGraph() {
    // The getters return references to the window's members, so the graph always reads the current
    // selection and reveal request.
    auto* view = new CommitGraphView(
        preferences_,
        {
            .selectedCommit = [this]() -> const std::optional<CommitGraph::Commit>& {
                return selectedCommit_;
            },
            .setSelectedCommit =
                [this](std::optional<CommitGraph::Commit> commit) {
                    setSelectedCommit(std::move(commit));
                },
            .revealTip = [this]() -> const std::optional<BranchTipRequest>& { return revealTip_; },
            .setRevealTip =
                [this](std::optional<BranchTipRequest> request) {
                    setRevealTip(std::move(request));
                },
        },
        {
            .loadMore =
                [this](const std::optional<std::string>& revealing) {
                    // While a tip is waiting to be revealed, history is read up to that commit;
                    // otherwise the next page is read.
                    if (revealing)
                        model_.loadHistoryReaching(*revealing);
                    else
                        model_.loadMoreHistory();
                },
            .requestRevert = [this](const CommitGraph::Commit& commit) { requestRevert(commit); },
            .requestTag = [this](const CommitGraph::Commit& commit) { requestTag(commit); },
        });
    view->setObjectName(QStringLiteral("commitGraph"));
    // Set once at creation, then kept up to date by the connections below.
    view->setTagsByCommit(tagsByCommit(model_.tags()));
    view->setShowCreationNotes(showCreationNotes());
    connect(&model_, &Workspace::referencesChanged, view,
            [this, view] { view->setTagsByCommit(tagsByCommit(model_.tags())); });
    connect(this, &WorkspaceView::showCreationNotesChanged, view,
            [this, view] { view->setShowCreationNotes(showCreationNotes()); });
    connect(this, &WorkspaceView::revealTipChanged, view, &CommitGraphView::revealTipChanged);
    connect(this, &WorkspaceView::selectedCommitChanged, view,
            &CommitGraphView::selectedCommitChanged);
    return view;
}

QWidget* WorkspaceView::graphFooter() {
    auto* footer = new GraphFooter(model_, showCreationNotes());
    connect(footer, &GraphFooter::notesToggled, this, &WorkspaceView::setShowCreationNotes);
    return footer;
}

QWidget* WorkspaceView::changesPane() {
    auto* pane = new ChangesPane(model_);
    connect(pane, &ChangesPane::showHistory, this, &WorkspaceView::showWorkingFileHistory);
    connect(pane, &ChangesPane::resolveMerge, this, [this] {
        if (const auto& merge = model_.pendingMerge()) resolveMerge(*merge);
    });
    return pane;
}

// The details of the selected commit, with the file whose diff is shown
// marked in its list.
QWidget* WorkspaceView::commitDetails(const Repository& repository,
                                      const CommitGraph::Commit& commit) {
    // The lambda is copied into the connection, so the panel rereads the selected file's path on
    // every diff change.
    const auto selectedPath = [this]() -> std::optional<std::string> {
        if (const auto& file = model_.selectedCommitFile()) return file->path;
        return std::nullopt;
    };
    auto* panel = new CommitDetailView(
        repository, commit, selectedPath(),
        {
            .showHistory = [this](const Git::CommitDetails::File& file) { showFileHistory(file); },
            .select = [this](const Git::CommitDetails::File& file) { selectCommitFile(file); },
            .close = [this] { closeCommitDetails(); },
        });
    connect(&model_, &Workspace::diffChanged, panel,
            [panel, selectedPath] { panel->setSelectedPath(selectedPath()); });
    return panel;
}

QWidget* WorkspaceView::commitFooter(const Repository& repository) {
    return new CommitForm(model_, repository);
}

// ----- layout

void WorkspaceView::buildLayout() {
    // The old layout is discarded before the slot pointers are nulled. While the empty layout is
    // shown, the null slots make the show handlers return early.
    if (layout_) {
        layout()->removeWidget(layout_);
        discard(layout_);
    }
    branchesSlot_ = headerSlot_ = historySlot_ = inspectorSlot_ = commitFooterSlot_ = nullptr;
    // Resetting the identities makes the next show call fill the slots even if the same path or
    // commit comes back.
    shownPath_.reset();
    detailsCommit_.reset();

    const auto& repository = model_.activeRepository();
    shownRepository_ = repository;
    layout_ = repository ? columnLayout() : emptyLayout();
    layout()->addWidget(layout_);
    if (repository) showRepository(*repository);
}

QWidget* WorkspaceView::emptyLayout() {
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("emptyLayout"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(mid); }"));

    QWidget* list = repositories();
    // The list's minimum width matches the repository column's minimum in the column layout.
    list->setMinimumWidth(155);
    list->setMaximumWidth(320);
    split->addWidget(list);

    auto* empty = new EmptyState(
        "folder", QStringLiteral("Open a Git repository"),
        QStringLiteral("Choose a working folder to see its branch and uncommitted changes."));
    empty->setObjectName(QStringLiteral("noRepository"));
    empty->addAction(QStringLiteral("Open Repository…"), [this] { model_.openRepository(); });
    split->addWidget(empty);
    split->setStretchFactor(1, 1);
    // The huge second size gives the list its default 190 and the empty state everything else.
    split->setSizes({190, 1000000});
    return split;
}

QWidget* WorkspaceView::columnLayout() {
    // The history column stacks the header slot, the stretching history slot and the graph footer,
    // with dividers between them. The inspector stacks its slot, which stretches, over the commit
    // footer slot.
    branchesSlot_ = makeSlot("branchesColumn");

    auto* history = new QWidget;
    history->setObjectName(QStringLiteral("historyColumn"));
    QVBoxLayout* historyStack = stack(history);
    headerSlot_ = makeSlot("headerSlot");
    historySlot_ = makeSlot("historySlot");
    historyStack->addWidget(headerSlot_);
    historyStack->addWidget(new Divider(Qt::Horizontal));
    historyStack->addWidget(historySlot_, 1);
    historyStack->addWidget(new Divider(Qt::Horizontal));
    historyStack->addWidget(graphFooter());

    auto* inspector = new InspectorBackground;
    inspector->setObjectName(QStringLiteral("inspectorColumn"));
    QVBoxLayout* inspectorStack = stack(inspector);
    inspectorSlot_ = makeSlot("inspectorSlot");
    commitFooterSlot_ = makeSlot("commitFooterSlot");
    inspectorStack->addWidget(inspectorSlot_, 1);
    inspectorStack->addWidget(commitFooterSlot_);

    auto* columns =
        new WorkspaceColumns(preferences_, repositories(), branchesSlot_, history, inspector);
    columns->setObjectName(QStringLiteral("columns"));
    return columns;
}

// Builds the panes whose identity is the active repository anew.
void WorkspaceView::showRepository(const Repository& repository) {
    // showRepository() always builds a new browser and header.
    fill(branchesSlot_, branchesPane());
    fill(headerSlot_, repositoryHeader(repository));
    // Forgets the shown path and commit, so the history and inspector slots are filled anew even
    // if they would show the same content.
    shownPath_.reset();
    showHistoryContent();
    detailsCommit_.reset();
    showInspector();
    auto* footer = new QWidget;
    QVBoxLayout* footerStack = stack(footer);
    footerStack->addWidget(new Divider(Qt::Horizontal));
    footerStack->addWidget(commitFooter(repository));
    fill(commitFooterSlot_, footer);
    showCommitFooter();
}

void WorkspaceView::showHistoryContent() {
    if (!historySlot_) return;
    const auto path = shownPath(model_);
    // A path equal to the one shown leaves the pane in place; a diff change for the same file does
    // not rebuild it.
    if (shownPath_ && *shownPath_ == path) return;
    shownPath_ = path;
    fill(historySlot_, path ? diffPane(*path) : graphPane());
}

void WorkspaceView::showInspector() {
    const auto& repository = model_.activeRepository();
    if (!inspectorSlot_ || !repository) return;
    std::optional<std::string> commit;
    if (selectedCommit_) commit = selectedCommit_->id;
    // The same commit, or again none, leaves the inspector in place; a change of commit builds new
    // details or the changes pane.
    if (detailsCommit_ && *detailsCommit_ == commit) return;
    detailsCommit_ = commit;
    // The details are built anew, and read again, for each commit.
    fill(inspectorSlot_,
         selectedCommit_ ? commitDetails(*repository, *selectedCommit_) : changesPane());
}

// The commit form stands under the inspector while the working tree has changes.
void WorkspaceView::showCommitFooter() {
    if (!commitFooterSlot_) return;
    const auto& changes = model_.workingChanges();
    // The footer is hidden while working changes are not loaded or the list is empty.
    commitFooterSlot_->setVisible(changes && !changes->changes.empty());
}

// ----- change handlers

void WorkspaceView::activeRepositoryChanged() {
    const auto& repository = model_.activeRepository();
    // Selecting the active repository again only reads it again.
    if (repository == shownRepository_) return;
    setSelectedCommit(std::nullopt);
    setRevealTip(std::nullopt);
    // The comparison belongs to the repository that was shown.
    setComparisonRequest(std::nullopt);
    // Switching between no repository and one needs the other layout. Otherwise the panes are
    // rebuilt inside the existing columns.
    if (repository.has_value() != shownRepository_.has_value()) return buildLayout();
    shownRepository_ = repository;
    showRepository(*repository);
}

void WorkspaceView::showCloneSheet() {
    presentWhile(model_.showCloneSheet(), cloneSheet_, this, [this] {
        // The folder that holds the active repository is proposed as the parent.
        std::optional<std::string> initialParent;
        // Example: an active repository at /work/app proposes /work as the parent folder.
        if (const auto& repository = model_.activeRepository())
            initialParent = std::filesystem::path(repository->path).parent_path().string();
        return new CloneRepositorySheet(
            initialParent, [this](const Repository& repository) { cloned(repository); },
            model_.folderChooser(), this);
    }, [this] { model_.setShowCloneSheet(false); });
}

void WorkspaceView::showRevertSheet() {
    presentWhile(revertTarget_.has_value(), revertSheet_, this, [this] {
        return new RevertCommitSheet(
            revertTarget_->repository, revertTarget_->commit,
            [this](const Git::RevertPreview& preview, auto finished) {
                model_.revert(preview, std::move(finished));
            },
            this);
    }, [this] { setRevertTarget(std::nullopt); });
}

// A merge that stops with conflicts, or one left for later, goes on in the
// resolver, which takes the comparison sheet's place.
void WorkspaceView::showComparisonSheet() {
    presentWhile(comparisonRequest_.has_value(), comparisonSheet_, this, [this] {
        return new BranchComparisonSheet(
            *comparisonRequest_,
            {.merge =
                 [this](const Git::BranchComparison& comparison, auto finished) {
                     model_.mergeComparedBranch(comparison, std::move(finished));
                 },
             .resolve =
                 [this](const Git::BranchComparison& comparison) { resolveMerge(comparison); }},
            this);
    }, [this] { setComparisonRequest(std::nullopt); });
}

void WorkspaceView::showTagSheet() {
    presentWhile(tagTarget_.has_value(), tagSheet_, this, [this] {
        return new CreateTagSheet(
            *tagTarget_, [this, repository = tagTarget_->repository] { tagCreated(repository); },
            this);
    }, [this] { setTagTarget(std::nullopt); });
}

// One window per request: a new request closes the window of an older one,
// whose closing leaves the new request in place.
void WorkspaceView::showHistoryWindow() {
    // A newer request closes the older window first. Nulling the pointer lets presentWhile open a
    // new one. The old window's closing callback compares the id captured when it was opened, so
    // it leaves the new request in place.
    if (historyWindow_ && historyRequest_ && historyWindow_->request().id() != historyRequest_->id())
        std::exchange(historyWindow_, nullptr)->done(QDialog::Rejected);
    // With no request, the id is empty. presentWhile only uses the closing callback when it opens
    // a window, which needs a request.
    const QUuid id = historyRequest_ ? historyRequest_->id() : QUuid();
    presentWhile(historyRequest_.has_value(), historyWindow_, this, [this] {
        return new HistorySearchView(
            *historyRequest_, historyBranchNames(*historyRequest_, model_.graph()),
            [this](const std::string& commitID) { selectTip(commitID); }, preferences_, {}, this);
    }, [this, id] {
        if (historyRequest_ && historyRequest_->id() == id) setHistoryRequest(std::nullopt);
    });
}

void WorkspaceView::stashesPublished() {
    const auto& stashes = model_.stashes();
    // Nothing to check unless the stashes loaded successfully and a stash commit is selected.
    if (!stashes || !stashes->hasValue() || !selectedCommit_ || !selectedCommit_->isStash) return;
    const auto& list = stashes->value();
    const bool listed = std::any_of(list.begin(), list.end(), [&](const Git::Stash& stash) {
        return stash.id() == selectedCommit_->id;
    });
    // A selected stash that is no longer listed is deselected, and its diff is cleared.
    if (listed) return;
    setSelectedCommit(std::nullopt);
    model_.clearDiff();
}
