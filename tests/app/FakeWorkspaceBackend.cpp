#include "FakeWorkspaceBackend.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <typeinfo>

#include "git/model/Failure.h"
#include "platform/JobStop.h"

void FakeWorkspaceBackend::Call::succeed(std::any value) {
    std::call_once(answered_, [&] { promise_.set_value(std::move(value)); });
}

void FakeWorkspaceBackend::Call::succeed() {
    succeed(std::monostate{});
}

void FakeWorkspaceBackend::Call::proceed() {
    succeed(Proceed{});
}

void FakeWorkspaceBackend::Call::fail(const std::string& message) {
    std::call_once(answered_,
                   [&] { promise_.set_exception(std::make_exception_ptr(Git::Failure(message))); });
}

FakeWorkspaceBackend::~FakeWorkspaceBackend() { releaseAll(); }

void FakeWorkspaceBackend::respond(const std::string& function, Responder responder) {
    std::lock_guard lock(mutex_);
    responders_.emplace_back(function, std::move(responder));
}

void FakeWorkspaceBackend::useGit() {
    std::lock_guard lock(mutex_);
    useGit_ = true;
}

void FakeWorkspaceBackend::hold(const std::string& function) {
    std::lock_guard lock(mutex_);
    heldFunctions_.push_back(function);
}

FakeWorkspaceBackend::Responder FakeWorkspaceBackend::failing(const std::string& message) {
    return [message](const Repository&) -> std::any { throw Git::Failure(message); };
}

std::shared_ptr<FakeWorkspaceBackend::Call> FakeWorkspaceBackend::take(
    const std::string& function, const Repository& repository, const std::string& argument) {
    std::shared_ptr<Call> found;
    // Keeps handling events meanwhile: a call may only be made once an earlier
    // result has been handed over on the main thread.
    (void)QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const auto& call) {
                return call->function == function && call->repository == repository &&
                       (argument.empty() || call->argument == argument);
            });
            if (it == waiting_.end()) return false;
            found = *it;
            waiting_.erase(it);
            return true;
        },
        10000);
    return found;
}

bool FakeWorkspaceBackend::hasWaiting(const std::string& function, const Repository& repository) {
    std::lock_guard lock(mutex_);
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const std::shared_ptr<Call>& call) {
        return call->function == function && call->repository == repository;
    });
}

void FakeWorkspaceBackend::releaseAll() {
    std::vector<std::shared_ptr<Call>> held;
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        waiting_.clear();
        held.swap(held_);
    }
    for (const auto& call : held) call->fail("released");
}

int FakeWorkspaceBackend::callCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(log_.size());
}

std::vector<std::string> FakeWorkspaceBackend::log() {
    std::lock_guard lock(mutex_);
    return log_;
}

int FakeWorkspaceBackend::mainThreadCallCount() {
    std::lock_guard lock(mutex_);
    return mainThreadCalls_;
}

template <typename T>
T FakeWorkspaceBackend::call(const std::string& name, const Repository& repository,
                             std::string argument, const std::function<T()>& git) {
    const std::string function =
        QThread::currentThread()->priority() == QThread::LowPriority ? "badge." + name : name;
    Responder responder;
    std::shared_ptr<Call> held;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(function + " " + repository.path + (argument.empty() ? "" : " " + argument));
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++mainThreadCalls_;
        if (released_) throw Git::Failure("released");
        const auto found = std::find_if(responders_.rbegin(), responders_.rend(),
                                        [&](const auto& entry) { return entry.first == function; });
        const bool isHeld = std::find(heldFunctions_.begin(), heldFunctions_.end(), function) !=
                            heldFunctions_.end();
        if (found != responders_.rend() && !isHeld) {
            responder = found->second;
        } else if (!useGit_ || isHeld) {
            held = std::make_shared<Call>(function, repository, std::move(argument),
                                          JobStop::current());
            waiting_.push_back(held);
            held_.push_back(held);
        }
    }
    if (responder) return std::any_cast<T>(responder(repository));
    if (!held) return git();
    const std::any answer = held->answer_.get();
    if (answer.type() == typeid(Proceed)) return git();
    return std::any_cast<T>(answer);
}

void FakeWorkspaceBackend::run(const std::string& name, const Repository& repository,
                               std::string argument, const std::function<void()>& git) {
    call<std::monostate>(name, repository, std::move(argument), [&] {
        git();
        return std::monostate{};
    });
}

Git::ToolbarState FakeWorkspaceBackend::toolbarState(const Repository& repository) {
    return call<Git::ToolbarState>("toolbarState", repository, {},
                                   [&] { return git_.toolbarState(repository); });
}

WorkingChanges FakeWorkspaceBackend::workingChanges(const Repository& repository) {
    return call<WorkingChanges>("workingChanges", repository, {},
                                [&] { return git_.workingChanges(repository); });
}

std::vector<Git::Stash> FakeWorkspaceBackend::stashes(const Repository& repository) {
    return call<std::vector<Git::Stash>>("stashes", repository, {},
                                         [&] { return git_.stashes(repository); });
}

std::vector<Git::Tag> FakeWorkspaceBackend::tags(const Repository& repository) {
    return call<std::vector<Git::Tag>>("tags", repository, {},
                                       [&] { return git_.tags(repository); });
}

RepositoryBranches FakeWorkspaceBackend::branches(const Repository& repository) {
    return call<RepositoryBranches>("branches", repository, {},
                                    [&] { return git_.branches(repository); });
}

int FakeWorkspaceBackend::outgoingCommitCount(const Repository& repository) {
    return call<int>("outgoingCommitCount", repository, {},
                     [&] { return git_.outgoingCommitCount(repository); });
}

CommitGraph FakeWorkspaceBackend::commitGraph(const Repository& repository, int limit) {
    return call<CommitGraph>("commitGraph", repository, std::to_string(limit),
                             [&] { return git_.commitGraph(repository, limit); });
}

Git::HistoryPosition FakeWorkspaceBackend::historyPosition(const Repository& repository,
                                                           const std::string& commitID) {
    return call<Git::HistoryPosition>("historyPosition", repository, commitID,
                                      [&] { return git_.historyPosition(repository, commitID); });
}

std::string FakeWorkspaceBackend::diff(const Change& change, const Repository& repository) {
    return call<std::string>("diff", repository, change.id(),
                             [&] { return git_.diff(change, repository); });
}

std::string FakeWorkspaceBackend::diff(const Git::CommitDetails::File& file,
                                       const CommitGraph::Commit& commit,
                                       const Repository& repository) {
    return call<std::string>("diff", repository, commit.id + ":" + file.path,
                             [&] { return git_.diff(file, commit, repository); });
}

Repository FakeWorkspaceBackend::open(const std::string& folder) {
    return call<Repository>("open", Repository{folder}, {}, [&] { return git_.open(folder); });
}

Repository FakeWorkspaceBackend::create(const std::string& folder,
                                        const std::string& initialBranch) {
    return call<Repository>("create", Repository{folder}, initialBranch,
                            [&] { return git_.create(folder, initialBranch); });
}

namespace {

// "stage:" and the path, and the like.
std::string describe(const Git::StagingAction& action) {
    return std::visit(
        [](const auto& a) -> std::string {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Git::Stage>) return "stage:" + a.change.path;
            if constexpr (std::is_same_v<A, Git::Unstage>) return "unstage:" + a.change.path;
            if constexpr (std::is_same_v<A, Git::StageLines>) return "lines:" + a.change.path;
            if constexpr (std::is_same_v<A, Git::StageHunk>) return "hunk:" + a.change.path;
            return "all";
        },
        action);
}

}  // namespace

void FakeWorkspaceBackend::updateIndex(const Git::StagingAction& action,
                                       const Repository& repository) {
    run("updateIndex", repository, describe(action), [&] { git_.updateIndex(action, repository); });
}

void FakeWorkspaceBackend::commitStaged(const std::string& message, const std::string& description,
                                        const Repository& repository) {
    run("commitStaged", repository, message,
        [&] { git_.commitStaged(message, description, repository); });
}

namespace {

// The action's kind and what it names, and the saved conflict's stash.
std::string describe(const Git::ToolbarAction& action,
                     const std::optional<Git::StashConflict>& savedConflict) {
    std::string text = std::visit(
        [](const auto& a) -> std::string {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Git::Redo>) return "redo:" + a.commit;
            if constexpr (std::is_same_v<A, Git::FirstPush>) return "firstPush:" + a.branch;
            if constexpr (std::is_same_v<A, Git::Push>) return "push:" + a.remote;
            if constexpr (std::is_same_v<A, Git::CreateBranch>) return "branch:" + a.name;
            if constexpr (std::is_same_v<A, Git::RestoreStash>)
                return (a.pop ? "popStash:" : "applyStash:") + a.stash.selector;
            if constexpr (std::is_same_v<A, Git::DeleteStash>)
                return "dropStash:" + a.stash.selector;
            if constexpr (std::is_same_v<A, Git::PushTag>) return "pushTag:" + a.tag.name;
            if constexpr (std::is_same_v<A, Git::DeleteTag>) return "deleteTag:" + a.tag.name;
            if constexpr (std::is_same_v<A, Git::Undo>) return "undo";
            if constexpr (std::is_same_v<A, Git::Pull>) return "pull";
            if constexpr (std::is_same_v<A, Git::Fetch>) return "fetch";
            if constexpr (std::is_same_v<A, Git::SaveStash>) return "stash";
            return "pop";
        },
        action);
    if (savedConflict) text += " saved:" + savedConflict->stashID;
    return text;
}

}  // namespace

void FakeWorkspaceBackend::perform(const Git::ToolbarAction& action,
                                   const Git::ToolbarState& expected, const Repository& repository,
                                   const std::optional<Git::StashConflict>& savedConflict) {
    run("perform", repository, describe(action, savedConflict),
        [&] { git_.perform(action, expected, repository, savedConflict); });
}

std::map<std::string, std::string> FakeWorkspaceBackend::publishedTags(
    const std::string& remote, const Repository& repository) {
    return call<std::map<std::string, std::string>>("publishedTags", repository, remote, [&] {
        return git_.publishedTags(remote, repository);
    });
}

void FakeWorkspaceBackend::revert(const Git::RevertPreview& preview) {
    run("revert", preview.repository, preview.commitID, [&] { git_.revert(preview); });
}

Git::BranchComparison FakeWorkspaceBackend::compareBranches(
    const Git::BranchComparisonRequest& request) {
    return call<Git::BranchComparison>("compareBranches", request.repository, request.id(),
                                       [&] { return git_.compareBranches(request); });
}

std::optional<Git::BranchComparison> FakeWorkspaceBackend::pendingMerge(
    const Repository& repository) {
    const std::string function = "pendingMerge";
    {
        std::lock_guard lock(mutex_);
        const bool answered =
            useGit_ ||
            std::find(heldFunctions_.begin(), heldFunctions_.end(), function) !=
                heldFunctions_.end() ||
            std::any_of(responders_.begin(), responders_.end(),
                        [&](const auto& entry) { return entry.first == function; });
        if (!answered) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++mainThreadCalls_;
            return std::nullopt;
        }
    }
    return call<std::optional<Git::BranchComparison>>(
        function, repository, {}, [&] { return git_.pendingMerge(repository); });
}

bool FakeWorkspaceBackend::isPendingMerge(const Git::BranchComparison& comparison) {
    return call<bool>("isPendingMerge", comparison.request.repository, comparison.id(),
                      [&] { return git_.isPendingMerge(comparison); });
}

void FakeWorkspaceBackend::mergeComparedBranch(const Git::BranchComparison& comparison) {
    run("mergeComparedBranch", comparison.request.repository, comparison.id(),
        [&] { git_.mergeComparedBranch(comparison); });
}

void FakeWorkspaceBackend::deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged) {
    run("deleteBranch", deletion.repository, deletion.id(),
        [&] { git_.deleteBranch(deletion, allowUnmerged); });
}

void FakeWorkspaceBackend::renameBranch(const std::string& old, const std::string& to,
                                        const Repository& repository) {
    run("renameBranch", repository, old + ">" + to,
        [&] { git_.renameBranch(old, to, repository); });
}

void FakeWorkspaceBackend::switchBranch(const std::string& name,
                                        const std::optional<std::string>& remote,
                                        const Repository& repository) {
    run("switchBranch", repository, remote ? *remote + "/" + name : name,
        [&] { git_.switchBranch(name, remote, repository); });
}
