/*
 * Tests CommitDetailView inside the workspace window, using WorkspaceViewTest's `open`, `view`,
 * `workspace` and `visible`. Selecting a commit in the view shows a fresh panel for it. Clicking
 * one of its files sets the workspace's selected commit file, and that file's diff replaces the
 * graph. The panel's context menu sets the view's history request, and its close button clears
 * both selections and brings back the changes pane. A previewed stash gets a panel whose untracked
 * file opens a diff of that file.
 */
#include <gmock/gmock.h>

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "git/command/Stashes.h"
#include "support/FixtureRepository.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/PlainButton.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

class CommitDetailWindowTest : public WorkspaceViewTest {
protected:
    // Null when no panel is visible, which is what the test checks after close.
    CommitDetailView* panel() const { return visible<CommitDetailView>(); }

    // Index 0 is the newest row, whose commit is the fixture's HEAD.
    const CommitGraph::Commit& row(int index) const {
        return workspace->graph()->value().rows.at(static_cast<std::size_t>(index)).commit;
    }

    // Clicks the centre of the file's row in the list's viewport, as a pointer would.
    void clickFile(int index) {
        QListView* list = panel()->fileList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(panel()->files().index(index)).center());
    }
};

// The inspector shows the selected commit's panel, a fresh one per commit;
// its files ask the window for their diff and their history, and its close
// button brings the uncommitted changes back.
TEST_F(CommitDetailWindowTest, ThePanelInTheWindow) {
    const auto fixture = FixtureRepository::create("main", "project");
    fixture.write("README.md", "# Project\n");
    fixture.write("src/main.cpp", "int main() {}\n");
    fixture.commit("Start the project");
    fixture.write("src/main.cpp", "int main() { return 0; }\n");
    fixture.write("src/util.cpp", "// helpers\n");
    fixture.commit("Return from main\n\nAn explicit return reads better.\nAdds the helpers file.");
    // Leaves an uncommitted change in the working tree.
    fixture.write("README.md", "# Project\n\nWork in progress.\n");
    preferences->setValue(QStringLiteral("columns.branches"), 200);
    open({fixture.repository()}, fixture.repository());

    view->setSelectedCommit(row(1));
    // QPointer becomes null if this panel is deleted, so the comparison below stays valid after
    // replacement.
    QPointer<CommitDetailView> first = panel();
    ASSERT_NE(first, nullptr);
    view->setSelectedCommit(row(0));
    ASSERT_TRUE(settle());
    CommitDetailView* shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, first.data());
    EXPECT_EQ(shown->commit().id, fixture.head());
    ASSERT_EQ(shown->displayState(), CommitDetailView::DisplayState::loaded);
    ASSERT_EQ(shown->files().rowCount(), 2);
    saveScreenshot(view.get(), QStringLiteral("commit-details"));

    // Row 1 is src/util.cpp. Clicking it selects that file and opens its diff in the graph's
    // place.
    clickFile(1);
    ASSERT_TRUE(workspace->selectedCommitFile());
    EXPECT_EQ(workspace->selectedCommitFile()->path, "src/util.cpp");
    EXPECT_EQ(visible<CommitGraphView>(), nullptr) << "the diff takes the graph's place";
    EXPECT_TRUE(shown->files().index(1).data(FileChangeRow::SelectedRole).toBool());
    EXPECT_FALSE(shown->files().index(0).data(FileChangeRow::SelectedRole).toBool());

    // Row 0 is src/main.cpp. Its history request carries the shown commit as the revision.
    QMenu* menu = shown->contextMenu(0);
    menu->actions().at(0)->trigger();
    delete menu;
    ASSERT_TRUE(view->historyRequest());
    EXPECT_EQ(view->historyRequest()->path, "src/main.cpp");
    EXPECT_EQ(view->historyRequest()->revision, fixture.head());

    QTest::mouseClick(shown->findChild<PlainButton*>(QStringLiteral("close")), Qt::LeftButton);
    EXPECT_EQ(view->selectedCommit(), std::nullopt);
    EXPECT_EQ(workspace->selectedCommitFile(), std::nullopt);
    EXPECT_NE(visible("changesPane"), nullptr);
    EXPECT_EQ(panel(), nullptr);
}

// A stash chosen in the browser shows as a stash, with its untracked file.
TEST_F(CommitDetailWindowTest, AStashPreview) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("notes.txt", "1\n", "First");
    fixture.write("notes.txt", "2\n");
    fixture.write("scratch.txt", "new\n");
    fixture.git({"stash", "push", "-q", "-u", "-m", "Half done"});
    open({fixture.repository()}, fixture.repository());

    view->previewStash(Git::stashes(fixture.repository()).at(0));
    ASSERT_TRUE(settle());
    ASSERT_NE(panel(), nullptr);
    EXPECT_THAT(labels("commitDetails"), testing::Contains(QStringLiteral("Stash details")));
    EXPECT_THAT(labels("commitDetails"), testing::Not(testing::Contains(
                                             QStringLiteral("Compared with the first parent"))));
    ASSERT_EQ(panel()->files().rowCount(), 2);
    clickFile(1);
    ASSERT_TRUE(workspace->selectedCommitFile());
    // The untracked file's tree is the stash's third parent, taken here from git directly.
    EXPECT_EQ(workspace->selectedCommitFile()->untrackedTree, fixture.revParse("stash@{0}^3"));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->diff()) << workspace->diffError().value_or("");
    // The diff shows the untracked file's content as added.
    EXPECT_THAT(*workspace->diff(), testing::HasSubstr("+new"));
}

}  // namespace
