#include <algorithm>

#include "app/Workspace.h"
#include "platform/Text.h"

void Workspace::updateIndex(const Git::StagingAction& action) {
    if (!activeRepository_ || isBusy()) return;
    const Repository repository = *activeRepository_;
    setStaging(true);

    Background::run(
        this,
        [backend = backend_, action, repository] {
            backend->updateIndex(action, repository);
            return backend->workingChanges(repository);
        },
        [this, repository](Result<WorkingChanges> result) {
            if (activeRepository_ == repository) {
                if (result.hasValue()) {
                    // This reading is newer than any status reading in flight.
                    statusTask_.cancel();
                    statusReadings_.newRound();
                    badges_.setChangedFileCount(
                        repository, static_cast<int>(result.value().changedFileCount()));
                    workingChanges_ = std::move(result.value());
                    statusError_.reset();
                    emit badgesChanged();
                    emit workingChangesChanged();
                    if (selectedChange_) showSuccessor(*selectedChange_);
                } else {
                    // The index may have changed in part: show its real state.
                    setStagingError(result.error());
                    refresh();
                }
            }
            setStaging(false);
        });
}

// Keeps the shown file selected across areas: the same entry while it is
// still listed (part of it was staged), else the file's unstaged entry (it
// was unstaged), else any entry of the file (staged whole, or a new file
// unstaged back to untracked).
void Workspace::showSuccessor(const Change& shown) {
    const auto& changes = workingChanges_->changes;
    const auto find = [&](auto predicate) {
        return std::find_if(changes.begin(), changes.end(), predicate);
    };
    auto successor = find([&](const Change& c) { return c.id() == shown.id(); });
    if (successor == changes.end())
        successor = find([&](const Change& c) {
            return c.path == shown.path && c.area == Change::Area::unstaged;
        });
    if (successor == changes.end())
        successor = find([&](const Change& c) { return c.path == shown.path; });

    if (successor == changes.end())
        clearDiff();
    else
        showDiff(*successor);
}

void Workspace::submitCommit(const Repository& repository) {
    if (activeRepository_ != repository || isBusy()) return;
    if (!workingChanges_) return;
    const auto& changes = workingChanges_->changes;
    const auto inArea = [&](Change::Area area) {
        return std::any_of(changes.begin(), changes.end(),
                           [area](const Change& c) { return c.area == area; });
    };
    if (!inArea(Change::Area::staged) || inArea(Change::Area::conflict) || pendingMerge_) return;
    const auto draft = drafts_.find(repository);
    if (draft == drafts_.end()) return;
    const std::string message(Text::trimmed(draft->second.message));
    if (message.empty()) return;

    setCommitting(repository);
    commitErrors_.erase(repository);
    emit commitErrorsChanged();

    // The outcome belongs to the repository even when another one has become
    // active meanwhile; only the refresh is skipped then.
    Background::run(
        this,
        [backend = backend_, message, description = draft->second.description, repository] {
            backend->commitStaged(message, description, repository);
            return Done{};
        },
        [this, repository](Result<Done> result) {
            if (result.hasValue()) {
                drafts_.erase(repository);
                emit draftsChanged();
                if (activeRepository_ == repository) refresh();
            } else {
                commitErrors_[repository] = result.error();
                emit commitErrorsChanged();
            }
            setCommitting(std::nullopt);
        });
}
