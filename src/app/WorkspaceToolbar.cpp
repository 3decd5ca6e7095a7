#include <variant>

#include "app/Workspace.h"

void Workspace::runToolbar(const Git::ToolbarAction& action) {
    if (isBusy() || !activeRepository_ || !toolbarState_) return;
    const Repository repository = *activeRepository_;
    const Git::ToolbarState expected = *toolbarState_;
    const auto savedConflict = savedStashConflict(repository);
    // Set before anything waits, so that a second click is refused at once.
    setToolbarBusy(true);

    Background::run(
        this,
        [backend = backend_, action, expected, repository,
         savedConflict]() -> std::optional<Git::StashConflict> {
            try {
                backend->perform(action, expected, repository, savedConflict);
            } catch (const Git::StashConflict& conflict) {
                return conflict;
            }
            return std::nullopt;
        },
        [this, action, expected, repository](Result<std::optional<Git::StashConflict>> result) {
            if (!result.hasValue())
                setToolbarError(result.error());
            else if (result.value())
                recordStashConflict(*result.value(), repository);
            else
                recordToolbarAction(action, expected, repository);
            if (activeRepository_ == repository) refresh();
            // After the refresh has started: the toolbar comes back with its
            // state being read afresh.
            setToolbarBusy(false);
        });
}

// A conflicted restore is no error for the user: it is kept, so that the
// resolver can be reopened, and opened now unless the user has gone elsewhere.
void Workspace::recordStashConflict(const Git::StashConflict& conflict,
                                    const Repository& repository) {
    stashConflicts_.save(conflict, repository);
    if (activeRepository_ == repository) setStashResolver(conflict);
}

void Workspace::recordToolbarAction(const Git::ToolbarAction& action,
                                    const Git::ToolbarState& expected,
                                    const Repository& repository) {
    // Kept for the repository even when another one is active now.
    undoRecords_.record(action, expected, repository);
    const auto* pushed = std::get_if<Git::PushTag>(&action);
    if (pushed && activeRepository_ == repository) {
        publishedTags_[pushed->remote][pushed->tag.name] = pushed->tag.objectID;
        emit referencesChanged();
    }
}

std::optional<std::string> Workspace::redoCommit() const {
    if (!activeRepository_) return std::nullopt;
    return undoRecords_.redoCommit(*activeRepository_, toolbarState_);
}

bool Workspace::canPush() const {
    if (!toolbarState_ || !branchesCurrent_ || !branches_ || !branches_->hasValue()) return false;
    for (const auto& branch : branches_->value().local) {
        if (branch.isCurrent && branch.name == toolbarState_->branch &&
            branch.tip == toolbarState_->tip)
            return branch.needsPublishing || branch.outgoing > 0;
    }
    return false;
}

std::optional<Git::StashConflict> Workspace::savedStashConflict(
    const Repository& repository) const {
    return stashConflicts_.saved(repository, toolbarState_);
}

void Workspace::finishStashResolution(const Git::StashConflict& conflict) {
    stashConflicts_.forget(Repository{conflict.path});
}

void Workspace::readPublishedTags(const std::vector<std::string>& remotes, QObject* context,
                                  std::function<void()> finished) {
    if (!activeRepository_) {
        if (finished) finished();
        return;
    }
    readPublishedTagsFrom(std::make_shared<const std::vector<std::string>>(remotes), 0,
                          *activeRepository_, QPointer<QObject>(context ? context : this),
                          std::move(finished));
}

// One remote at a time, at low priority: each read may reach the network.
void Workspace::readPublishedTagsFrom(std::shared_ptr<const std::vector<std::string>> remotes,
                                      std::size_t index, const Repository& repository,
                                      QPointer<QObject> context, std::function<void()> finished) {
    if (!context) return;
    if (index >= remotes->size()) {
        if (finished) finished();
        return;
    }
    const std::string remote = (*remotes)[index];
    Background::run(
        this,
        [backend = backend_, remote, repository] {
            return backend->publishedTags(remote, repository);
        },
        [this, remotes, index, repository, context, finished,
         remote](Result<std::map<std::string, std::string>> result) {
            if (!context) return;
            if (activeRepository_ != repository) {
                if (finished) finished();
                return;
            }
            // A remote that cannot be read keeps what was known of it.
            if (result.hasValue()) {
                publishedTags_[remote] = std::move(result.value());
                emit referencesChanged();
            }
            readPublishedTagsFrom(remotes, index + 1, repository, context, finished);
        },
        Background::Priority::utility);
}
