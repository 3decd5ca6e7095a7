/*
 * Exercises staging, unstaging and committing over real repositories through GitWorkspaceTest,
 * whose fake backend forwards each call to git unless that function is held. Each staging test
 * shows a diff and applies a Git::StagingAction with updateIndex, then settles. It compares the
 * published working changes with a direct git read and uses the call log to see whether other
 * readings were repeated. The commit tests cover refusals that start no job, a successful commit
 * with a trimmed message, and a failing pre-commit hook whose result arrives after another
 * repository has been selected.
 */
#include <filesystem>
#include <functional>

#include "WorkspaceTesting.h"
#include "support/Changes.h"  // Git::workingChanges, readable Change values
#include "support/FixtureRepository.h"

namespace {

using WorkspaceStaging = GitWorkspaceTest;

// Every reading a refresh makes except the working changes. Their call count tells a full refresh
// apart from a reread of the working changes alone.
const std::vector<std::string> otherReadings{"toolbarState", "stashes", "tags", "branches",
                                             "commitGraph"};

// Finds a listed change by an id such as "unstaged:a.txt". It requires workingChanges() to be set,
// because it dereferences that value without a check.
std::optional<Change> listedChange(const Workspace& workspace, const std::string& id) {
    for (const auto& change : workspace.workingChanges()->changes)
        if (change.id() == id) return change;
    return std::nullopt;
}

// The index of the n-th hunk header among the diff's lines.
std::size_t hunkHeaderLine(const std::string& diff, int n) {
    std::size_t line = 0;
    std::size_t start = 0;
    for (;;) {
        if (diff.compare(start, 3, "@@ ") == 0 && n-- == 0) return line;
        start = diff.find('\n', start);
        if (start == std::string::npos) throw std::runtime_error("no such hunk");
        ++start;
        ++line;
    }
}

std::string lines(int count, int changed = -1, int alsoChanged = -1) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text +=
            (i == changed || i == alsoChanged ? "changed " : "line ") + std::to_string(i) + "\n";
    return text;
}

TEST_F(WorkspaceStaging, TheShownFileStaysSelectedAcrossAreas) {
    struct Case {
        const char* name;
        std::function<void(const FixtureRepository&)> prepare;
        std::string shown;
        std::function<Git::StagingAction(const Change& shown, const std::string& diff)> action;
        std::optional<std::string> selected;  // none: the diff pane is cleared
    };
    const Case cases[] = {
        {"stage the whole file", [](const FixtureRepository& f) { f.write("a.txt", "two\n"); },
         "unstaged:a.txt",
         [](const Change& c, const std::string&) -> Git::StagingAction { return Git::Stage{c}; },
         "staged:a.txt"},
        {"stage one hunk of two",
         [](const FixtureRepository& f) {
             // With the first and last of thirty lines changed, the edits are far enough apart to
             // form two hunks. Staging hunk 0 therefore leaves a.txt with unstaged changes too,
             // and it stays selected there.
             f.commitFile("a.txt", lines(30), "lines");
             f.write("a.txt", lines(30, 0, 29));
         },
         "unstaged:a.txt",
         [](const Change& c, const std::string& diff) -> Git::StagingAction {
             return Git::StageHunk{c, diff, hunkHeaderLine(diff, 0)};
         },
         "unstaged:a.txt"},
        {"unstage",
         [](const FixtureRepository& f) {
             f.write("a.txt", "two\n");
             f.git({"add", "a.txt"});
         },
         "staged:a.txt",
         [](const Change& c, const std::string&) -> Git::StagingAction { return Git::Unstage{c}; },
         "unstaged:a.txt"},
        {"unstage a new file",
         [](const FixtureRepository& f) {
             f.write("new.txt", "new\n");
             f.git({"add", "new.txt"});
         },
         "staged:new.txt",
         [](const Change& c, const std::string&) -> Git::StagingAction { return Git::Unstage{c}; },
         "untracked:new.txt"},
        {"no entry left",
         [](const FixtureRepository& f) {
             f.write("a.txt", "two\n");
             f.git({"add", "a.txt"});
             // Writing the committed content back makes the working file match HEAD. After
             // unstaging, a.txt has no entry in any area, and the diff pane is cleared.
             f.write("a.txt", "one\n");
         },
         "staged:a.txt",
         [](const Change& c, const std::string&) -> Git::StagingAction { return Git::Unstage{c}; },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("a.txt", "one\n", "one");
        c.prepare(fixture);
        const Repository repository = fixture.repository();
        loaded({repository}, repository);
        const auto shown = listedChange(*workspace, c.shown);
        ASSERT_TRUE(shown);
        workspace->showDiff(*shown);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(workspace->diff());
        // Captured to prove that a new comparison is started for the change selected after
        // staging.
        const QUuid comparisonBefore = workspace->comparisonID();
        const auto readingsBefore = callsOf(otherReadings).size();

        workspace->updateIndex(c.action(*shown, *workspace->diff()));
        // Checked before settling: the request must show as running as soon as it is made.
        EXPECT_TRUE(workspace->staging());
        ASSERT_TRUE(settle());

        EXPECT_FALSE(workspace->staging());
        EXPECT_FALSE(workspace->stagingError());
        // The published list must equal a direct git read, order included.
        EXPECT_EQ(workspace->workingChanges()->changes, Git::workingChanges(repository).changes);
        EXPECT_EQ(workspace->changedFileCounts().at(repository),
                  static_cast<int>(workspace->workingChanges()->changedFileCount()));
        if (c.selected) {
            ASSERT_TRUE(workspace->selectedChange());
            EXPECT_EQ(workspace->selectedChange()->id(), *c.selected);
            EXPECT_NE(workspace->comparisonID(), comparisonBefore);
            EXPECT_TRUE(workspace->diff());
        } else {
            EXPECT_FALSE(workspace->selectedChange());
            EXPECT_FALSE(workspace->diff());
        }
        // Only the working changes were read again.
        EXPECT_EQ(callsOf(otherReadings).size(), readingsBefore);
    }
}

TEST_F(WorkspaceStaging, AHunkThatNoLongerMatchesFailsAndReadsEverythingAgain) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", lines(30), "lines");
    fixture.write("a.txt", lines(30, 0));
    loaded({fixture.repository()}, fixture.repository());
    const Change shown = *listedChange(*workspace, "unstaged:a.txt");
    workspace->showDiff(shown);
    ASSERT_TRUE(settle());
    const std::string seen = *workspace->diff();
    // The file changes again after its diff was read, so the hunk taken from `seen` no longer
    // applies to the working tree.
    fixture.write("a.txt", lines(30, 1));
    const auto readingsBefore = callsOf(otherReadings).size();

    workspace->updateIndex(Git::StageHunk{shown, seen, hunkHeaderLine(seen, 0)});
    ASSERT_TRUE(settle());

    ASSERT_TRUE(workspace->stagingError());
    EXPECT_FALSE(workspace->stagingError()->empty());
    EXPECT_FALSE(workspace->staging());
    EXPECT_FALSE(workspace->selectedChange());
    // A failed hunk triggers a full refresh, so each of the other readings is made exactly once
    // more.
    EXPECT_EQ(callsOf(otherReadings).size(), readingsBefore + otherReadings.size());
    // Nothing reached the index.
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "");
}

TEST_F(WorkspaceStaging, AStagingRequestThatEndsAfterASwitchOfRepositoryPublishesNothing) {
    const auto first = FixtureRepository::create("main", "first");
    const auto second = FixtureRepository::create("main", "second");
    first.write("a.txt", "a\n");
    second.write("b.txt", "b\n");
    loaded({first.repository(), second.repository()}, first.repository());
    // Holding keeps the updateIndex call waiting in the fake until proceed(), so the repository
    // can be switched while the request is in flight.
    backend->hold("updateIndex");
    workspace->updateIndex(Git::StageAll{});
    const auto held = backend->take("updateIndex", first.repository());
    ASSERT_TRUE(held);

    workspace->select(second.repository());
    // Waits until only the held job is left.
    ASSERT_TRUE(settle(1));
    held->proceed();
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->staging());
    EXPECT_FALSE(workspace->stagingError());
    EXPECT_EQ(workspace->workingChanges()->changes.at(0).path, "b.txt");
    // The held update still ran against the first repository; only its result is dropped from the
    // model.
    EXPECT_EQ(first.git({"diff", "--cached", "--name-only"}), "a.txt\n");
}

// ----- commit

TEST_F(WorkspaceStaging, ACommitIsRefusedWithoutStagedChangesMessageOrDraftAndWithConflicts) {
    struct Case {
        const char* name;
        std::function<void(const FixtureRepository&)> prepare;
        std::optional<Workspace::CommitDraft> draft;
        bool forAnotherRepository = false;
    };
    const auto stageFile = [](const FixtureRepository& f) {
        f.write("a.txt", "two\n");
        f.git({"add", "a.txt"});
    };
    const Case cases[] = {
        {"blank message", stageFile, Workspace::CommitDraft{.message = " \n\t "}},
        {"no draft", stageFile, std::nullopt},
        {"nothing staged", [](const FixtureRepository& f) { f.write("a.txt", "two\n"); },
         Workspace::CommitDraft{.message = "Change"}},
        {"conflict",
         [](const FixtureRepository& f) {
             f.switchToNewBranch("other");
             f.write("b.txt", "new\n");
             f.commitFile("a.txt", "other\n", "other");
             f.checkout("main");
             f.commitFile("a.txt", "main\n", "main");
             EXPECT_NE(f.gitStatus({"merge", "other"}), 0);
         },
         Workspace::CommitDraft{.message = "Merge"}},
        {"not the active repository", stageFile, Workspace::CommitDraft{.message = "Change"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("a.txt", "one\n", "one");
        c.prepare(fixture);
        const std::string head = fixture.head();
        const Repository repository = fixture.repository();
        // A path outside the loaded list, used by the case that commits a repository other than
        // the active one.
        const Repository target = c.forAnotherRepository ? Repository{"/elsewhere"} : repository;
        loaded({repository}, repository);
        if (c.draft) workspace->setDraft(target, *c.draft);

        workspace->submitCommit(target);

        // Each refusal is decided at once: nothing is marked as committing and no job is queued.
        EXPECT_FALSE(workspace->committing());
        EXPECT_EQ(Background::jobsInFlight(), 0);
        EXPECT_EQ(fixture.head(), head);
        // A refused commit keeps whatever draft it had.
        EXPECT_EQ(workspace->drafts().size(), c.draft ? 1u : 0u);
    }
    EXPECT_TRUE(callsOf({"commitStaged"}).empty());
}

TEST_F(WorkspaceStaging, ACommitUsesTheTrimmedMessageDropsTheDraftAndReadsTheRepositoryAgain) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "one\n", "one");
    fixture.write("a.txt", "two\n");
    fixture.git({"add", "a.txt"});
    const Repository repository = fixture.repository();
    loaded({repository}, repository);
    workspace->setDraft(repository,
                        {.message = "  Fix the parser \n", .description = "  Kept as typed."});

    workspace->submitCommit(repository);
    EXPECT_EQ(workspace->committing(), repository);
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->committing());
    // The summary is trimmed on both sides, while the description keeps its leading spaces. Git
    // stores the two parts separated by a blank line.
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%B"}), "Fix the parser\n\n  Kept as typed.\n\n");
    EXPECT_TRUE(workspace->drafts().empty());
    EXPECT_TRUE(workspace->commitErrors().empty());
    ASSERT_TRUE(workspace->workingChanges());
    EXPECT_TRUE(workspace->workingChanges()->changes.empty());
    ASSERT_TRUE(workspace->toolbarState());
    EXPECT_EQ(workspace->toolbarState()->tip, fixture.head());
}

TEST_F(WorkspaceStaging, AFailedCommitKeepsTheDraftAndStoresTheMessageUnderItsRepository) {
    const auto fixture = FixtureRepository::create("main", "refusing");
    const auto other = FixtureRepository::create("main", "other");
    fixture.commitFile("a.txt", "one\n", "one");
    fixture.write("a.txt", "two\n");
    fixture.git({"add", "a.txt"});
    // A hook that writes to stderr and exits 1 makes git refuse the commit. Setting owner_all
    // below makes the hook executable.
    fixture.write(".git/hooks/pre-commit", "#!/bin/sh\necho 'hook refused' >&2\nexit 1\n");
    std::filesystem::permissions(fixture.path() / ".git/hooks/pre-commit",
                                 std::filesystem::perms::owner_all);
    const Repository repository = fixture.repository();
    loaded({repository, other.repository()}, repository);
    workspace->setDraft(repository, {.message = "Change", .description = "why"});

    backend->hold("commitStaged");
    workspace->submitCommit(repository);
    const auto held = backend->take("commitStaged", repository);
    ASSERT_TRUE(held);
    // The failure arrives while another repository is active. Its error must still be filed under
    // the repository that committed.
    workspace->select(other.repository());
    ASSERT_TRUE(settle(1));
    // Counted after the switch's own readings have settled, so any later read could only come from
    // the failed commit.
    const auto readingsBefore = callsOf({"workingChanges"}).size();
    held->proceed();
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->committing());
    ASSERT_TRUE(workspace->commitErrors().count(repository));
    EXPECT_NE(workspace->commitErrors().at(repository).find("hook refused"), std::string::npos);
    EXPECT_EQ(workspace->draft(repository).message, "Change");
    EXPECT_EQ(workspace->draft(repository).description, "why");
    EXPECT_EQ(callsOf({"workingChanges"}).size(), readingsBefore);  // no refresh
}

}  // namespace
