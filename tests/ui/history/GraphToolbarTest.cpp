/*
 * Tests GraphToolbar against a fake backend whose git readings each test chooses. `answer`
 * registers a responder for each reading. `show` builds a Workspace over repositories a and b with
 * a active, refreshes it, and creates the toolbar only after the readings have arrived. `reset`
 * drops the toolbar, releases held calls, settles, and swaps in a fresh backend, so one case's
 * responders never answer the next. The tests check which buttons each reading enables, what the
 * "»" menu offers at several widths, the Pop tooltip, that the bar waits on any Workspace
 * operation, and how failed readings reach the alert.
 */
#include "ui/history/GraphToolbar.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <set>

#include "app/WorkspaceTesting.h"
#include "support/FixtureRepository.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

using Tool = GraphToolbar::Tool;

// Maps each Tool to the name that `enabledTools` reports. Fetch is not listed because it has a
// separate button and is checked on its own.
const std::vector<std::pair<Tool, const char*>> tools{
    {Tool::undo, "undo"},     {Tool::redo, "redo"},   {Tool::pull, "pull"}, {Tool::push, "push"},
    {Tool::branch, "branch"}, {Tool::stash, "stash"}, {Tool::pop, "pop"},
};

// The names of the enabled buttons, "fetch" for the fetch menu.
std::set<std::string> enabledTools(const GraphToolbar& toolbar) {
    std::set<std::string> enabled;
    for (const auto& [tool, name] : tools)
        if (toolbar.button(tool)->isEnabled()) enabled.insert(name);
    if (toolbar.fetchButton()->isEnabled()) enabled.insert("fetch");
    return enabled;
}

// A Change at `path` in `area`. The path defaults to "file.txt", so a second change needs a
// different path, as the conflict case gives with "other.txt".
Change change(Change::Area area, const std::string& path = "file.txt") {
    return Change{.path = path, .area = area};
}

// Builds `count` stashes. For example, count 2 gives selectors stash@{0} and stash@{1}, messages
// "Saved 0" and "Saved 1", and commit ids s0 and s1. Count 0 gives an empty list, which the "no
// stash" case relies on.
std::vector<Git::Stash> stashList(int count) {
    std::vector<Git::Stash> stashes;
    for (int i = 0; i < count; ++i) {
        stashes.push_back({.selector = "stash@{" + std::to_string(i) + "}",
                           .message = "Saved " + std::to_string(i),
                           .commit = {.id = "s" + std::to_string(i), .isStash = true}});
    }
    return stashes;
}

// The readings one repository answers with: by default a branch "main" with
// an unpublished commit on top of its upstream, one unstaged change and two
// stashes.
struct Readings {
    // Each field backs one expectation in EachButtonFollowsItsRule. Dropping undoParent takes away
    // Undo, clearing the upstream takes away Pull, and clearing the remotes takes away Fetch.
    Git::ToolbarState state{.branch = "main",
                            .tip = "t2",
                            .undoParent = "t1",
                            .remotes = {"origin"},
                            .upstreamRemote = "origin",
                            .upstreamRef = "refs/heads/main"};
    std::vector<Change> changes{change(Change::Area::unstaged)};
    // Two stashes by default, so Pop's tooltip is the choosing one (see PopSaysWhetherItChooses).
    std::optional<int> stashes = 2;  // none: the reading fails
    // The single outgoing commit on the current branch is what keeps Push enabled. Setting it to 0
    // disables Push.
    RepositoryBranches branches{
        .local = {{.tip = "t2", .name = "main", .isCurrent = true, .outgoing = 1}}};
};

// The toolbar over a Workspace whose git readings the test gives.
class GraphToolbarStateTest : public WorkspaceTest {
protected:
    // The toolbar was built over `*workspace`. It is destroyed before the base TearDown runs, so
    // it does not outlive that Workspace.
    void TearDown() override {
        toolbar.reset();
        WorkspaceTest::TearDown();
    }

    // Ready for another repository's readings.
    void reset() {
        // Order matters. The toolbar goes first, then held backend calls are released and left to
        // settle, and only then is the Workspace dropped.
        toolbar.reset();
        backend->releaseAll();
        EXPECT_TRUE(settle());
        workspace.reset();
        // A new backend, so responders registered for the previous Readings cannot answer the next
        // `show`.
        backend = std::make_shared<FakeWorkspaceBackend>();
    }

    // The lambdas capture `readings` by value, so the responders stay valid after the caller's
    // Readings is gone.
    void answer(const Readings& readings) {
        answerBadgesAtOnce();
        answerReadingsAtOnce("x");
        backend->respond("toolbarState", [=](const Repository&) -> std::any { return readings.state; });
        backend->respond("workingChanges", [=](const Repository&) -> std::any {
            return WorkingChanges{.branch = "main", .changes = readings.changes};
        });
        // An empty `stashes` registers a failing responder instead of a list. This is how the
        // "stash list failed" case is produced.
        if (readings.stashes)
            backend->respond("stashes", [=](const Repository&) -> std::any {
                return stashList(*readings.stashes);
            });
        else
            backend->respond("stashes", FakeWorkspaceBackend::failing("fatal: no stash list"));
        backend->respond("branches",
                         [=](const Repository&) -> std::any { return readings.branches; });
    }

    // The toolbar is created only after the first refresh has settled, so it starts from the given
    // readings. The returned reference stays valid until the next `reset` or TearDown.
    GraphToolbar& show(const Readings& readings) {
        answer(readings);
        makeWorkspace({a, b}, a).refresh();
        EXPECT_TRUE(settle());
        toolbar = std::make_unique<GraphToolbar>(*workspace);
        toolbar->show();
        return *toolbar;
    }

    std::unique_ptr<GraphToolbar> toolbar;
};

TEST_F(GraphToolbarStateTest, EachButtonFollowsItsRule) {
    const std::set<std::string> all{"undo", "redo", "pull", "fetch", "push", "branch", "stash", "pop"};
    // Expected enabled set: everything except the named tools. Redo is also always removed, since
    // no undo has been made in a fresh Workspace. For example, `without({"pull", "fetch"})` gives
    // undo, push, branch, stash and pop.
    const auto without = [&](std::set<std::string> names) {
        std::set<std::string> left = all;
        for (const auto& name : names) left.erase(name);
        // Redo needs an undo made here first.
        left.erase("redo");
        return left;
    };
    struct Case {
        const char* name;
        std::function<void(Readings&)> change;
        std::set<std::string> enabled;
    };
    const std::vector<Case> cases{
        {"everything to do", [](Readings&) {}, without({})},
        {"tip published: no undo", [](Readings& r) { r.state.undoParent.reset(); },
         without({"undo"})},
        {"no upstream: no pull",
         [](Readings& r) {
             r.state.upstreamRemote.clear();
             r.state.upstreamRef.clear();
         },
         without({"pull"})},
        {"no remote: no fetch, push to set up",
         [](Readings& r) {
             r.state.remotes.clear();
             r.state.upstreamRemote.clear();
             r.state.upstreamRef.clear();
             // No upstream, but the branch needs publishing. The expected set keeps Push, which is
             // the first-push path.
             r.branches.local[0] = {.tip = "t2", .name = "main", .isCurrent = true,
                                    .needsPublishing = true};
         },
         without({"pull", "fetch"})},
        {"nothing outgoing: no push", [](Readings& r) { r.branches.local[0].outgoing = 0; },
         without({"push"})},
        {"unborn branch: no branch, no stash",
         [](Readings& r) {
             // An unborn branch: no tip, no parent to undo, and no local branch, so there is no
             // outgoing count for Push either.
             r.state.tip.clear();
             r.state.undoParent.reset();
             r.branches.local.clear();
         },
         without({"undo", "push", "branch", "stash"})},
        {"detached head with a commit: branch and stash, no push",
         [](Readings& r) {
             // An empty branch name stands for detached HEAD. The branch at t2 stays in the list
             // but is no longer current.
             r.state.branch.clear();
             r.state.undoParent.reset();
             r.state.upstreamRemote.clear();
             r.state.upstreamRef.clear();
             r.branches.local[0].isCurrent = false;
         },
         without({"undo", "pull", "push"})},
        {"a conflicted change: no stash",
         [](Readings& r) { r.changes.push_back(change(Change::Area::conflict, "other.txt")); },
         without({"stash"})},
        {"no change: no stash", [](Readings& r) { r.changes.clear(); }, without({"stash"})},
        {"no stash: no pop", [](Readings& r) { r.stashes = 0; }, without({"pop"})},
        {"stash list failed: no pop", [](Readings& r) { r.stashes.reset(); }, without({"pop"})},
    };
    // Each case starts from default Readings and applies its change. `reset` afterwards gives the
    // next case a fresh Workspace and backend.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Readings readings;
        c.change(readings);
        EXPECT_EQ(enabledTools(show(readings)), c.enabled);
        reset();
    }
}

// The texts of the "»" menu, "-" for a separator, "(off)" after a disabled one.
std::vector<std::string> offered(const GraphToolbar& bar) {
    std::vector<std::string> texts;
    // Menu order is kept, so the expected vectors also check grouping and where the separators
    // fall.
    for (QAction* action : bar.moreMenu()->actions())
        texts.push_back(action->isSeparator()
                            ? "-"
                            : action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
    return texts;
}

// A bar too narrow for the row shows the elements that fit and offers the
// others under "»", each enabled as its button is and doing what it does.
TEST_F(GraphToolbarStateTest, ANarrowBarOffersWhatDoesNotFitUnderMore) {
    // One stash, so Pop in the menu acts without a choice.
    Readings readings;
    readings.stashes = 1;
    auto& bar = show(readings);
    struct Case {
        int width;
        std::vector<std::string> offered;
    };
    // At the bar's size hint nothing is offered. Narrower widths move elements into "»" from the
    // right end first: 200 hides Push to Pop, 130 also hides Pull and Fetch, and 40 hides
    // everything. Redo shows "(off)" because no undo has been made.
    const Case cases[] = {
        {bar.sizeHint().width(), {}},
        {200, {"Push", "-", "Branch", "Stash", "Pop"}},
        {130, {"Pull", "Fetch all remotes", "Push", "-", "Branch", "Stash", "Pop"}},
        {40, {"Undo", "Redo (off)", "-", "Pull", "Fetch all remotes", "Push", "-", "Branch",
              "Stash", "Pop"}},
    };
    for (const auto& c : cases) {
        // Height stays at barHeight, so only the width decides what fits.
        bar.resize(c.width, GraphToolbar::barHeight);
        EXPECT_EQ(offered(bar), c.offered) << c.width;
        EXPECT_EQ(bar.moreButton()->isVisible(), !c.offered.empty()) << c.width;
        // What is shown lies whole inside the bar.
        for (QWidget* shown : bar.findChildren<QAbstractButton*>()) {
            if (!shown->isVisibleTo(&bar)) continue;
            const QRect inBar(shown->mapTo(&bar, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(bar.rect().contains(inBar)) << c.width << " " << shown->objectName().toStdString();
        }
    }

    // The menu follows the Workspace as the buttons do.
    Readings none = readings;
    none.stashes = 0;
    answer(none);
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(offered(bar).back(), "Pop (off)");

    // An offered action does what its button does.
    backend->hold("perform");
    QAction* stash = nullptr;
    for (QAction* action : bar.moreMenu()->actions())
        if (action->text() == QStringLiteral("Stash")) stash = action;
    ASSERT_NE(stash, nullptr);
    stash->trigger();
    // The pending call for repository a carries "stash" as its argument. While it runs, the
    // offered action is disabled, like the whole bar.
    auto perform = backend->take("perform", a);
    ASSERT_TRUE(perform);
    EXPECT_EQ(perform->argument, "stash");
    EXPECT_FALSE(stash->isEnabled());
    perform->succeed();
    EXPECT_TRUE(settle());
}

// One stash pops directly and two make Pop offer a choice, so the declared tooltip differs between
// the two counts.
TEST_F(GraphToolbarStateTest, PopSaysWhetherItChooses) {
    for (const auto& [count, tooltip] :
         std::vector<std::pair<int, QString>>{{1, "Pop the stash"}, {2, "Choose a stash to pop"}}) {
        Readings readings;
        readings.stashes = count;
        auto& shown = show(readings);
        EXPECT_EQ(declaredTooltip(shown.button(Tool::pop))->text, tooltip) << count;
        reset();
    }
}

// The whole bar waits for the toolbar state, and for any operation of the
// Workspace, wherever it runs; the progress bar shows while a toolbar
// action runs.
TEST_F(GraphToolbarStateTest, TheWholeBarWaits) {
    // The default readings enable all seven tools except Redo.
    Readings readings;
    auto& shown = show(readings);
    ASSERT_EQ(enabledTools(shown), (std::set<std::string>{"undo", "pull", "fetch", "push", "branch",
                                                         "stash", "pop"}));
    EXPECT_FALSE(shown.progress()->isVisible());

    // A commit runs in another repository.
    workspace->select(b);
    ASSERT_TRUE(settle());
    // A draft and a staged change in b let `submitCommit(b)` start. The held commitStaged call
    // keeps it running while a is selected again.
    workspace->setDraft(b, {.message = "Elsewhere"});
    backend->respond("workingChanges", [](const Repository&) -> std::any {
        return WorkingChanges{.branch = "main", .changes = {change(Change::Area::staged)}};
    });
    workspace->refresh();
    ASSERT_TRUE(settle());
    backend->hold("commitStaged");
    workspace->submitCommit(b);
    ASSERT_TRUE(workspace->committing());
    workspace->select(a);
    ASSERT_TRUE(settle(1));
    // The commit running in b disables the whole bar shown for a.
    EXPECT_THAT(enabledTools(shown), testing::IsEmpty());
    backend->take("commitStaged", b)->succeed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(enabledTools(shown).size(), 7u);

    // A toolbar action runs.
    backend->hold("perform");
    // With perform held, the bar is disabled and the progress bar shows, but lets mouse events
    // pass through.
    QTest::mouseClick(shown.button(Tool::stash), Qt::LeftButton);
    auto perform = backend->take("perform", a);
    ASSERT_TRUE(perform);
    EXPECT_THAT(enabledTools(shown), testing::IsEmpty());
    EXPECT_TRUE(shown.progress()->isVisible());
    EXPECT_TRUE(shown.progress()->testAttribute(Qt::WA_TransparentForMouseEvents));
    saveScreenshot(&shown, QStringLiteral("toolbar-busy"));

    // The refresh after it: the state is read again.
    backend->hold("toolbarState");
    perform->succeed();
    auto reading = backend->take("toolbarState", a);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(shown.progress()->isVisible());
    EXPECT_THAT(enabledTools(shown), testing::IsEmpty()) << "the state is being read";
    reading->succeed(readings.state);
    ASSERT_TRUE(settle());
    EXPECT_EQ(enabledTools(shown).size(), 7u);
}

// A failed reading of the state leaves the bar disabled and shows its
// message in the alert; dismissing the alert clears the message, and the
// next failure shows the alert again.
TEST_F(GraphToolbarStateTest, FailuresShowInTheAlert) {
    // The failing toolbarState responder is registered after `answer`'s working one, and the test
    // expects the failing one to answer.
    answer(Readings{});
    backend->respond("toolbarState", FakeWorkspaceBackend::failing("fatal: bad HEAD"));
    makeWorkspace({a}, a).refresh();
    ASSERT_TRUE(settle());
    toolbar = std::make_unique<GraphToolbar>(*workspace);
    toolbar->show();
    // The first visible message box with the alert's object name, or null. Hidden boxes are
    // skipped, so closing one counts as gone.
    const auto alert = [&]() -> QMessageBox* {
        for (auto* box : toolbar->findChildren<QMessageBox*>(QStringLiteral("Git operation failed")))
            if (box->isVisible()) return box;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() != nullptr; }));
    EXPECT_THAT(enabledTools(*toolbar), testing::IsEmpty());
    EXPECT_EQ(alert()->text(), "Git operation failed");
    EXPECT_EQ(alert()->informativeText(), "fatal: bad HEAD");

    // Escape dismisses the alert, and the Workspace's toolbar error is cleared with it.
    QTest::keyClick(alert(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() == nullptr; }));
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);

    // Setting the error directly shows the alert again. Clicking its first button also clears the
    // error.
    workspace->setToolbarError("Choose a valid branch name.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->informativeText(), "Choose a valid branch name.");
    QTest::mouseClick(alert()->buttons().at(0), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() == nullptr; }));
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

}  // namespace
