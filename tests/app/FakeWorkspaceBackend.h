#pragma once

#include <any>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "app/WorkspaceBackend.h"

// A git seam whose answers the test gives. A call either gets the answer of a
// responder set for its function at once, or waits on its pool thread until
// the test takes it and releases it. After useGit(), calls without a
// responder run the real git layer instead, except those of held functions,
// which wait to be taken and may then proceed into git. Every call notes
// whether it ran on the main thread, which it never should. Calls on
// low-priority threads (the badge pass, published-tag reads) are named
// "badge." + the function, so tests can tell them apart. Few tests have a
// merge under way: pendingMerge finds none and notes no call unless the test
// answers or holds it, or after useGit().
class FakeWorkspaceBackend final : public WorkspaceBackend {
public:
    class Call {
    public:
        Call(std::string function, Repository repository, std::string argument,
             std::stop_token stop)
            : function(std::move(function)),
              repository(std::move(repository)),
              argument(std::move(argument)),
              stop(std::move(stop)),
              answer_(promise_.get_future()) {}

        const std::string function;
        const Repository repository;
        const std::string argument;  // what the call is about, e.g. the limit or a path
        // The stop its git runs would obey: the job's, as the call was made.
        const std::stop_token stop;

        // Only the first answer counts.
        void succeed(std::any value);
        // The answer of a function without a value.
        void succeed();
        void fail(const std::string& message);
        // Runs the real git layer on the call's own thread (after useGit()).
        void proceed();

    private:
        friend class FakeWorkspaceBackend;
        std::once_flag answered_;
        std::promise<std::any> promise_;
        std::future<std::any> answer_;
    };

    using Responder = std::function<std::any(const Repository&)>;

    ~FakeWorkspaceBackend() override;

    // Answers every later call of `function` with what `responder` returns or throws.
    void respond(const std::string& function, Responder responder);
    // Lets calls without a responder run the real git layer.
    void useGit();
    // Makes later calls of `function` wait to be taken, even with a responder
    // or after useGit().
    void hold(const std::string& function);
    // A responder that throws Git::Failure with `message`.
    static Responder failing(const std::string& message);

    // The oldest call of `function` in `repository` (with `argument`, unless
    // empty) not taken yet, waiting up to ten seconds for it while handling
    // events; null when none came.
    std::shared_ptr<Call> take(const std::string& function, const Repository& repository,
                               const std::string& argument = {});
    // Whether such a call is waiting now.
    bool hasWaiting(const std::string& function, const Repository& repository);

    // Fails every unanswered and later call, so that no pool thread stays blocked.
    void releaseAll();

    int callCount();
    int mainThreadCallCount();
    // Every call so far: its name, the repository's path and its argument.
    std::vector<std::string> log();

    Git::ToolbarState toolbarState(const Repository& repository) override;
    WorkingChanges workingChanges(const Repository& repository) override;
    std::vector<Git::Stash> stashes(const Repository& repository) override;
    std::vector<Git::Tag> tags(const Repository& repository) override;
    RepositoryBranches branches(const Repository& repository) override;
    int outgoingCommitCount(const Repository& repository) override;
    CommitGraph commitGraph(const Repository& repository, int limit) override;
    Git::HistoryPosition historyPosition(const Repository& repository,
                                         const std::string& commitID) override;
    std::string diff(const Change& change, const Repository& repository) override;
    std::string diff(const Git::CommitDetails::File& file, const CommitGraph::Commit& commit,
                     const Repository& repository) override;
    Repository open(const std::string& folder) override;
    Repository create(const std::string& folder, const std::string& initialBranch) override;
    void updateIndex(const Git::StagingAction& action, const Repository& repository) override;
    void commitStaged(const std::string& message, const std::string& description,
                      const Repository& repository) override;
    void perform(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                 const Repository& repository,
                 const std::optional<Git::StashConflict>& savedConflict) override;
    std::map<std::string, std::string> publishedTags(const std::string& remote,
                                                     const Repository& repository) override;
    void revert(const Git::RevertPreview& preview) override;
    Git::BranchComparison compareBranches(const Git::BranchComparisonRequest& request) override;
    bool isPendingMerge(const Git::BranchComparison& comparison) override;
    std::optional<Git::BranchComparison> pendingMerge(const Repository& repository) override;
    void mergeComparedBranch(const Git::BranchComparison& comparison) override;
    void deleteBranch(const Git::BranchDeletion& deletion, bool allowUnmerged) override;
    void renameBranch(const std::string& old, const std::string& to,
                      const Repository& repository) override;
    void switchBranch(const std::string& name, const std::optional<std::string>& remote,
                      const Repository& repository) override;

private:
    // What proceed() answers.
    struct Proceed {};

    // The function's answer; `git` runs the real git layer.
    template <typename T>
    T call(const std::string& name, const Repository& repository, std::string argument,
           const std::function<T()>& git);
    // The same for a function without a value.
    void run(const std::string& name, const Repository& repository, std::string argument,
             const std::function<void()>& git);

    GitWorkspaceBackend git_;
    bool useGit_ = false;
    std::vector<std::string> heldFunctions_;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Call>> waiting_;  // not taken yet
    std::vector<std::shared_ptr<Call>> held_;     // every call that waited for the test
    std::vector<std::pair<std::string, Responder>> responders_;
    bool released_ = false;
    std::vector<std::string> log_;
    int mainThreadCalls_ = 0;
};
