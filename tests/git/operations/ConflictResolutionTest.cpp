/*
 * Exercises Git::resolve and Git::endMerge on real repositories that the support fixtures
 * pendingMerge and stashRestoreConflict leave part-way through a conflict. Each test first takes a
 * Git::conflict snapshot of one path. It then applies KeepOurs, KeepTheirs or EditedText, or
 * finishes or aborts the merge through the BranchComparison held in the fixture's context. Results
 * are checked in the index (git ls-files -s), in the working file (workingEntry) and in the git
 * commands a GitTrace saw run. Refusal cases alter the repository after the snapshot and require
 * the exact failure message and an unchanged repositoryState.
 */
#include "git/operations/ConflictResolution.h"

#include "git/operations/Merge.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "support/Commits.h"
#include "support/Conflicts.h"
#include "support/GitTrace.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Text with conflict markers between main and feature. The link case copies it to a file outside
// the repository, and the last check of that test reads the file back. Any write made through the
// link would therefore show as a different content.
const std::string mergedShared = "1\n2\n<<<<<<< HEAD\nmain\n=======\nfeature\n>>>>>>> feature\n";

// Lists the paths that still have unmerged index entries, one per line. The output is empty once
// every conflict is resolved.
std::string unresolved(const FixtureRepository& fixture) {
    return fixture.git({"diff", "--name-only", "--diff-filter=U"});
}

// The index entries of `path`: "<mode> <id> <stage>\t<path>" lines.
std::string indexEntries(const FixtureRepository& fixture, const std::string& path) {
    // Stage 0 marks a resolved entry, while stages 1 to 3 hold the base, ours and theirs of a
    // conflict. The output is "" when the path has no index entry at all.
    return fixture.git({"ls-files", "-s", "--", path});
}

// A working file's content, "-> <target>" for a link, "(missing)".
std::string workingEntry(const FixtureRepository& fixture, const std::string& path) {
    const auto file = fixture.path() / path;
    // The link test comes first because fs::exists and read follow links. A link is therefore
    // reported by its target, never by the content it points to, and a dangling link is not
    // mistaken for "(missing)".
    if (fs::is_symlink(file)) return "-> " + fs::read_symlink(file).string();
    return fs::exists(file) ? fixture.read(path) : "(missing)";
}

// Everything a refused action must leave as it was.
std::string repositoryState(const FixtureRepository& fixture) {
    std::string files;
    // Walks the whole working tree and skips any relative path beginning with ".git", which covers
    // the repository folder and everything inside it.
    for (const auto& entry : fs::recursive_directory_iterator(fixture.path())) {
        const auto relative = fs::relative(entry.path(), fixture.path()).string();
        if (relative.starts_with(".git")) continue;
        // A directory is recorded only as "/", so only its presence is compared and never its
        // contents.
        files += relative + ": " + (entry.is_directory() ? "/" : workingEntry(fixture, relative)) +
                 "\n";
    }
    // The full staged index, the HEAD commit, whether MERGE_HEAD exists, and every working entry.
    // Two equal results mean the action left the index, HEAD, the merge record and the working
    // tree as they were.
    return fixture.git({"ls-files", "-s"}) + fixture.git({"rev-parse", "HEAD"}) +
           (fs::exists(fixture.path() / ".git" / "MERGE_HEAD") ? "merging\n" : "") + files;
}

}  // namespace

TEST(Resolve, KeepsTheChosenSide) {
    struct Case {
        const char* what;
        std::function<ConflictFixture()> make;
        std::string path;
        Git::Resolution resolution;
        std::string working;  // as workingEntry gives it
        // Git index modes: 100644 is a regular file, 100755 an executable and 120000 a symbolic
        // link.
        std::string mode;     // of the resolved entry; "" when removed
    };
    // In each deletion case the chosen side removed the file, so both the index entry and the
    // working file must disappear.
    const std::vector<Case> cases{
        {"merge, ours", pendingMerge, "shared", Git::KeepOurs{}, "1\n2\nmain\n", "100644"},
        {"merge, theirs", pendingMerge, "shared", Git::KeepTheirs{}, "1\n2\nfeature\n",
         "100644"},
        {"merge, their deletion", pendingMerge, "gone", Git::KeepTheirs{}, "(missing)", ""},
        {"merge, our deletion", pendingMerge, "kept", Git::KeepOurs{}, "(missing)", ""},
        {"merge, their link", pendingMerge, "link", Git::KeepTheirs{}, "-> feature-target",
         "120000"},
        {"stash, ours", stashRestoreConflict, "shared", Git::KeepOurs{}, "1\n2\nmain\n",
         "100644"},
        {"stash, the stash's side", stashRestoreConflict, "tool.sh", Git::KeepTheirs{},
         toolScript("stash"), "100755"},
        {"stash, the stash's deletion", stashRestoreConflict, "gone", Git::KeepTheirs{},
         "(missing)", ""},
    };
    // Each case builds a new fixture through make, so no case sees what an earlier case resolved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto conflicts = c.make();
        const auto& fixture = conflicts.fixture;
        const auto seen = Git::conflict(c.path, conflicts.context);
        const GitTrace trace;

        Git::resolve(seen, c.resolution, conflicts.context);

        // The chosen path must leave the unmerged list. The fixtures also hold other conflicts, so
        // the list must not become empty.
        EXPECT_THAT(unresolved(fixture), Not(HasSubstr(c.path)));
        EXPECT_THAT(unresolved(fixture), Not(IsEmpty()));  // the other files stay conflicted
        const auto entries = indexEntries(fixture, c.path);
        // An empty expected mode means the side kept a deletion. The path must then have no index
        // entry, and git add must not run for it.
        if (c.mode.empty()) {
            EXPECT_EQ(entries, "");
            EXPECT_FALSE(trace.ran("add"));
        } else {
            EXPECT_THAT(entries, testing::StartsWith(c.mode + " "));
            // A stage 0 entry shows the path is resolved rather than merely having one side
            // staged.
            EXPECT_THAT(entries, HasSubstr(" 0\t"));
        }
        EXPECT_EQ(workingEntry(fixture, c.path), c.working);
    }
}

// For a submodule conflict the index must hold a 160000 gitlink pointing at the chosen side's
// commit. Neither checkout nor add may run to record it.
TEST(Resolve, SubmoduleSideIsRecordedWithoutCheckingOut) {
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "ours" : "theirs");
        const auto merge = pendingMerge();
        const auto seen = Git::conflict("sub", merge.context);
        const GitTrace trace;

        Git::resolve(seen, ours ? Git::Resolution(Git::KeepOurs{}) : Git::KeepTheirs{},
                     merge.context);

        EXPECT_EQ(indexEntries(merge.fixture, "sub"),
                  "160000 " + (ours ? mainSubmodule : featureSubmodule) + " 0\tsub\n");
        EXPECT_FALSE(trace.ran("checkout"));
        EXPECT_FALSE(trace.ran("add"));
    }
}

TEST(Resolve, EditedTextIsWrittenExactlyAndKeepsTheFileMode) {
    // CRLF line endings and no final line break: any line-ending conversion or added newline
    // during the write would make the read-back differ.
    const std::string text = "#!/bin/sh\r\necho edited\r\necho no final line break";
    for (const auto& make : {pendingMerge, stashRestoreConflict}) {
        const auto conflicts = make();
        const auto& fixture = conflicts.fixture;
        SCOPED_TRACE(fixture.path());
        const auto seen = Git::conflict("tool.sh", conflicts.context);

        Git::resolve(seen, Git::EditedText{text}, conflicts.context);

        EXPECT_EQ(fixture.read("tool.sh"), text);
        struct stat status {};
        ASSERT_EQ(::stat((fixture.path() / "tool.sh").c_str(), &status), 0);
        // The 0777 mask keeps only the permission bits. tool.sh is executable in the fixture, so
        // edited text must keep 0755.
        EXPECT_EQ(status.st_mode & 0777, 0755);
        // hash-object of the same text gives the blob id; its first 40 characters drop the
        // trailing newline. The staged entry must therefore hold exactly the edited bytes at stage
        // 0, with mode 100755.
        EXPECT_EQ(indexEntries(fixture, "tool.sh"),
                  "100755 " + fixture.git({"hash-object", "--stdin"}, text).substr(0, 40) +
                      " 0\ttool.sh\n");
        // diff --summary prints a "mode change" line when the mode differs from HEAD, so the
        // absence of "mode" means the mode was kept.
        EXPECT_THAT(fixture.git({"diff", "--cached", "--summary", "HEAD", "--", "tool.sh"}),
                    Not(HasSubstr("mode")));
        // Nothing of the write is left behind.
        EXPECT_THAT(fixture.git({"status", "--porcelain", "--untracked-files=all"}),
                    Not(HasSubstr("??")));
    }
}

TEST(Resolve, RefusesWithoutChangingAnything) {
    struct Case {
        const char* what;
        std::function<ConflictFixture()> make;
        std::string path;
        Git::Resolution resolution;
        std::function<void(const FixtureRepository&)> change;  // after the user saw the file
        std::string message;
    };
    // The message expected whenever the file, or one of its conflict sides, no longer matches the
    // snapshot taken by Git::conflict.
    const auto changed = "This file changed. Reload the conflict before applying a resolution.";
    // A folder outside the repository that receives the link target in one case.
    const auto outside = TestEnvironment::makeFolder("outside");
    const std::vector<Case> cases{
        {"edited in another program", pendingMerge, "shared", Git::KeepOurs{},
         [](const FixtureRepository& f) { f.write("shared", "edited elsewhere\n"); }, changed},
        {"their side replaced", pendingMerge, "shared", Git::KeepTheirs{},
         [](const FixtureRepository& f) {
             // Replaces stage 3 of "shared" with the blob of "gone" from HEAD. Their side now
             // differs from what was seen, while the working file stays untouched.
             f.git({"update-index", "--index-info"},
                   "100644 " + f.revParse("HEAD:gone") + " 3\tshared\n");
         },
         changed},
        {"replaced by a link to a file outside", pendingMerge, "shared",
         Git::EditedText{"written\n"},
         [&](const FixtureRepository& f) {
             // The link target holds the same conflicted text, so the visible content still
             // matches the snapshot; only the file's type has changed.
             std::ofstream(outside / "shared") << mergedShared;
             f.remove("shared");
             fs::create_symlink(outside / "shared", f.path() / "shared");
         },
         changed},
        {"staged in a terminal", stashRestoreConflict, "shared", Git::KeepTheirs{},
         [](const FixtureRepository& f) { f.git({"add", "--", "shared"}); },
         "This file is already resolved."},
        {"binary file edited as text", pendingMerge, "image.bin", Git::EditedText{"text\n"},
         [](const FixtureRepository&) {}, "This file cannot be edited as text."},
        {"merge aborted in a terminal", pendingMerge, "shared", Git::KeepOurs{},
         [](const FixtureRepository& f) { f.git({"merge", "--abort"}); },
         "The merge changed outside Tarnwick. Close and refresh the repository."},
        {"stash conflict committed in a terminal", stashRestoreConflict, "shared",
         Git::EditedText{"written\n"},
         [](const FixtureRepository& f) {
             // Staging and committing everything removes the stash conflict's unmerged entries
             // behind the resolver's back.
             f.git({"add", "-A"});
             f.git({"commit", "-q", "-m", "Resolved"});
         },
         "The working tree or conflict entries changed. Close and review the current "
         "repository."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto conflicts = c.make();
        // The snapshot comes before the change, and the state is captured after it. The comparison
        // at the end therefore covers only what resolve itself did.
        const auto seen = Git::conflict(c.path, conflicts.context);
        c.change(conflicts.fixture);
        const auto before = repositoryState(conflicts.fixture);

        EXPECT_EQ(failureOf([&] { Git::resolve(seen, c.resolution, conflicts.context); }),
                  c.message);

        EXPECT_EQ(repositoryState(conflicts.fixture), before);
    }
    // The outside file must still hold mergedShared, proving the edited text was not written
    // through the link.
    std::ifstream written(outside / "shared");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), mergedShared);
}

// With every conflict resolved to ours, finishing must make a merge commit whose parents are the
// destination tip and then the source tip. HEAD must stay on main and MERGE_HEAD must be removed.
TEST(EndMerge, FinishingCommitsTheResolvedMerge) {
    const auto merge = pendingMerge();
    const auto& fixture = merge.fixture;
    for (const auto& path : Git::conflictPaths(merge.context)) {
        Git::resolve(Git::conflict(path, merge.context), Git::KeepOurs{}, merge.context);
    }

    // The second argument chooses abort; false finishes the merge.
    Git::endMerge(std::get<Git::BranchComparison>(merge.context), false);

    const auto& comparison = std::get<Git::BranchComparison>(merge.context);
    EXPECT_THAT(commitAt(fixture, "HEAD").parents,
                ElementsAre(comparison.destinationTip, comparison.sourceTip));
    EXPECT_EQ(fixture.git({"symbolic-ref", "HEAD"}), "refs/heads/main\n");
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "Merge branch 'feature'\n");
    EXPECT_FALSE(fs::exists(fixture.path() / ".git" / "MERGE_HEAD"));
}

TEST(EndMerge, FinishingAMergeLeftPendingWithoutConflictsMakesOneMergeCommit) {
    struct Case {
        const char* what;
        // Leaves the merge of "feature" pending; returns the merge commit's
        // first parent.
        std::function<std::string(const FixtureRepository&)> leave;
        bool committedBefore;  // the merge commit existed already
    };
    const std::vector<Case> cases{
        {"a merge stopped before its commit",
         [](const FixtureRepository& f) {
             const auto tip = f.head();
             // --no-commit stops with the merge result staged and MERGE_HEAD written, but no
             // commit made.
             f.git({"merge", "-q", "--no-ff", "--no-commit", "feature"});
             return tip;
         },
         false},
        {"a merge whose last step was cut short after its commit",
         [](const FixtureRepository& f) {
             const auto tip = f.head();
             // The merge commit is made first, and restoreMergeRecord is then called with its
             // message. Git::pendingMerge still reports a merge here, as asserted below, although
             // the commit already exists.
             f.merge("feature", "Merge branch 'feature'");
             restoreMergeRecord(f, "Merge branch 'feature'");
             return tip;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fixture = FixtureRepository::create("main");
        fixture.commitFile("base", "base\n", "Base");
        fixture.switchToNewBranch("feature");
        const auto feature = fixture.commitFile("feature", "feature\n", "Feature");
        fixture.checkout("main");
        fixture.commitFile("main", "main\n", "Main");
        const auto parent = c.leave(fixture);
        // HEAD before endMerge. In the already-committed case this must also be HEAD after it.
        const auto before = fixture.head();
        // A change staged meanwhile stays staged, out of the merge commit
        // that exists already.
        if (c.committedBefore) {
            fixture.write("staged", "staged\n");
            fixture.git({"add", "staged"});
        }
        // Reads the comparison back from git's own merge record instead of one built by
        // compareBranches.
        const auto pending = Git::pendingMerge(fixture.repository());
        ASSERT_TRUE(pending);

        Git::endMerge(*pending, false);

        // When the merge commit already exists, finishing must reuse it instead of making a second
        // one.
        if (c.committedBefore) {
            EXPECT_EQ(fixture.head(), before);
        }
        EXPECT_THAT(commitAt(fixture, "HEAD").parents, ElementsAre(parent, feature));
        EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "Merge branch 'feature'\n");
        // Every merge record must be gone, whichever way the merge was left.
        for (const char* record : {"MERGE_HEAD", "MERGE_MSG", "MERGE_MODE", "AUTO_MERGE"}) {
            EXPECT_FALSE(fs::exists(fixture.path() / ".git" / record)) << record;
        }
        // The staged file stays staged and is not folded into a commit. The clean case must leave
        // nothing at all.
        EXPECT_EQ(fixture.git({"status", "--porcelain"}), c.committedBefore ? "A  staged\n" : "");
    }
}

// Aborting must return HEAD to the destination tip, restore main's "shared" and leave no unmerged
// entries. It must also do this without running git diff, so the conflicted paths are never
// listed.
TEST(EndMerge, AbortingRestoresThePreMergeTipWithoutReadingThePaths) {
    const auto merge = pendingMerge();
    const auto& fixture = merge.fixture;
    const auto& comparison = std::get<Git::BranchComparison>(merge.context);
    const GitTrace trace;

    Git::endMerge(comparison, true);

    EXPECT_EQ(fixture.head(), comparison.destinationTip);
    EXPECT_FALSE(fs::exists(fixture.path() / ".git" / "MERGE_HEAD"));
    EXPECT_EQ(fixture.read("shared"), "1\n2\nmain\n");
    EXPECT_TRUE(fixture.unmergedEntries().empty());
    EXPECT_FALSE(trace.ran("diff"));
}

TEST(EndMerge, RefusesWithoutChangingAnything) {
    struct Case {
        const char* what;
        bool abort;
        std::function<void(const FixtureRepository&)> change;
        std::string message;
    };
    const auto mergeChanged =
        "The merge changed outside Tarnwick. Close and refresh the repository.";
    const std::vector<Case> cases{
        {"finishing with files unresolved", false, [](const FixtureRepository&) {},
         "Resolve each file before finishing the merge."},
        {"finishing after an abort in a terminal", false,
         [](const FixtureRepository& f) { f.git({"merge", "--abort"}); }, mergeChanged},
        {"aborting after a commit in a terminal", true,
         [](const FixtureRepository& f) {
             // read-tree HEAD drops the conflict stages from the index. The commit that follows
             // then concludes the merge while MERGE_HEAD is present, so no merge is pending any
             // more.
             f.git({"read-tree", "HEAD"});
             f.git({"commit", "-q", "--no-edit"});
         },
         mergeChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto merge = pendingMerge();
        c.change(merge.fixture);
        const auto before = repositoryState(merge.fixture);

        // failureOf yields the thrown message, which must match the case exactly. The repository
        // state must then equal the state captured before the call.
        EXPECT_EQ(failureOf([&] {
                      Git::endMerge(std::get<Git::BranchComparison>(merge.context), c.abort);
                  }),
                  c.message);

        EXPECT_EQ(repositoryState(merge.fixture), before);
    }
}
