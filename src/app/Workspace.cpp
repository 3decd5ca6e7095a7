#include "app/Workspace.h"

#include <algorithm>

const QString Workspace::repositoriesKey = QStringLiteral("repositories");
const QString Workspace::activeRepositoryKey = QStringLiteral("activeRepository");
const QString Workspace::initialBranchKey = QStringLiteral("initialBranch");

Workspace::Workspace(std::shared_ptr<Preferences> preferences,
                     std::shared_ptr<WorkspaceBackend> backend, QObject* parent)
    : Workspace(std::move(preferences), std::move(backend), nullptr, parent) {}

Workspace::Workspace(std::shared_ptr<Preferences> preferences,
                     std::shared_ptr<WorkspaceBackend> backend,
                     std::shared_ptr<FolderChooser> folderChooser, QObject* parent)
    : QObject(parent),
      comparisonID_(QUuid::createUuid()),
      preferences_(std::move(preferences)),
      stashConflicts_(preferences_),
      backend_(std::move(backend)),
      folderChooser_(std::move(folderChooser)) {
    // Paths are kept exactly as stored: a folder that is gone still shows in
    // the list and fails only when it is read.
    for (auto& path :
         preferences_->stringList(repositoriesKey).value_or(std::vector<std::string>{}))
        repositories_.push_back(Repository{std::move(path)});

    const auto activePath = preferences_->string(activeRepositoryKey);
    const auto active = std::find_if(repositories_.begin(), repositories_.end(),
                                     [&](const Repository& r) { return r.path == activePath; });
    if (active != repositories_.end())
        activeRepository_ = *active;
    else if (!repositories_.empty())
        activeRepository_ = repositories_.front();
}

// Running jobs keep the backend alive and find the model gone; nothing to cancel.
Workspace::~Workspace() = default;

QString Workspace::stashConflictKey(const Repository& repository) {
    return StashConflictRecords::key(repository);
}

void Workspace::setShowCloneSheet(bool shown) {
    showCloneSheet_ = shown;
    emit showCloneSheetChanged();
}

void Workspace::setSwitchError(std::optional<std::string> message) {
    switchError_ = std::move(message);
    emit switchErrorChanged();
}

void Workspace::setStagingError(std::optional<std::string> message) {
    stagingError_ = std::move(message);
    emit stagingErrorChanged();
}

void Workspace::setOpenError(std::optional<std::string> message) {
    openError_ = std::move(message);
    emit openErrorChanged();
}

void Workspace::setToolbarError(std::optional<std::string> message) {
    toolbarError_ = std::move(message);
    emit toolbarErrorChanged();
}

Workspace::CommitDraft Workspace::draft(const Repository& repository) const {
    const auto found = drafts_.find(repository);
    return found == drafts_.end() ? CommitDraft{} : found->second;
}

void Workspace::setDraft(const Repository& repository, CommitDraft draft) {
    drafts_[repository] = std::move(draft);
    emit draftsChanged();
}

void Workspace::setStaging(bool staging) {
    staging_ = staging;
    emit busyChanged();
}

void Workspace::setCommitting(std::optional<Repository> repository) {
    committing_ = std::move(repository);
    emit busyChanged();
}

void Workspace::setSwitching(bool switching) {
    switching_ = switching;
    emit busyChanged();
}

void Workspace::setToolbarBusy(bool busy) {
    toolbarBusy_ = busy;
    emit busyChanged();
}

void Workspace::setStashResolver(std::optional<Git::StashConflict> conflict) {
    stashResolver_ = std::move(conflict);
    emit stashResolverChanged();
}
