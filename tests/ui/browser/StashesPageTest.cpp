/*
 * Tests the browser's stashes page against real fixture repositories, and against a fake backend
 * where a reading or an operation must be held or failed. Each test builds a repository with
 * stashes and opens it on the stashes tab. It then reads the page back through the list model's
 * roles, the hover buttons, the action bar and the delete alert. Actions are judged against git
 * itself: after settling, each one compares `git stash list`, the working file and the shown rows.
 * Table cases reset the view and workspace between runs so each opens a fresh repository.
 */
#include <QPushButton>
#include <QSignalSpy>

#include "support/Conflicts.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/browser/BrowserFixture.h"
#include "ui/kit/TextRowDelegate.h"
#include "ui/browser/StashList.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/history/CommitDetailView.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"

namespace {

using Lines = std::vector<std::string>;

// A clone of the bare "origin" with two stashes made on main:
//   stash@{0}  "Second edit"  file "second\n"
//   stash@{1}  "Edit file"    file "edited\n"
// and "file" at its committed "1\n".
struct StashedRepository {
    // Declared before `repo` so it is built first, because `publishedClone` needs the origin to
    // exist.
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);

    // The order makes "Edit file" the older stash@{1} and "Second edit" the newest stash@{0}.
    StashedRepository() {
        stash("edited\n", "Edit file");
        stash("second\n", "Second edit");
    }
    void stash(const std::string& content, const std::string& message) const {
        repo.write("file", content);
        // `stash push` also returns the working file to its committed content, so each stash holds
        // only its own edit.
        repo.git({"stash", "push", "-q", "-m", message});
    }
};

class StashesPageTest : public BrowserTest {
public:
    void show(const FixtureRepository& repository) {
        open(repository);
        browser()->setTab(BrowserTab::stashes);
    }

    // Both dereference the browser's pointers, so they are only valid after `show` or `open`.
    StashList& page() const { return *browser()->stashList(); }
    StashActionBar& bar() const { return *browser()->stashActionBar(); }

    // The rows a person sees: the message, the caption, "*" on the selected one.
    Lines shownRows() const {
        Lines rows;
        const auto& model = page().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            std::string text = index.data().toString().toStdString() + " | " +
                               index.data(BrowserListRoles::CaptionRole).toString().toStdString();
            if (index.data(BrowserListRoles::SelectedRole).toBool()) text += " *";
            rows.push_back(text);
        }
        return rows;
    }

    static Lines stashList(const FixtureRepository& repository) {
        Lines subjects;
        // `%gs` prints each reflog subject, such as "On main: Edit file". For "A\nB\n" the loop
        // cuts "A" at 1, restarts at 2, cuts "B" at 3, then finds no newline and stops, so an
        // empty list gives no subjects.
        const std::string out = repository.git({"stash", "list", "--format=%gs"});
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            subjects.push_back(out.substr(start, end - start));
        return subjects;
    }

    // Clicks a hover button of `row` once the repository is idle.
    void clickRowButton(int row, const char* name) {
        // Hovering the row first brings its buttons out. An ASSERT failing here returns only from
        // this helper, not from the calling test.
        hoverRow(page(), row);
        QAbstractButton* button = rowButton(page(), name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(StashesPageTest, ListsStashesAndAClickShowsTheStashInTheInspector) {
    StashedRepository stashed;
    const auto& repo = stashed.repo;
    // A stash stored by hand names no branch: its caption is the date alone.
    repo.write("file", "by hand\n");
    // `stash create` makes the stash commit without listing it or resetting the file; `store` then
    // lists it under a bare message with no "On <branch>:" part.
    const std::string made = trimmed(repo.git({"stash", "create"}));
    repo.git({"stash", "store", "-m", "Saved by hand", made});
    // Puts "file" back because `stash create` left the edit in place.
    repo.git({"checkout", "-q", "--", "file"});
    show(repo);

    const Lines rows = shownRows();
    ASSERT_EQ(rows.size(), 3u);
    // `rfind(prefix, 0) == 0` is a prefix test; the hand-stored stash is newest, so it is row 0.
    EXPECT_EQ(rows[0].rfind("Saved by hand | ", 0), 0u) << rows[0];
    // With no branch, the caption lacks the " · " that joins branch and date.
    EXPECT_EQ(rows[0].find(" · "), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].rfind("Second edit | main · ", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("Edit file | main · ", 0), 0u) << rows[2];
    EXPECT_FALSE(page().emptyLine()->isVisibleTo(&page()));
    // The bar stays hidden until a stash is selected.
    EXPECT_FALSE(bar().isVisibleTo(browser()));

    // Row 2 is stash@{2}, "Edit file", after the hand-stored stash pushed the others down.
    clickRow(page(), 2);
    const std::string edit = repo.revParse("stash@{2}");
    ASSERT_TRUE(view->selectedCommit());
    EXPECT_EQ(view->selectedCommit()->id, edit);
    EXPECT_EQ(browser()->selectedStash(), edit);
    EXPECT_EQ(shownRows()[2].back(), '*');
    EXPECT_TRUE(bar().isVisibleTo(browser()));
    hoverRow(page(), 1);
    saveScreenScreenshot(QStringLiteral("stashes-page"));

    // Another page hides the bar; coming back shows it again.
    browser()->setTab(BrowserTab::tags);
    EXPECT_FALSE(bar().isVisibleTo(browser()));
    browser()->setTab(BrowserTab::stashes);
    EXPECT_TRUE(bar().isVisibleTo(browser()));

    // A new stash renumbers the others: the rows follow their commits in place.
    QSignalSpy resets(&page().model(), &QAbstractItemModel::modelReset);
    // The new stash becomes stash@{0}, so "Edit file" moves from stash@{2} to stash@{3] and should
    // stay selected as row 3.
    stashed.stash("third\n", "Third edit");
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(shownRows().size(), 4u);
    EXPECT_EQ(shownRows()[3].back(), '*');
    ASSERT_NE(page().selected(), nullptr);
    EXPECT_EQ(page().selected()->selector, "stash@{3}");
}

// A stash's message shows as git's messages do, in its row, in the stash
// details and in the delete alert: its controls as escapes ("bidi" U+202E
// "evil" would read "bidilive"), its backslashes as they are.
TEST_F(StashesPageTest, AStashsMessageShowsItsControlsAsEscapes) {
    StashedRepository stashed;
    stashed.stash("third\n", "C:\\dir bidi\u202Eevil");
    show(stashed.repo);
    const QString shown = QStringLiteral("C:\\dir bidi\\u202Eevil");

    EXPECT_EQ(shownRows()[0].rfind((shown + " | ").toStdString(), 0), 0u) << shownRows()[0];
    // Screen readers get the same escaped text as the row.
    EXPECT_EQ(page().model().index(0).data(Qt::AccessibleTextRole).toString(), shown);

    clickRow(page(), 0);
    auto* details = view->findChild<CommitDetailView*>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(shownText(details, "subject"), shown);

    clickRowButton(0, "deleteStash");
    QMessageBox* alert = page().deleteAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("stash@{0} · ") + shown +
                  QStringLiteral("\nThe saved changes will be discarded."));
    // Cancelling leaves the stash for the fixture to clean up.
    answer(alert, QStringLiteral("Cancel"));
}

// A stash made on a branch too long for the column: the branch gives way,
// the date stays, and the row's tooltip shows the line whole.
TEST_F(StashesPageTest, ALongBranchGivesWayToTheDate) {
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);
    const std::string branch = "feature/an-extremely-long-branch-name-that-keeps-going-past-the-column";
    repo.git({"switch", "-q", "-c", branch});
    repo.write("file", "edited\n");
    repo.git({"stash", "push", "-q", "-m", "Edit file"});
    show(repo);

    QListView* rows = page().view();
    const QModelIndex index = page().model().index(0);
    const QString caption = index.data(BrowserListRoles::CaptionRole).toString();
    ASSERT_TRUE(caption.startsWith(QString::fromStdString(branch) + QStringLiteral(" · "))) << caption.toStdString();
    // Takes the caption from its last " · " on, separator included, so `endsWith` checks both
    // separator and date survive elision.
    const QString date = caption.mid(caption.lastIndexOf(QStringLiteral(" · ")));
    auto* delegate = static_cast<TextRowDelegate*>(rows->itemDelegate());
    const QRect rect = rows->visualRect(index);
    // Asks the delegate for the caption it would draw at the width its own layout gives the
    // caption in this row.
    const QString shown = delegate->shownCaption(Style::captionFont(rows->font()), index,
                                                 delegate->layout(rect, rows->font(), index).caption.width());
    EXPECT_TRUE(shown.endsWith(date)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    // Only the elided caption earns a tooltip, and it carries the caption whole.
    const auto tooltips = delegate->itemTooltips(*rows, index, rect);
    ASSERT_EQ(tooltips.size(), 1u);
    EXPECT_EQ(tooltips[0].content.text, caption);
}

TEST_F(StashesPageTest, AnEmptyListShowsItsLineOnly) {
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);
    show(repo);
    EXPECT_TRUE(page().emptyLine()->isVisibleTo(&page()));
    EXPECT_EQ(page().emptyLine()->text(), QStringLiteral("No stashes"));
    EXPECT_EQ(page().model().rowCount(), 0);
}

// Each action on the older stash, "Edit file" (stash@{1}).
struct StashActionCase {
    // Shown through SCOPED_TRACE so a failure names its case.
    const char* name;
    std::function<void(StashesPageTest&)> act;
    // Expected `git stash list` subjects, newest first.
    Lines listAfter;
    std::string fileAfter;
    bool barAfter;  // the action bar still shows the selected stash
};

TEST_F(StashesPageTest, ActionsChangeTheStashListAsGitWould) {
    const Lines both{"On main: Second edit", "On main: Edit file"};
    const Lines second{"On main: Second edit"};
    // Row 1 is "Edit file", the stash each case acts on.
    const auto select = [](StashesPageTest& t) { clickRow(t.page(), 1); };
    const std::vector<StashActionCase> cases{
        {"pop from the row", [](StashesPageTest& t) { t.clickRowButton(1, "popStash"); }, second,
         "edited\n", false},
        {"apply from the bar",
         [&](StashesPageTest& t) {
             // Applying keeps the stash, so the list is unchanged while the file gets "edited\n".
             select(t);
             QTest::mouseClick(t.bar().applyButton(), Qt::LeftButton);
         },
         both, "edited\n", true},
        {"pop from the bar",
         [&](StashesPageTest& t) {
             select(t);
             QTest::mouseClick(t.bar().popButton(), Qt::LeftButton);
         },
         second, "edited\n", false},
        {"delete, confirmed",
         [&](StashesPageTest& t) {
             select(t);
             t.clickRowButton(1, "deleteStash");
             QMessageBox* alert = t.page().deleteAlert();
             ASSERT_NE(alert, nullptr);
             EXPECT_EQ(alert->text(), QStringLiteral("Delete this stash?"));
             EXPECT_EQ(alert->informativeText(),
                       QStringLiteral(
                           "stash@{1} · Edit file\nThe saved changes will be discarded."));
             // Deleting discards the stash without touching the file, which stays "1\n".
             answer(alert, QStringLiteral("Delete"));
         },
         second, "1\n", false},
        {"delete, cancelled",
         [](StashesPageTest& t) {
             // No row is selected first, so the bar is expected hidden afterwards.
             t.clickRowButton(1, "deleteStash");
             answer(t.page().deleteAlert(), QStringLiteral("Cancel"));
         },
         both, "1\n", false},
        {"delete, Return: never the destructive answer",
         [](StashesPageTest& t) {
             t.clickRowButton(1, "deleteStash");
             // A QPointer turns null when the alert is deleted, so the wait below sees it close
             // instead of reading a dangling pointer.
             QPointer<QMessageBox> alert = t.page().deleteAlert();
             ASSERT_NE(alert, nullptr);
             // Return must close the alert without deleting, so the expected list still holds both
             // stashes.
             QTest::keyClick(alert, Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return alert.isNull(); }));
         },
         both, "1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh stashes, since earlier cases pop or delete.
        StashedRepository stashed;
        show(stashed.repo);
        c.act(*this);
        ASSERT_TRUE(settle());
        EXPECT_EQ(stashList(stashed.repo), c.listAfter);
        EXPECT_EQ(stashed.repo.read("file"), c.fileAfter);
        EXPECT_EQ(shownRows().size(), c.listAfter.size());
        EXPECT_EQ(bar().isVisibleTo(browser()), c.barAfter);
        EXPECT_EQ(workspace->toolbarError(), std::nullopt);
        // Drops the view and workspace so the next case's `show` opens its new repository from
        // scratch.
        view.reset();
        workspace.reset();
    }
}

TEST_F(StashesPageTest, ARestoreThatStopsOnConflictsKeepsTheStashAndOpensTheResolver) {
    const auto repo = stashToRestore();
    show(repo);
    // The fixture's only stash is stash@{0}, so row 0 is popped.
    clickRowButton(0, "popStash");
    ASSERT_TRUE(settle());

    // As with git, a pop that stops on conflicts keeps the stash.
    EXPECT_EQ(stashList(repo), Lines{"On main: Work in progress"});
    EXPECT_FALSE(repo.unmergedEntries().empty());
    ASSERT_TRUE(workspace->stashResolver());
    // The resolver is tied to the stash commit's id, not to its stash@{n} name.
    EXPECT_EQ(workspace->stashResolver()->stashID, repo.revParse("stash@{0}"));
    // Polls until a merge resolution sheet is visible, since it may open after settling.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (auto* sheet : view->findChildren<MergeResolutionView*>())
            if (sheet->isVisible()) return true;
        return false;
    }));
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

TEST_F(StashesPageTest, AStashThatMovedSinceItWasReadIsRefusedAndAFailedReadingHidesTheBar) {
    StashedRepository stashed;
    stashed.stash("third\n", "Third edit");
    // The fake backend lets the later "stashes" reading be held and failed.
    auto backend = useFake();
    open(stashed.repo, backend);
    browser()->setTab(BrowserTab::stashes);
    // Dropped behind the page's back: "stash@{1}" of "Second edit" now
    // names "Edit file".
    stashed.repo.git({"stash", "drop", "-q", "stash@{0}"});
    // The page still thinks row 1 is "Second edit", but stash@{1} now names "Edit file"; the pop
    // must be refused rather than pop the wrong stash.
    clickRowButton(1, "popStash");
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->toolbarError(), "The stash list changed. Select the stash again.");
    EXPECT_EQ(stashList(stashed.repo), (Lines{"On main: Second edit", "On main: Edit file"}));
    // The refusal leaves the working file at its committed content.
    EXPECT_EQ(stashed.repo.read("file"), "1\n");

    // A failed reading shows its text alone, and no bar for the selection.
    clickRow(page(), 0);
    EXPECT_TRUE(bar().isVisibleTo(browser()));
    // Holding the reading keeps it pending so the test can fail it after the refresh.
    backend->hold("stashes");
    workspace->refresh();
    // `take` hands back the held reading for this repository, which then fails with git-style
    // text.
    backend->take("stashes", stashed.repo.repository())->fail("fatal: bad stash");
    ASSERT_TRUE(settle());
    EXPECT_EQ(page().pane().text(), QStringLiteral("fatal: bad stash"));
    EXPECT_FALSE(bar().isVisibleTo(browser()));
}

TEST_F(StashesPageTest, WhileAnOperationRunsTheStashActionsAreDisabled) {
    StashedRepository stashed;
    auto backend = useFake();
    open(stashed.repo, backend);
    browser()->setTab(BrowserTab::stashes);
    clickRow(page(), 1);
    // Holding "perform" keeps the apply running so the disabled state can be seen.
    backend->hold("perform");
    QTest::mouseClick(bar().applyButton(), Qt::LeftButton);
    auto running = backend->take("perform", stashed.repo.repository());
    ASSERT_TRUE(running);

    EXPECT_FALSE(bar().isEnabled());
    // Hovering shows the row buttons even while they are disabled, which the loop checks.
    hoverRow(page(), 0);
    for (const char* name : {"popStash", "deleteStash"}) {
        QAbstractButton* button = rowButton(page(), name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    // Lets the held apply finish; stash@{1} is "Edit file", so the file becomes "edited\n".
    running->proceed();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(bar().isEnabled());
    EXPECT_TRUE(rowButton(page(), "popStash")->isEnabled());
    EXPECT_EQ(stashed.repo.read("file"), "edited\n");
}

}  // namespace
