#pragma once

#include <gtest/gtest.h>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeFolderChooser.h"
#include "FakeWorkspaceBackend.h"
#include "app/Background.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "git/history/LaneLayout.h"

// Values the fake backend answers with, each marked by `mark` so that a test
// can tell which reading reached the model.
namespace Values {

inline Git::ToolbarState toolbarState(const std::string& mark) {
    return Git::ToolbarState{.branch = "main", .tip = mark};
}

inline WorkingChanges workingChanges(const std::string& mark, std::vector<Change> changes = {}) {
    return WorkingChanges{.branch = mark, .changes = std::move(changes)};
}

inline std::vector<Git::Stash> stashes(const std::string& mark) {
    CommitGraph::Commit commit{.id = "stash-" + mark, .isStash = true};
    return {Git::Stash{.selector = "stash@{0}", .message = mark, .commit = commit}};
}

inline std::vector<Git::Tag> tags(const std::string& mark) {
    return {Git::Tag{.objectID = "tag-" + mark, .name = mark}};
}

inline RepositoryBranches branches(const std::string& mark) {
    return RepositoryBranches{.local = {{.tip = "tip", .name = mark, .isCurrent = true}}};
}

// A straight history of `count` commits whose IDs are mark + "-" + index.
inline CommitGraph graph(const std::string& mark, int count = 1, bool hasMore = false) {
    std::vector<CommitGraph::Commit> commits;
    for (int i = 0; i < count; ++i) {
        CommitGraph::Commit commit{.id = mark + "-" + std::to_string(i)};
        if (i + 1 < count) commit.parents = {mark + "-" + std::to_string(i + 1)};
        commits.push_back(std::move(commit));
    }
    return CommitGraph(std::move(commits), {}, {}, {}, hasMore, std::nullopt);
}

}  // namespace Values

// The readings one refresh starts for its repository, taken from the fake.
struct RefreshCalls {
    std::shared_ptr<FakeWorkspaceBackend::Call> toolbarState, workingChanges, stashes, branches,
        commitGraph;
};

// A Workspace over in-memory preferences and the fake backend. Every test
// ends with no job left running and no git call made on the main thread.
class WorkspaceTest : public testing::Test {
protected:
    void TearDown() override {
        backend->releaseAll();
        EXPECT_TRUE(settle());
        EXPECT_EQ(backend->mainThreadCallCount(), 0);
    }

    Workspace& makeWorkspace(const std::vector<Repository>& list,
                             const std::optional<Repository>& active) {
        std::vector<std::string> paths;
        for (const auto& repository : list) paths.push_back(repository.path);
        preferences->setStringList("repositories", paths);
        if (active) preferences->setString("activeRepository", active->path);
        workspace = std::make_unique<Workspace>(preferences, backend, chooser);
        return *workspace;
    }

    // The git calls made so far whose function is one of `functions`.
    std::vector<std::string> callsOf(const std::vector<std::string>& functions) {
        std::vector<std::string> calls;
        for (const auto& entry : backend->log()) {
            const std::string function = entry.substr(0, entry.find(' '));
            if (std::find(functions.begin(), functions.end(), function) != functions.end())
                calls.push_back(entry);
        }
        return calls;
    }

    // The badge pass gets its counts at once, out of the tests' way.
    void answerBadgesAtOnce() {
        backend->respond("badge.workingChanges", [](const Repository&) -> std::any {
            return Values::workingChanges("badge");
        });
        backend->respond("badge.outgoingCommitCount",
                         [](const Repository&) -> std::any { return 0; });
    }

    // Answers every reading of the active repository at once with `mark`.
    void answerReadingsAtOnce(const std::string& mark) {
        backend->respond("toolbarState",
                         [=](const Repository&) -> std::any { return Values::toolbarState(mark); });
        backend->respond("workingChanges", [=](const Repository&) -> std::any {
            return Values::workingChanges(mark);
        });
        backend->respond("stashes",
                         [=](const Repository&) -> std::any { return Values::stashes(mark); });
        backend->respond("tags", [=](const Repository&) -> std::any { return Values::tags(mark); });
        backend->respond("branches",
                         [=](const Repository&) -> std::any { return Values::branches(mark); });
        backend->respond("commitGraph",
                         [=](const Repository&) -> std::any { return Values::graph(mark); });
    }

    // Repository `a` active and read, its first page of history with more to read.
    void showFirstPage() {
        answerBadgesAtOnce();
        answerReadingsAtOnce("loaded");
        backend->respond("commitGraph", [](const Repository&) -> std::any {
            return Values::graph("page", 300, true);
        });
        makeWorkspace({a}, a).refresh();
        ASSERT_TRUE(settle());
    }

    RefreshCalls takeRefresh(const Repository& repository) {
        RefreshCalls calls{
            backend->take("toolbarState", repository), backend->take("workingChanges", repository),
            backend->take("stashes", repository), backend->take("branches", repository),
            backend->take("commitGraph", repository)};
        EXPECT_TRUE(calls.toolbarState && calls.workingChanges && calls.stashes && calls.branches &&
                    calls.commitGraph);
        return calls;
    }

    // Answers the readings of one refresh with values marked `mark`; the tags
    // are read only once the stashes have been.
    void answerRefresh(const RefreshCalls& calls, const std::string& mark) {
        calls.toolbarState->succeed(Values::toolbarState(mark));
        calls.workingChanges->succeed(Values::workingChanges(mark));
        calls.stashes->succeed(Values::stashes(mark));
        const auto tags = backend->take("tags", calls.stashes->repository);
        ASSERT_TRUE(tags);
        tags->succeed(Values::tags(mark));
        calls.branches->succeed(Values::branches(mark));
        calls.commitGraph->succeed(Values::graph(mark));
    }

    // Whether every reading of the active repository shows the values marked `mark`.
    bool shows(const std::string& mark) const {
        const Workspace& w = *workspace;
        return w.toolbarState() && w.toolbarState()->tip == mark && w.workingChanges() &&
               w.workingChanges()->branch == mark && w.stashes() && w.stashes()->hasValue() &&
               w.stashes()->value().at(0).message == mark && w.tags() && w.tags()->hasValue() &&
               w.tags()->value().at(0).name == mark && w.branches() && w.branches()->hasValue() &&
               w.branches()->value().local.at(0).name == mark && w.graph() &&
               w.graph()->hasValue() && w.graph()->value().rows.at(0).id() == mark + "-0";
    }

    // Waits until only `remaining` jobs are still running or waiting to be
    // handed over.
    static bool settle(int remaining = 0) {
        return QTest::qWaitFor([=] { return Background::jobsInFlight() == remaining; }, 10000);
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeWorkspaceBackend> backend = std::make_shared<FakeWorkspaceBackend>();
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    std::unique_ptr<Workspace> workspace;

    const Repository a{"/repositories/a"};
    const Repository b{"/repositories/b"};
    const Repository c{"/repositories/c"};
};

// The same over real repositories: every call runs git unless the test holds
// its function.
class GitWorkspaceTest : public WorkspaceTest {
protected:
    void SetUp() override { backend->useGit(); }

    // The workspace with `list` and `active`, once its first refresh has ended.
    Workspace& loaded(const std::vector<Repository>& list, const Repository& active) {
        makeWorkspace(list, active).refresh();
        EXPECT_TRUE(settle());
        return *workspace;
    }
};
