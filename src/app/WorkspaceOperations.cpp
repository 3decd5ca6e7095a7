/*
 * Runs repository-changing Git operations (revert, branch deletion, merges, rename, switch) as
 * background jobs while keeping the workspace's busy flags consistent. runGuarded first calls
 * startGuarded, which checks that the target repository is still active and nothing is busy, then
 * sets the toolbar busy flag. It then runs the work against the backend, and finishGuarded clears
 * the flag, refreshes the repository if it is still active and hands the result to the completion.
 * A refused call still reports back, through refuse, as a queued failure. directMerge chains two
 * jobs within one busy period, while rename and switch use the switching flag instead of the
 * toolbar flag.
 */
#include <QMetaObject>

#include "app/Workspace.h"

namespace {

// Revert and the merge of a compared branch.
const char* const changedOrBusy = "The repository changed or another operation is in progress.";
const char* const directMergeRefusal =
    "Another Git operation is in progress or the repository changed.";
const char* const deletionRefusal =
    "The repository changed or another Git operation is in progress.";
const char* const renameRefusal = "Wait for the current Git operation to finish.";

}  // namespace

// With wait, any commit in progress makes the workspace busy; with proceed, only a commit in the
// active repository does. For example, if committing_ holds B while A is active, wait reports busy
// and proceed does not.
bool Workspace::isBusy(CommitsElsewhere commits) const {
    const bool commitWaits = commits == CommitsElsewhere::wait ? committing_.has_value()
                                                               : committing_ == activeRepository_;
    return toolbarBusy_ || switching_ || staging_ || commitWaits;
}

// A refusal reaches the caller like any other outcome: on the main thread,
// after the call has returned.
template <typename T>
void Workspace::refuse(const char* message, Completion<T> completion) {
    // With no completion there is nobody to tell, so the refusal is dropped.
    if (!completion) return;
    // Every caller here passes one of the namespace's static strings, so the captured pointer
    // stays valid until the queued call runs.
    QMetaObject::invokeMethod(
        this,
        [message, completion = std::move(completion)] { completion(Result<T>::failure(message)); },
        Qt::QueuedConnection);
}

// The completion is taken by reference: on refusal it is moved into refuse, and on success it is
// left for the caller to move into its own callback.
template <typename T>
bool Workspace::startGuarded(const Repository& repository, const char* refusal,
                             Completion<T>& completion) {
    // The repository must still be the active one, because the user may have selected another
    // since the action was prepared.
    if (activeRepository_ != repository || isBusy()) {
        refuse(refusal, std::move(completion));
        return false;
    }
    // Set synchronously, so a second request made before the job starts is refused.
    setToolbarBusy(true);
    return true;
}

template <typename Work, typename T>
void Workspace::runGuarded(const Repository& repository, const char* refusal, Work work,
                           Completion<T> completion) {
    if (!startGuarded(repository, refusal, completion)) return;
    Background::run(
        this, [backend = backend_, work = std::move(work)] { return work(*backend); },
        [this, repository, completion = std::move(completion)](Result<T> result) {
            finishGuarded(repository, std::move(result), completion);
        });
}

template <typename T>
void Workspace::finishGuarded(const Repository& repository, Result<T> result,
                              Completion<T> completion) {
    setToolbarBusy(false);
    // Only a repository still on screen is read again; the result is delivered either way.
    if (activeRepository_ == repository) refresh();
    if (completion) completion(std::move(result));
}

void Workspace::revert(const Git::RevertPreview& preview, Completion<Done> completion) {
    runGuarded(
        preview.repository, changedOrBusy,
        [preview](WorkspaceBackend& backend) {
            backend.revert(preview);
            return Done{};
        },
        std::move(completion));
}

void Workspace::deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged,
                             Completion<Done> completion) {
    runGuarded(
        deletion.repository, deletionRefusal,
        [deletion, allowUnmerged](WorkspaceBackend& backend) {
            backend.deleteBranch(deletion, allowUnmerged);
            return Done{};
        },
        std::move(completion));
}

void Workspace::mergeComparedBranch(const Git::BranchComparison& comparison,
                                    Completion<bool> completion) {
    // Completes with true when the backend still reports a pending merge for the comparison after
    // merging.
    runGuarded(
        comparison.request.repository, changedOrBusy,
        [comparison](WorkspaceBackend& backend) {
            backend.mergeComparedBranch(comparison);
            return backend.isPendingMerge(comparison);
        },
        std::move(completion));
}

void Workspace::directMerge(const Git::BranchComparisonRequest& request,
                            Completion<std::optional<Git::BranchComparison>> completion) {
    using Outcome = Result<std::optional<Git::BranchComparison>>;
    const Repository repository = request.repository;
    // Guarded by hand rather than through runGuarded because two background jobs run in turn:
    // first the comparison, then the merge.
    if (!startGuarded(repository, directMergeRefusal, completion)) return;
    Background::run(
        this, [backend = backend_, request] { return backend->compareBranches(request); },
        [this, repository,
         completion = std::move(completion)](Result<Git::BranchComparison> compared) {
            // A failed comparison ends the operation with its error and clears the busy flag.
            if (!compared.hasValue())
                return finishGuarded(repository, Outcome::failure(compared.error()), completion);
            // The user went elsewhere while the branches were compared: merge nothing.
            if (activeRepository_ != repository)
                return finishGuarded(repository, Outcome::success(std::nullopt), completion);
            // The busy flag stays set between the two jobs.
            Background::run(
                this,
                [backend = backend_, comparison = std::move(compared.value())]()
                    -> std::optional<Git::BranchComparison> {
                    // A merge already pending is returned without merging again. With no incoming
                    // commits nothing is merged. Otherwise the merge runs, and the comparison is
                    // returned only if a merge is still pending; nullopt means there is nothing
                    // left to resolve.
                    if (backend->isPendingMerge(comparison)) return comparison;
                    if (comparison.incoming.empty()) return std::nullopt;
                    backend->mergeComparedBranch(comparison);
                    if (backend->isPendingMerge(comparison)) return comparison;
                    return std::nullopt;
                },
                [this, repository, completion](Outcome merged) {
                    finishGuarded(repository, std::move(merged), completion);
                });
        });
}

void Workspace::renameBranch(const std::string& name, const std::string& to,
                             Completion<Done> completion) {
    // Needs an active repository; the switching flag, not the toolbar flag, marks the work as
    // running.
    if (!activeRepository_ || isBusy()) return refuse(renameRefusal, std::move(completion));
    const Repository repository = *activeRepository_;
    setSwitching(true);
    Background::run(
        this,
        [backend = backend_, name, to, repository] {
            backend->renameBranch(name, to, repository);
            return Done{};
        },
        [this, repository, completion = std::move(completion)](Result<Done> result) {
            // The refresh starts while the switch flag is still set.
            if (activeRepository_ == repository) refresh();
            setSwitching(false);
            // Called after the flag is cleared, so the caller finds the workspace idle.
            if (completion) completion(std::move(result));
        });
}

// No completion here: a refused switch is dropped silently, and a failure reaches the user only
// through setSwitchError.
void Workspace::switchBranch(const std::string& name, const std::optional<std::string>& remote) {
    // A commit running in another repository does not stand in the way.
    if (!activeRepository_ || isBusy(CommitsElsewhere::proceed)) return;
    const Repository repository = *activeRepository_;
    setSwitching(true);
    Background::run(
        this,
        [backend = backend_, name, remote, repository] {
            backend->switchBranch(name, remote, repository);
            return Done{};
        },
        [this, repository](Result<Done> result) {
            if (activeRepository_ == repository) {
                // A failed switch keeps what was shown: nothing to read again.
                if (result.hasValue())
                    refresh();
                else
                    setSwitchError(result.error());
            }
            // Cleared even when the user has moved to another repository meanwhile.
            setSwitching(false);
        });
}
