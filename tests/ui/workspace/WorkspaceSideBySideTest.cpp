#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/Changes.h"
#include "support/FixtureRepository.h"
#include "ui/comparison/ComparisonFixtures.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/workspace/WorkspaceView.h"

namespace {

bool settle() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

// The window's side-by-side comparison of a working change, over a real
// repository: lines staged from it land in git's index, and the comparison
// is read again afterwards.
TEST(WorkspaceSideBySideTest, StagesSelectedLinesThroughTheWorkspace) {
    const auto fixture = FixtureRepository::create();
    const std::string base = numberedLines(30);
    const std::string edited = numberedLines(30, {4, 9, 16});
    const std::string expected = numberedLines(30, {4, 16});
    fixture.commitFile("notes.txt", base, "Add notes");
    fixture.write("notes.txt", edited);

    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setStringList("repositories", {fixture.path().string()});
    Workspace workspace(preferences, std::make_shared<GitWorkspaceBackend>(),
                        std::make_shared<FakeFolderChooser>());
    WorkspaceView window(workspace, preferences);
    window.resize(1600, 700);
    window.show();
    workspace.refresh();
    ASSERT_TRUE(settle());
    window.setFileView(true);
    workspace.showDiff(changeWithId(fixture, "unstaged:notes.txt"));
    ASSERT_TRUE(settle());

    auto* view = window.findChild<FileComparisonView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->result() && view->result()->hasValue());
    const auto starts = view->result()->value()->changeStarts;
    ASSERT_EQ(starts.size(), 3u);
    ComparisonPane* pane = view->tables()->pane(ComparisonModel::after);
    for (const auto& [row, modifiers] :
         {std::pair{starts[0], Qt::KeyboardModifiers{}}, {starts[2], Qt::ControlModifier}}) {
        const QRect cell = pane->cellRect(row);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers,
                          QPoint(cell.x() + 120, cell.center().y()));
    }
    auto* stage = view->findChild<QPushButton*>(QStringLiteral("stageSelected"));
    ASSERT_EQ(stage->text(), "Stage selected (2)");
    QTest::mouseClick(stage, Qt::LeftButton);
    ASSERT_TRUE(settle());

    EXPECT_EQ(fixture.git({"show", ":notes.txt"}), expected);
    EXPECT_EQ(workspace.stagingError(), std::nullopt);
    // The same file stays selected and its comparison is read anew.
    auto* reloaded = window.findChild<FileComparisonView*>();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded, view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded->result().has_value(); }));
    ASSERT_TRUE(reloaded->result()->hasValue());
    EXPECT_EQ(reloaded->result()->value()->changeStarts.size(), 1u);
    EXPECT_TRUE(reloaded->selectedRows().empty());
}

}  // namespace
