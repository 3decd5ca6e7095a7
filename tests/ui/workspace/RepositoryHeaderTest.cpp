/*
 * GoogleTest UI tests for the band above the graph and for the footer below it. The name block's
 * width comes from the static nameWidth, and the rest of the tests build a workspace window, or a
 * RepositoryHeader band of their own, over a fixture repository. Those tests check sizing, middle
 * truncation, tooltips and when the branch line appears. They also check that Ctrl+F and the
 * search button each open a new whole-history request, that the branch-events switch is stored in
 * preferences, and that the refresh button reads the repository again.
 */
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "support/FixtureRepository.h"
#include "ui/history/HistorySearchView.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/workspace/GraphFooter.h"
#include "ui/workspace/RepositoryHeader.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

TEST(RepositoryHeaderWidth, NameBlockTakesHalfOfWhatTheToolbarLeaves) {
    // The width of 0, and widths up to 500, stay at the floor of 60; 720 and above stay at 170;
    // 541 gives 80, between the two.
    const std::vector<std::pair<double, int>> cases{
        {700, 160}, {720, 170}, {1200, 170}, {500, 60}, {316, 60}, {0, 60}, {541, 80},
    };
    for (const auto& [rowWidth, expected] : cases)
        EXPECT_EQ(RepositoryHeader::nameWidth(rowWidth), expected) << rowWidth;
}

class RepositoryHeaderTest : public WorkspaceViewTest {
protected:
    RepositoryHeader* header() const { return visible<RepositoryHeader>(); }
    GraphFooter* footer() const { return visible<GraphFooter>(); }
};

// The name block is N wide and the search box at least N, whatever the
// name and branch: the toolbar between them gets the same room for "ab" as
// for a long name.
TEST_F(RepositoryHeaderTest, NameBlockAndSearchBoxShareTheWidthOfTheRowWhateverTheName) {
    struct Case {
        const char* name;
        int rowWidth;
        int blockWidth;
    };
    const Case cases[] = {
        {"ab", 700, 160},
        {"customer-billing-service-backend", 700, 160},
        {"ab", 1200, 170},
        {"customer-billing-service-backend", 500, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.rowWidth));
        const auto fixture = FixtureRepository::create("feature/x", c.name);
        make({fixture.repository()});
        ASSERT_TRUE(settle());
        {
            // A band of its own, which no window's layout sizes again.
            RepositoryHeader band(*workspace, fixture.repository());
            // The band is made 24 wider than the row the case names, so that its row is rowWidth
            // wide.
            band.resize(c.rowWidth + 24, RepositoryHeader::bandHeight);
            band.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&band));
            QWidget* block = band.findChild<QWidget*>(QStringLiteral("nameBlock"));
            QWidget* search = band.findChild<QWidget*>(QStringLiteral("searchBox"));
            EXPECT_EQ(block->width(), c.blockWidth);
            EXPECT_EQ(search->width(), c.blockWidth);
            // The toolbar gets what the two blocks and 12 more leave: 700 − 2·160 − 12 = 368.
            EXPECT_EQ(band.toolbarPlace()->width(), c.rowWidth - 2 * c.blockWidth - 12);
            EXPECT_EQ(band.height(), 60);
        }
        // Resets the fixture's window and workspace, so that the next case's make starts afresh.
        TearDown();
    }
}

// A folder's control characters show as escapes, on one line.
TEST_F(RepositoryHeaderTest, LongNameIsCutInTheMiddleAndTheTooltipKeepsThePath) {
    const struct {
        const char* name;
        int rowWidth;
        QString shown;
        bool clipped;
    } cases[] = {
        {"customer-billing-service-backend", 500, QStringLiteral("customer-billing-service-backend"), true},
        {"new\nline", 1200, QStringLiteral("new\\nline"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixture = FixtureRepository::create("main", c.name);
        make({fixture.repository()}, false);
        header()->resize(c.rowWidth + 24, RepositoryHeader::bandHeight);

        auto* name = header()->findChild<TruncatingLabel*>(QStringLiteral("repositoryName"));
        EXPECT_EQ(name->text(), c.shown);
        EXPECT_EQ(name->mode(), TruncationMode::middle);
        EXPECT_EQ(name->isClipped(), c.clipped);
        QWidget* block = header()->findChild<QWidget*>(QStringLiteral("nameBlock"));
        EXPECT_EQ(declaredTooltip(block)->text,
                  QString::fromStdString(fixture.path().parent_path().string()) + "/" + c.shown);
        TearDown();
    }
}

// Hovering the branch line shows the path like the rest of the block, with
// the whole branch name over it while the line cuts it short.
TEST_F(RepositoryHeaderTest, ABranchCutShortShowsWholeInTheTooltipOverThePath) {
    const auto fixture = FixtureRepository::create("feature/login", "web");
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    const QString path = QString::fromStdString(fixture.path().string());
    // At 700 the branch fits and the tooltip is the path alone; at 500 the branch is clipped, and
    // its full name goes on a line above the path.
    for (const auto& [rowWidth, tooltip] : {std::pair{700, path}, std::pair{500, "feature/login\n" + path}}) {
        RepositoryHeader band(*workspace, fixture.repository());
        band.resize(rowWidth + 24, RepositoryHeader::bandHeight);
        band.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&band));
        auto* branch = band.findChild<TruncatingLabel*>(QStringLiteral("branch"));
        EXPECT_EQ(branch->isClipped(), rowWidth == 500);
        EXPECT_EQ(declaredTooltip(band.findChild<QWidget*>(QStringLiteral("branchLine")))->text, tooltip)
            << rowWidth;
    }
}

TEST_F(RepositoryHeaderTest, BranchLineAppearsOnceTheWorkingChangesAreRead) {
    const auto fixture = FixtureRepository::create("main", "project");
    fixture.commitFile("a.txt", "a\n", "First");
    fixture.switchToNewBranch("feature/login");
    make({fixture.repository()});

    // Before the status is read the name stands alone.
    EXPECT_EQ(labels("repositoryHeader"), QStringList{QStringLiteral("project")});
    ASSERT_TRUE(settle());
    EXPECT_EQ(labels("repositoryHeader"),
              (QStringList{QStringLiteral("project"), QStringLiteral("feature/login")}));

    // A failed reading takes it away again.
    std::filesystem::rename(fixture.path() / ".git", fixture.path() / "moved");
    workspace->refresh();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->statusError().has_value());
    EXPECT_EQ(labels("repositoryHeader"), QStringList{QStringLiteral("project")});
}

TEST_F(RepositoryHeaderTest, SearchButtonAndCtrlFEachAskForANewWholeHistorySearch) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    std::vector<QUuid> requests;
    // ask runs one action and records the id of the request it made, so each request can be
    // compared with the ones before it.
    const auto ask = [&](const std::function<void()>& act) {
        act();
        ASSERT_TRUE(view->historyRequest());
        requests.push_back(view->historyRequest()->id());
    };
    // The history window a request opens is modal: it is closed before the next.
    const auto closeWindow = [&] {
        HistorySearchView* window = nullptr;
        for (auto* shown : view->findChildren<HistorySearchView*>())
            if (shown->isVisible()) window = shown;
        ASSERT_NE(window, nullptr);
        window->closeButton()->click();
        EXPECT_EQ(view->historyRequest(), std::nullopt);
        view->activateWindow();
        // Waits up to 2000 ms for the window to be active again, so that the next Ctrl+F reaches
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isActiveWindow(); }, 2000));
    };

    ask([&] { QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier); });
    closeWindow();
    ask([&] { QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier); });
    closeWindow();

    PlainButton* search = header()->searchButton();
    EXPECT_EQ(search->accessibleName(), QStringLiteral("Search history"));
    EXPECT_EQ(declaredTooltip(search)->text, QStringLiteral("Search history (Ctrl+F)"));
    ask([&] { QTest::mouseClick(search, Qt::LeftButton); });
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0], requests[1]);
    EXPECT_NE(requests[1], requests[2]);
    const HistoryRequest& request = *view->historyRequest();
    EXPECT_EQ(request.repository(), fixture.repository());
    // A whole-history request has no path and starts from HEAD.
    EXPECT_EQ(request.path, std::nullopt);
    EXPECT_EQ(request.revision, "HEAD");
}

TEST_F(RepositoryHeaderTest, BranchEventsSwitchIsStoredForTheNextLaunch) {
    const auto fixture = FixtureRepository::create();
    make({fixture.repository()}, false);
    QCheckBox* notes = footer()->branchEvents();
    EXPECT_EQ(notes->text(), QStringLiteral("Branch events"));
    EXPECT_TRUE(notes->isChecked());

    QTest::mouseClick(notes, Qt::LeftButton);
    // The switch is stored under showBranchCreationNotes, which is how the next window finds it.
    EXPECT_EQ(preferences->value(QStringLiteral("showBranchCreationNotes")), QVariant(false));
    EXPECT_FALSE(view->showCreationNotes());

    // The next window starts with it off.
    view.reset();
    make({fixture.repository()}, false);
    EXPECT_FALSE(footer()->branchEvents()->isChecked());
}

TEST_F(RepositoryHeaderTest, RefreshButtonReadsTheRepositoryAgain) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->workingChanges()->changes.empty());

    // The edit on disk is only seen once the refresh reads the repository again, which gives one
    // changed file.
    fixture.write("a.txt", "changed\n");
    PlainButton* refresh = footer()->refreshButton();
    EXPECT_EQ(refresh->accessibleName(), QStringLiteral("Refresh Repository"));
    EXPECT_EQ(declaredTooltip(refresh)->text, QStringLiteral("Refresh Repository (Ctrl+R)"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->workingChanges().has_value());
    EXPECT_EQ(workspace->workingChanges()->changedFileCount(), 1u);
}

}  // namespace
