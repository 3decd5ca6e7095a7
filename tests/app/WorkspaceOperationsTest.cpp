/*
 * Tests for the Workspace's git-changing operations: revert, direct merge, merging a compared
 * branch, deleting, renaming and switching branches, staging and committing. Each test builds
 * repositories with branchedRepository, passes them to loaded, starts operations, and waits for
 * their asynchronous completions with settle or Outcomes::waitFor. The backend's hold/take pair
 * keeps one call open so a test can show that other changing requests are refused while a busy
 * flag is set. Comparing callsOf(changingCalls) before and after shows whether any refused request
 * reached the backend. Outcomes gathers each completion as "ok" or its error text, keyed by
 * operation name.
 */
#include <functional>
#include <map>

#include "WorkspaceTesting.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/Revert.h"
#include "support/FixtureRepository.h"

namespace {

// Expected refusal texts. mergeComparedBranch is expected to report the same text as revert, so
// both are checked against revertRefusal.
const std::string revertRefusal = "The repository changed or another operation is in progress.";
const std::string directMergeRefusal =
    "Another Git operation is in progress or the repository changed.";
const std::string deletionRefusal =
    "The repository changed or another Git operation is in progress.";
// Renaming refuses with its own wording, unlike the three texts above.
const std::string renameRefusal = "Wait for the current Git operation to finish.";

// Every git call that would change a repository.
const std::vector<std::string> changingCalls{
    "updateIndex",         "commitStaged", "revert",       "compareBranches", "isPendingMerge",
    "mergeComparedBranch", "deleteBranch", "renameBranch", "switchBranch",    "perform"};

// main: a.txt in two commits; feature: one more commit on b.txt; clash:
// a.txt changed against main's second commit.
FixtureRepository branchedRepository(const std::string& name = "repo") {
    // The order of steps sets up the merge cases: clash branches at "first" and then changes
    // a.txt, so merging it into main (which changed a.txt in "second") conflicts. Feature branches
    // at "second", so main has no commit that feature lacks.
    auto fixture = FixtureRepository::create("main", name);
    fixture.commitFile("a.txt", "one\n", "first");
    fixture.createBranch("clash");
    fixture.commitFile("a.txt", "two\n", "second");
    fixture.createBranch("feature");
    fixture.checkout("feature");
    fixture.commitFile("b.txt", "feature\n", "feature work");
    fixture.checkout("clash");
    fixture.commitFile("a.txt", "clash\n", "clash");
    // Ends with main checked out, which mergeRequest uses as its fixed destination.
    fixture.checkout("main");
    return fixture;
}

Git::BranchComparisonRequest mergeRequest(const FixtureRepository& fixture,
                                          const std::string& source) {
    // sourceRef is the full ref of the local branch, while source keeps the short name.
    return Git::BranchComparisonRequest{.repository = fixture.repository(),
                                        .source = source,
                                        .sourceRef = "refs/heads/" + source,
                                        .destination = "main"};
}

Git::BranchDeletion deletionOf(const FixtureRepository& fixture, const std::string& branch) {
    // The tip is read from git at call time, so the deletion names the commit the branch holds
    // when the request is built.
    return Git::BranchDeletion{
        .repository = fixture.repository(), .name = branch, .tip = fixture.revParse(branch)};
}

// What each awaited operation handed back: "ok" or its message.
class Outcomes {
public:
    // Converts to the completion of any operation.
    struct Recorder {
        // Points at the Outcomes that owns received. Each test waits for its completions before
        // that Outcomes goes out of scope.
        Outcomes* outcomes;
        std::string operation;
        // The templated conversion lets one Recorder stand in for a completion of any result type,
        // so revert, merges, deletions and renames can all record into the same map.
        template <typename T>
        operator Workspace::Completion<T>() const {
            return [outcomes = outcomes, operation = operation](Result<T> result) {
                // Keyed by operation name, so a second completion for the same name overwrites the
                // first.
                outcomes->received[operation] = result.hasValue() ? "ok" : result.error();
            };
        }
    };
    // Nothing is stored here. An entry appears only when the converted completion runs.
    Recorder operator[](const std::string& operation) { return {this, operation}; }

    // Returns true once at least count distinct operation names have reported, or false after 30
    // seconds. Repeats of one name count once.
    bool waitFor(std::size_t count) const {
        return QTest::qWaitFor([&] { return received.size() >= count; }, 30000);
    }

    std::map<std::string, std::string> received;
};

using WorkspaceOperations = GitWorkspaceTest;

TEST_F(WorkspaceOperations, EveryChangeWaitsForTheRunningOperation) {
    // One way to leave the workspace busy, and whether a branch switch should still run while it
    // lasts.
    struct Busy {
        const char* name;
        // Starts the operation that stays running; returns its held call.
        std::function<std::shared_ptr<FakeWorkspaceBackend::Call>(const FixtureRepository& active,
                                                                  const FixtureRepository& other)>
            start;
        // True only when the held operation belongs to the non-selected repository, where a switch
        // in the active one is expected to go ahead.
        bool switchRuns = false;
    };
    // Stages c.txt and gives the draft a message so that submitCommit has something to commit.
    const auto stageAndDraft = [this](const FixtureRepository& fixture) {
        fixture.write("c.txt", "staged\n");
        fixture.git({"add", "c.txt"});
        workspace->setDraft(fixture.repository(), {.message = "Commit"});
    };
    const Busy states[] = {
        {"toolbar busy",
         [this](const FixtureRepository& active, const FixtureRepository&) {
             // The held deletion targets a throwaway branch so that feature stays available for
             // the requests tried afterwards.
             active.createBranch("doomed");
             backend->hold("deleteBranch");
             workspace->deleteBranch(deletionOf(active, "doomed"), false);
             EXPECT_TRUE(workspace->toolbarBusy());
             return backend->take("deleteBranch", active.repository());
         }},
        {"staging",
         [this](const FixtureRepository& active, const FixtureRepository&) {
             backend->hold("updateIndex");
             workspace->updateIndex(Git::StageAll{});
             EXPECT_TRUE(workspace->staging());
             return backend->take("updateIndex", active.repository());
         }},
        {"committing in the active repository",
         [&](const FixtureRepository& active, const FixtureRepository&) {
             // Refreshing and settling lets the workspace see the newly staged c.txt before the
             // commit is submitted.
             stageAndDraft(active);
             workspace->refresh();
             EXPECT_TRUE(settle());
             backend->hold("commitStaged");
             workspace->submitCommit(active.repository());
             EXPECT_TRUE(workspace->committing());
             return backend->take("commitStaged", active.repository());
         }},
        {"committing in another repository",
         [&](const FixtureRepository& active, const FixtureRepository& other) {
             // The commit is held in the other repository, and the active one is selected again
             // while that commit stays open.
             stageAndDraft(other);
             workspace->select(other.repository());
             EXPECT_TRUE(settle());
             backend->hold("commitStaged");
             workspace->submitCommit(other.repository());
             auto held = backend->take("commitStaged", other.repository());
             workspace->select(active.repository());
             EXPECT_TRUE(settle(1));
             return held;
         },
         true},
        {"switching",
         [this](const FixtureRepository& active, const FixtureRepository&) {
             backend->hold("switchBranch");
             workspace->switchBranch("clash", std::nullopt);
             EXPECT_TRUE(workspace->switching());
             return backend->take("switchBranch", active.repository());
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        // Fresh repositories for each state, so one state's changes never affect the next.
        const auto active = branchedRepository("active");
        const auto other = branchedRepository("other");
        // The preview and comparison are built straight from git, so these requests would succeed
        // if they were not refused.
        const auto preview = Git::previewRevert(active.head(), active.repository());
        const auto comparison = Git::compareBranches(mergeRequest(active, "feature"));
        // Without the running operation, a commit and a staging request would start.
        active.write("d.txt", "untracked\n");
        active.write("e.txt", "staged\n");
        active.git({"add", "e.txt"});
        // Loads both repositories with active selected.
        loaded({active.repository(), other.repository()}, active.repository());
        workspace->setDraft(active.repository(), {.message = "Commit"});

        const auto held = state.start(active, other);
        ASSERT_TRUE(held);
        ASSERT_TRUE(workspace->toolbarState());  // a toolbar action is refused for the flag alone
        const bool toolbarBusy = workspace->toolbarBusy();
        const bool staging = workspace->staging();
        const bool switching = workspace->switching();
        const auto committing = workspace->committing();
        // Snapshot of the changing calls and flags, so the requests below can be shown to have
        // changed nothing.
        const auto callsBefore = callsOf(changingCalls);

        Outcomes outcomes;
        // Only the first five requests take a completion, hence waitFor(5). Staging, commit,
        // toolbar and switch requests are checked through calls and flags instead.
        workspace->revert(preview, outcomes["revert"]);
        workspace->directMerge(mergeRequest(active, "feature"), outcomes["directMerge"]);
        workspace->mergeComparedBranch(comparison, outcomes["mergeComparedBranch"]);
        workspace->deleteBranch(deletionOf(active, "feature"), true, outcomes["deleteBranch"]);
        workspace->renameBranch("feature", "renamed", outcomes["renameBranch"]);
        workspace->updateIndex(
            Git::Stage{Change{.path = "d.txt", .code = '?', .area = Change::Area::untracked}});
        workspace->submitCommit(active.repository());
        workspace->runToolbar(Git::CreateBranch{"topic"});
        workspace->switchBranch("feature", std::nullopt);
        ASSERT_TRUE(outcomes.waitFor(5));

        EXPECT_EQ(outcomes.received, (std::map<std::string, std::string>{
                                         {"revert", revertRefusal},
                                         {"directMerge", directMergeRefusal},
                                         {"mergeComparedBranch", revertRefusal},
                                         {"deleteBranch", deletionRefusal},
                                         {"renameBranch", renameRefusal},
                                     }));
        // With the commit held elsewhere, only the switch runs: exactly one extra changing call,
        // and active ends up on feature.
        if (state.switchRuns) {
            EXPECT_TRUE(workspace->switching());
            ASSERT_TRUE(settle(1));
            EXPECT_EQ(callsOf(changingCalls).size(), callsBefore.size() + 1);
            EXPECT_EQ(active.git({"branch", "--show-current"}), "feature\n");
        } else {
            // Every request was refused, so the calls and all four flags are exactly as they were
            // before.
            EXPECT_EQ(callsOf(changingCalls), callsBefore);
            EXPECT_EQ(workspace->toolbarBusy(), toolbarBusy);
            EXPECT_EQ(workspace->staging(), staging);
            EXPECT_EQ(workspace->switching(), switching);
            EXPECT_EQ(workspace->committing(), committing);
        }
        // The feature tip is unchanged, so no merge, deletion or rename moved or removed it.
        EXPECT_EQ(active.revParse("feature"), comparison.sourceTip);
        // d.txt stayed unstaged. In the active-commit state, c.txt is still staged because the
        // held commit has not run.
        EXPECT_EQ(active.git({"diff", "--cached", "--name-only"}),
                  state.name == std::string("committing in the active repository")
                      ? "c.txt\ne.txt\n"
                      : "e.txt\n");

        // Failing the held call clears its flag, so every state is checked to end idle.
        held->fail("stopped");
        ASSERT_TRUE(settle());
        EXPECT_FALSE(workspace->toolbarBusy() || workspace->staging() || workspace->switching() ||
                     workspace->committing());
    }
}

// Requests aimed at the non-selected repository are refused before any busy flag is set.
TEST_F(WorkspaceOperations, ARequestForAnotherRepositoryIsRefusedWithoutSettingAFlag) {
    const auto active = branchedRepository("active");
    const auto other = branchedRepository("other");
    loaded({active.repository(), other.repository()}, active.repository());
    const auto preview = Git::previewRevert(other.head(), other.repository());
    const auto comparison = Git::compareBranches(mergeRequest(other, "feature"));

    Outcomes outcomes;
    workspace->revert(preview, outcomes["revert"]);
    workspace->directMerge(mergeRequest(other, "feature"), outcomes["directMerge"]);
    workspace->mergeComparedBranch(comparison, outcomes["mergeComparedBranch"]);
    workspace->deleteBranch(deletionOf(other, "feature"), true, outcomes["deleteBranch"]);
    // No flag was set for the refused requests.
    EXPECT_FALSE(workspace->toolbarBusy());
    EXPECT_TRUE(outcomes.received.empty());  // handed over after the call returns
    ASSERT_TRUE(outcomes.waitFor(4));

    EXPECT_EQ(outcomes.received, (std::map<std::string, std::string>{
                                     {"revert", revertRefusal},
                                     {"directMerge", directMergeRefusal},
                                     {"mergeComparedBranch", revertRefusal},
                                     {"deleteBranch", deletionRefusal},
                                 }));
    // None of the refused requests reached the backend.
    EXPECT_TRUE(callsOf(changingCalls).empty());
}

TEST_F(WorkspaceOperations, AFailedRevertClearsTheFlagAndStartsTheRefreshBeforeTheCallerHearsOfIt) {
    const auto fixture = branchedRepository();
    loaded({fixture.repository()}, fixture.repository());
    const auto preview = Git::previewRevert(fixture.head(), fixture.repository());
    // The edit to a.txt made after the preview is expected to make the revert fail.
    fixture.write("a.txt", "edited\n");

    std::optional<std::string> message;
    // Starts true, so the check below passes only if the completion saw the flag cleared.
    bool busyWhenDelivered = true;
    bool refreshStarted = false;
    workspace->revert(preview, [&](Result<Workspace::Done> result) {
        message = result.hasValue() ? "ok" : result.error();
        busyWhenDelivered = workspace->toolbarBusy();
        // The test treats an empty toolbar state as a refresh already under way.
        refreshStarted = !workspace->toolbarState();
    });
    EXPECT_TRUE(workspace->toolbarBusy());
    ASSERT_TRUE(settle());

    ASSERT_TRUE(message);
    EXPECT_NE(*message, "ok");
    EXPECT_FALSE(busyWhenDelivered);
    EXPECT_TRUE(refreshStarted);
    // The head subject is still "second", so no revert commit was made.
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "second\n");
}

// Reverting "second" restores a.txt to its content from "first".
TEST_F(WorkspaceOperations, ARevertCommitsAndReadsTheRepositoryAgain) {
    const auto fixture = branchedRepository();
    loaded({fixture.repository()}, fixture.repository());
    const auto preview = Git::previewRevert(fixture.head(), fixture.repository());

    Outcomes outcomes;
    workspace->revert(preview, outcomes["revert"]);
    ASSERT_TRUE(settle());

    EXPECT_EQ(outcomes.received["revert"], "ok");
    EXPECT_EQ(fixture.read("a.txt"), "one\n");
    ASSERT_TRUE(workspace->toolbarState());
    // The toolbar tip matches the new head, which shows the repository was read again after the
    // commit.
    EXPECT_EQ(workspace->toolbarState()->tip, fixture.head());
}

TEST_F(WorkspaceOperations, DirectMergeHandsBackTheComparisonOnlyWhileAMergeIsUnderWay) {
    struct Case {
        const char* name;
        std::string source;
        std::function<void(const FixtureRepository&)> prepare;
        bool pending;     // the comparison is handed back
        int merges;       // calls of the merge itself
        std::string log;  // the subjects of main's two newest commits afterwards
    };
    // Clean: feature merges in with a merge commit. Conflict: clash stops, leaving main at
    // "second" and handing the comparison back. Nothing incoming: main is first fast-forwarded to
    // feature, so no merge is called. Under way: a conflicting merge of clash is already started,
    // so the comparison is handed back without merging again.
    const Case cases[] = {
        {"clean merge", "feature", [](const FixtureRepository&) {}, false, 1,
         "Merge branch 'feature' into main\nfeature work\n"},
        {"conflicting merge", "clash", [](const FixtureRepository&) {}, true, 1, "second\nfirst\n"},
        {"nothing incoming", "feature",
         [](const FixtureRepository& f) {
             f.git({"merge", "--ff-only", "feature"});
         },
         false, 0, "feature work\nsecond\n"},
        {"merge already under way", "clash",
         [](const FixtureRepository& f) {
             // A non-zero status confirms the merge stopped with a conflict and left it in
             // progress.
             EXPECT_NE(f.gitStatus({"merge", "clash"}), 0);
         },
         true, 0, "second\nfirst\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixture = branchedRepository();
        c.prepare(fixture);
        loaded({fixture.repository()}, fixture.repository());
        // Backend calls accumulate across cases, so only the difference from this count is
        // checked.
        const auto mergesBefore = callsOf({"mergeComparedBranch"}).size();

        std::optional<Result<std::optional<Git::BranchComparison>>> outcome;
        workspace->directMerge(mergeRequest(fixture, c.source),
                               [&](auto result) { outcome = std::move(result); });
        ASSERT_TRUE(settle());

        ASSERT_TRUE(outcome);
        ASSERT_TRUE(outcome->hasValue()) << outcome->error();
        // A comparison is present only when a merge is left in progress.
        EXPECT_EQ(outcome->value().has_value(), c.pending);
        EXPECT_EQ(callsOf({"mergeComparedBranch"}).size() - mergesBefore,
                  static_cast<std::size_t>(c.merges));
        EXPECT_EQ(fixture.git({"log", "-2", "--format=%s", "main"}), c.log);
        EXPECT_FALSE(workspace->toolbarBusy());
    }
}

// Holds the comparison, selects another repository while it runs, then lets the comparison finish.
TEST_F(WorkspaceOperations, DirectMergeMergesNothingWhenTheUserLeftDuringTheComparison) {
    const auto fixture = branchedRepository("first");
    const auto other = branchedRepository("other");
    loaded({fixture.repository(), other.repository()}, fixture.repository());
    backend->hold("compareBranches");

    std::optional<Result<std::optional<Git::BranchComparison>>> outcome;
    workspace->directMerge(mergeRequest(fixture, "feature"),
                           [&](auto result) { outcome = std::move(result); });
    const auto comparing = backend->take("compareBranches", fixture.repository());
    ASSERT_TRUE(comparing);
    workspace->select(other.repository());
    ASSERT_TRUE(settle(1));
    // Counted after the selection settles, so only reads caused by the finishing comparison would
    // show.
    const auto readingsBefore = callsOf({"toolbarState"});
    comparing->proceed();
    ASSERT_TRUE(settle());

    ASSERT_TRUE(outcome && outcome->hasValue());
    // The completion still reports success, but with no comparison.
    EXPECT_FALSE(outcome->value());
    EXPECT_TRUE(callsOf({"mergeComparedBranch"}).empty());
    EXPECT_EQ(callsOf({"toolbarState"}), readingsBefore);
    EXPECT_FALSE(workspace->toolbarBusy());
}

TEST_F(WorkspaceOperations, MergingAComparedBranchTellsWhetherItStoppedWithConflicts) {
    for (const std::string source : {"feature", "clash"}) {
        SCOPED_TRACE(source);
        const auto fixture = branchedRepository();
        loaded({fixture.repository()}, fixture.repository());
        const auto comparison = Git::compareBranches(mergeRequest(fixture, source));

        std::optional<bool> pending;
        workspace->mergeComparedBranch(comparison, [&](Result<bool> result) {
            // A failed assertion here only returns from the callback. pending then stays empty, so
            // the check below fails as well.
            ASSERT_TRUE(result.hasValue()) << result.error();
            pending = result.value();
        });
        ASSERT_TRUE(settle());

        // Only clash conflicts with main's a.txt, so only that merge is expected to stop.
        EXPECT_EQ(pending, source == "clash");
        EXPECT_FALSE(workspace->toolbarBusy());
    }
}

// After clash is deleted, only main and feature remain as local branches.
TEST_F(WorkspaceOperations, DeletingABranchRefreshesTheBranchList) {
    const auto fixture = branchedRepository();
    loaded({fixture.repository()}, fixture.repository());

    Outcomes outcomes;
    workspace->deleteBranch(deletionOf(fixture, "clash"), true, outcomes["deleteBranch"]);
    EXPECT_TRUE(workspace->toolbarBusy());
    ASSERT_TRUE(settle());

    EXPECT_EQ(outcomes.received["deleteBranch"], "ok");
    EXPECT_NE(fixture.gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/clash"}), 0);
    ASSERT_TRUE(workspace->branches() && workspace->branches()->hasValue());
    EXPECT_EQ(workspace->branches()->value().local.size(), 2u);
}

TEST_F(WorkspaceOperations, ARenameRefreshesBeforeClearingTheSwitchFlag) {
    const auto fixture = branchedRepository();
    loaded({fixture.repository()}, fixture.repository());
    std::optional<bool> refreshStartedWhenCleared;
    // Records only the first moment switching is seen cleared, and whether the toolbar state was
    // already emptied by a refresh.
    QObject::connect(workspace.get(), &Workspace::busyChanged, [&] {
        if (!workspace->switching() && !refreshStartedWhenCleared)
            refreshStartedWhenCleared = !workspace->toolbarState();
    });

    Outcomes outcomes;
    workspace->renameBranch("feature", "topic", outcomes["renameBranch"]);
    EXPECT_TRUE(workspace->switching());
    ASSERT_TRUE(settle());

    EXPECT_EQ(outcomes.received["renameBranch"], "ok");
    EXPECT_EQ(refreshStartedWhenCleared, true);
    EXPECT_EQ(fixture.gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/topic"}), 0);
}

// Switching to a branch that does not exist fails, sets switchError, and does not read toolbar
// state again.
TEST_F(WorkspaceOperations, AFailedSwitchShowsItsMessageWithoutReadingTheRepositoryAgain) {
    const auto fixture = branchedRepository();
    loaded({fixture.repository()}, fixture.repository());
    const auto readingsBefore = callsOf({"toolbarState"});

    workspace->switchBranch("missing", std::nullopt);
    EXPECT_TRUE(workspace->switching());
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->switching());
    ASSERT_TRUE(workspace->switchError());
    EXPECT_FALSE(workspace->switchError()->empty());
    EXPECT_EQ(callsOf({"toolbarState"}), readingsBefore);

    // A later switch still works after the failure, which shows the failed one left no flag set.
    workspace->switchBranch("feature", std::nullopt);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fixture.git({"branch", "--show-current"}), "feature\n");
    ASSERT_TRUE(workspace->toolbarState());
    EXPECT_EQ(workspace->toolbarState()->branch, "feature");
}

}  // namespace
