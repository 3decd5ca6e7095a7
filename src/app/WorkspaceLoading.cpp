#include "app/Workspace.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/JobStop.h"

// Every loader follows one pattern: start() cancels the loader's previous run
// and names the new one; the result is written on the main thread only while
// that run is still current, so a later refresh always wins over an earlier
// one even when its git process finishes first.

void Workspace::refresh() {
    if (!activeRepository_) return;
    const Repository repository = *activeRepository_;
    // A refresh reads afresh: what runs now may have started before a change.
    statusReadings_.newRound();
    outgoingReadings_.newRound();

    // The history first: the other readings run beside it and it is what the
    // window waits for.
    readGraph(repository, historyPageSize);
    refreshRepositoryBadges(repository);

    toolbarTask_.cancel();
    toolbarState_.reset();
    emit toolbarStateChanged();
    loadToolbarState(repository);

    statusTask_.cancel();
    branchesTask_.cancel();
    clearDiff();
    statusError_.reset();
    emit workingChangesChanged();
    loadWorkingChanges(repository);

    loadReferences(repository);
    loadBranches(repository);
    loadPendingMerge(repository);
}

void Workspace::loadToolbarState(const Repository& repository) {
    const auto generation = toolbarTask_.start();
    Background::run(
        this, [backend = backend_, repository] { return backend->toolbarState(repository); },
        [this, repository, generation](Result<Git::ToolbarState> result) {
            if (!toolbarTask_.isCurrent(generation) || activeRepository_ != repository) return;
            if (result.hasValue()) {
                toolbarState_ = std::move(result.value());
                emit toolbarStateChanged();
            } else {
                toolbarError_ = result.error();
                emit toolbarErrorChanged();
            }
        });
}

void Workspace::loadWorkingChanges(const Repository& repository) {
    const auto generation = statusTask_.start();
    statusReadings_.start(
        this, repository,
        [backend = backend_, repository] { return backend->workingChanges(repository); },
        [this, repository, generation](const Result<WorkingChanges>& result) {
            if (!statusTask_.isCurrent(generation)) return;
            if (!result.hasValue()) {
                workingChanges_.reset();
                badges_.setChangedFileCount(repository, std::nullopt);
                statusError_ = result.error();
                emit badgesChanged();
                emit workingChangesChanged();
                return;
            }
            badges_.setChangedFileCount(repository,
                                        static_cast<int>(result.value().changedFileCount()));
            const bool conflicted =
                std::any_of(result.value().changes.begin(), result.value().changes.end(),
                            [](const Change& c) { return c.area == Change::Area::conflict; });
            workingChanges_ = result.value();
            // An interrupted stash restore is over once no conflict is left;
            // forgotten before the views read the new changes.
            if (!conflicted) stashConflicts_.forget(repository);
            emit badgesChanged();
            emit workingChangesChanged();
        },
        Background::Priority::normal);
}

void Workspace::loadReferences(const Repository& repository) {
    using Lists = std::pair<Result<std::vector<Git::Stash>>, Result<std::vector<Git::Tag>>>;
    const auto generation = referencesTask_.start();
    Background::run(
        this,
        [backend = backend_, repository] {
            // One list failing does not keep the other from showing.
            auto stashes = catchingResult([&] { return backend->stashes(repository); });
            auto tags = catchingResult([&] { return backend->tags(repository); });
            return Lists{std::move(stashes), std::move(tags)};
        },
        [this, repository, generation](Result<Lists> result) {
            if (!referencesTask_.isCurrent(generation) || activeRepository_ != repository) return;
            stashes_ = std::move(result.value().first);
            tags_ = std::move(result.value().second);
            if (markStashCommits()) emit historyChanged();
            emit referencesChanged();
        });
}

void Workspace::loadBranches(const Repository& repository) {
    const auto generation = branchesTask_.start();
    branchesCurrent_ = false;
    Background::run(
        this, [backend = backend_, repository] { return backend->branches(repository); },
        [this, generation](Result<RepositoryBranches> result) {
            if (!branchesTask_.isCurrent(generation)) return;
            branches_ = std::move(result);
            branchesCurrent_ = true;
            emit branchesChanged();
        });
}

void Workspace::readGraph(const Repository& repository, int limit, bool expanding) {
    readGraph(repository, expanding, [limit](WorkspaceBackend&) { return limit; });
}

void Workspace::readGraph(const Repository& repository, bool expanding,
                          std::function<int(WorkspaceBackend&)> limit, bool reaching) {
    const auto generation = graphTask_.start();
    // A reading up to a commit may take seconds of git over the whole
    // history: once replaced, it serves nobody and ends. Other readings run
    // to their end, their results dropped.
    std::exchange(historyReachingStop_,
                  reaching ? std::stop_source() : std::stop_source(std::nostopstate))
        .request_stop();
    isLoadingMoreHistory_ = expanding;
    historyLoadError_.reset();
    emit historyChanged();
    Background::run(
        this,
        [backend = backend_, repository, limit = std::move(limit),
         stop = historyReachingStop_.get_token()] {
            // Its git runs end at quit, as every job's, or at this stop.
            const JobStop::Either either(JobStop::current(), stop);
            const JobStop::Scope scope(either.token());
            return backend->commitGraph(repository, limit(*backend));
        },
        [this, generation, expanding](Result<CommitGraph> result) {
            if (!graphTask_.isCurrent(generation)) return;
            historyReachingStop_ = std::stop_source(std::nostopstate);
            isLoadingMoreHistory_ = false;
            // A further page that fails keeps the history already shown.
            if (!result.hasValue() && expanding)
                historyLoadError_ = result.error();
            else
                graph_ = std::move(result);
            markStashCommits();
            emit historyChanged();
        });
}

// The history and the stash list arrive separately and in either order; the
// stash's commit is read by the history like any other.
bool Workspace::markStashCommits() {
    if (!graph_ || !graph_->hasValue() || !stashes_ || !stashes_->hasValue()) return false;
    std::unordered_set<std::string> listed;
    for (const auto& stash : stashes_->value()) listed.insert(stash.id());
    bool changed = false;
    for (auto& row : graph_->value().rows) {
        const bool isStash = listed.contains(row.id());
        changed = changed || row.commit.isStash != isStash;
        row.commit.isStash = isStash;
    }
    return changed;
}

const CommitGraph* Workspace::extensibleGraph() const {
    if (!activeRepository_ || !graph_ || isLoadingMoreHistory_) return nullptr;
    const CommitGraph* loaded = graph_->valueIfPresent();
    return loaded && loaded->hasMore ? loaded : nullptr;
}

void Workspace::loadMoreHistory() {
    const CommitGraph* loaded = extensibleGraph();
    if (!loaded) return;
    readGraph(*activeRepository_, static_cast<int>(loaded->rows.size()) + historyPageSize, true);
}

void Workspace::loadHistoryReaching(const std::string& commitID) {
    const CommitGraph* loaded = extensibleGraph();
    if (!loaded) return;
    const int rows = static_cast<int>(loaded->rows.size());
    // The position and the page are read in one job, so the loading flag and
    // a failure of either cover both.
    readGraph(
        *activeRepository_, true,
        [repository = *activeRepository_, commitID, rows](WorkspaceBackend& backend) {
            return pagedLimit(rows, backend.historyPosition(repository, commitID));
        },
        true);
}

void Workspace::cancelHistoryReaching() {
    if (!historyReachingStop_.stop_possible()) return;
    std::exchange(historyReachingStop_, std::stop_source(std::nostopstate)).request_stop();
    graphTask_.cancel();
    isLoadingMoreHistory_ = false;
    emit historyChanged();
}

int Workspace::pagedLimit(int loaded, const Git::HistoryPosition& position) {
    // Paging stops at the first limit above the commit's index, or once the
    // limit covers every commit (nothing more to read).
    const int needed = position.index ? *position.index + 1 : position.count;
    const int pages = std::max(1, (needed - loaded + historyPageSize - 1) / historyPageSize);
    return loaded + pages * historyPageSize;
}

// ----- badges

namespace {

struct BadgeCounts {
    std::optional<int> changed;
    std::optional<int> outgoing;
    int pending = 0;  // readings not answered yet
};

}  // namespace

void Workspace::refreshRepositoryBadges(const std::optional<Repository>& excluding) {
    const auto generation = badgeTask_.start();
    countBadges(std::make_shared<const std::vector<Repository>>(repositories_), 0, excluding,
                generation);
}

bool Workspace::isListed(const Repository& repository) const {
    return std::find(repositories_.begin(), repositories_.end(), repository) != repositories_.end();
}

// One repository at a time, at low priority: the badges must not compete with
// the readings of the active repository. A repository's two readings run side
// by side, each joining the same reading when a refresh or an earlier pass
// runs it now.
void Workspace::countBadges(std::shared_ptr<const std::vector<Repository>> snapshot,
                            std::size_t index, std::optional<Repository> excluding,
                            Background::Loader::Generation generation) {
    if (!badgeTask_.isCurrent(generation) || index >= snapshot->size()) return;
    const Repository repository = (*snapshot)[index];
    const bool excluded = repository == excluding;
    auto counts = std::make_shared<BadgeCounts>(BadgeCounts{.pending = excluded ? 1 : 2});
    // A repository that cannot be read simply shows no badge.
    const auto counted = [this, snapshot, index, excluding, generation, repository, excluded,
                          counts] {
        if (--counts->pending > 0 || !badgeTask_.isCurrent(generation)) return;
        if (isListed(repository)) {
            if (!excluded) badges_.setChangedFileCount(repository, counts->changed);
            badges_.setOutgoingCount(repository, counts->outgoing);
            emit badgesChanged();
        }
        countBadges(snapshot, index + 1, excluding, generation);
    };
    if (!excluded) {
        statusReadings_.read(
            this, repository,
            [backend = backend_, repository] { return backend->workingChanges(repository); },
            [counts, counted](const Result<WorkingChanges>& result) {
                if (result.hasValue())
                    counts->changed = static_cast<int>(result.value().changedFileCount());
                counted();
            },
            Background::Priority::utility);
    }
    outgoingReadings_.read(
        this, repository,
        [backend = backend_, repository] { return backend->outgoingCommitCount(repository); },
        [counts, counted](const Result<int>& result) {
            if (result.hasValue()) counts->outgoing = result.value();
            counted();
        },
        Background::Priority::utility);
}

void Workspace::loadPendingMerge(const Repository& repository) {
    const auto generation = pendingMergeTask_.start();
    Background::run(
        this, [backend = backend_, repository] { return backend->pendingMerge(repository); },
        [this, repository, generation](Result<std::optional<Git::BranchComparison>> result) {
            if (!pendingMergeTask_.isCurrent(generation) || activeRepository_ != repository) return;
            // A failed reading shows no merge; the commit itself still refuses
            // to finish one.
            pendingMerge_ = result.hasValue() ? std::move(result.value()) : std::nullopt;
            emit pendingMergeChanged();
        });
}
