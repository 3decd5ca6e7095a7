/*
 * Drives the app end to end against fixture repositories to check branch, merge, conflict, tag and
 * rename work. Each test builds repository state with FixtureRepository, launches the app on it,
 * and acts through Journey's click, type and drag helpers. It first checks what the window shows,
 * then calls settled() and checks the repository itself through git. BranchJourney adds readers
 * for the branch tree as indented text, toolbar buttons, the unstaged file list and the graph's
 * top row. Dialogs are held in QPointer, so a lambda waiting for one to close sees null once it is
 * deleted.
 */
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "journeys/Journey.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchSheets.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/browser/BrowserTabs.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/browser/TagList.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/UnresolvedFiles.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/CreateBranchSheet.h"
#include "ui/history/GraphToolbar.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/RowActions.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

MATCHER_P(Says, text, "") { return arg.contains(QString::fromUtf8(text)); }

class BranchJourney : public Journey {
protected:
    // The branch rows a person sees, indented by depth, the checked-out one
    // marked with "✓".
    QStringList branchRows() const {
        // Rows start at the model's first index and follow indexBelow, so they come out in the
        // order the tree shows them. With no tree the list is empty, so a comparison fails instead
        // of crashing.
        QStringList rows;
        BranchTreeView* tree = branchTree();
        if (!tree) return rows;
        for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
            rows << QString(2 * index.data(BranchTreeModel::DepthRole).toInt(), QLatin1Char(' ')) +
                        index.data().toString() +
                        (index.data(BranchTreeModel::CurrentRole).toBool() ? QStringLiteral(" ✓")
                                                                           : QString());
        return rows;
    }

    PlainButton* tool(GraphToolbar::Tool which) const {
        // Null when no toolbar is shown, so callers get null rather than a dereference of a
        // missing toolbar.
        return toolbar() ? toolbar()->button(which) : nullptr;
    }
    WorkingFileList* unstaged() const {
        auto* pane = shown<ChangesPane>("changesPane");
        // Null while the pane is missing or its unstaged list is hidden inside it, so a wait that
        // calls this keeps failing until the list is really visible.
        return pane && pane->unstagedList().isVisibleTo(pane) ? &pane->unstagedList() : nullptr;
    }
    bool topRowSays(const QString& subject) const {
        const QStringList rows = graphRows();
        // Only the first graph row counts, and contains lets it carry extra text such as tags; an
        // empty graph gives false.
        return !rows.isEmpty() && rows.front().contains(subject);
    }
};

// A branch made from the toolbar gets a commit, the main branch is checked
// out again from the browser, and the branch dragged onto it merges there.
TEST_F(BranchJourney, BranchCommitSwitchBackAndMergeByDragging) {
    const auto repository = FixtureRepository::create("main", "garden");
    repository.commitFile("seeds.txt", "carrots\n", "Plant seeds");
    // Kept to check later that checking out main returns HEAD here and that this is the merge's
    // first parent.
    const std::string planted = repository.head();
    launch({repository.repository()}, repository.repository());
    // At the start there is one local branch, main, checked out, and the remote section shows only
    // its placeholder.
    ASSERT_TRUE(shows([&] { return branchRows(); }, QStringList{"Local", "  main ✓", "Remote", "  No remotes"}));

    ASSERT_TRUE(click(tool(GraphToolbar::Tool::branch)));
    // QPointer turns null if the sheet is deleted, which the closing wait below accepts as closed.
    QPointer<CreateBranchSheet> naming = shownWindow<CreateBranchSheet>();
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(type(naming->nameField(), QStringLiteral("feature/fence")));
    picture(QStringLiteral("5-create-branch"));
    ASSERT_TRUE(click(naming->createButton()));
    ASSERT_TRUE(waitUntil("the sheet closing", [&] { return !naming || !naming->isVisible(); }));
    ASSERT_TRUE(shows([&] { return headerBranch(); }, QString("feature/fence")));
    // The slash in the name makes "feature" a folder row with "fence" under it, and the checkmark
    // moves from main to fence.
    EXPECT_TRUE(shows([&] { return branchRows(); },
                      QStringList{"Local", "  feature", "    fence ✓", "  main", "Remote", "  No remotes"}));

    // Work done in another program shows after a refresh.
    repository.write("fence.txt", "posts\n");
    ASSERT_TRUE(click(shown<PlainButton>("refreshRepository")));
    // unstaged() is checked first in the lambda because it stays null until the list is shown.
    ASSERT_TRUE(waitUntil("the new file", [&] { return unstaged() && rowTexts(unstaged()->view()) == QStringList{"fence.txt"}; }));
    ASSERT_TRUE(click(unstaged()->findChild<QPushButton*>("stageAll")));
    ASSERT_TRUE(waitUntil("the staged file", [&] {
        auto* pane = shown<ChangesPane>("changesPane");
        return pane && rowTexts(pane->stagedList().view()) == QStringList{"fence.txt"};
    }));
    ASSERT_TRUE(type(shown<QLineEdit>("commitMessage"), QStringLiteral("Build the fence")));
    ASSERT_TRUE(click(shown<QPushButton>("commitButton")));
    ASSERT_TRUE(waitUntil("the commit on top", [&] { return topRowSays("Build the fence"); }));
    // The new commit's id, expected as the merge's second parent.
    const std::string fence = repository.head();

    // Double-clicking main's row checks it out.
    ASSERT_TRUE(doubleClickRow(branchTree(), branchRow("refs/heads/main")));
    ASSERT_TRUE(shows([&] { return headerBranch(); }, QString("main")));
    EXPECT_TRUE(shows([&] { return branchRows(); },
                      QStringList{"Local", "  feature", "    fence", "  main ✓", "Remote", "  No remotes"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.revParse("HEAD"), planted);
    // fence.txt exists only on feature/fence, so checking out main removes it from the working
    // tree.
    EXPECT_FALSE(std::filesystem::exists(repository.path() / "fence.txt"));

    // Dropping the feature row on main's row merges feature/fence into main.
    ASSERT_TRUE(dragRow(branchTree(), branchRow("refs/heads/feature/fence"), branchRow("refs/heads/main")));
    // The graph names a merge's branches without git's quotes.
    ASSERT_TRUE(waitUntil("the merge on top",
                          [&] { return topRowSays("Merge branch feature/fence into main"); }));
    EXPECT_EQ(headerBranch(), "main");
    picture(QStringLiteral("5-merged"));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"symbolic-ref", "HEAD"}), "refs/heads/main");
    // main sat at planted, an ancestor of fence, so a fast-forward was possible; two parents,
    // main's first, show a real merge commit was made.
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%P"}), planted + " " + fence);
    EXPECT_EQ(repository.read("fence.txt"), "posts\n");
    // Empty porcelain output means no changes are left in the working tree or index.
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

// Two branches that conflict, compared and merged from the sheet; one file
// taken from a side, the other as typed; the merge commit holds exactly that.
TEST_F(BranchJourney, CompareConflictingBranchesMergeAndResolve) {
    const auto repository = FixtureRepository::create("main", "recipes");
    // Both branches change soup.txt and bread.txt differently from the base (salt to chili or
    // pepper, flour plus seeds or water), and the summary below expects both files to conflict.
    repository.write("soup.txt", "salt\n");
    repository.commitFile("bread.txt", "flour\n", "Start the recipes");
    repository.switchToNewBranch("spicy");
    repository.write("soup.txt", "chili\n");
    repository.commitFile("bread.txt", "flour\nseeds\n", "Spice things up");
    const std::string spicy = repository.head();
    repository.checkout("main");
    repository.write("soup.txt", "pepper\n");
    repository.commitFile("bread.txt", "flour\nwater\n", "Keep it plain");
    const std::string main = repository.head();
    launch({repository.repository()}, repository.repository());
    // The branch menu is used only once spicy's row exists.
    ASSERT_TRUE(waitUntil("the branch rows", [&] { return branchRow("refs/heads/spicy").isValid(); }));

    ASSERT_TRUE(chooseFromBranchMenu("refs/heads/spicy", QStringLiteral("Compare with main…")));
    QPointer<BranchComparisonSheet> sheet;
    ASSERT_TRUE(waitUntil("the comparison sheet", [&] { return (sheet = shownWindow<BranchComparisonSheet>()); }));
    ASSERT_TRUE(shows([&] { return textOf(sheet, "summary"); },
                      QString("Files needing conflict resolution: bread.txt, soup.txt")));
    EXPECT_EQ(textOf(sheet, "incomingBranch"), "spicy");
    // Only "Spice things up" is on spicy and not on main, so one incoming commit.
    EXPECT_EQ(rowTexts(sheet->findChild<QAbstractItemView*>("incomingCommits")).size(), 1);
    auto* merge = sheet->findChild<QPushButton*>("merge");
    ASSERT_NE(merge, nullptr);
    // With conflicts the merge button offers resolving instead of a plain merge.
    EXPECT_EQ(merge->text(), "Resolve conflicts…");
    picture(QStringLiteral("6-comparison"));
    ASSERT_TRUE(click(merge));

    QPointer<MergeResolutionView> resolver;
    ASSERT_TRUE(waitUntil("the resolver", [&] { return (resolver = shownWindow<MergeResolutionView>()); }));
    // The resolver opening closes the comparison sheet.
    EXPECT_TRUE(waitUntil("the comparison sheet closing", [&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(textOf(resolver, "title"), "Resolve merge conflicts");
    ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{"bread.txt", "soup.txt"}));

    // soup.txt as the incoming branch has it.
    ASSERT_TRUE(clickRow(resolver->fileList(), rowWithText(resolver->fileList(), "soup.txt")));
    ASSERT_TRUE(shows([&] { return resolving(resolver); }, QString("soup.txt")));
    EXPECT_EQ(resolver->fileView()->sideButton(1)->text(), "Use this version");
    picture(QStringLiteral("6-resolver"));
    // Side 1 holds the incoming version, and the merge commit is later checked to contain spicy's
    // "chili".
    ASSERT_TRUE(click(resolver->fileView()->sideButton(1)));
    // A file taken from a side leaves the unresolved list at once.
    ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{"bread.txt"}));

    // bread.txt as typed into the merged result.
    ASSERT_TRUE(clickRow(resolver->fileList(), rowWithText(resolver->fileList(), "bread.txt")));
    ASSERT_TRUE(shows([&] { return resolving(resolver); }, QString("bread.txt")));
    QPointer<ConflictFileView> bread = resolver->fileView();
    // The editor starts with git's conflict markers in it.
    EXPECT_TRUE(bread->editor()->toPlainText().contains("<<<<<<<"));
    ASSERT_TRUE(type(bread->editor(), QStringLiteral("flour\nwater\nseeds\n")));
    // The typed text replaces everything, markers included, so the edited result can be accepted.
    EXPECT_FALSE(bread->hasConflictMarkers());
    ASSERT_TRUE(click(bread->useEditedButton()));
    ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{}));
    QPointer<QPushButton> finish = resolver->findChild<QPushButton*>("finish");
    // Finish is waited for as enabled only once no file is left unresolved.
    ASSERT_TRUE(shows([&] { return finish && finish->isEnabled(); }, true));
    ASSERT_TRUE(click(finish));
    ASSERT_TRUE(waitUntil("the resolver closing", [&] { return !resolver || !resolver->isVisible(); }));
    ASSERT_TRUE(waitUntil("the merge on top", [&] { return topRowSays("Merge branch spicy into main"); }));

    ASSERT_TRUE(settled());
    // Parents in order: main's previous tip, then spicy's.
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%P"}), main + " " + spicy);
    EXPECT_EQ(repository.git({"show", "HEAD:soup.txt"}), "chili\n");
    EXPECT_EQ(repository.git({"show", "HEAD:bread.txt"}), "flour\nwater\nseeds\n");
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
    // rev-parse fails with a nonzero status when MERGE_HEAD is gone, so the merge was concluded
    // and not left in progress.
    EXPECT_NE(repository.gitStatus({"rev-parse", "-q", "--verify", "MERGE_HEAD"}), 0);
}

// A tag made on a commit from the graph's menu, published and deleted from
// the Tags page; then a merged branch deleted from the browser and another
// renamed together with the branch it tracks on its remote.
TEST_F(BranchJourney, TagPublishAndDeleteThenDeleteAndRenameBranches) {
    const auto origin = FixtureRepository::createBare("main", "origin.git");
    // done is merged into main while topic is not, so only done can be deleted without allowing
    // unmerged work.
    const auto repository = FixtureRepository::publishedClone(origin, [](const FixtureRepository& work) {
        work.switchToNewBranch("done");
        work.commitFile("done.txt", "finished\n", "Finish the chores");
        work.checkout("main");
        work.merge("done", "Merge the chores");
        work.switchToNewBranch("topic");
        work.commitFile("topic.txt", "idea\n", "Have an idea");
        work.checkout("main");
    });
    // Local done and topic are made to track their origin branches, giving the rename below an
    // upstream to carry along.
    repository.git({"branch", "-q", "--track", "done", "origin/done"});
    repository.git({"branch", "-q", "--track", "topic", "origin/topic"});
    const std::string chores = repository.revParse("done");
    const std::string idea = repository.revParse("topic");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return branchRows(); },
                      QStringList{"Local", "  done", "  main ✓", "  topic", "Remote", "  origin",
                                  "    done", "    main", "    topic"}));

    // A tag on the chores' commit.
    const QString subject = QStringLiteral("Finish the chores");
    ASSERT_TRUE(waitUntil("the chores in the graph", [&] { return graphRow(subject) >= 0; }));
    // Right-click at the centre of the chores commit's graph row opens its menu.
    ASSERT_TRUE(chooseFromContextMenu(graph()->viewport(), graph()->rowRect(graphRow(subject)).center(),
                                      QStringLiteral("Create Tag…")));
    QPointer<CreateTagSheet> tagging;
    ASSERT_TRUE(waitUntil("the tag sheet", [&] { return (tagging = shownWindow<CreateTagSheet>()); }));
    ASSERT_TRUE(type(tagging->nameField(), QStringLiteral("v1.0")));
    ASSERT_TRUE(type(tagging->annotationField(), QStringLiteral("The chores are done")));
    picture(QStringLiteral("9-create-tag"));
    ASSERT_TRUE(click(tagging->createButton()));
    ASSERT_TRUE(waitUntil("the tag sheet closing", [&] { return !tagging || !tagging->isVisible(); }));
    // Empty text when the row isn't found, so contains checks on it are false instead of indexing
    // out of range.
    const auto rowOf = [&](const QString& text) {
        const int row = graphRow(text);
        return row < 0 ? QString() : graphRows()[row];
    };
    EXPECT_TRUE(waitUntil("the tag on the graph row", [&] { return rowOf(subject).contains("Tags: v1.0"); }));
    ASSERT_TRUE(settled());
    // "tag" as the object type means an annotated tag; %(*objectname) is the commit it points to
    // and the subject is its annotation.
    EXPECT_EQ(git(repository, {"for-each-ref", "--format=%(objecttype) %(*objectname) %(contents:subject)",
                               "refs/tags"}),
              "tag " + chores + " The chores are done");

    // Published to the one remote from its row, then deleted there.
    auto* browser = shown<RepositoryBrowser>("branchesPane");
    ASSERT_TRUE(click(browser->tabBar()->button(BrowserTab::tags)));
    auto* tags = browser->findChild<TagList*>();
    // The tag list counts as empty until it is visible, so the wait covers the tab switch.
    ASSERT_TRUE(shows([&] { return tags->isVisible() ? rowTexts(tags->view()) : QStringList(); },
                      QStringList{"v1.0"}));
    QPointer<QAbstractButton> push = tags->findChild<QAbstractButton*>("pushTag");
    // The push button sits among the row's actions and is clicked for the v1.0 row.
    ASSERT_TRUE(clickRowButton(tags->view(), rowWithText(tags->view(), "v1.0"), tags->rowActions(), push));
    // Hidden by the row's own rule, not merely with the bar.
    EXPECT_TRUE(shows([&] { return push && push->isHidden(); }, true)) << "the remote holds it now";
    ASSERT_TRUE(settled());
    // The remote's tag points to the same object as the local one.
    EXPECT_EQ(origin.revParse("refs/tags/v1.0"), repository.revParse("refs/tags/v1.0"));

    ASSERT_TRUE(clickRowButton(tags->view(), rowWithText(tags->view(), "v1.0"), tags->rowActions(),
                               tags->findChild<QAbstractButton*>("deleteTag")));
    QPointer<QMessageBox> confirm;
    ASSERT_TRUE(waitUntil("the confirmation", [&] { return (confirm = shownWindow<QMessageBox>()); }));
    // The question names only the local tag, and the remote's copy is checked to remain after
    // deleting.
    EXPECT_EQ(confirm->text(), "Delete local tag “v1.0”?");
    ASSERT_TRUE(click(button(confirm, QStringLiteral("Delete"))));
    EXPECT_TRUE(shows([&] { return rowTexts(tags->view()); }, QStringList{}));
    EXPECT_TRUE(waitUntil("the graph row without the tag", [&] {
        // The row must still be found, so a missing row isn't mistaken for one without the tag.
        return !rowOf(subject).isEmpty() && !rowOf(subject).contains("Tags:");
    }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"tag", "--list"}), "");
    EXPECT_EQ(git(origin, {"tag", "--list"}), "v1.0") << "the remote's copy stays";

    ASSERT_TRUE(click(browser->tabBar()->button(BrowserTab::branches)));
    ASSERT_TRUE(chooseFromBranchMenu("refs/heads/done", QStringLiteral("Delete Branch…")));
    QPointer<BranchDeleteSheet> deleting = shownWindow<BranchDeleteSheet>();
    ASSERT_NE(deleting, nullptr);
    EXPECT_EQ(textOf(deleting, "name"), "done");
    // Deleting with unmerged work allowed is off by default; done is merged, so deletion goes
    // through without it.
    EXPECT_FALSE(deleting->findChild<QCheckBox*>("allowUnmerged")->isChecked());
    ASSERT_TRUE(click(deleting->findChild<QPushButton*>("deleteBranch")));
    ASSERT_TRUE(waitUntil("the sheet closing", [&] { return !deleting || !deleting->isVisible(); }));
    // Only the local done goes; origin's done stays listed.
    EXPECT_TRUE(shows([&] { return branchRows(); },
                      QStringList{"Local", "  main ✓", "  topic", "Remote", "  origin", "    done",
                                  "    main", "    topic"}));

    ASSERT_TRUE(chooseFromBranchMenu("refs/heads/topic", QStringLiteral("Rename Branch…")));
    QPointer<BranchRenameSheet> renaming = shownWindow<BranchRenameSheet>();
    ASSERT_NE(renaming, nullptr);
    auto* field = renaming->findChild<QLineEdit*>("newName");
    // The field starts with the current name.
    EXPECT_EQ(field->text(), "topic");
    ASSERT_TRUE(type(field, QStringLiteral("big-idea")));
    picture(QStringLiteral("9-rename-branch"));
    ASSERT_TRUE(click(renaming->findChild<QPushButton*>("rename")));
    ASSERT_TRUE(waitUntil("the sheet closing", [&] { return !renaming || !renaming->isVisible(); }));
    // The rename shows on both the local branch and its remote counterpart.
    EXPECT_TRUE(shows([&] { return branchRows(); },
                      QStringList{"Local", "  big-idea", "  main ✓", "Remote", "  origin",
                                  "    big-idea", "    done", "    main"}));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"for-each-ref", "--format=%(refname)", "refs/heads"}),
              "refs/heads/big-idea\nrefs/heads/main");
    // The upstream follows the rename to origin/big-idea.
    EXPECT_EQ(git(repository, {"rev-parse", "--abbrev-ref", "big-idea@{upstream}"}), "origin/big-idea");
    // The remote has big-idea at topic's old commit and no topic; done and main are untouched.
    EXPECT_EQ(git(origin, {"for-each-ref", "--format=%(refname) %(objectname)", "refs/heads"}),
              "refs/heads/big-idea " + idea + "\nrefs/heads/done " + origin.revParse("done") +
                  "\nrefs/heads/main " + repository.revParse("main"));
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

}  // namespace
