/*
 * Tests for Git::parseUnmergedRecord, Git::conflictPaths and Git::conflict, using the pendingMerge
 * and stashRestoreConflict fixtures. conflictPaths lists unresolved paths. conflict returns each
 * side's mode, object id and optional text, plus the working file's text, and refuses paths that
 * are already resolved. Both calls first check that their context still matches the repository and
 * fail with one of two messages otherwise. GitTrace records which git commands ran, which shows
 * when blob contents were read.
 */
#include "git/operations/ConflictReading.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gmock/gmock.h>

#include "support/Conflicts.h"
#include "support/GitTrace.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared exactly, so wording changes must be repeated here.
const std::string mergeChanged =
    "The merge changed outside Tarnwick. Close and refresh the repository.";
const std::string workingTreeChanged =
    "The working tree or conflict entries changed. Close and review the current repository.";

}  // namespace

TEST(UnmergedRecord, Parses) {
    // A 40-character id; its contents do not matter to the parser.
    const std::string id(40, 'a');
    // A record is mode, id and stage separated by spaces, then a tab and the path. Doubled spaces
    // are accepted, and the path keeps spaces and further tabs. A missing or extra stage field
    // gives nullopt, as does an empty line.
    const std::vector<std::pair<std::string, std::optional<Git::UnmergedRecord>>> cases{
        {"100644 " + id + " 2\tsrc/a b.txt", Git::UnmergedRecord{"100644", id, "2", "src/a b.txt"}},
        {"120000 " + id + " 3\tpath\twith tab",
         Git::UnmergedRecord{"120000", id, "3", "path\twith tab"}},
        {"100644  " + id + "  1\tx", Git::UnmergedRecord{"100644", id, "1", "x"}},
        {"100644 " + id + "\tx", std::nullopt},
        {"100644 " + id + " 2 9\tx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [record, expected] : cases) {
        SCOPED_TRACE(record);
        EXPECT_EQ(Git::parseUnmergedRecord(record), expected);
    }
}

TEST(ConflictPaths, ListsUnresolvedPathsAsGitsBytes) {
    const auto merge = pendingMerge();
    // Paths come back sorted and as git's raw bytes, without re-encoding.
    EXPECT_THAT(Git::conflictPaths(merge.context),
                ElementsAre("caf\xE9", "gone", "image.bin", "kept", "latin1.txt", "link",
                            "shared", "sub", "tool.sh"));

    // git add resolves both paths, so they drop out of the list.
    merge.fixture.git({"add", "--", "shared", "caf\xE9"});
    EXPECT_THAT(Git::conflictPaths(merge.context),
                ElementsAre("gone", "image.bin", "kept", "latin1.txt", "link", "sub", "tool.sh"));
}

TEST(Conflict, ReadsBothSidesAndTheWorkingText) {
    const auto merge = pendingMerge();
    const auto& fixture = merge.fixture;
    // Only a base entry: both sides deleted the file.
    fixture.git({"update-index", "--index-info"},
                "100644 " + fixture.revParse("HEAD:shared") + " 1\tbase-only\n");
    fixture.write("base-only", "still here\n");

    struct Side {
        std::string mode;
        std::optional<std::string> text;
    };
    struct Case {
        std::string path;
        std::optional<Side> ours;
        std::optional<Side> theirs;
        std::optional<std::string> workingText;
        bool readsBlobs;
    };
    // ours is stage 2 and theirs is stage 3. Links, submodules and the base-only path give no
    // text, and no cat-file runs for them. image.bin and latin1.txt are read but give no text.
    const std::vector<Case> cases{
        {"shared", Side{"100644", "1\n2\nmain\n"}, Side{"100644", "1\n2\nfeature\n"},
         "1\n2\n<<<<<<< HEAD\nmain\n=======\nfeature\n>>>>>>> feature\n", true},
        {"tool.sh", Side{"100755", toolScript("main")}, Side{"100755", toolScript("feature")},
         "#!/bin/sh\n<<<<<<< HEAD\necho main\n=======\necho feature\n>>>>>>> feature\n", true},
        {"gone", Side{"100644", "gone on main\n"}, std::nullopt, "gone on main\n", true},
        {"kept", std::nullopt, Side{"100644", "kept by feature\n"}, "kept by feature\n", true},
        {"caf\xE9", Side{"100644", "main\n"}, Side{"100644", "feature\n"},
         "<<<<<<< HEAD\nmain\n=======\nfeature\n>>>>>>> feature\n", true},
        {"image.bin", Side{"100644"}, Side{"100644"}, std::nullopt, true},
        {"latin1.txt", Side{"100644"}, Side{"100644"}, std::nullopt, true},
        {"link", Side{"120000"}, Side{"120000"}, std::nullopt, false},
        {"sub", Side{"160000"}, Side{"160000"}, std::nullopt, false},
        {"base-only", std::nullopt, std::nullopt, "still here\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto expected = [&](const std::optional<Side>& side,
                                  const char* stage) -> std::optional<Git::ConflictVersion> {
            if (!side) return std::nullopt;
            // The expected id is rev-parse of :2:path or :3:path, the index entry for that side.
            return Git::ConflictVersion{side->mode, fixture.revParse(stage + c.path), side->text};
        };
        // A new trace for each case, so ran() sees only this case's commands.
        const GitTrace trace;
        const auto conflict = Git::conflict(c.path, merge.context);
        EXPECT_EQ(conflict.path, c.path);
        EXPECT_EQ(conflict.ours, expected(c.ours, ":2:"));
        EXPECT_EQ(conflict.theirs, expected(c.theirs, ":3:"));
        EXPECT_EQ(conflict.workingText, c.workingText);
        EXPECT_EQ(trace.ran("cat-file"), c.readsBlobs);
    }
}

TEST(Conflict, WorkingFileReachedThroughALinkGivesNoText) {
    const auto merge = pendingMerge();
    const auto& fixture = merge.fixture;
    const auto outside = TestEnvironment::makeFolder("outside");
    std::ofstream(outside / "shared") << "1\n2\noutside\n";
    const auto workingFile = fixture.path() / "shared";
    std::filesystem::remove(workingFile);
    // The working file becomes a link to a readable file outside the tree, yet no working text may
    // be returned.
    std::filesystem::create_symlink(outside / "shared", workingFile);
    EXPECT_EQ(Git::conflict("shared", merge.context).workingText, std::nullopt);

    // A folder on the way that is a link counts the same.
    std::filesystem::remove(workingFile);
    fixture.write("nested/file", "inside\n");
    // Gives nested/file a stage-2 entry so that conflict treats it as unresolved.
    fixture.git({"update-index", "--index-info"},
                "100644 " + fixture.revParse("HEAD:shared") + " 2\tnested/file\n");
    EXPECT_EQ(Git::conflict("nested/file", merge.context).workingText, "inside\n");
    std::filesystem::remove_all(fixture.path() / "nested");
    // Replacing the nested folder with a link means the same path now passes through a linked
    // folder.
    std::filesystem::create_symlink(outside, fixture.path() / "nested");
    std::ofstream(outside / "file") << "outside\n";
    EXPECT_EQ(Git::conflict("nested/file", merge.context).workingText, std::nullopt);
}

TEST(Conflict, ResolvedPathIsRefused) {
    const auto merge = pendingMerge();
    merge.fixture.git({"add", "--", "shared"});
    // never-conflicted has no index entries at all and gets the same message as a resolved path.
    for (const std::string path : {"shared", "never-conflicted"}) {
        EXPECT_EQ(failureOf([&] { Git::conflict(path, merge.context); }),
                  "This file is already resolved.");
    }
}

TEST(PendingCheck, RefusesAContextThatNoLongerDescribesTheRepository) {
    struct Case {
        const char* what;
        // make builds a fresh fixture, and change alters the repository behind that fixture's
        // context.
        std::function<ConflictFixture()> make;
        std::function<void(const FixtureRepository&)> change;
        std::string message;
    };
    const std::vector<Case> cases{
        {"merge committed in a terminal", pendingMerge,
         [](const FixtureRepository& f) {
             // read-tree HEAD replaces the index with HEAD's tree, removing every unmerged entry
             // so the commit can go ahead.
             f.git({"read-tree", "HEAD"});  // every file resolved as ours
             f.git({"commit", "-q", "--no-edit"});
         },
         mergeChanged},
        {"merge aborted in a terminal", pendingMerge,
         [](const FixtureRepository& f) { f.git({"merge", "--abort"}); }, mergeChanged},
        {"stash conflict after a commit", stashRestoreConflict,
         [](const FixtureRepository& f) {
             f.git({"add", "-A"});
             f.git({"commit", "-q", "-m", "Resolved"});
         },
         workingTreeChanged},
        {"stash conflict with a merge under way", stashRestoreConflict,
         [](const FixtureRepository& f) { f.git({"update-ref", "MERGE_HEAD", "HEAD"}); },
         workingTreeChanged},
        {"stash conflict with a new unmerged entry", stashRestoreConflict,
         [](const FixtureRepository& f) {
             // Adds an unmerged entry the context did not list, which is enough to make it stale.
             f.git({"update-index", "--index-info"},
                   "100644 " + f.revParse("HEAD:shared") + " 2\tnew\n");
         },
         workingTreeChanged},
        {"stash conflict on another branch at the same tip", stashRestoreConflict,
         [](const FixtureRepository& f) {
             // HEAD moves to another branch at the same commit, and the check still notices.
             f.git({"branch", "other"});
             f.git({"symbolic-ref", "HEAD", "refs/heads/other"});
         },
         workingTreeChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto conflicts = c.make();
        // The context is valid before the change.
        EXPECT_THAT(Git::conflictPaths(conflicts.context), testing::Not(IsEmpty()));
        c.change(conflicts.fixture);
        EXPECT_EQ(failureOf([&] { Git::conflictPaths(conflicts.context); }), c.message);
        // conflict refuses with the same message as conflictPaths.
        EXPECT_EQ(failureOf([&] { Git::conflict("shared", conflicts.context); }), c.message);
    }
}

TEST(PendingCheck, StashConflictStaysValidWhileItsFilesAreResolved) {
    const auto stash = stashRestoreConflict();
    EXPECT_THAT(Git::conflictPaths(stash.context), ElementsAre("gone", "shared", "tool.sh"));

    // Resolving through add and rm empties the list without making the context stale, unlike the
    // changes above.
    stash.fixture.git({"add", "--", "shared", "tool.sh"});
    stash.fixture.git({"rm", "-q", "--", "gone"});
    EXPECT_THAT(Git::conflictPaths(stash.context), IsEmpty());
}
