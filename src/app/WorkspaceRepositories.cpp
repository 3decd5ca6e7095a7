/*
 * Lets the user open or create a repository through a folder chooser, keeps the list of known
 * repositories in preferences and changes which one is active. chooseRepositoryFolder runs open or
 * create in the background, then addAndSelect lists the repository once and selects it. select and
 * remove drop the readings of the previously active repository and emit change signals before
 * refresh reads the new one.
 */
#include "app/Workspace.h"

#include <filesystem>
#include <system_error>

#include "platform/Text.h"

namespace {

// A repository there takes the whole file system for its working folder.
bool isFileSystemRoot(const std::string& folder) {
    std::error_code error;
    // Resolving first means a path such as "/tmp/.." also counts as the root; on failure, the
    // lexical form is used instead.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    if (error) resolved = std::filesystem::path(folder).lexically_normal();
    // "/" has a root directory and no relative part, so it is true; "/home" has the relative part
    // "home", so it is false.
    return resolved.has_root_directory() && !resolved.has_relative_path();
}

}  // namespace

void Workspace::openRepository() {
    chooseRepositoryFolder(false);
}

void Workspace::createRepository() {
    chooseRepositoryFolder(true);
}

void Workspace::chooseRepositoryFolder(bool create) {
    if (!folderChooser_) return;
    // Read each time: the last creation may have changed it.
    const std::string proposed =
        create ? preferences_->string(initialBranchKey).value_or("main") : std::string();
    const auto choice = folderChooser_->choose(create, proposed);
    // The user cancelled the chooser.
    if (!choice) return;
    const std::string branch = create ? std::string(Text::trimmed(choice->initialBranch)) : "";
    // Asked before git writes anything there.
    if (create && isFileSystemRoot(choice->folder) && !folderChooser_->confirmRootRepository(true)) return;

    // Not cancellable: the repository is added even when the user has
    // selected another one meanwhile.
    Background::run(
        this,
        [backend = backend_, create, folder = choice->folder, branch] {
            return create ? backend->create(folder, branch) : backend->open(folder);
        },
        [this, create, branch](Result<Repository> result) {
            // The error is shown and nothing is added or selected.
            if (!result.hasValue()) {
                setOpenError(result.error());
                return;
            }
            // Git names the top level of the folder opened only now.
            if (!create && isFileSystemRoot(result.value().path) &&
                !folderChooser_->confirmRootRepository(false))
                return;
            // Stored only after a successful creation, so the next creation proposes the branch
            // that was actually used.
            if (create) preferences_->setString(initialBranchKey, branch);
            addAndSelect(result.value());
        });
}

void Workspace::addAndSelect(const Repository& repository) {
    // A repository already listed is not added again but is still selected.
    if (!isListed(repository)) {
        repositories_.push_back(repository);
        saveRepositories();
        emit repositoriesChanged();
    }
    select(repository);
}

// Only paths are stored, in list order.
void Workspace::saveRepositories() {
    std::vector<std::string> paths;
    paths.reserve(repositories_.size());
    for (const auto& repository : repositories_) paths.push_back(repository.path);
    preferences_->setStringList(repositoriesKey, paths);
}

void Workspace::clearRepositoryReadings() {
    publishedTags_.clear();
    tags_.reset();
    stashes_.reset();
    referencesTask_.cancel();
    branches_.reset();
    graph_.reset();
    pendingMerge_.reset();
    pendingMergeTask_.cancel();
}

// Working changes are cleared even when the same repository is selected again; the other readings
// are cleared only when it changes.
void Workspace::select(const Repository& repository) {
    workingChanges_.reset();
    emit workingChangesChanged();
    if (activeRepository_ != repository) {
        clearRepositoryReadings();
        emit referencesChanged();
        emit branchesChanged();
        emit historyChanged();
        emit pendingMergeChanged();
    }
    activeRepository_ = repository;
    emit activeRepositoryChanged();
    preferences_->setString(activeRepositoryKey, repository.path);
    refresh();
}

void Workspace::remove(const Repository& repository) {
    badges_.forget(repository);
    emit badgesChanged();
    std::erase(repositories_, repository);
    saveRepositories();
    emit repositoriesChanged();

    // Removing an inactive repository ends here.
    if (activeRepository_ != repository) return;
    // The first remaining repository becomes active.
    if (!repositories_.empty()) {
        select(repositories_.front());
        return;
    }

    // The list is empty: nothing is active any more and nothing may arrive
    // for the repository that was.
    statusTask_.cancel();
    branchesTask_.cancel();
    graphTask_.cancel();
    clearDiff();
    workingChanges_.reset();
    clearRepositoryReadings();
    isLoadingMoreHistory_ = false;
    historyLoadError_.reset();
    statusError_.reset();
    activeRepository_.reset();
    preferences_->remove(activeRepositoryKey);
    emit workingChangesChanged();
    emit referencesChanged();
    emit branchesChanged();
    emit historyChanged();
    emit pendingMergeChanged();
    emit activeRepositoryChanged();
}
