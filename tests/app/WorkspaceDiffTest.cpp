#include "WorkspaceTesting.h"

namespace {

const Change first{.path = "first.txt", .code = 'M', .area = Change::Area::unstaged};
const Change second{.path = "second.txt", .code = 'M', .area = Change::Area::unstaged};
const Git::CommitDetails::File committedFile{.status = "Modified", .path = "file.txt"};
const CommitGraph::Commit commit{.id = "c0ffee"};

TEST_F(WorkspaceTest, OnlyTheLastChosenDiffIsShownWhenAnEarlierOneAnswersLater) {
    makeWorkspace({a}, a);
    workspace->showDiff(first);
    workspace->showDiff(second);
    const auto firstDiff = backend->take("diff", a, "unstaged:first.txt");
    const auto secondDiff = backend->take("diff", a, "unstaged:second.txt");
    ASSERT_TRUE(firstDiff && secondDiff);

    secondDiff->succeed(std::string("second diff"));
    ASSERT_TRUE(settle(1));
    firstDiff->fail("fatal: first failed");
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->selectedChange(), second);
    EXPECT_EQ(workspace->diff(), "second diff");
    EXPECT_FALSE(workspace->diffError());
}

TEST_F(WorkspaceTest, ComparisonIdentityIsRenewedForEveryWorkingChangeOnly) {
    makeWorkspace({a}, a);
    QUuid previous = workspace->comparisonID();
    workspace->showDiff(first);
    EXPECT_NE(workspace->comparisonID(), previous);
    previous = workspace->comparisonID();
    workspace->showDiff(first);
    EXPECT_NE(workspace->comparisonID(), previous);

    previous = workspace->comparisonID();
    workspace->showDiff(committedFile, commit);
    EXPECT_EQ(workspace->comparisonID(), previous);
    EXPECT_FALSE(workspace->selectedChange());
    EXPECT_EQ(workspace->selectedCommitFile(), committedFile);

    EXPECT_TRUE(backend->take("diff", a, "c0ffee:file.txt"));
}

TEST_F(WorkspaceTest, AFailedDiffKeepsTheSelectionWithItsMessage) {
    backend->respond("diff", FakeWorkspaceBackend::failing("fatal: bad object"));
    makeWorkspace({a}, a).showDiff(committedFile, commit);
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->selectedCommitFile(), committedFile);
    EXPECT_EQ(workspace->diffError(), "fatal: bad object");
    EXPECT_FALSE(workspace->diff());
}

TEST_F(WorkspaceTest, ARefreshEndsTheSelectionAndDropsTheLoadingDiff) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("loaded");
    makeWorkspace({a}, a).showDiff(first);
    const auto loading = backend->take("diff", a);
    ASSERT_TRUE(loading);
    workspace->refresh();
    EXPECT_FALSE(workspace->selectedChange());

    loading->succeed(std::string("late diff"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->diff());
    EXPECT_FALSE(workspace->selectedChange());
}

TEST_F(WorkspaceTest, ShowDiffWithoutActiveRepositoryDoesNothing) {
    makeWorkspace({}, std::nullopt);
    const QUuid before = workspace->comparisonID();
    workspace->showDiff(first);
    workspace->showDiff(committedFile, commit);
    EXPECT_FALSE(workspace->selectedChange());
    EXPECT_FALSE(workspace->selectedCommitFile());
    EXPECT_EQ(workspace->comparisonID(), before);
    EXPECT_EQ(Background::jobsInFlight(), 0);
}

}  // namespace
