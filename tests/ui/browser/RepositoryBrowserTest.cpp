#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/browser/BrowserTabs.h"
#include "ui/browser/BrowserFixture.h"
#include "ui/browser/StashList.h"
#include "ui/browser/TagList.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

using Rows = std::vector<std::string>;

QString shownError(const QDialog& sheet) {
    return shownText(&sheet, "error");
}

QStringList labelsIn(const QWidget* inside) {
    QStringList texts;
    for (const auto* label : inside->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

void press(const QDialog& sheet, const char* button) {
    auto* found = sheet.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr) << button;
    ASSERT_TRUE(found->isEnabled()) << button;
    found->click();
}

class BranchesPageTest : public BrowserTest {
protected:
    // Whether the graph comes to select `commit`, which the click revealed.
    bool graphSelects(const std::string& commit) const {
        return QTest::qWaitFor([&] {
            return view->selectedCommit() && view->selectedCommit()->id == commit;
        });
    }
    // Opens a sheet from the row's menu.
    BranchDeleteSheet* openDeleteSheet(const std::string& reference) {
        choose(groups(), row(reference), QStringLiteral("Delete Branch…"));
        BranchDeleteSheet* sheet = groups().deleteSheet();
        EXPECT_TRUE(sheet && QTest::qWaitFor([&] { return sheet->isVisible(); }));
        return sheet;
    }
    BranchRenameSheet* openRenameSheet(const std::string& reference) {
        choose(groups(), row(reference), QStringLiteral("Rename Branch…"));
        BranchRenameSheet* sheet = groups().renameSheet();
        EXPECT_TRUE(sheet && QTest::qWaitFor([&] { return sheet->isVisible(); }));
        return sheet;
    }

    MergeResolutionView* shownResolver() const {
        for (auto* sheet : view->findChildren<MergeResolutionView*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }

    BrowsedRepositories repositories;
    const FixtureRepository& repo = repositories.repo;

    std::string head() const { return trimmed(repo.git({"symbolic-ref", "-q", "HEAD"})); }
    bool exists(const FixtureRepository& in, const std::string& reference) const {
        return in.gitStatus({"show-ref", "--verify", "-q", reference}) == 0;
    }
};

TEST_F(BranchesPageTest, ShowsLocalBranchesAndEachRemoteAsFolderTrees) {
    open(repo);
    EXPECT_EQ(shownRows(), (Rows{"Local",
                                 "  feature",
                                 "    login",
                                 "  main ^1 *",
                                 "  topic ^2",
                                 "Remote",
                                 "  origin",
                                 "    feature",
                                 "      api",
                                 "        orders",
                                 "      login",
                                 "    main",
                                 "  upstream",
                                 "    main"}));
    EXPECT_EQ(row("refs/heads/topic").data(BranchTreeModel::BadgeNotesRole).toString(),
              QStringLiteral("Local branch awaiting publication. 2 outgoing commits compared with "
                             "known remote branches"));
    saveScreenshot(view.get(), QStringLiteral("branches-page"));
}

// A name's controls show as escapes wherever the name shows, so that no
// name poses as another: "bidi" U+202E "evil" would read "bidilive" and
// U+0085 would show as a box.
TEST_F(BranchesPageTest, ANamesControlsShowAsEscapesWhereverItShows) {
    const auto names = FixtureRepository::create("main", "names");
    names.commitFile("a.txt", "1\n", "Base");
    names.createBranch("nel\u0085line");
    names.switchToNewBranch("bidi\u202Eevil");
    names.commitFile("a.txt", "2\n", "Work");
    open(names);
    const QString bidi = QStringLiteral("bidi\\u202Eevil");
    const QString nel = QStringLiteral("nel\\u0085line");

    // The branch list, and the menu of another branch's row.
    EXPECT_EQ(row("refs/heads/bidi\u202Eevil").data().toString(), bidi);
    EXPECT_EQ(row("refs/heads/nel\u0085line").data().toString(), nel);
    QMenu* menu = groups().contextMenu(row("refs/heads/nel\u0085line"));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menuAction(*menu, QStringLiteral("Merge into ‘") + bidi + QStringLiteral("’…")), nullptr);
    EXPECT_NE(menuAction(*menu, QStringLiteral("Merge ") + bidi + QStringLiteral(" into ‘") + nel +
                                    QStringLiteral("’…")),
              nullptr);
    delete menu;

    // The header's branch line.
    QStringList branchLines;
    for (auto* label : view->findChildren<TruncatingLabel*>(QStringLiteral("branch")))
        if (label->isVisibleTo(view.get())) branchLines << label->text();
    EXPECT_EQ(branchLines.join(QStringLiteral(" | ")).toStdString(), bidi.toStdString());

    // The graph's Branch column and the branch's note.
    CommitGraphView* graph = view->findChild<CommitGraphView*>();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->accessibleName(0).startsWith(bidi + QStringLiteral(",")))
        << graph->accessibleName(0).toStdString();
    const double titleX = graph->columns().titleX(graph->graphWidth());
    QStringList notes;
    for (int r = 0; r < 2; ++r)
        for (const auto& tooltip :
             graph->tooltipsAt(QPoint(static_cast<int>(titleX) - 35, graph->rowRect(r).top() + 2)))
            notes << tooltip.content.text.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(notes.contains(bidi + QStringLiteral(" created from main")))
        << notes.join(QStringLiteral(" | ")).toStdString();
    saveScreenshot(view.get(), QStringLiteral("escaped-names"));
}

TEST_F(BranchesPageTest, AClickSelectsTheRowAndRevealsItsTipInTheGraph) {
    open(repo);
    click(row("refs/remotes/origin/feature/login"));
    EXPECT_TRUE(graphSelects(repo.revParse("origin/feature/login")));
    EXPECT_EQ(model().selection(), "refs/remotes/origin/feature/login");
    EXPECT_FALSE(row("refs/heads/main").data(BranchTreeModel::SelectedRole).toBool());

    // The selection outlives a new reading.
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(
        row("refs/remotes/origin/feature/login").data(BranchTreeModel::SelectedRole).toBool());
    EXPECT_EQ(head(), "refs/heads/main");
}

TEST_F(BranchesPageTest, ADoubleClickSwitchesToTheBranchUnlessItIsCurrent) {
    open(repo);
    doubleClick(row("refs/heads/main"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(graphSelects(repo.revParse("main")));
    EXPECT_EQ(head(), "refs/heads/main");

    doubleClick(row("refs/heads/topic"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(head(), "refs/heads/topic");
    EXPECT_TRUE(row("refs/heads/topic").data(BranchTreeModel::CurrentRole).toBool());

    // A remote branch is switched to through a local branch that tracks it.
    doubleClick(row("refs/remotes/origin/feature/api/orders"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(head(), "refs/heads/feature/api/orders");
    EXPECT_EQ(trimmed(repo.git({"rev-parse", "--abbrev-ref", "feature/api/orders@{upstream}"})),
              "origin/feature/api/orders");
}

TEST_F(BranchesPageTest, DroppingABranchOnTheCurrentOneMergesItAsGitWould) {
    open(repo);
    const std::string main = repo.revParse("main");
    const std::string topic = repo.revParse("topic");
    const std::string merged =
        trimmed(repo.git({"merge-tree", "--write-tree", "main", "topic"}));

    EXPECT_TRUE(drop(row("refs/heads/topic"), row("refs/heads/main")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(repo.revParse("main^{tree}"), merged);
    EXPECT_EQ(repo.revParse("main^1"), main);
    EXPECT_EQ(repo.revParse("main^2"), topic);
    EXPECT_EQ(head(), "refs/heads/main");
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    EXPECT_EQ(shownResolver(), nullptr);
}

TEST_F(BranchesPageTest, DroppingOnAnotherLocalBranchSwitchesToItAndMergesThere) {
    open(repo);
    const std::string main = repo.revParse("main");
    EXPECT_TRUE(drop(row("refs/heads/main"), row("refs/heads/feature/login")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(head(), "refs/heads/feature/login");
    EXPECT_EQ(repo.revParse("feature/login^2"), main);
}

TEST_F(BranchesPageTest, DropsThatTheRulesRefuseChangeNothing) {
    open(repo);
    const std::string references = repo.git({"show-ref"});
    const BranchDragItem elsewhere{"/elsewhere", "refs/heads/topic"};
    const std::unique_ptr<QMimeData> foreign(elsewhere.mimeData());
    struct Case {
        const char* what;
        bool taken;
    };
    const std::vector<Case> cases{
        {"onto itself", drop(row("refs/heads/topic"), row("refs/heads/topic"))},
        {"onto a remote branch", drop(row("refs/heads/topic"), row("refs/remotes/origin/main"))},
        {"onto a header", drop(row("refs/heads/topic"), model().indexOfKey({"remote"}))},
        {"from another repository", drop(*foreign, row("refs/heads/main"))},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.taken) << c.what;

    // Every local row shows where a drag would land, the dragged branch's own
    // included; rows of remotes never do.
    const std::unique_ptr<QMimeData> topic(model().mimeData({row("refs/heads/topic")}));
    EXPECT_TRUE(dragOver(*topic, row("refs/heads/main")));
    EXPECT_EQ(tree().dropHover(), row("refs/heads/main"));
    saveScreenshot(view.get(), QStringLiteral("branch-drag-over-main"));
    EXPECT_TRUE(dragOver(*topic, row("refs/heads/topic")));
    EXPECT_EQ(tree().dropHover(), row("refs/heads/topic"));
    EXPECT_FALSE(dragOver(*topic, row("refs/remotes/origin/main")));
    EXPECT_FALSE(tree().dropHover().isValid());
    EXPECT_FALSE(workspace->toolbarBusy());
    ASSERT_TRUE(settle());
    EXPECT_EQ(repo.git({"show-ref"}), references);
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

TEST_F(BranchesPageTest, AMergeLeftWithConflictsOpensTheResolverAndACompareAsksForTheSheet) {
    repo.createBranch("clash", "main~1");
    repo.checkout("clash");
    repo.commitFile("main", "other\n", "Clash");
    repo.checkout("main");
    open(repo);

    choose(groups(), row("refs/heads/clash"), QStringLiteral("Merge into ‘main’…"));
    ASSERT_TRUE(settle());
    MergeResolutionView* resolver = shownResolver();
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver->paths(), std::vector<std::string>{"main"});
    EXPECT_EQ(repo.gitStatus({"rev-parse", "-q", "--verify", "MERGE_HEAD"}), 0);
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    resolver->continueLater();
    EXPECT_EQ(shownResolver(), nullptr);
    ASSERT_TRUE(settle());

    choose(groups(), row("refs/remotes/origin/feature/login"),
           QStringLiteral("Compare with main…"));
    ASSERT_TRUE(view->comparisonRequest());
    const auto& request = *view->comparisonRequest();
    EXPECT_EQ(request.repository, repo.repository());
    EXPECT_EQ(request.source, "origin/feature/login");
    EXPECT_EQ(request.sourceRef, "refs/remotes/origin/feature/login");
    EXPECT_EQ(request.destination, "main");
    EXPECT_FALSE(request.direct);
    EXPECT_EQ(request.originalBranch, "main");
}

TEST_F(BranchesPageTest, AMergeThatEndsAfterAnotherRepositoryWasChosenOpensNoResolver) {
    repo.createBranch("clash", "main~1");
    repo.checkout("clash");
    repo.commitFile("main", "other\n", "Clash");
    repo.checkout("main");
    const auto other = FixtureRepository::create("main", "other");
    other.commitFile("file", "1\n", "First");
    auto backend = useFake();
    backend->hold("mergeComparedBranch");
    open(repo, backend);

    choose(groups(), row("refs/heads/clash"), QStringLiteral("Merge into ‘main’…"));
    auto merging = backend->take("mergeComparedBranch", repo.repository());
    ASSERT_TRUE(merging);
    workspace->addAndSelect(other.repository());
    merging->proceed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(repo.gitStatus({"rev-parse", "-q", "--verify", "MERGE_HEAD"}), 0);
    EXPECT_EQ(shownResolver(), nullptr);
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

TEST_F(BranchesPageTest, DeletingAnUnmergedBranchTakesTheAllowChoice) {
    open(repo);
    click(row("refs/heads/topic"));
    BranchDeleteSheet* sheet = openDeleteSheet("refs/heads/topic");
    ASSERT_TRUE(sheet);
    auto* allow = sheet->findChild<QCheckBox*>(QStringLiteral("allowUnmerged"));
    auto* warning = sheet->findChild<QLabel*>(QStringLiteral("warning"));
    EXPECT_FALSE(allow->isChecked());
    EXPECT_FALSE(warning->isVisibleTo(sheet));

    press(*sheet, "deleteBranch");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownError(*sheet),
              QStringLiteral("This branch has commits outside the current branch. Select “Allow "
                             "deletion of an unmerged branch” to delete it."));
    EXPECT_TRUE(exists(repo, "refs/heads/topic"));

    allow->click();
    EXPECT_TRUE(warning->isVisibleTo(sheet));
    saveScreenshot(sheet, QStringLiteral("delete-branch-refused"));
    QPointer<BranchDeleteSheet> watched(sheet);
    press(*sheet, "deleteBranch");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_FALSE(exists(repo, "refs/heads/topic"));
    // The deleted branch was selected: the current branch shows selected again.
    EXPECT_EQ(model().selection(), std::nullopt);
    EXPECT_TRUE(row("refs/heads/main").data(BranchTreeModel::SelectedRole).toBool());
}

TEST_F(BranchesPageTest, DeletingARemoteBranchDeletesItOnItsRemote) {
    open(repo);
    BranchDeleteSheet* sheet = openDeleteSheet("refs/remotes/origin/feature/api/orders");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shownText(sheet, "explanation"),
              QStringLiteral("Delete this branch from “origin” for everyone using that remote. "
                             "Local branches are kept."));
    EXPECT_EQ(sheet->findChild<QCheckBox*>(), nullptr);

    // Return deletes nothing, even with the destructive button focused.
    auto* remove = sheet->findChild<QPushButton*>(QStringLiteral("deleteBranch"));
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Return);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(exists(repositories.origin, "refs/heads/feature/api/orders"));

    press(*sheet, "deleteBranch");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(exists(repositories.origin, "refs/heads/feature/api/orders"));
    EXPECT_FALSE(exists(repo, "refs/remotes/origin/feature/api/orders"));
    EXPECT_TRUE(exists(repositories.origin, "refs/heads/feature/login"));
    // Its folder went with it.
    EXPECT_FALSE(
        model()
            .indexOfKey({"remote", "remote:origin", "folder:feature", "folder:feature/api"})
            .isValid());
    EXPECT_TRUE(model().indexOfKey({"remote", "remote:origin", "folder:feature"}).isValid());
}

// git's message shows as git's messages do wherever the browser shows one:
// its lines kept, its other controls as escapes.
TEST_F(BranchesPageTest, GitsMessagesShowTheirControlsAsEscapes) {
    const struct {
        const char* where;
        const char* failing;  // the git call that fails with the message
        std::function<QString()> shown;
    } cases[] = {
        {"the rename sheet", "renameBranch",
         [this] {
             BranchRenameSheet* sheet = openRenameSheet("refs/heads/topic");
             if (!sheet) return QString();
             sheet->findChild<QLineEdit*>(QStringLiteral("newName"))->setText(QStringLiteral("renamed"));
             press(*sheet, "rename");
             EXPECT_TRUE(settle());
             return shownError(*sheet);
         }},
        {"the delete sheet", "deleteBranch",
         [this] {
             BranchDeleteSheet* sheet = openDeleteSheet("refs/heads/topic");
             if (!sheet) return QString();
             press(*sheet, "deleteBranch");
             EXPECT_TRUE(settle());
             return shownError(*sheet);
         }},
        {"the branch list", "branches",
         [this] {
             return browser()->findChild<StatePane*>(QStringLiteral("branchesPage"))->text();
         }},
        {"the stash list", "stashes",
         [this] {
             browser()->setTab(BrowserTab::stashes);
             return browser()->stashList()->pane().text();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto backend = useFake();
        backend->respond(c.failing, FakeWorkspaceBackend::failing(gitMessageWithControls));
        open(repo, backend);
        EXPECT_EQ(c.shown().toStdString(), shownGitMessage.toStdString());
        fake->releaseAll();
        view.reset();
        workspace.reset();
        ASSERT_TRUE(settle());
    }
}

TEST_F(BranchesPageTest, RenamingRenamesTheBranchAndTheBranchItTracks) {
    open(repo);
    click(row("refs/heads/feature/login"));
    BranchRenameSheet* sheet = openRenameSheet("refs/heads/feature/login");
    ASSERT_TRUE(sheet);
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("newName"));
    auto* rename = sheet->findChild<QPushButton*>(QStringLiteral("rename"));
    EXPECT_EQ(name->text(), QStringLiteral("feature/login"));
    struct Case {
        QString typed;
        bool enabled;
    };
    for (const auto& c : {Case{QString(), false}, Case{QStringLiteral("feature/login "), true},
                          Case{QStringLiteral("feature/login"), false},
                          Case{QStringLiteral("bad name"), true}}) {
        name->setText(c.typed);
        EXPECT_EQ(rename->isEnabled(), c.enabled) << c.typed.toStdString();
    }

    // Return presses Rename; git's check refuses the name.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownError(*sheet), QStringLiteral("Enter a valid branch name."));
    // Unlike the deletion's, the rename's message cannot be selected.
    EXPECT_EQ(sheet->findChild<WrappedText*>(QStringLiteral("error"))->textInteractionFlags(),
              Qt::NoTextInteraction);
    EXPECT_EQ(name->text(), QStringLiteral("bad name"));
    saveScreenshot(sheet, QStringLiteral("rename-branch-refused"));

    name->setText(QStringLiteral("feature/signin"));
    QPointer<BranchRenameSheet> watched(sheet);
    press(*sheet, "rename");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_TRUE(exists(repo, "refs/heads/feature/signin"));
    EXPECT_FALSE(exists(repo, "refs/heads/feature/login"));
    EXPECT_TRUE(exists(repositories.origin, "refs/heads/feature/signin"));
    EXPECT_FALSE(exists(repositories.origin, "refs/heads/feature/login"));
    // The row stays selected under its new name.
    EXPECT_TRUE(row("refs/heads/feature/signin").data(BranchTreeModel::SelectedRole).toBool());
}

TEST_F(BranchesPageTest, WhileAnotherOperationRunsEveryBranchOperationIsRefusedWithItsMessage) {
    auto backend = useFake();
    backend->hold("switchBranch");
    open(repo, backend);
    const std::string main = repo.revParse("main");
    doubleClick(row("refs/heads/topic"));
    auto running = backend->take("switchBranch", repo.repository());
    ASSERT_TRUE(running);
    ASSERT_TRUE(workspace->switching());

    EXPECT_TRUE(drop(row("refs/heads/feature/login"), row("refs/heads/main")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace->toolbarError().has_value(); }));
    EXPECT_EQ(workspace->toolbarError(),
              "Another Git operation is in progress or the repository changed.");

    BranchDeleteSheet* deletion = openDeleteSheet("refs/heads/topic");
    ASSERT_TRUE(deletion);
    press(*deletion, "deleteBranch");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownError(*deletion).isEmpty(); }));
    EXPECT_EQ(shownError(*deletion),
              QStringLiteral("The repository changed or another Git operation is in progress."));
    EXPECT_TRUE(deletion->findChild<WrappedText*>(QStringLiteral("error"))->textInteractionFlags() &
                Qt::TextSelectableByMouse);
    EXPECT_TRUE(deletion->isVisible());
    press(*deletion, "cancel");

    BranchRenameSheet* renaming = openRenameSheet("refs/heads/topic");
    ASSERT_TRUE(renaming);
    renaming->findChild<QLineEdit*>()->setText(QStringLiteral("topic-2"));
    press(*renaming, "rename");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shownError(*renaming).isEmpty(); }));
    EXPECT_EQ(shownError(*renaming),
              QStringLiteral("Wait for the current Git operation to finish."));
    EXPECT_TRUE(renaming->isVisible());

    running->proceed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(head(), "refs/heads/topic");
    EXPECT_TRUE(exists(repo, "refs/heads/topic"));
    EXPECT_EQ(repo.revParse("main"), main);
}

TEST_F(BranchesPageTest, ARunningDeletionHoldsItsSheetOpenAndDisabled) {
    auto backend = useFake();
    backend->hold("deleteBranch");
    open(repo, backend);
    QPointer<BranchDeleteSheet> sheet = openDeleteSheet("refs/remotes/origin/feature/login");
    ASSERT_TRUE(sheet);
    auto* busy = sheet->findChild<QWidget*>(QStringLiteral("busy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    press(*sheet, "deleteBranch");
    auto running = backend->take("deleteBranch", repo.repository());
    ASSERT_TRUE(running);
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("cancel"))->isEnabled());
    // A remote that does not answer keeps the sheet waiting: it says that it works.
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->isEnabled());
    EXPECT_THAT(labelsIn(busy), testing::ElementsAre("Deleting branch…"));
    saveScreenshot(sheet, QStringLiteral("delete-branch-running"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());

    running->proceed();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_FALSE(exists(repositories.origin, "refs/heads/feature/login"));
}

TEST_F(BranchesPageTest, ANewReadingUpdatesTheRowsInPlace) {
    open(repo);
    const QModelIndex upstream = model().indexOfKey({"remote", "remote:upstream"});
    const QModelIndex feature = model().indexOfKey({"local", "folder:feature"});
    tree().collapse(upstream);
    tree().collapse(feature);
    click(row("refs/heads/topic"));
    BranchGroups* before = &groups();
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model(), &QAbstractItemModel::rowsRemoved);

    repo.checkout("topic");
    repo.commitFile("topic", "3\n", "Topic three");
    repo.checkout("main");
    repo.createBranch("feature/new");
    repo.createBranch("release/v1");
    workspace->refresh();
    ASSERT_TRUE(settle());

    EXPECT_EQ(&groups(), before);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 0);
    // A folder that is new opens expanded; the collapsed ones stay so.
    EXPECT_EQ(shownRows(), (Rows{"Local",
                                 "  feature",
                                 "  main ^1",
                                 "  release",
                                 "    v1 ^",
                                 "  topic ^3 *",
                                 "Remote",
                                 "  origin",
                                 "    feature",
                                 "      api",
                                 "        orders",
                                 "      login",
                                 "    main",
                                 "  upstream"}));
    tree().expand(feature);
    EXPECT_TRUE(row("refs/heads/feature/new").isValid());
}

TEST_F(BranchesPageTest, HeadersToggleOnClickAndClosingOneForgetsWhatWasClosedInside) {
    open(repo);
    const auto header = [this](std::vector<std::string> keys) { return model().indexOfKey(keys); };
    click(header({"remote", "remote:upstream"}));
    EXPECT_FALSE(tree().isExpanded(header({"remote", "remote:upstream"})));
    click(header({"remote"}));
    EXPECT_FALSE(tree().isExpanded(header({"remote"})));
    EXPECT_EQ(shownRows().back(), "Remote");
    click(header({"remote"}));
    EXPECT_TRUE(tree().isExpanded(header({"remote", "remote:upstream"})));
    EXPECT_EQ(shownRows().back(), "    main");
}

TEST_F(BranchesPageTest, TabsKeepEveryPageAsItWasLeft) {
    open(repo);
    BrowserTabBar* tabs = browser()->tabBar();
    const QModelIndex feature = model().indexOfKey({"local", "folder:feature"});
    tree().collapse(feature);
    click(row("refs/heads/topic"));

    tabs->button(BrowserTab::tags)->click();
    EXPECT_EQ(browser()->tab(), BrowserTab::tags);
    EXPECT_FALSE(tree().isVisible());
    EXPECT_TRUE(tabs->button(BrowserTab::tags)->isChecked());
    EXPECT_FALSE(tabs->button(BrowserTab::branches)->isChecked());

    tabs->button(BrowserTab::branches)->click();
    EXPECT_TRUE(tree().isVisible());
    EXPECT_FALSE(tree().isExpanded(feature));
    EXPECT_EQ(model().selection(), "refs/heads/topic");
}

TEST_F(BranchesPageTest, TheStashesTabCountsLoadedStashesOnly) {
    for (const char* content : {"a\n", "b\n", "c\n"}) {
        repo.write("file", content);
        repo.git({"stash", "-q"});
    }
    auto backend = useFake();
    backend->hold("stashes");
    preferences->setStringList("repositories", {repo.path().string()});
    workspace = std::make_unique<Workspace>(preferences, backend, chooser);
    view = std::make_unique<WorkspaceView>(*workspace, preferences);
    view->resize(1000, 500);
    parkPointer();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const auto badge = [this] { return browser()->tabBar()->button(BrowserTab::stashes)->badge(); };

    workspace->refresh();
    auto reading = backend->take("stashes", repo.repository());
    ASSERT_TRUE(reading);
    EXPECT_EQ(badge(), 0);
    reading->proceed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == 3; }));
    saveScreenshot(browser()->tabBar(), QStringLiteral("browser-tabs-with-stashes"));

    workspace->refresh();
    auto failing = backend->take("stashes", repo.repository());
    ASSERT_TRUE(failing);
    failing->fail("fatal: bad stash");
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == 0; }));
    EXPECT_EQ(BrowserTabs::fromTitle(QStringLiteral("Stashes")), BrowserTab::stashes);
    EXPECT_EQ(BrowserTabs::fromTitle(QStringLiteral("stashes")), std::nullopt);
}

// The Stashes and Tags pages, each with one row.
class ListPagesTest : public BranchesPageTest {
protected:
    ListPagesTest() {
        repo.git({"tag", "v1.0"});
        repo.write("main", "changed\n");
        repo.git({"stash", "-q"});
    }

    BrowserListPage& page(BrowserTab tab) const {
        if (tab == BrowserTab::tags) return *browser()->tagList();
        return *browser()->stashList();
    }
    QMessageBox* deleteAlert(BrowserTab tab) const {
        if (tab == BrowserTab::tags) return browser()->tagList()->deleteAlert();
        return browser()->stashList()->deleteAlert();
    }
    // Shows the page of `tab` with the pointer resting on its row.
    void showPage(BrowserTab tab) const {
        browser()->setTab(tab);
        ASSERT_TRUE(settle());
        hoverRow(page(tab), 0);
    }

    static constexpr BrowserTab listTabs[] = {BrowserTab::stashes, BrowserTab::tags};
};

// Choosing another repository builds the column anew: the page left shown,
// its row buttons in place under the pointer, goes with the old column.
TEST_F(ListPagesTest, APageShownGoesWithItsRepository) {
    const auto other = FixtureRepository::create("main", "other");
    other.commitFile("file", "1\n", "First");
    open(repo);
    workspace->addAndSelect(other.repository());
    for (const BrowserTab tab : listTabs) {
        workspace->select(repo.repository());
        ASSERT_TRUE(settle());
        showPage(tab);
        const QPointer<RepositoryBrowser> left = browser();

        workspace->select(other.repository());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !left; })) << BrowserTabs::title(tab).toStdString();
        ASSERT_TRUE(settle());
        EXPECT_NE(browser(), nullptr);
    }
}

// A delete alert still open when the window closes answers Cancel to its page,
// which still stands: nothing is deleted.
TEST_F(ListPagesTest, ADeleteAlertOpenAsTheWindowClosesDeletesNothing) {
    const auto listed = [this] { return repo.git({"tag"}) + repo.git({"stash", "list"}); };
    const std::string before = listed();
    for (const BrowserTab tab : listTabs) {
        open(repo);
        showPage(tab);
        QTest::mouseClick(rowButton(page(tab), tab == BrowserTab::tags ? "deleteTag" : "deleteStash"),
                          Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return deleteAlert(tab) && deleteAlert(tab)->isVisible();
        })) << BrowserTabs::title(tab).toStdString();

        view.reset();
        ASSERT_TRUE(settle());
        EXPECT_EQ(listed(), before) << BrowserTabs::title(tab).toStdString();
    }
}

}  // namespace

namespace {

// 10,000 remote-tracking branches in 100 folders of 100.
class ManyBranchesTest : public BrowserTest {
protected:
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);

    void SetUp() override {
        std::vector<std::string> references;
        for (int team = 0; team < 100; ++team)
            for (int topic = 0; topic < 100; ++topic)
                references.push_back("refs/remotes/origin/team-" + std::to_string(100 + team) +
                                     "/topic-" + std::to_string(100 + topic));
        repo.createReferences(references, repo.head());
    }
};

TEST_F(ManyBranchesTest, ANewReadingKeepsTheScrollPositionAndWhatIsCollapsed) {
    open(repo);
    const QModelIndex origin = model().indexOfKey({"remote", "remote:origin"});
    ASSERT_EQ(model().rowCount(origin), 101);  // main, then the folders
    const QModelIndex collapsed =
        model().indexOfKey({"remote", "remote:origin", "folder:team-150"});
    tree().collapse(collapsed);
    QScrollBar* bar = tree().verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    const QModelIndex top = tree().indexAt(QPoint(20, 5));
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);

    const std::string moved = "refs/remotes/origin/team-120/topic-120";
    repo.git({"update-ref", moved, repo.head()});
    repo.commitFile("file", "2\n", "Second");
    repo.git({"update-ref", moved, repo.head()});
    workspace->refresh();
    ASSERT_TRUE(settle());

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(tree().indexAt(QPoint(20, 5)), top);
    EXPECT_FALSE(tree().isExpanded(collapsed));
    EXPECT_TRUE(
        tree().isExpanded(model().indexOfKey({"remote", "remote:origin", "folder:team-151"})));
    EXPECT_EQ(model().row(row(moved))->branch.tip, repo.head());
}

}  // namespace
