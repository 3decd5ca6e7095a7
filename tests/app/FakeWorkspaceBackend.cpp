#include "FakeWorkspaceBackend.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <algorithm>

#include "git/command/Failure.h"

void FakeWorkspaceBackend::Call::succeed(std::any value) {
    std::call_once(answered_, [&] { promise_.set_value(std::move(value)); });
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
                             std::string argument) {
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
        if (found != responders_.rend()) {
            responder = found->second;
        } else {
            held = std::make_shared<Call>(function, repository, std::move(argument));
            waiting_.push_back(held);
            held_.push_back(held);
        }
    }
    if (responder) return std::any_cast<T>(responder(repository));
    return std::any_cast<T>(held->answer_.get());
}

Git::ToolbarState FakeWorkspaceBackend::toolbarState(const Repository& repository) {
    return call<Git::ToolbarState>("toolbarState", repository);
}

WorkingChanges FakeWorkspaceBackend::workingChanges(const Repository& repository) {
    return call<WorkingChanges>("workingChanges", repository);
}

std::vector<Git::Stash> FakeWorkspaceBackend::stashes(const Repository& repository) {
    return call<std::vector<Git::Stash>>("stashes", repository);
}

std::vector<Git::Tag> FakeWorkspaceBackend::tags(const Repository& repository) {
    return call<std::vector<Git::Tag>>("tags", repository);
}

RepositoryBranches FakeWorkspaceBackend::branches(const Repository& repository) {
    return call<RepositoryBranches>("branches", repository);
}

int FakeWorkspaceBackend::outgoingCommitCount(const Repository& repository) {
    return call<int>("outgoingCommitCount", repository);
}

CommitGraph FakeWorkspaceBackend::commitGraph(const Repository& repository, int limit) {
    return call<CommitGraph>("commitGraph", repository, std::to_string(limit));
}

std::string FakeWorkspaceBackend::diff(const Change& change, const Repository& repository) {
    return call<std::string>("diff", repository, change.id());
}

std::string FakeWorkspaceBackend::diff(const Git::CommitDetails::File& file,
                                       const CommitGraph::Commit& commit,
                                       const Repository& repository) {
    return call<std::string>("diff", repository, commit.id + ":" + file.path);
}
