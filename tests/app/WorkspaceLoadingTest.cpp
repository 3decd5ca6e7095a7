#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include "WorkspaceTesting.h"
#include "support/GeneratedHistory.h"

namespace {

int countOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST_F(WorkspaceTest, RefreshWithoutActiveRepositoryStartsNothing) {
    makeWorkspace({}, std::nullopt).refresh();
    EXPECT_EQ(Background::jobsInFlight(), 0);
    EXPECT_EQ(backend->callCount(), 0);
}

TEST_F(WorkspaceTest, RefreshRunsEveryReadingAtOnceAndPublishesEach) {
    answerBadgesAtOnce();
    makeWorkspace({a}, a).refresh();
    // All five readings wait for an answer together: none waits for another.
    const RefreshCalls calls = takeRefresh(a);
    EXPECT_EQ(calls.commitGraph->argument, "300");
    EXPECT_FALSE(workspace->toolbarState());

    answerRefresh(calls, "one");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("one"));
}

TEST_F(WorkspaceTest, ALaterRefreshWinsOverAnEarlierOneThatAnswersLast) {
    answerBadgesAtOnce();
    makeWorkspace({a}, a).refresh();
    const RefreshCalls first = takeRefresh(a);
    workspace->refresh();
    const RefreshCalls second = takeRefresh(a);

    answerRefresh(second, "second");
    ASSERT_TRUE(settle(5));  // the first refresh's five readings still wait
    EXPECT_TRUE(shows("second"));

    answerRefresh(first, "first");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("second"));
}

TEST_F(WorkspaceTest, SelectingAnotherRepositoryDropsTheFirstOnesLateReadings) {
    answerBadgesAtOnce();
    makeWorkspace({a, b}, a).refresh();
    const RefreshCalls first = takeRefresh(a);
    workspace->select(b);
    const RefreshCalls second = takeRefresh(b);

    answerRefresh(first, "a");
    ASSERT_TRUE(settle(5));  // b's readings still wait
    EXPECT_FALSE(workspace->toolbarState());
    EXPECT_FALSE(workspace->stashes());
    EXPECT_FALSE(workspace->tags());
    EXPECT_FALSE(workspace->workingChanges());
    EXPECT_FALSE(workspace->branches());
    EXPECT_FALSE(workspace->graph());
    EXPECT_EQ(preferences->string("activeRepository"), b.path);

    answerRefresh(second, "b");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("b"));
}

TEST_F(WorkspaceTest, SelectingTheActiveRepositoryKeepsItsReadingsUntilReplaced) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("old");
    makeWorkspace({a}, a).refresh();
    ASSERT_TRUE(settle());

    // Nothing new has been handed over yet within this call.
    answerReadingsAtOnce("new");
    workspace->select(a);
    EXPECT_FALSE(workspace->workingChanges());
    EXPECT_FALSE(workspace->toolbarState());
    EXPECT_TRUE(workspace->branches() && workspace->graph() && workspace->stashes() &&
                workspace->tags());

    ASSERT_TRUE(settle());
    EXPECT_TRUE(shows("new"));
}

// The history reads a stash's commit like any other. Whichever of the history
// and the stash list arrives last, the commit of a listed stash ends marked as
// a stash; a later list without it unmarks it in the history still shown.
TEST_F(WorkspaceTest, AGraphCommitThatIsAListedStashIsMarkedAsOne) {
    const auto marked = [this] {
        std::vector<std::string> ids;
        for (const auto& row : workspace->graph()->value().rows)
            if (row.commit.isStash) ids.push_back(row.id());
        return ids;
    };
    // Each answers its reading of `calls` and waits until the Workspace has it.
    const auto readHistory = [this](const RefreshCalls& calls, const std::string& mark) {
        calls.commitGraph->succeed(Values::graph(mark, 3));
        return QTest::qWaitFor([&] {
            const auto& graph = workspace->graph();
            return graph && graph->hasValue() && graph->value().rows[0].id() == mark + "-0";
        });
    };
    const auto readStashes = [this](const RefreshCalls& calls,
                                    const std::vector<std::string>& commits) {
        std::vector<Git::Stash> list;
        for (const auto& commit : commits)
            list.push_back({.selector = "stash@{0}", .commit = {.id = commit, .isStash = true}});
        calls.stashes->succeed(list);
        backend->take("tags", a)->succeed(Values::tags("x"));
        return QTest::qWaitFor(
            [&] { return workspace->stashes() && workspace->stashes()->value() == list; });
    };
    answerBadgesAtOnce();
    backend->respond("toolbarState",
                     [](const Repository&) -> std::any { return Values::toolbarState("x"); });
    backend->respond("workingChanges",
                     [](const Repository&) -> std::any { return Values::workingChanges("x"); });
    backend->respond("branches",
                     [](const Repository&) -> std::any { return Values::branches("x"); });
    for (const bool historyFirst : {true, false}) {
        SCOPED_TRACE(historyFirst ? "history first" : "stash list first");
        makeWorkspace({a}, a).refresh();
        const RefreshCalls first{.stashes = backend->take("stashes", a),
                                 .commitGraph = backend->take("commitGraph", a)};
        if (historyFirst) {
            ASSERT_TRUE(readHistory(first, "x"));
            EXPECT_EQ(marked(), std::vector<std::string>{});
            ASSERT_TRUE(readStashes(first, {"x-1"}));
        } else {
            ASSERT_TRUE(readStashes(first, {"x-1"}));
            ASSERT_TRUE(readHistory(first, "x"));
        }
        EXPECT_EQ(marked(), std::vector<std::string>{"x-1"});

        // Dropped: the new list unmarks it before the new history comes.
        workspace->refresh();
        const RefreshCalls second{.stashes = backend->take("stashes", a),
                                  .commitGraph = backend->take("commitGraph", a)};
        ASSERT_TRUE(readStashes(second, {}));
        EXPECT_EQ(marked(), std::vector<std::string>{});
        ASSERT_TRUE(readHistory(second, "y"));
        ASSERT_TRUE(settle());
    }
}

struct FailingReading {
    const char* function;
    std::function<void(const Workspace&)> expect;
};

class FailingReadings : public WorkspaceTest, public testing::WithParamInterface<FailingReading> {};

TEST_P(FailingReadings, PublishTheirMessageInTheirOwnFieldAndLeaveTheOthersLoaded) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("loaded");
    backend->respond(GetParam().function, FakeWorkspaceBackend::failing("fatal: broken"));
    makeWorkspace({a}, a).refresh();
    ASSERT_TRUE(settle());

    const Workspace& w = *workspace;
    const std::string failed = GetParam().function;
    const std::map<std::string, bool> holdsLoadedValue = {
        {"toolbarState", w.toolbarState() && w.toolbarState()->tip == "loaded"},
        {"workingChanges", w.workingChanges() && w.workingChanges()->branch == "loaded"},
        {"stashes", w.stashes() && w.stashes()->hasValue()},
        {"tags", w.tags() && w.tags()->hasValue()},
        {"branches", w.branches() && w.branches()->hasValue()},
        {"commitGraph", w.graph() && w.graph()->hasValue()}};
    for (const auto& [function, loaded] : holdsLoadedValue)
        EXPECT_EQ(loaded, function != failed) << function;
    EXPECT_EQ(w.toolbarError().has_value(), failed == "toolbarState");
    EXPECT_EQ(w.statusError().has_value(), failed == "workingChanges");
    EXPECT_FALSE(w.historyLoadError());
    GetParam().expect(w);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingReadings,
    testing::Values(
        FailingReading{"toolbarState",
                       [](const Workspace& w) {
                           EXPECT_FALSE(w.toolbarState());
                           EXPECT_EQ(w.toolbarError(), "fatal: broken");
                       }},
        FailingReading{"workingChanges",
                       [](const Workspace& w) {
                           EXPECT_FALSE(w.workingChanges());
                           EXPECT_EQ(w.statusError(), "fatal: broken");
                           EXPECT_FALSE(
                               w.changedFileCounts().contains(Repository{"/repositories/a"}));
                       }},
        FailingReading{
            "stashes",
            [](const Workspace& w) { EXPECT_EQ(w.stashes()->error(), "fatal: broken"); }},
        FailingReading{"tags",
                       [](const Workspace& w) { EXPECT_EQ(w.tags()->error(), "fatal: broken"); }},
        FailingReading{
            "branches",
            [](const Workspace& w) { EXPECT_EQ(w.branches()->error(), "fatal: broken"); }},
        FailingReading{"commitGraph",
                       [](const Workspace& w) { EXPECT_EQ(w.graph()->error(), "fatal: broken"); }}),
    [](const auto& info) { return std::string(info.param.function); });

TEST_F(WorkspaceTest, AFailedFurtherPageKeepsTheGraphAndTheNextTryAsksForTheSamePage) {
    showFirstPage();

    backend->respond("commitGraph", FakeWorkspaceBackend::failing("fatal: out of memory"));
    workspace->loadMoreHistory();
    EXPECT_TRUE(workspace->isLoadingMoreHistory());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->isLoadingMoreHistory());
    EXPECT_EQ(workspace->historyLoadError(), "fatal: out of memory");
    ASSERT_TRUE(workspace->graph()->hasValue());
    EXPECT_EQ(workspace->graph()->value().rows.size(), 300u);

    backend->respond("commitGraph", [](const Repository&) -> std::any {
        return Values::graph("page", 450, false);
    });
    workspace->loadMoreHistory();
    EXPECT_FALSE(workspace->historyLoadError());
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->graph()->value().rows.size(), 450u);
    EXPECT_EQ(countOf(backend->log(), "commitGraph /repositories/a 600"), 2);
}

// A started job counts at once, so "nothing started" is seen without waiting.
TEST_F(WorkspaceTest, LoadMoreHistoryDoesNothingWithoutMoreToRead) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("loaded");
    makeWorkspace({a}, a);
    workspace->loadMoreHistory();  // nothing loaded yet
    EXPECT_EQ(Background::jobsInFlight(), 0);

    // A complete history.
    workspace->refresh();
    ASSERT_TRUE(settle());
    workspace->loadMoreHistory();
    EXPECT_EQ(Background::jobsInFlight(), 0);

    // A failed first page.
    backend->respond("commitGraph", FakeWorkspaceBackend::failing("fatal: bad"));
    workspace->refresh();
    ASSERT_TRUE(settle());
    workspace->loadMoreHistory();
    EXPECT_EQ(Background::jobsInFlight(), 0);
    EXPECT_EQ(workspace->graph()->error(), "fatal: bad");
    EXPECT_FALSE(workspace->historyLoadError());
}

TEST_F(WorkspaceTest, LoadMoreHistoryWaitsForThePageBeingRead) {
    showFirstPage();

    backend->respond("commitGraph", [](const Repository&) -> std::any {
        return Values::graph("page", 600, true);
    });
    workspace->loadMoreHistory();
    workspace->loadMoreHistory();
    EXPECT_EQ(Background::jobsInFlight(), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(countOf(backend->log(), "commitGraph /repositories/a 600"), 1);
    EXPECT_EQ(workspace->graph()->value().rows.size(), 600u);
    EXPECT_FALSE(workspace->isLoadingMoreHistory());
}

// Where loading page after page would stop: at the first page that takes in
// the commit, or once the limit covers the whole history.
TEST(PagedLimit, EndsWhereLoadingPageAfterPageWould) {
    struct Case {
        int loaded;
        Git::HistoryPosition position;
        int limit;
    };
    const Case cases[] = {
        {300, {300, 25000}, 600},     // first commit of the next page
        {300, {599, 25000}, 600},     // last commit of the next page
        {300, {600, 25000}, 900},
        {300, {2999, 25000}, 3000},   // 3,000 deep: nine pages at once
        {300, {3000, 25000}, 3300},
        {600, {29999, 90000}, 30000}, // counted on from what is loaded
        {300, {{}, 301}, 600},        // not reached: the whole history
        {300, {{}, 1000}, 1200},
        {300, {{}, 300}, 600},        // an outdated count still reads one page
        {300, {10, 400}, 600},        // already loaded: one page, as paging would
    };
    for (const auto& c : cases)
        EXPECT_EQ(Workspace::pagedLimit(c.loaded, c.position), c.limit)
            << c.loaded << " " << c.position.index.value_or(-1) << " " << c.position.count;
}

TEST_F(WorkspaceTest, LoadingHistoryReachingACommitReadsItsPositionThenOnePage) {
    showFirstPage();
    backend->hold("historyPosition");
    backend->respond("commitGraph", [](const Repository&) -> std::any {
        return Values::graph("page", 3000, true);
    });

    workspace->loadHistoryReaching("deep");
    EXPECT_TRUE(workspace->isLoadingMoreHistory());
    workspace->loadHistoryReaching("deep");  // waits for the reading under way
    workspace->loadMoreHistory();
    const auto position = backend->take("historyPosition", a, "deep");
    ASSERT_TRUE(position);
    EXPECT_FALSE(backend->hasWaiting("historyPosition", a));
    position->succeed(Git::HistoryPosition{2999, 25000});
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->isLoadingMoreHistory());
    EXPECT_EQ(workspace->graph()->value().rows.size(), 3000u);
    EXPECT_EQ(callsOf({"historyPosition", "commitGraph"}),
              (std::vector<std::string>{"commitGraph /repositories/a 300",
                                        "historyPosition /repositories/a deep",
                                        "commitGraph /repositories/a 3000"}));
}

TEST_F(WorkspaceTest, AFailedPositionReadingIsALoadErrorAndKeepsTheGraph) {
    showFirstPage();
    backend->respond("historyPosition", FakeWorkspaceBackend::failing("fatal: bad object"));

    workspace->loadHistoryReaching("deep");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->isLoadingMoreHistory());
    EXPECT_EQ(workspace->historyLoadError(), "fatal: bad object");
    EXPECT_EQ(workspace->graph()->value().rows.size(), 300u);
    EXPECT_EQ(countOf(backend->log(), "commitGraph /repositories/a 300"), 1);
    EXPECT_EQ(callsOf({"commitGraph"}).size(), 1u);
}

// How a reading of further history is ended: whether its job's stop, which
// ends its git runs, is requested, and whether the reading still shows as
// loading afterwards.
struct EndedReading {
    const char* name;
    bool reaching;  // up to a commit, else one page for the button
    std::function<void(Workspace&)> end;
    bool stopped;
};

void PrintTo(const EndedReading& c, std::ostream* out) {
    *out << c.name;
}

class EndedReadings : public WorkspaceTest, public testing::WithParamInterface<EndedReading> {};

// A reading up to a deep commit can take seconds of git over the whole
// history: it ends once nobody waits for it. A page for the button runs on.
TEST_P(EndedReadings, StopOnlyAReadingUpToACommit) {
    const EndedReading& c = GetParam();
    showFirstPage();
    const std::string held = c.reaching ? "historyPosition" : "commitGraph";
    backend->hold(held);
    if (c.reaching)
        workspace->loadHistoryReaching("deep");
    else
        workspace->loadMoreHistory();
    const auto reading = backend->take(held, a);
    ASSERT_TRUE(reading);
    ASSERT_FALSE(reading->stop.stop_requested());

    c.end(*workspace);
    EXPECT_EQ(reading->stop.stop_requested(), c.stopped);
    EXPECT_EQ(workspace->isLoadingMoreHistory(), !c.stopped);
    if (c.stopped) {
        // What the git layer throws once stopped: nothing of it shows.
        reading->fail("Git was stopped before it finished.");
        ASSERT_TRUE(settle());
        EXPECT_EQ(workspace->historyLoadError(), std::nullopt);
        EXPECT_EQ(workspace->graph()->value().rows.size(), 300u);
    } else {
        reading->succeed(Values::graph("page", 600, true));
        ASSERT_TRUE(settle());
        EXPECT_EQ(workspace->graph()->value().rows.size(), 600u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndedReadings,
    testing::Values(
        EndedReading{"Cancelled", true, [](Workspace& w) { w.cancelHistoryReaching(); }, true},
        EndedReading{"ReplacedByARefresh", true, [](Workspace& w) { w.refresh(); }, true},
        EndedReading{"PageForTheButtonCancelled", false,
                     [](Workspace& w) { w.cancelHistoryReaching(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading a deep commit's pages at once ends on the very graph that loading
// page after page does: same rows, lanes and colours, same "more" flag.
TEST_F(WorkspaceTest, ReachingACommitGivesTheGraphOfPageAfterPage) {
    const auto fixture = generatedHistory();
    const Repository repository = fixture.repository();
    backend->useGit();
    const auto first = [&] {
        makeWorkspace({repository}, repository).refresh();
        EXPECT_TRUE(settle());
        return workspace->graph()->value();
    };
    ASSERT_EQ(first().rows.size(), 300u);

    for (int page = 0; page < 2; ++page) {
        workspace->loadMoreHistory();
        ASSERT_TRUE(settle());
    }
    const CommitGraph paged = workspace->graph()->value();
    ASSERT_EQ(paged.rows.size(), 900u);
    ASSERT_TRUE(paged.hasMore);

    const std::string deep = paged.rows[700].id();
    ASSERT_EQ(first().rows.size(), 300u);
    workspace->loadHistoryReaching(deep);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(workspace->graph()->value() == paged);
    EXPECT_EQ(callsOf({"historyPosition"}).size(), 1u);

    // A commit no reference reaches: the whole history, as paging to its end.
    const auto dangling = fixture.git({"commit-tree", "-m", "Loose", "main^{tree}"}).substr(0, 40);
    workspace->loadMoreHistory();
    ASSERT_TRUE(settle());
    while (workspace->graph()->value().hasMore) {
        workspace->loadMoreHistory();
        ASSERT_TRUE(settle());
    }
    const CommitGraph whole = workspace->graph()->value();
    ASSERT_EQ(first().rows.size(), 300u);
    workspace->loadHistoryReaching(dangling);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(workspace->graph()->value() == whole);
}

TEST_F(WorkspaceTest, BadgesAreCountedOneRepositoryAtATime) {
    answerReadingsAtOnce("loaded");
    backend->respond("workingChanges", [](const Repository&) -> std::any {
        return Values::workingChanges("b", {Change{.path = "x", .area = Change::Area::staged},
                                            Change{.path = "x", .area = Change::Area::unstaged}});
    });
    makeWorkspace({a, b, c}, b).refresh();

    const auto changedA = backend->take("badge.workingChanges", a);
    ASSERT_TRUE(changedA);
    changedA->succeed(Values::workingChanges("a", {Change{.path = "1"}, Change{.path = "2"}}));
    const auto outgoingA = backend->take("badge.outgoingCommitCount", a);
    ASSERT_TRUE(outgoingA);
    EXPECT_FALSE(backend->hasWaiting("badge.outgoingCommitCount", b));
    outgoingA->succeed(3);

    // The refreshed repository's own status reading gives its changed count.
    const auto outgoingB = backend->take("badge.outgoingCommitCount", b);
    ASSERT_TRUE(outgoingB);
    outgoingB->succeed(4);

    const auto changedC = backend->take("badge.workingChanges", c);
    ASSERT_TRUE(changedC);
    changedC->succeed(Values::workingChanges("c", {Change{.path = "1"}}));
    const auto outgoingC = backend->take("badge.outgoingCommitCount", c);
    ASSERT_TRUE(outgoingC);
    outgoingC->fail("fatal: no upstream");
    ASSERT_TRUE(settle());

    using Counts = std::unordered_map<Repository, int>;
    EXPECT_EQ(workspace->changedFileCounts(), (Counts{{a, 2}, {b, 1}, {c, 1}}));
    EXPECT_EQ(workspace->outgoingCounts(), (Counts{{a, 3}, {b, 4}}));
    EXPECT_EQ(countOf(backend->log(), "badge.workingChanges /repositories/b"), 0);
}

// Counted while the same readings run: a second pass, as the application's
// activation starts one right after the launch's refresh.
TEST_F(WorkspaceTest, ANewBadgePassJoinsTheRunningReadingsAndStopsTheOldPass) {
    answerReadingsAtOnce("loaded");
    makeWorkspace({a, b}, a);
    workspace->refreshRepositoryBadges(std::nullopt);
    const auto changed = backend->take("badge.workingChanges", a);
    const auto outgoing = backend->take("badge.outgoingCommitCount", a);
    ASSERT_TRUE(changed && outgoing);
    workspace->refreshRepositoryBadges(std::nullopt);

    backend->respond("badge.outgoingCommitCount", [](const Repository&) -> std::any { return 1; });
    backend->respond("badge.workingChanges",
                     [](const Repository&) -> std::any { return Values::workingChanges("b"); });
    changed->succeed(Values::workingChanges("a", {Change{.path = "1"}}));
    outgoing->succeed(9);
    ASSERT_TRUE(settle());
    using Counts = std::unordered_map<Repository, int>;
    EXPECT_EQ(workspace->changedFileCounts(), (Counts{{a, 1}, {b, 0}}));
    EXPECT_EQ(workspace->outgoingCounts(), (Counts{{a, 9}, {b, 1}}));
    const auto log = backend->log();
    for (const auto& call : {"badge.workingChanges /repositories/a",
                             "badge.outgoingCommitCount /repositories/a",
                             "badge.workingChanges /repositories/b",
                             "badge.outgoingCommitCount /repositories/b"}) {
        EXPECT_EQ(countOf(log, call), 1) << call;
    }
}

// The launch: a refresh, and at once a pass over every repository. The pass
// takes the refresh's own readings of the active repository.
TEST_F(WorkspaceTest, ABadgePassDuringARefreshJoinsItsReadings) {
    answerReadingsAtOnce("loaded");
    backend->hold("workingChanges");
    makeWorkspace({a}, a).refresh();
    const auto outgoing = backend->take("badge.outgoingCommitCount", a);
    const auto status = backend->take("workingChanges", a);
    ASSERT_TRUE(outgoing && status);
    workspace->refreshRepositoryBadges(std::nullopt);

    status->succeed(Values::workingChanges("loaded", {Change{.path = "1"}, Change{.path = "2"}}));
    outgoing->succeed(4);
    ASSERT_TRUE(settle());
    EXPECT_THAT(callsOf({"workingChanges", "badge.workingChanges", "outgoingCommitCount",
                         "badge.outgoingCommitCount"}),
                testing::UnorderedElementsAre("badge.outgoingCommitCount /repositories/a",
                                              "workingChanges /repositories/a"));
    ASSERT_TRUE(workspace->workingChanges());
    EXPECT_EQ(workspace->workingChanges()->changes.size(), 2u);
    using Counts = std::unordered_map<Repository, int>;
    EXPECT_EQ(workspace->changedFileCounts(), (Counts{{a, 2}}));
    EXPECT_EQ(workspace->outgoingCounts(), (Counts{{a, 4}}));
}

// What ran before a refresh may have read the repository before it changed:
// the refresh's pass reads again, and its count is the one kept.
TEST_F(WorkspaceTest, ARefreshDoesNotJoinReadingsStartedBeforeIt) {
    answerReadingsAtOnce("loaded");
    backend->respond("badge.workingChanges",
                     [](const Repository&) -> std::any { return Values::workingChanges("a"); });
    makeWorkspace({a}, a);
    workspace->refreshRepositoryBadges(std::nullopt);
    const auto before = backend->take("badge.outgoingCommitCount", a);
    ASSERT_TRUE(before);
    workspace->refresh();
    const auto after = backend->take("badge.outgoingCommitCount", a);
    ASSERT_TRUE(after);

    after->succeed(2);
    ASSERT_TRUE(settle(1));
    before->succeed(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->outgoingCounts(), (std::unordered_map<Repository, int>{{a, 2}}));
}

}  // namespace
