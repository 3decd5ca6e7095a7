#include <gmock/gmock.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/BranchFixtures.h"
#include "support/Commits.h"
#include "support/RevertFixtures.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/RepositoryBrowser.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/comparison/RevertCommitSheet.h"
#include "ui/comparison/WindowTesting.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"

using namespace ResolverTesting;
using namespace BranchFixtures;
using namespace RevertFixtures;

namespace {

// A new repository with the history `make` builds, and the commit it returns.
std::function<std::pair<FixtureRepository, std::string>()> inNewRepository(
    std::string (*make)(const FixtureRepository&)) {
    return [make] {
        auto fixture = FixtureRepository::create();
        auto commit = make(fixture);
        return std::pair(std::move(fixture), std::move(commit));
    };
}

// The comparison and revert sheets as the main window presents them, over a
// Workspace that runs git on the fixture repository.
class WindowSheetsTest : public testing::Test {
protected:
    void TearDown() override { app.reset(); }

    WorkspaceView& show(const FixtureRepository& fixture) {
        app = std::make_unique<GitWindow>(fixture.repository());
        return *app->view;
    }

    template <typename T>
    T* shown() const {
        return app->shown<T>();
    }

    // "Revert Commit…" from the graph's context menu on the row of `commit`.
    RevertCommitSheet* revertFromGraph(const std::string& commit) {
        auto* graph = app->view->findChild<CommitGraphView*>();
        const auto& rows = app->workspace->graph()->value().rows;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& each) { return each.id() == commit; });
        EXPECT_NE(row, rows.end()) << commit;
        if (!graph || row == rows.end()) return nullptr;
        const QPoint at = graph->rowRect(static_cast<int>(row - rows.begin())).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->viewport()->mapToGlobal(at));
        QApplication::sendEvent(graph->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        EXPECT_EQ(menu->actions().back()->text(), QStringLiteral("Revert Commit…"));
        saveScreen(QStringLiteral("graph-context-menu"));
        menu->actions().back()->trigger();
        menu->close();
        EXPECT_TRUE(settle());
        return shown<RevertCommitSheet>();
    }

    // "Compare with main…" from the browser's context menu on the row of
    // `reference`.
    BranchComparisonSheet* compareFromBrowser(const std::string& reference) {
        RepositoryBrowser* browser = nullptr;
        for (auto* each : app->view->findChildren<RepositoryBrowser*>())
            if (each->isVisibleTo(app->view.get())) browser = each;
        EXPECT_NE(browser, nullptr);
        if (!browser) return nullptr;
        BranchGroups& groups = *browser->branchGroups();
        std::unique_ptr<QMenu> menu(groups.contextMenu(groups.model().indexOfReference(reference)));
        EXPECT_NE(menu, nullptr) << reference;
        if (!menu) return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Compare with main…")) action->trigger();
        EXPECT_TRUE(settle());
        return shown<BranchComparisonSheet>();
    }

    // What the screen shows: the window with its sheet over it.
    static void saveScreen(const QString& name) {
        QCoreApplication::processEvents();  // pending layouts, for the picture
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<Sheet*>(top)) saveScreenshot(top, name + "-sheet");
        if (const char* folder = std::getenv("TARNWICK_SCREENSHOTS"); folder && *folder)
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }

    Sheet::ScopedVisibleArea area{{1440, 900}};
    std::unique_ptr<GitWindow> app;
};

}  // namespace

// The merge from the sheet is the merge commit git would make: the
// destination's and the source's tips as parents, git's merged tree.
TEST_F(WindowSheetsTest, CleanMergeMakesTheMergeCommitGitWould) {
    const auto fixture = cleanlyMergeable();
    const auto mainTip = fixture.revParse("main");
    const auto featureTip = fixture.revParse("feature");
    auto tree = fixture.git({"merge-tree", "--write-tree", "main", "feature"});
    tree.pop_back();
    show(fixture);

    auto* sheet = compareFromBrowser("refs/heads/feature");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->request().sourceRef, "refs/heads/feature");
    EXPECT_EQ(sheet->request().originalBranch, "main");
    saveScreen(QStringLiteral("compare-branches"));
    click(named(sheet, "merge"));

    EXPECT_EQ(shown<BranchComparisonSheet>(), nullptr);
    EXPECT_EQ(app->view->comparisonRequest(), std::nullopt);
    EXPECT_EQ(fixture.git({"rev-parse", "--symbolic-full-name", "HEAD"}), "refs/heads/main\n");
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%P"}), mainTip + " " + featureTip + "\n");
    EXPECT_EQ(fixture.revParse("HEAD^{tree}"), tree);
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "Merge branch 'feature' into main\n");
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");
    // The window shows the merge: it read the repository again.
    EXPECT_EQ(app->workspace->graph()->value().rows.front().id(), fixture.head());
}

// A merge left with conflicts goes on in the resolver in the sheet's place;
// once every file is resolved, finishing makes the merge commit.
TEST_F(WindowSheetsTest, ConflictingMergeFinishesInTheResolver) {
    const auto fixture = conflicting();
    const auto mainTip = fixture.revParse("main");
    const auto featureTip = fixture.revParse("feature");
    show(fixture);

    app->view->setComparisonRequest(request(fixture));
    ASSERT_TRUE(settle());
    auto* sheet = shown<BranchComparisonSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shownText(sheet, "summary"),
              QStringLiteral("Files needing conflict resolution: a.txt, b.txt"));
    saveScreen(QStringLiteral("compare-branches-conflicts"));
    click(named(sheet, "merge"));

    EXPECT_EQ(shown<BranchComparisonSheet>(), nullptr);
    auto* resolver = shown<MergeResolutionView>();
    ASSERT_NE(resolver, nullptr);
    EXPECT_TRUE(mergeInProgress(fixture));
    EXPECT_THAT(resolver->paths(), testing::ElementsAre("a.txt", "b.txt"));
    while (!resolver->paths().empty()) {
        ASSERT_NE(resolver->fileView(), nullptr);
        click(resolver->fileView()->sideButton(1));
    }
    click(named(resolver, "finish"));

    EXPECT_EQ(shown<MergeResolutionView>(), nullptr);
    EXPECT_FALSE(mergeInProgress(fixture));
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%P"}), mainTip + " " + featureTip + "\n");
    EXPECT_EQ(fixture.revParse("HEAD^{tree}"), fixture.revParse("feature^{tree}"));
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");
}

// Only a request that may merge from another branch switches to the
// destination; any other made on another branch changes nothing.
TEST_F(WindowSheetsTest, DestinationSwitchHappensOnlyWhenAsked) {
    const struct {
        const char* what;
        bool direct;
        QString error;
    } cases[] = {
        {"merge from the original branch", true, {}},
        {"comparison on another branch", false,
         QStringLiteral(
             "The checked-out branch changed. Close this comparison and select the branches again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fixture = cleanlyMergeable();
        fixture.checkout("feature");
        const auto mainTip = fixture.revParse("main");
        const auto before = repositoryState(fixture);
        show(fixture);

        app->view->setComparisonRequest(request(fixture, "feature", c.direct));
        ASSERT_TRUE(settle());
        auto* sheet = shown<BranchComparisonSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(shownText(sheet, "switchNote"),
                  QStringLiteral("Tarnwick will switch to main before merging."));
        EXPECT_EQ(shownText(sheet, "error"), c.error);
        if (c.error.isEmpty()) {
            click(named(sheet, "merge"));
            EXPECT_EQ(fixture.git({"rev-parse", "--symbolic-full-name", "HEAD"}),
                      "refs/heads/main\n");
            EXPECT_EQ(fixture.git({"log", "-1", "--format=%P"}),
                      mainTip + " " + fixture.revParse("feature") + "\n");
        } else {
            EXPECT_FALSE(named(sheet, "merge")->isEnabled());
            sheet->reject();
            EXPECT_EQ(repositoryState(fixture), before);
        }
        app.reset();
    }
}

// A revert chosen in the graph commits exactly the tree the sheet previewed,
// on top of the previewed tip: for an ordinary, a root and a merge commit.
TEST_F(WindowSheetsTest, RevertFromTheGraphLandsWithThePreviewedTree) {
    const struct {
        const char* what;
        std::function<std::pair<FixtureRepository, std::string>()> make;
        QStringList files;
    } cases[] = {
        {"ordinary",
         [] {
             const History history;
             return std::pair(history.fixture, history.change);
         },
         {"a", "b"}},
        {"root", inNewRepository(rootCommit), {"first"}},
        {"merge", inNewRepository(mergeCommit), {"side file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [fixture, commit] = c.make();
        const auto tip = fixture.head();
        show(fixture);

        auto* sheet = revertFromGraph(commit);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->preview());
        EXPECT_EQ(app->view->revertTarget()->commit.id, commit);
        QStringList files;
        for (const auto& file : sheet->preview()->files) files << QString::fromStdString(file.path);
        EXPECT_EQ(files, c.files);
        const auto tree = sheet->preview()->tree;
        saveScreen(QStringLiteral("revert-") + QString::fromUtf8(c.what));
        click(sheet->revertButton());

        EXPECT_EQ(shown<RevertCommitSheet>(), nullptr);
        EXPECT_EQ(app->view->revertTarget(), std::nullopt);
        EXPECT_EQ(fixture.revParse("HEAD^"), tip);
        EXPECT_EQ(fixture.revParse("HEAD^{tree}"), tree);
        EXPECT_EQ(fixture.git({"rev-parse", "--symbolic-full-name", "HEAD"}), "refs/heads/main\n");
        EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");
        app.reset();
    }
}

// Merges of branches whose names hold controls, with git's own messages: the
// graph rows, the commit details and the revert sheet, its refusal included,
// show every control as an escape. "bidi" U+202E "evil" would make
// "Merge branch 'bidi" U+202E "evil' into release" read
// "Merge branch 'bidiesaeler otni 'live".
TEST_F(WindowSheetsTest, MergesOfNamesWithControlsShowThemAsEscapes) {
    const auto fixture = FixtureRepository::create();
    const auto intoRelease = mergeOfABranchWithControls(fixture);
    const auto intoBidi = fixture.head();
    show(fixture);
    const QString bidi = QStringLiteral("bidi\\u202Eevil");
    // Not read as a merge of a named branch: NEL is white space.
    const QString nelTitle = QStringLiteral("Merge branch 'nel\\u0085line' into ") + bidi;
    const QString releaseSubject = QStringLiteral("Merge branch '") + bidi + QStringLiteral("' into release");

    auto* graph = app->view->findChild<CommitGraphView*>();
    ASSERT_NE(graph, nullptr);
    const auto& rows = app->workspace->graph()->value().rows;
    const auto rowOf = [&](const std::string& id) {
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const auto& each) { return each.id() == id; });
        EXPECT_NE(found, rows.end()) << id;
        return static_cast<int>(found - rows.begin());
    };
    EXPECT_TRUE(graph->accessibleName(rowOf(intoBidi)).contains(nelTitle))
        << graph->accessibleName(rowOf(intoBidi)).toStdString();
    EXPECT_TRUE(graph->accessibleName(rowOf(intoRelease))
                    .contains(QStringLiteral("Merge branch ") + bidi + QStringLiteral(" into release")))
        << graph->accessibleName(rowOf(intoRelease)).toStdString();
    // Nothing any row's tooltips say holds a control as it is.
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const QRect rect = graph->rowRect(row);
        for (int x = rect.left() + 4; x < rect.right(); x += 24)
            for (const auto& tooltip : graph->tooltipsAt(QPoint(x, rect.center().y()))) {
                const QString said = tooltip.content.description();
                EXPECT_FALSE(said.contains(QChar(0x202E)) || said.contains(QChar(0x85)))
                    << said.toStdString();
            }
    }

    // The details of the merge into release, selected in the graph.
    graph->select(rowOf(intoRelease));
    ASSERT_TRUE(settle());
    CommitDetailView* details = nullptr;
    for (auto* each : app->view->findChildren<CommitDetailView*>())
        if (each->isVisibleTo(app->view.get())) details = each;
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(shownText(details, "subject"), releaseSubject);
    saveScreen(QStringLiteral("escaped-merge-details"));

    // Its revert: the heading, and the refusal that names the checked-out branch.
    auto* sheet = revertFromGraph(intoRelease);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shownText(sheet, "subject"), releaseSubject);
    EXPECT_EQ(shownText(sheet, "error"),
              QStringLiteral("This commit is outside the history of ") + bidi + QStringLiteral("."));
    saveScreen(QStringLiteral("escaped-merge-revert"));
}

// Each refusal shows its text in the open sheet and leaves references,
// index and working tree as they were.
TEST_F(WindowSheetsTest, RevertRefusalsChangeNothing) {
    const struct {
        const char* what;
        std::function<std::string(const FixtureRepository&)> commitToRevert;
        // Runs while the sheet shows its preview, before the revert is pressed.
        std::function<void(const FixtureRepository&)> meanwhile;
        QString message;
    } cases[] = {
        {"detached HEAD", commitOnDetachedHead, {},
         QStringLiteral("Check out a branch before reverting a commit.")},
        {"commit of another branch", commitOfAnotherBranch, {},
         QStringLiteral("This commit is outside the history of main.")},
        {"conflicts with later changes", commitChangedLater, {},
         QStringLiteral("This revert would conflict with later changes in:\na\ndir/b c")},
        {"branch moved after the preview",
         [](const FixtureRepository& fixture) {
             fixture.commitFile("a", "1\n", "First");
             return fixture.commitFile("b", "2\n", "Second");
         },
         [](const FixtureRepository& fixture) { fixture.commitFile("c", "3\n", "Elsewhere"); },
         QStringLiteral("Close and reopen the preview to review the current branch.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fixture = FixtureRepository::create();
        const auto commit = c.commitToRevert(fixture);
        show(fixture);
        // A commit outside the branch is not in the graph: the window asks as the graph would.
        CommitGraph::Commit target = commitAt(fixture, commit);
        target.subject = "Reverted commit";
        app->view->requestRevert(target);
        ASSERT_TRUE(settle());
        auto* sheet = shown<RevertCommitSheet>();
        ASSERT_NE(sheet, nullptr);
        if (c.meanwhile) {
            ASSERT_TRUE(sheet->revertButton()->isEnabled());
            c.meanwhile(fixture);
        }
        const auto before = repositoryState(fixture);
        if (c.meanwhile) click(sheet->revertButton());

        EXPECT_EQ(shown<RevertCommitSheet>(), sheet);
        EXPECT_EQ(shownText(sheet, "error"), c.message);
        EXPECT_FALSE(sheet->revertButton()->isEnabled());
        EXPECT_EQ(repositoryState(fixture), before);
        saveScreen(QStringLiteral("revert-refused-") + QString::fromUtf8(c.what));
        app.reset();
    }
}
