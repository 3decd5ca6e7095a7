#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <vector>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/Changes.h"
#include "support/FixtureRepository.h"
#include "support/qt/Screenshot.h"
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
// is read again afterwards, ready to stage again.
class WorkspaceSideBySideTest : public testing::Test {
protected:
    void SetUp() override {
        fixture.commitFile("notes.txt", numberedLines(30), "Add notes");
        fixture.write("notes.txt", numberedLines(30, {4, 9, 16, 22, 27}));
        window.resize(1440, 900);
        window.show();
        workspace.refresh();
        ASSERT_TRUE(settle());
        window.setFileView(true);
        workspace.showDiff(changeWithId(fixture, "unstaged:notes.txt"));
        ASSERT_TRUE(settle());
    }

    // The comparison on screen, once it has loaded; the one it replaced may
    // linger hidden until deleted.
    FileComparisonView* shown() const {
        for (auto* view : window.findChildren<FileComparisonView*>()) {
            if (view->isVisibleTo(&window) && view->result()) return view;
        }
        return nullptr;
    }

    // The point of the after pane's row `row` where its text, or its "+", is.
    static QPoint onRow(ComparisonPane* pane, std::size_t row, bool button) {
        const QRect cell = pane->cellRect(row);
        return {cell.x() + (button ? 12 : 120), cell.center().y()};
    }

    // Presses the "+" of the `change`-th change's first row, as a person does.
    void pressPlus(FileComparisonView* view, std::size_t change) const {
        ComparisonPane* pane = view->tables()->pane(ComparisonModel::after);
        const QPoint point = onRow(pane, view->result()->value()->changeStarts.at(change), true);
        QTest::mouseMove(pane->viewport(), point);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, point);
    }

    // Selects the first rows of `changes` and presses "Stage selected (n)".
    void stageSelected(FileComparisonView* view, const std::vector<std::size_t>& changes) {
        ComparisonPane* pane = view->tables()->pane(ComparisonModel::after);
        Qt::KeyboardModifiers modifiers;
        for (const std::size_t change : changes) {
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers,
                              onRow(pane, view->result()->value()->changeStarts.at(change), false));
            modifiers = Qt::ControlModifier;
        }
        auto* stage = view->findChild<QPushButton*>(QStringLiteral("stageSelected"));
        EXPECT_EQ(stage->text(), QStringLiteral("Stage selected (%1)").arg(changes.size()));
        EXPECT_TRUE(stage->isEnabled());
        // Two stagings later, a new selection is ready to go.
        saveScreenshot(&window, QStringLiteral("side-by-side-selection-after-staging"));
        QTest::mouseClick(stage, Qt::LeftButton);
    }

    FixtureRepository fixture = FixtureRepository::create();
    std::shared_ptr<MemoryPreferences> preferences = [this] {
        auto made = std::make_shared<MemoryPreferences>();
        made->setStringList("repositories", {fixture.path().string()});
        return made;
    }();
    Workspace workspace{preferences, std::make_shared<GitWorkspaceBackend>(),
                        std::make_shared<FakeFolderChooser>()};
    WorkspaceView window{workspace, preferences};
};

// A line, then another, then a selection of two, all from one file's
// comparison: each staging reaches the index, and the comparison shown
// afterwards is a new one that stages again.
TEST_F(WorkspaceSideBySideTest, StagesAgainAndAgainFromTheSameFile) {
    struct Step {
        const char* name;
        std::function<void(FileComparisonView*)> stage;
        std::set<int> staged;
        std::size_t changesLeft;
    };
    const std::vector<Step> steps{
        {"one line", [&](FileComparisonView* view) { pressPlus(view, 0); }, {4}, 4},
        {"another line", [&](FileComparisonView* view) { pressPlus(view, 1); }, {4, 16}, 3},
        {"a selection of two", [&](FileComparisonView* view) { stageSelected(view, {0, 2}); },
         {4, 9, 16, 27}, 1},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != nullptr; })) << step.name;
        FileComparisonView* view = shown();
        ASSERT_TRUE(view->result()->hasValue()) << step.name;
        EXPECT_FALSE(view->stagingBusy()) << step.name;
        step.stage(view);
        ASSERT_TRUE(settle()) << step.name;

        EXPECT_EQ(workspace.stagingError(), std::nullopt) << step.name;
        EXPECT_EQ(fixture.git({"show", ":notes.txt"}), numberedLines(30, step.staged)) << step.name;
        // The same file stays selected and its comparison is read anew.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != nullptr; })) << step.name;
        FileComparisonView* reloaded = shown();
        EXPECT_NE(reloaded, view) << step.name;
        ASSERT_TRUE(reloaded->result()->hasValue()) << step.name;
        EXPECT_EQ(reloaded->result()->value()->changeStarts.size(), step.changesLeft) << step.name;
        EXPECT_TRUE(reloaded->selectedRows().empty()) << step.name;
        EXPECT_FALSE(reloaded->stagingBusy()) << step.name;
    }
    EXPECT_EQ(fixture.read("notes.txt"), numberedLines(30, {4, 9, 16, 22, 27}));
}

}  // namespace
