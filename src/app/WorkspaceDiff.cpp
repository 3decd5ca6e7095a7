#include "app/Workspace.h"

void Workspace::clearDiff() {
    resetDiff();
    emit diffChanged();
}

void Workspace::resetDiff() {
    diffTask_.cancel();
    selectedCommitFile_.reset();
    selectedChange_.reset();
    diff_.reset();
    diffError_.reset();
}

void Workspace::showDiff(const Change& change) {
    if (!activeRepository_) return;
    const Repository repository = *activeRepository_;
    resetDiff();
    comparisonID_ = QUuid::createUuid();
    selectedChange_ = change;
    emit diffChanged();
    loadDiff(
        [backend = backend_, change, repository] { return backend->diff(change, repository); });
}

void Workspace::showDiff(const Git::CommitDetails::File& file, const CommitGraph::Commit& commit) {
    if (!activeRepository_) return;
    const Repository repository = *activeRepository_;
    // The comparison of a commit's file is keyed by commit and path, so
    // comparisonID stays.
    resetDiff();
    selectedCommitFile_ = file;
    emit diffChanged();
    loadDiff([backend = backend_, file, commit, repository] {
        return backend->diff(file, commit, repository);
    });
}

// The loader does not compare repositories: every change of the active
// repository ends the selection and so cancels it.
void Workspace::loadDiff(std::function<std::string()> load) {
    const auto generation = diffTask_.start();
    Background::run(this, std::move(load), [this, generation](Result<std::string> result) {
        if (!diffTask_.isCurrent(generation)) return;
        if (result.hasValue())
            diff_ = std::move(result.value());
        else
            diffError_ = result.error();
        emit diffChanged();
    });
}
