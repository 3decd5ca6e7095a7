#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "git/operations/ToolbarActions.h"
#include "support/Conflicts.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/comparison/WindowTesting.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/WorkspaceView.h"

using namespace ResolverTesting;

namespace {

// The resolver as the main window presents it, over a Workspace that runs
// git on real repositories.
class StashResolutionTest : public testing::Test {
protected:
    // Pops the stash, which stops with conflicts; the window shows the resolver.
    MergeResolutionView* popStash() {
        const auto& stashes = workspace->stashes();
        EXPECT_TRUE(stashes && stashes->hasValue() && stashes->value().size() == 1);
        if (!stashes || !stashes->hasValue() || stashes->value().empty()) return nullptr;
        workspace->runToolbar(Git::RestoreStash{stashes->value().front(), true});
        EXPECT_TRUE(settle());
        return shownResolver();
    }

    MergeResolutionView* shownResolver() const { return app.shown<MergeResolutionView>(); }

    bool recorded() const {
        return app.preferences->value(Workspace::stashConflictKey(fixture.repository())).isValid();
    }

    FixtureRepository fixture = stashToRestore();
    const std::string stashID = fixture.revParse("stash@{0}");
    GitWindow app{fixture.repository()};
    Workspace* workspace = app.workspace.get();
};

// A conflicted stash pop opens the resolver; once every file is resolved,
// "Done" runs no git, forgets the record and keeps the stash.
TEST_F(StashResolutionTest, DoneKeepsTheStashAndForgetsTheRecord) {
    MergeResolutionView* sheet = popStash();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(recorded());
    EXPECT_EQ(named<QLabel>(sheet, "title")->text(), QStringLiteral("Resolve stash conflicts"));
    EXPECT_EQ(shownText(sheet, "subtitle"),
              QStringLiteral("Stash · Work in progress → Working tree"));
    EXPECT_EQ(named<QLabel>(sheet, "stashNote")->text(),
              QStringLiteral("Resolved files are staged. The stash stays in the Stashes list."));
    EXPECT_EQ(named(sheet, "abortMerge"), nullptr);
    EXPECT_EQ(named(sheet, "finish")->text(), QStringLiteral("Done"));
    EXPECT_EQ(declaredTooltip(named(sheet, "continueLater"))->text,
              QStringLiteral("Resume from Uncommitted Changes."));
    EXPECT_THAT(sheet->paths(), testing::ElementsAre("gone", "shared", "tool.sh"));

    clickRow(*sheet, "shared");
    ASSERT_NE(sheet->fileView(), nullptr);
    ASSERT_NE(sheet->fileView()->editor(), nullptr);
    EXPECT_TRUE(sheet->fileView()->editor()->toPlainText().contains(QStringLiteral("<<<<<<< ")));
    EXPECT_EQ(declaredTooltip(sheet->fileView()->sideButton(0))->text,
              QStringLiteral("Use the version from Working tree"));
    QCoreApplication::processEvents();  // pending layouts, for the picture
    saveScreenshot(sheet, QStringLiteral("conflict-resolver"));

    while (!sheet->paths().empty()) click(sheet->fileView()->sideButton(0));
    EXPECT_EQ(named<StatePane>(sheet, "editorColumn")->text(),
              QStringLiteral("All stash conflicts resolved"));
    QCoreApplication::processEvents();  // pending layouts, for the picture
    saveScreenshot(sheet, QStringLiteral("conflict-resolver-resolved"));
    EXPECT_EQ(fixture.unmergedEntries(), std::set<std::string>{});
    EXPECT_TRUE(recorded());

    click(named(sheet, "finish"));
    EXPECT_EQ(shownResolver(), nullptr);
    EXPECT_FALSE(recorded());
    EXPECT_FALSE(workspace->stashResolver());
    EXPECT_EQ(fixture.revParse("stash@{0}"), stashID);
    EXPECT_EQ(fixture.read("shared"), "1\n2\nmain\n");
}

// "Continue later" closes the resolver and keeps the record, from which the
// window opens the resolver again.
TEST_F(StashResolutionTest, ContinueLaterKeepsTheRecordForReopening) {
    MergeResolutionView* sheet = popStash();
    ASSERT_NE(sheet, nullptr);
    click(sheet->fileView()->sideButton(1));
    ASSERT_EQ(sheet->paths().size(), 2u);

    click(named(sheet, "continueLater"));
    EXPECT_EQ(shownResolver(), nullptr);
    EXPECT_FALSE(workspace->stashResolver());
    EXPECT_TRUE(recorded());
    EXPECT_EQ(fixture.revParse("stash@{0}"), stashID);

    const auto saved = workspace->savedStashConflict(fixture.repository());
    ASSERT_TRUE(saved);
    workspace->setStashResolver(saved);
    ASSERT_TRUE(settle());
    sheet = shownResolver();
    ASSERT_NE(sheet, nullptr);
    EXPECT_THAT(sheet->paths(), testing::ElementsAre("shared", "tool.sh"));
}

// The entry point for a pending merge: the resolver opens over the window,
// and "Continue later" reports back and leaves the merge in progress.
TEST(MergeResolutionEntryTest, ResolveMergeOpensTheResolverOverTheWindow) {
    const auto conflict = pendingMerge();
    const GitWindow app(conflict.fixture.repository());

    int closed = 0;
    app.view->resolveMerge(std::get<Git::BranchComparison>(conflict.context), [&] { ++closed; });
    ASSERT_TRUE(settle());
    // Guarded: the closed sheet deletes itself once events run.
    QPointer<MergeResolutionView> sheet = app.view->findChild<MergeResolutionView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->paths().size(), 9u);

    click(named(sheet, "continueLater"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_TRUE(mergeInProgress(conflict.fixture));
}

}  // namespace
