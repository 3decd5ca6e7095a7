/*
 * GUI journey tests for stashing: a stash popped onto a conflicting commit and settled in the
 * merge resolver, a stash's commit shown as a stash in the history graph, and double-clicks on Pop
 * and its stash choices acting as single clicks. The StashJourney fixture adds readers for the
 * toolbar's tools, the Stashes tab badge, the changes pane's state line and its file rows. Each
 * test drives the app by clicks, keys and synthetic events. It reads the UI through lambdas handed
 * to shows and waitUntil, and calls settled() before comparing the repository's git output and
 * file contents.
 */
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "journeys/Journey.h"
#include "ui/browser/BrowserTabs.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/browser/StashList.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/GraphToolbar.h"
#include "ui/history/StashChoices.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/StatePane.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/workspace/WorkingFileList.h"
#include "ui/workspace/WorkspaceColumns.h"

namespace {

using Tool = GraphToolbar::Tool;

// Helpers shared by the stash tests; each returns an empty or null value instead of failing when
// its widget is not on screen.
class StashJourney : public Journey {
protected:
    // Null when there is no toolbar, so enabled() reads false for a missing button as well as a
    // disabled one.
    PlainButton* tool(Tool which) const { return toolbar() ? toolbar()->button(which) : nullptr; }
    bool enabled(Tool which) const { return tool(which) && tool(which)->isEnabled(); }
    // The count on the Stashes tab; -1 without the browser.
    int stashBadge() const {
        auto* browser = shown<RepositoryBrowser>("branchesPane");
        return browser ? browser->tabBar()->button(BrowserTab::stashes)->badge() : -1;
    }
    ChangesPane* changes() const { return shown<ChangesPane>("changesPane"); }
    // Empty while the pane shows content or is absent, so a text such as "Working tree is clean"
    // comes back only while the StatePane is in a non-content state.
    QString changesState() const {
        auto* states = changes() ? changes()->findChild<StatePane*>() : nullptr;
        return states && states->state() != StatePane::State::content ? states->text() : QString();
    }
    // A hidden list reads as an empty one, so an emptied staged or unstaged section and a hidden
    // one compare the same.
    QStringList rows(bool staged) const {
        if (!changes()) return {};
        WorkingFileList& list = staged ? changes()->stagedList() : changes()->unstagedList();
        return list.isVisibleTo(changes()) ? rowTexts(list.view()) : QStringList{};
    }
    // One subject per stash from git stash list; the tests expect an empty string once no stash is
    // left.
    std::string stashes(const FixtureRepository& repository) const {
        return git(repository, {"stash", "list", "--format=%s"});
    }
};

// A stash popped onto a commit that changed the same line: the resolver
// opens for it, and the stash stays listed until its changes are in.
TEST_F(StashJourney, StashChangeTheSameLinesAndPopIntoTheResolver) {
    // One commit, then an uncommitted edit of its second line, so there is something to stash.
    const auto repository = FixtureRepository::create("main", "diary");
    repository.commitFile("diary.txt", "monday\ntuesday\nwednesday\n", "Start the diary");
    repository.write("diary.txt", "monday\ntuesday: rain\nwednesday\n");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return rows(false); }, QStringList{"diary.txt"}));
    // Pop is expected to be unavailable while there is no stash.
    EXPECT_FALSE(enabled(Tool::pop));

    // After stashing, the badge counts the stash, the tree reads clean and Pop becomes usable.
    ASSERT_TRUE(useTool(Tool::stash));
    ASSERT_TRUE(shows([&] { return stashBadge(); }, 1));
    EXPECT_TRUE(shows([&] { return changesState(); }, QString("Working tree is clean")));
    EXPECT_TRUE(shows([&] { return enabled(Tool::pop); }, true));
    ASSERT_TRUE(settled());
    // The default stash subject is "WIP on <branch>: <short hash> <subject>"; substr(0, 7) builds
    // the seven-character hash for this comparison.
    EXPECT_EQ(stashes(repository), "WIP on main: " + repository.head().substr(0, 7) + " Start the diary");
    EXPECT_EQ(repository.read("diary.txt"), "monday\ntuesday\nwednesday\n");

    // The same line changes and is committed meanwhile.
    repository.write("diary.txt", "monday\ntuesday: sun\nwednesday\n");
    // The edit is written outside the app, so Refresh is clicked before the file is expected among
    // the unstaged rows.
    ASSERT_TRUE(click(shown<PlainButton>("refreshRepository")));
    ASSERT_TRUE(shows([&] { return rows(false); }, QStringList{"diary.txt"}));
    ASSERT_TRUE(click(changes()->unstagedList().findChild<QPushButton*>("stageAll")));
    ASSERT_TRUE(shows([&] { return rows(true); }, QStringList{"diary.txt"}));
    ASSERT_TRUE(type(shown<QLineEdit>("commitMessage"), QStringLiteral("Sunny tuesday")));
    ASSERT_TRUE(click(shown<QPushButton>("commitButton")));
    ASSERT_TRUE(shows([&] { return changesState(); }, QString("Working tree is clean")));

    // Stash and new commit both rewrote "tuesday", so the pop cannot apply cleanly and the
    // resolver is awaited instead.
    ASSERT_TRUE(useTool(Tool::pop));
    QPointer<MergeResolutionView> resolver;
    ASSERT_TRUE(waitUntil("the resolver", [&] { return (resolver = shownWindow<MergeResolutionView>()); }));
    EXPECT_EQ(textOf(resolver, "title"), "Resolve stash conflicts");
    EXPECT_EQ(textOf(resolver, "stashNote"), "Resolved files are staged. The stash stays in the Stashes list.");
    ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{"diary.txt"}));
    ASSERT_TRUE(settled());
    // git stash pop keeps the stash when the apply conflicts, so the stash list must not be empty
    // here.
    EXPECT_NE(stashes(repository), "") << "the stash stays while its changes are not in";

    ASSERT_TRUE(clickRow(resolver->fileList(), rowWithText(resolver->fileList(), "diary.txt")));
    ASSERT_TRUE(shows([&] { return resolving(resolver); }, QString("diary.txt")));
    picture(QStringLiteral("7-stash-resolver"));
    // The stash's side.
    ASSERT_TRUE(click(resolver->fileView()->sideButton(1)));
    // Taking one side resolves the file, leaving the unresolved list empty and Done available.
    ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{}));
    auto* done = resolver->findChild<QPushButton*>("finish");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(), "Done");
    ASSERT_TRUE(click(done));
    ASSERT_TRUE(waitUntil("the resolver closing", [&] { return !resolver || !resolver->isVisible(); }));
    EXPECT_TRUE(shows([&] { return rows(true); }, QStringList{"diary.txt"}));
    // The button is expected to exist in the pane but to be hidden once the resolver has finished.
    ASSERT_NE(changes()->findChild<QPushButton*>("resolveStashConflicts"), nullptr);
    EXPECT_TRUE(shows([&] {
        return changes()->findChild<QPushButton*>("resolveStashConflicts")->isVisibleTo(changes());
    }, false));
    EXPECT_EQ(stashBadge(), 1) << "the stash is kept for the person to delete";
    ASSERT_TRUE(settled());
    EXPECT_NE(stashes(repository), "");
    // The working file holds the stash's "rain" line, the side chosen in the resolver.
    EXPECT_EQ(repository.read("diary.txt"), "monday\ntuesday: rain\nwednesday\n");

    // Its changes in, the stash goes from the Stashes page.
    auto* browser = shown<RepositoryBrowser>("branchesPane");
    // The stash is deleted by hand from the Stashes page: open the tab, then press the row's
    // delete action.
    ASSERT_TRUE(click(browser->tabBar()->button(BrowserTab::stashes)));
    auto* page = browser->findChild<StashList*>();
    ASSERT_TRUE(shows([&] { return page->isVisible() ? rowTexts(page->view()).size() : -1; }, 1));
    ASSERT_TRUE(clickRowButton(page->view(), page->view()->model()->index(0, 0), page->rowActions(),
                               page->findChild<QAbstractButton*>("deleteStash")));
    QPointer<QMessageBox> confirm;
    ASSERT_TRUE(waitUntil("the confirmation", [&] { return (confirm = shownWindow<QMessageBox>()); }));
    EXPECT_EQ(confirm->text(), "Delete this stash?");
    picture(QStringLiteral("7-delete-stash"));
    ASSERT_TRUE(click(button(confirm, QStringLiteral("Delete"))));
    // After confirming, both the badge and the page's empty line show that no stash is left.
    EXPECT_TRUE(shows([&] { return stashBadge(); }, 0));
    EXPECT_TRUE(shows([&] { return page->emptyLine()->isVisibleTo(page); }, true));
    EXPECT_EQ(page->emptyLine()->text(), "No stashes");

    ASSERT_TRUE(settled());
    EXPECT_EQ(stashes(repository), "");
    EXPECT_EQ(repository.read("diary.txt"), "monday\ntuesday: rain\nwednesday\n");
    // The resolved change stays staged with no unmerged entries, and HEAD is still the commit made
    // before the pop.
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "diary.txt");
    EXPECT_EQ(git(repository, {"ls-files", "-u"}), "");
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%s"}), "Sunny tuesday");
}

// The stash's commit shows in the graph as the stash it is: its menu offers a
// tag but no revert, and its details read as the Stashes page shows them.
TEST_F(StashJourney, TheStashsRowInTheGraphIsTheStash) {
    const auto repository = FixtureRepository::create("main", "diary");
    repository.commitFile("diary.txt", "monday\n", "Start the diary");
    repository.write("diary.txt", "monday: sun\n");
    // Stashed with a message before launch, so its graph row reads "On main: Weather".
    repository.git({"stash", "push", "-q", "-m", "Weather"});
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(waitUntil("the stash's row", [&] { return graphRow("On main: Weather") >= 0; }));
    ASSERT_TRUE(settled());

    CommitGraphView* view = graph();
    // A right-click is synthesized at the centre of the stash's row and sent to the viewport,
    // which is where the graph takes its context menus.
    const QPoint at = view->rowRect(graphRow("On main: Weather")).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QPointer<QMenu> menu;
    ASSERT_TRUE(waitUntil("the row's menu", [&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }));
    QStringList items;
    for (const QAction* action : menu->actions()) items << action->text();
    // A stash row's menu offers only the tag action.
    EXPECT_EQ(items, QStringList{"Create Tag…"});
    // Closed so the popup does not catch the click on the row that follows.
    menu->close();

    ASSERT_TRUE(clickGraphRow("On main: Weather"));
    ASSERT_TRUE(shows([&] { return textOf(shown<CommitDetailView>(), "title"); },
                      QString("Stash details")));
    ASSERT_TRUE(
        waitUntil("the stash's files", [&] { return shown<QLabel>("filesHeader") != nullptr; }));
    // The detail view is expected to show no first-parent note for a stash.
    EXPECT_EQ(shown<QLabel>("firstParentNote"), nullptr);
    picture(QStringLiteral("stash-in-graph"));
}

// With two stashes, Pop offers them in a popover over the graph's rows. A
// double-click on Pop opens it as one click does; one on a stash pops that
// stash once, and its second press reaches nothing under the closed popover.
// The graph's menu stays open under a right double-click as well.
TEST_F(StashJourney, ADoubleClickOnPopOrOnAStashActsAsOneClick) {
    const auto repository = FixtureRepository::create("main", "diary");
    // Five commits, so the graph has rows beneath the popover that the stash choices open over.
    for (const std::string day : {"monday", "tuesday", "wednesday", "thursday", "friday"})
        repository.commitFile(day + ".txt", "sun\n", "Write " + day);
    repository.write("monday.txt", "rain\n");
    // Two stashes; the newer one, "Snow on friday", is listed first.
    repository.git({"stash", "push", "-q", "-m", "Rain on monday"});
    repository.write("friday.txt", "snow\n");
    repository.git({"stash", "push", "-q", "-m", "Snow on friday"});
    // Stored before launch so the app starts with the columns at their minimum widths; the check
    // that the first choice lies over a graph row depends on this layout.
    for (std::size_t column = 0; column < 3; ++column)
        preferences->setValue(QString::fromUtf8(WorkspaceColumns::preferenceKeys[column]),
                              WorkspaceColumns::minimum[column]);
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return enabled(Tool::pop); }, true));
    ASSERT_TRUE(waitUntil("the history", [&] { return graphRow("Write monday") >= 0; }));
    // The selection made here must survive both double-clicks below, which is how a stray second
    // press would show.
    ASSERT_TRUE(clickGraphRow("Write tuesday"));
    const auto details = [&] { return textOf(shown<CommitDetailView>("commitDetails"), "subject"); };
    ASSERT_TRUE(shows(details, QString("Write tuesday")));
    ASSERT_TRUE(settled());

    PlainButton* pop = tool(Tool::pop);
    ASSERT_TRUE(bringOntoScreen(toolbar()));
    ASSERT_TRUE(pop->isVisible());
    // A double-click must leave the choices open, as one click would.
    doubleClickOnScreen(pop->mapToGlobal(pop->rect().center()));
    QPointer<StashChoices> choices = qobject_cast<StashChoices*>(QApplication::activePopupWidget());
    ASSERT_TRUE(choices && choices->isVisible()) << "the stashes are not offered";
    picture(QStringLiteral("stash-choices-after-double-click"));

    QListView* list = choices->list();
    const QPoint first = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 0)).center());
    CommitGraphView* view = graph();
    // The row under the first choice must exist and be unselected, so a second press falling
    // through the closed popover would visibly select it.
    const int rowUnder = view->rowAt(view->viewport()->mapFromGlobal(first));
    ASSERT_GE(rowUnder, 0) << "the first stash lies over no row of the graph";
    ASSERT_FALSE(view->isSelected(rowUnder));
    doubleClickOnScreen(first);
    EXPECT_TRUE(waitUntil("the stashes closing", [&] { return !choices || !choices->isVisible(); }));
    ASSERT_TRUE(shows([&] { return stashBadge(); }, 1));
    ASSERT_TRUE(settled());
    // Only the older stash is left, so the first choice, "Snow on friday", was popped exactly
    // once.
    EXPECT_EQ(stashes(repository), "On main: Rain on monday");
    EXPECT_EQ(repository.read("friday.txt"), "snow\n");
    EXPECT_EQ(repository.read("monday.txt"), "sun\n");
    EXPECT_EQ(details(), "Write tuesday");
    // The selection and the details still show "Write tuesday", so the second press reached no
    // row.
    EXPECT_TRUE(view->isSelected(graphRow("Write tuesday")));

    const QPoint monday = view->viewport()->mapToGlobal(view->rowRect(graphRow("Write monday")).center());
    // A right double-click on a normal commit's row; the menu must stay open instead of being
    // dismissed by the second press.
    doubleClickOnScreen(monday, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu && menu->isVisible()) << "the row's menu is not open";
    // A normal commit's menu has two actions, against one on the stash row.
    EXPECT_EQ(menu->actions().size(), 2);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Escape leaves no popup, and the right-clicks did not move the selection to monday.
    EXPECT_EQ(details(), "Write tuesday");
}

}  // namespace
