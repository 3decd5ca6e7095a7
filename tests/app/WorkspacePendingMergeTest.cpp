/*
 * Checks how the workspace handles a merge that has stopped before its commit. Through the fake
 * backend, a pending merge read for one repository follows that repository as the selection moves
 * between repositories. Over real git, a commit request made during such a merge is turned away
 * before any job starts. Both tests use the fixture's settle helper and its call log of backend
 * functions.
 */
#include "WorkspaceTesting.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"

namespace {

using WorkspaceGitPendingMerge = GitWorkspaceTest;

// Builds an equal value on every call, so the test can compare against a fresh result instead of a
// stored one.
Git::BranchComparison mergeOf(const Repository& repository) {
    return {.request = {repository, "feature", "feature-tip", "main"},
            .sourceTip = "feature-tip",
            .destinationTip = "main-tip"};
}

}  // namespace

TEST_F(WorkspaceTest, APendingMergeIsReadWithEachRefreshAndBelongsToItsRepository) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("x");
    backend->respond("pendingMerge", [this](const Repository& repository) -> std::any {
        return repository == a ? std::optional(mergeOf(a)) : std::nullopt;
    });
    makeWorkspace({a, b}, a).refresh();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->pendingMerge());
    EXPECT_EQ(workspace->pendingMerge()->id(), mergeOf(a).id());

    // Another repository's merge never shows for the one now active.
    workspace->select(b);
    // The merge is cleared at the moment of selection, before the new repository's readings have
    // settled, and it stays absent once they have.
    EXPECT_FALSE(workspace->pendingMerge());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->pendingMerge());

    workspace->select(a);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(workspace->pendingMerge());
}

TEST_F(WorkspaceGitPendingMerge, ACommitIsRefusedWhileAMergeWithoutConflictsIsPending) {
    const auto fixture = FixtureRepository::create("main");
    mergeStoppedBeforeCommit(fixture);
    const auto head = fixture.head();
    const Repository repository = fixture.repository();
    loaded({repository}, repository);
    ASSERT_TRUE(workspace->pendingMerge());
    ASSERT_FALSE(workspace->workingChanges()->changes.empty());
    workspace->setDraft(repository, {.message = "Behind the person's back"});

    workspace->submitCommit(repository);

    EXPECT_FALSE(workspace->committing());
    EXPECT_EQ(Background::jobsInFlight(), 0);
    EXPECT_EQ(fixture.head(), head);
    EXPECT_TRUE(callsOf({"commitStaged"}).empty());
}
