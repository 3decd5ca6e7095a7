/*
 * Tests Git::restoreStash on small fixture repositories, reading the stash list before and after
 * each call to show whether a stash was kept or dropped. The saved staging comes back, and only a
 * pop drops the stash. When the staging no longer applies, only the files are restored, a fixed
 * notice is raised and the stash is kept. Conflicts are thrown as a Git::StashConflict record. A
 * later call recognises that record, from the saved copy or by predicting the entries again, or
 * refuses when the conflicts belong to another stash or to a merge.
 */
#include "git/operations/StashRestore.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "git/command/Stashes.h"
#include "git/operations/ConflictReading.h"
#include "support/FixtureRepository.h"
#include "support/ScopedGermanGit.h"
#include "support/Failures.h"

namespace {

using ::testing::UnorderedElementsAre;

// Expected text of the failure raised when a stash is restored without its staging; the tests
// compare it exactly, so any change to the wording must be made here too.
const std::string fallbackNotice =
    "Restored the files without their saved staging. The original stash was kept. Review and "
    "stage the changes before deleting it.";
// Refusal shared by two cases below: another stash's conflicts with no saved record, and a merge
// in progress with no saved record.
const std::string existingConflictsMessage =
    "This working tree already has conflicts. Review the unresolved files in Uncommitted Changes "
    "before restoring this stash.";

// Returns the StashConflict the action threw, or nullopt when the action returns normally; any
// other exception propagates and fails the test, so conflicts stay distinct from ordinary
// failures.
std::optional<Git::StashConflict> conflictOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Git::StashConflict& record) {
        return record;
    }
    return std::nullopt;
}

// Hash of every stash, newest first, one per line; comparing it before and after a call shows
// whether the restore dropped or kept a stash.
std::string stashList(const FixtureRepository& fixture) {
    return fixture.git({"stash", "list", "--format=%H"});
}

// Names of files staged against HEAD, each ending in a newline; empty when nothing is staged.
std::string staged(const FixtureRepository& fixture) {
    return fixture.git({"diff", "--cached", "--name-only"});
}

// Stage numbers of the unmerged records of `path`.
std::vector<std::string> stagesOf(const std::set<std::string>& entries, const std::string& path) {
    std::vector<std::string> stages;
    for (const auto& entry : entries) {
        // Entries that parseUnmergedRecord rejects are skipped; stages come back in set order,
        // which is why callers match them unordered.
        const auto record = Git::parseUnmergedRecord(entry);
        if (record && record->path == path) stages.push_back(record->stage);
    }
    return stages;
}

// Two stashes: stash@{1} touches only "other"; stash@{0} ("Work in progress")
// changes "shared" and deletes "gone", which the commit made after it also
// changes, so restoring it conflicts.
FixtureRepository conflictingStash() {
    auto fixture = FixtureRepository::create();
    fixture.write("shared", "1\n2\n3\n");
    fixture.write("gone", "gone\n");
    fixture.write("other", "other\n");
    fixture.commit("Base");

    // Pushed first, this stash becomes stash@{1} once the next push lands, so restore.stash(1) in
    // the tests names it.
    fixture.write("other", "other stashed\n");
    fixture.git({"stash", "push", "-q", "-m", "Other work"});
    fixture.write("shared", "1\n2\nstash\n");
    fixture.remove("gone");
    fixture.git({"stash", "push", "-q", "-m", "Work in progress"});

    // Both the stash and this commit rewrite the third line of "shared", so it conflicts with
    // stages 1, 2 and 3; "gone" is edited here but deleted in the stash.
    fixture.write("shared", "1\n2\nmain\n");
    fixture.write("gone", "gone on main\n");
    fixture.commit("Main");
    return fixture;
}

// A stash whose staged hunk no longer applies to the index, though its files
// merge cleanly: restoring it with its staging fails, without it succeeds.
FixtureRepository stagingWithoutRoom() {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n2\n3\n4\n5\n6\n", "Base");
    fixture.write("file", "one\n2\n3\n4\n5\n6\n");
    fixture.git({"add", "file"});
    fixture.git({"stash", "push", "-q"});
    // Breaks the staged hunk's context, yet merges cleanly with the stash.
    fixture.commitFile("file", "1\n2\n3\nfour\n5\n6\n", "Four");
    return fixture;
}

// Reads the toolbar state once, at construction, and passes that same state to every call; state's
// initializer reads fixture, which works only because fixture is declared first.
struct Restore {
    const FixtureRepository& fixture;
    Git::ToolbarState state = Git::toolbarState(fixture.repository());

    // Looks the stash up by position on each call, so after stashes are pushed or dropped the same
    // index can name a different stash; a missing index throws from at().
    Git::Stash stash(std::size_t index) const { return Git::stashes(fixture.repository()).at(index); }
    // The optional saved record is passed straight through; without it restoreStash has no earlier
    // conflict to compare against.
    void operator()(const Git::Stash& stash, bool pop,
                    const std::optional<Git::StashConflict>& saved = std::nullopt) const {
        Git::restoreStash(stash, pop, state, fixture.repository(), saved);
    }
};

}  // namespace

TEST(RestoreStash, BringsBackTheSavedStagingAndDropsOnlyAPoppedStash) {
    // The same scenario runs once as apply and once as pop, each on a fresh repository.
    for (const bool pop : {false, true}) {
        const auto fixture = FixtureRepository::create();
        fixture.write("staged", "1\n");
        fixture.write("unstaged", "1\n");
        fixture.commit("Base");
        fixture.write("staged", "2\n");
        fixture.git({"add", "staged"});
        fixture.write("unstaged", "2\n");
        fixture.git({"stash", "push", "-q"});
        const Restore restore{fixture};
        const auto stash = restore.stash(0);

        restore(stash, pop);

        EXPECT_EQ(staged(fixture), "staged\n") << pop;
        EXPECT_EQ(fixture.git({"diff", "--name-only"}), "unstaged\n") << pop;
        // Apply leaves the one stash, so the list is its hash; pop empties the list.
        EXPECT_EQ(stashList(fixture), pop ? "" : stash.id() + "\n");
    }
}

TEST(RestoreStash, WithoutRoomForTheSavedStagingRestoresTheFilesAloneAndKeepsTheStash) {
    for (const bool pop : {false, true}) {
        const auto fixture = stagingWithoutRoom();
        const Restore restore{fixture};
        const auto stash = restore.stash(0);

        // The files are restored, yet the call still ends in a failure carrying the notice, for
        // both apply and pop.
        EXPECT_EQ(failureOf([&] { restore(stash, pop); }), fallbackNotice) << pop;

        EXPECT_EQ(fixture.read("file"), "one\n2\n3\nfour\n5\n6\n");
        EXPECT_EQ(staged(fixture), "");
        EXPECT_EQ(stashList(fixture), stash.id() + "\n");
    }
}

// The fallback is chosen by git's message, which a German git translates.
TEST(RestoreStash, TheFallbackDoesNotDependOnGitsLanguage) {
    // The skip covers machines that lack a German locale or git translation, where this test could
    // not show anything.
    const ScopedGermanGit german;
    if (!ScopedGermanGit::speaksGerman()) GTEST_SKIP() << "no German locale or git catalogue";
    const auto fixture = stagingWithoutRoom();
    const Restore restore{fixture};
    const auto stash = restore.stash(0);

    EXPECT_EQ(failureOf([&] { restore(stash, true); }), fallbackNotice);
    EXPECT_EQ(fixture.read("file"), "one\n2\n3\nfour\n5\n6\n");
    EXPECT_EQ(stashList(fixture), stash.id() + "\n");
}

TEST(RestoreStash, AFailureWithoutConflictsIsGitsOwnAndKeepsTheStash) {
    const auto fixture = conflictingStash();
    // An uncommitted edit to "shared" makes git refuse before merging, so no unmerged entries
    // appear.
    fixture.write("shared", "local edit\n");  // would be overwritten
    const Restore restore{fixture};
    const auto list = stashList(fixture);

    // The failure carries git's own refusal text rather than an app message.
    EXPECT_THAT(failureOf([&] { restore(restore.stash(0), true); }),
                ::testing::HasSubstr("Your local changes to the following files would be overwritten"));
    EXPECT_EQ(stashList(fixture), list);
    EXPECT_EQ(fixture.read("shared"), "local edit\n");
}

TEST(RestoreStash, ConflictsAreThrownAsARecordAndTheStashStays) {
    for (const bool pop : {false, true}) {
        const auto fixture = conflictingStash();
        const Restore restore{fixture};
        const auto stash = restore.stash(0);
        const auto list = stashList(fixture);

        const auto record = conflictOf([&] { restore(stash, pop); });

        ASSERT_TRUE(record) << pop;
        // The record holds the repository path, branch, tip, stash id and message, together with
        // the unmerged entries as they stand after the attempt.
        EXPECT_EQ(*record, Git::StashConflict(fixture.path().string(), "main", fixture.head(),
                                              stash.id(), "Work in progress",
                                              fixture.unmergedEntries()));
        EXPECT_THAT(stagesOf(record->stages, "shared"), UnorderedElementsAre("1", "2", "3"));
        // "gone" has no stage 3 because the stash side deleted it.
        EXPECT_THAT(stagesOf(record->stages, "gone"), UnorderedElementsAre("1", "2"));
        // Even a pop keeps the stash when the restore conflicts.
        EXPECT_EQ(stashList(fixture), list);
    }
}

TEST(RestoreStash, ItsOwnConflictIsRecognisedFromTheRecordOrByPrediction) {
    const auto fixture = conflictingStash();
    const Restore restore{fixture};
    const auto stash = restore.stash(0);
    const auto list = stashList(fixture);
    const auto record = conflictOf([&] { restore(stash, true); });
    ASSERT_TRUE(record);

    // Pressed again: the same record, so the resolver reopens.
    EXPECT_EQ(conflictOf([&] { restore(stash, true, record); }), record);
    // The preferences were cleared: merging the stash onto the tip predicts the entries.
    EXPECT_EQ(conflictOf([&] { restore(stash, true); }), record);

    // A resolved file leaves the unmerged entries; what remains still belongs to the stash.
    fixture.git({"add", "shared"});
    // After "shared" is added, the index no longer matches the saved record, yet the record is
    // still taken as this stash's and comes back unchanged.
    EXPECT_EQ(conflictOf([&] { restore(stash, false, record); }), record);
    // Without a record, the prediction is rebuilt from the index as it now is, so "shared" drops
    // out and only "gone" is left.
    const auto predicted = conflictOf([&] { restore(stash, false); });
    ASSERT_TRUE(predicted);
    EXPECT_EQ(predicted->stages, fixture.unmergedEntries());
    EXPECT_THAT(stagesOf(predicted->stages, "gone"), UnorderedElementsAre("1", "2"));

    // None of the repeated pops dropped the stash while conflicts stood.
    EXPECT_EQ(stashList(fixture), list);
}

TEST(RestoreStash, ConflictsThatAreNotThisStashsAreRefusedAndNothingChanges) {
    const auto fixture = conflictingStash();
    const Restore restore{fixture};
    const auto record = conflictOf([&] { restore(restore.stash(0), true); });
    ASSERT_TRUE(record);
    const auto other = restore.stash(1);
    const auto mergeHead = fixture.path() / ".git" / "MERGE_HEAD";
    // Writing MERGE_HEAD with the tip's hash makes git see a merge in progress without running
    // one.
    const auto startMerge = [&] { std::ofstream(mergeHead) << fixture.head() << "\n"; };

    struct Case {
        std::string name;
        std::function<void()> prepare;
        Git::Stash stash;
        std::optional<Git::StashConflict> saved;
        std::string expected;
    };
    // Four combinations of whose conflicts these are and whether a saved record is given; only
    // another stash that has a record gets pointed to the resolver, and a merge that has a record
    // is reported as a changed tree.
    const std::vector<Case> cases{
        {"another stash, recorded conflict", {}, other, record,
         "Another stash has unresolved files. Choose Resolve stash conflicts in Uncommitted "
         "Changes."},
        {"another stash, nothing recorded", {}, other, std::nullopt, existingConflictsMessage},
        {"a merge under way", startMerge, restore.stash(0), std::nullopt, existingConflictsMessage},
        {"a merge under way, recorded conflict", startMerge, restore.stash(0), record,
         "The working tree or conflict entries changed. Close and review the current repository."},
    };
    const auto list = stashList(fixture);
    const auto entries = fixture.unmergedEntries();
    for (const auto& c : cases) {
        // Each case starts with no merge in progress, whatever the previous case left behind.
        std::filesystem::remove(mergeHead);
        if (c.prepare) c.prepare();
        EXPECT_EQ(failureOf([&] { restore(c.stash, true, c.saved); }), c.expected) << c.name;
        EXPECT_EQ(stashList(fixture), list) << c.name;
        // A refusal must leave both the stash list and the unmerged entries exactly as before.
        EXPECT_EQ(fixture.unmergedEntries(), entries) << c.name;
    }
}
