/*
 * Runs the Workspace against real repositories built by FixtureRepository and the real git
 * backend, with no fake in between. One test builds a repository with a tag, a second branch, a
 * stash, two commits and an unstaged edit. It then checks every reading a refresh publishes,
 * followed by a working-change diff and a commit-file diff. The other test goes through four
 * repository states and checks when a refresh drops the stash-conflict record stored in
 * preferences, and that a record keyed by a neighbouring path survives.
 */
#include <gtest/gtest.h>
#include <QTest>

#include "app/Background.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

// The Workspace over real repositories and the real git layer.
namespace {

// Waits up to 30 seconds for all background jobs to finish and returns false on timeout. This is
// longer than the fixture's 10-second settle because real git runs here.
bool settle() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 30000);
}

// The path is written to preferences before construction because the Workspace reads its list from
// there. No active key is set, so the only listed repository becomes active.
std::unique_ptr<Workspace> workspaceOn(const std::shared_ptr<Preferences>& preferences,
                                       const Repository& repository) {
    preferences->setStringList("repositories", {repository.path});
    return std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>());
}

// A repository stopped in a merge with one conflicted file.
FixtureRepository conflictedRepository() {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "base\n", "base");
    fixture.switchToNewBranch("other");
    fixture.commitFile("a.txt", "other\n", "other");
    fixture.checkout("main");
    fixture.commitFile("a.txt", "main\n", "main");
    // A non-zero exit is expected: both branches changed the same line of a.txt, so the merge
    // stops with a conflict.
    EXPECT_NE(fixture.gitStatus({"merge", "other"}), 0);
    return fixture;
}

TEST(WorkspaceRepository, RefreshReadsEverythingAndDiffsShowTheFiles) {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "one\n", "first");
    fixture.git({"tag", "v1"});
    fixture.createBranch("feature");
    fixture.write("b.txt", "stashed\n");
    // Untracked b.txt goes into the stash, so it leaves the working tree. The later edit of a.txt
    // to "three" is then the single unstaged change expected below.
    fixture.git({"stash", "push", "--include-untracked", "-m", "saved"});
    const std::string head = fixture.commitFile("a.txt", "two\n", "second");
    fixture.write("a.txt", "three\n");

    auto preferences = std::make_shared<MemoryPreferences>();
    auto workspace = workspaceOn(preferences, fixture.repository());
    workspace->refresh();
    ASSERT_TRUE(settle());

    ASSERT_TRUE(workspace->toolbarState());
    EXPECT_EQ(workspace->toolbarState()->tip, head);
    ASSERT_TRUE(workspace->workingChanges());
    ASSERT_EQ(workspace->workingChanges()->changes.size(), 1u);
    const Change change = workspace->workingChanges()->changes[0];
    EXPECT_EQ(change.id(), "unstaged:a.txt");
    ASSERT_TRUE(workspace->branches() && workspace->branches()->hasValue());
    EXPECT_EQ(workspace->branches()->value().local.size(), 2u);
    ASSERT_TRUE(workspace->stashes() && workspace->stashes()->hasValue());
    EXPECT_EQ(workspace->stashes()->value().at(0).message, "saved");
    ASSERT_TRUE(workspace->tags() && workspace->tags()->hasValue());
    EXPECT_EQ(workspace->tags()->value().at(0).name, "v1");
    ASSERT_TRUE(workspace->graph());
    ASSERT_TRUE(workspace->graph()->hasValue()) << workspace->graph()->error();
    EXPECT_EQ(workspace->graph()->value().rows.at(0).id(), head);
    EXPECT_EQ(workspace->changedFileCounts().at(fixture.repository()), 1);
    EXPECT_EQ(workspace->outgoingCounts().at(fixture.repository()), 2);

    workspace->showDiff(change);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->diff()) << workspace->diffError().value_or("");
    EXPECT_NE(workspace->diff()->find("+three"), std::string::npos);

    const CommitGraph::Commit commit = workspace->graph()->value().rows.at(0).commit;
    // Shows a file's diff within a commit rather than a working change. Doing so drops the
    // selected working change, as the last check confirms.
    workspace->showDiff(Git::CommitDetails::File{.status = "Modified", .path = "a.txt"}, commit);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->diff()) << workspace->diffError().value_or("");
    EXPECT_NE(workspace->diff()->find("+two"), std::string::npos);
    EXPECT_FALSE(workspace->selectedChange());
}

TEST(WorkspaceRepository, AStatusWithoutConflictsEndsTheSavedStashConflict) {
    struct Case {
        const char* name;
        std::function<Repository()> make;
        bool recordKept;
    };
    // A record is kept only where the refresh finds a conflict or cannot read a status at all. A
    // clean status or one with plain changes drops it.
    const Case cases[] = {
        {"clean", [] { return FixtureRepository::create().repository(); }, false},
        {"changed but not conflicted",
         [] {
             auto fixture = FixtureRepository::create();
             fixture.commitFile("a.txt", "one\n", "one");
             fixture.write("a.txt", "two\n");
             return fixture.repository();
         },
         false},
        {"conflicted", [] { return conflictedRepository().repository(); }, true},
        {"unreadable",
         [] { return Repository{TestEnvironment::makeFolder("gone").string() + "/x"}; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Repository repository = c.make();
        // This path differs only by a trailing slash, and its record must survive. This shows the
        // key follows the exact path string.
        const Repository neighbour{repository.path + "/"};
        auto preferences = std::make_shared<MemoryPreferences>();
        preferences->setValue(Workspace::stashConflictKey(repository), "{}");
        preferences->setValue(Workspace::stashConflictKey(neighbour), "{}");

        auto workspace = workspaceOn(preferences, repository);
        // What a view that offers the saved conflict finds once the changes show.
        std::optional<bool> recordWhenShown;
        // Checks the order of effects: the record must already be gone when the changes are first
        // published, not removed afterwards.
        QObject::connect(workspace.get(), &Workspace::workingChangesChanged, [&] {
            if (workspace->workingChanges())
                recordWhenShown =
                    preferences->value(Workspace::stashConflictKey(repository)).isValid();
        });
        workspace->refresh();
        ASSERT_TRUE(settle());

        EXPECT_EQ(preferences->value(Workspace::stashConflictKey(repository)).isValid(),
                  c.recordKept);
        // In the unreadable case no working changes may be published, so the handler may never
        // have run and there is nothing to compare.
        if (workspace->workingChanges()) {
            EXPECT_EQ(recordWhenShown, c.recordKept);
        }
        EXPECT_TRUE(preferences->value(Workspace::stashConflictKey(neighbour)).isValid());
        // Only the unreadable path reports a status error.
        EXPECT_EQ(workspace->statusError().has_value(), std::string(c.name) == "unreadable");
    }
}

}  // namespace
