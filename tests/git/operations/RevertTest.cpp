/*
 * Tests the two-step revert. previewRevert reads the commit to undo, the checked-out branch and
 * its tip, and returns the files and resulting tree without touching the repository. revert then
 * commits that tree on that tip. Refusals are compared by message through failureOf.
 * repositoryState snapshots taken before and after show that a refused preview or revert writes
 * nothing. The preview object is all that passes from the first step to the second, so revert must
 * check again whatever may have changed since, as the refusal cases show. History and the other
 * builders come from RevertFixtures.
 */
#include <gmock/gmock.h>

#include <functional>

#include "git/operations/Revert.h"
#include "support/Commits.h"
#include "support/FixtureRepository.h"
#include "support/Failures.h"
#include "support/RevertFixtures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using File = Git::CommitDetails::File;
using namespace RevertFixtures;

}  // namespace

// The preview of an ordinary, a root and a merge commit; the revert then
// commits exactly the previewed tree on top of the previewed tip.
TEST(Revert, PreviewThenCommitThePreviewedTree) {
    // Each case builds its own history and returns the commit to revert. mainline is what the
    // preview must report, set only for the merge case, and files is the expected list of changes
    // the revert makes.
    struct Case {
        const char* what;
        std::function<std::string(const FixtureRepository&)> commitToRevert;
        bool mainline;
        std::vector<File> files;
    };
    const std::vector<Case> cases{
        {"ordinary commit",
         [](const FixtureRepository& fixture) {
             fixture.commitFile("a", "1\n2\n3\n", "Root");
             // a is rewritten before b is committed, so Change holds both edits. Later only
             // appends to a, so reverting Change does not conflict and reports a Modified and b
             // Deleted.
             fixture.write("a", "1\nchanged\n3\n");
             const auto change = fixture.commitFile("b", "new\n", "Change");
             fixture.commitFile("a", "1\nchanged\n3\nlater\n", "Later");
             return change;
         },
         false,
         {{.status = "Modified", .path = "a"}, {.status = "Deleted", .path = "b"}}},
        {"root commit",
         rootCommit,
         false,
         {{.status = "Deleted", .path = "first"}}},
        {"merge commit",
         mergeCommit,
         true,
         {{.status = "Deleted", .path = "side file"}}},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        const auto commit = c.commitToRevert(fixture);
        const auto tip = fixture.head();
        // The untracked file must block neither step nor end up in the commit; afterwards status
        // lists only it.
        fixture.write("untracked", "does not block\n");
        // Taken after the untracked file is written, so the comparison below shows the preview
        // itself changed nothing.
        const auto before = repositoryState(fixture);

        const auto preview = Git::previewRevert(commit, fixture.repository());

        EXPECT_EQ(repositoryState(fixture), before) << c.what;
        EXPECT_EQ(preview.repository, fixture.repository()) << c.what;
        EXPECT_EQ(preview.commitID, commit) << c.what;
        EXPECT_EQ(preview.branch, "main") << c.what;
        EXPECT_EQ(preview.tip, tip) << c.what;
        EXPECT_EQ(preview.mainline, c.mainline) << c.what;
        EXPECT_EQ(preview.files, c.files) << c.what;

        // revert works from the preview alone: the new commit's parent must be the previewed tip,
        // and its tree the previewed tree.
        Git::revert(preview);

        EXPECT_EQ(fixture.revParse("HEAD^"), tip) << c.what;
        EXPECT_EQ(fixture.revParse("HEAD^{tree}"), preview.tree) << c.what;
        // The subject must carry git's default revert wording, which starts with Revert and a
        // quote.
        EXPECT_THAT(fixture.git({"log", "-1", "--format=%s"}), HasSubstr("Revert \"")) << c.what;
        EXPECT_EQ(fixture.git({"status", "--porcelain"}), "?? untracked\n") << c.what;
    }
}

TEST(Revert, PreviewRefusals) {
    struct Case {
        const char* what;
        std::function<std::string(const FixtureRepository&)> commitToRevert;
        std::string message;
    };
    const std::vector<Case> cases{
        {"detached HEAD",
         commitOnDetachedHead,
         "Check out a branch before reverting a commit."},
        {"commit of another branch",
         commitOfAnotherBranch,
         "This commit is outside the history of main."},
        {"commit of an unrelated history",
         [](const FixtureRepository& fixture) {
             // An orphan branch gives a commit with no ancestor shared with main. main is then
             // created afresh as another orphan, so the commit is unreachable from it.
             fixture.git({"switch", "-q", "--orphan", "unrelated"});
             const auto commit = fixture.commitFile("u", "u\n", "Unrelated");
             fixture.git({"switch", "-q", "--orphan", "main"});
             fixture.commitFile("a", "1\n", "First");
             return commit;
         },
         "This commit is outside the history of main."},
        {"conflicts, each path on its own line",
         commitChangedLater,
         "This revert would conflict with later changes in:\na\ndir/b c"},
        // Names read as in the lists: "bidi" U+202E "evil" would read
        // "bidilive", and a line feed would split one path in two.
        {"a branch whose name holds a control",
         [](const FixtureRepository& fixture) {
             // The commit lies on another branch. A new branch with U+202E in its name is then
             // checked out, so the refusal has to name that branch.
             const auto commit = commitOfAnotherBranch(fixture);
             fixture.switchToNewBranch("bidi\u202Eevil");
             return commit;
         },
         "This commit is outside the history of bidi\\u202Eevil."},
        {"a conflicting path that holds a line feed",
         [](const FixtureRepository& fixture) {
             // The path holds a line feed. Again rewrites the same line that Change did, so
             // reverting Change conflicts, and the message must show the path with a backslash-n
             // on a single line.
             fixture.commitFile("new\nline", "1\n", "Root");
             const auto commit = fixture.commitFile("new\nline", "changed\n", "Change");
             fixture.commitFile("new\nline", "again\n", "Again");
             return commit;
         },
         "This revert would conflict with later changes in:\nnew\\nline"},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        const auto commit = c.commitToRevert(fixture);
        const auto before = repositoryState(fixture);

        // failureOf runs the call and yields its failure message; the snapshot after it shows the
        // refusal left no trace.
        EXPECT_EQ(failureOf([&] { Git::previewRevert(commit, fixture.repository()); }), c.message)
            << c.what;
        EXPECT_EQ(repositoryState(fixture), before) << c.what;
    }
}

// Whatever changed between the preview and the revert refuses it before git
// writes anything.
TEST(Revert, RefusesWhatChangedSinceThePreview) {
    struct Case {
        const char* what;
        std::function<void(const History&)> change;
        std::string message;
    };
    const std::vector<Case> cases{
        {"detached HEAD",
         [](const History& h) {
             // Detaching at the same commit keeps the tip but drops the branch, which is enough to
             // refuse.
             h.fixture.git({"checkout", "-q", "--detach"});
         },
         "Check out a branch before reverting a commit."},
        {"the branch moved",
         [](const History& h) { h.fixture.commitFile("c", "moved\n", "Moved"); },
         "Close and reopen the preview to review the current branch."},
        {"another branch at the same tip",
         [](const History& h) { h.fixture.switchToNewBranch("twin"); },
         "Close and reopen the preview to review the current branch."},
        {"a cherry-pick stopped with conflicts",
         [](const History& h) {
             // other starts from the root commit of History, and its commit touches c. The
             // non-zero status confirms the cherry-pick onto main stopped and left its state
             // behind.
             h.fixture.git({"checkout", "-q", "-b", "other", h.root});
             const auto picked = h.fixture.commitFile("c", "other\n", "Other");
             h.fixture.checkout("main");
             EXPECT_NE(h.fixture.gitStatus({"cherry-pick", picked}), 0);
         },
         "Finish the Git operation already in progress before reverting."},
        {"a modified tracked file", [](const History& h) { h.fixture.write("c", "edited\n"); },
         "Commit or stash your tracked changes before creating the revert commit."},
        {"a staged change",
         [](const History& h) {
             h.fixture.write("new", "staged\n");
             h.fixture.git({"add", "new"});
         },
         "Commit or stash your tracked changes before creating the revert commit."},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh History whose change commit the preview reports as a
        // Modified and b Deleted.
        const History history;
        const auto preview = Git::previewRevert(history.change, history.fixture.repository());
        // This confirms the preview succeeded before the change, so the refusal below comes from
        // the change alone.
        ASSERT_THAT(preview.files, ElementsAre(File{.status = "Modified", .path = "a"},
                                               File{.status = "Deleted", .path = "b"}));
        c.change(history);
        const auto before = repositoryState(history.fixture);

        EXPECT_EQ(failureOf([&] { Git::revert(preview); }), c.message) << c.what;
        EXPECT_EQ(repositoryState(history.fixture), before) << c.what;
    }
}

TEST(Revert, ATagNamedLikeTheBranchLeavesItsNameWhole) {
    const History history;
    const auto& fixture = history.fixture;
    fixture.switchToNewBranch("other");
    const auto elsewhere = fixture.commitFile("c", "other\n", "Other");
    fixture.checkout("main");
    // The tag named main sits beside the branch. The preview must still report the plain branch
    // name, and the refusal must name main the same way.
    fixture.git({"tag", "main"});

    EXPECT_EQ(Git::previewRevert(history.change, fixture.repository()).branch, "main");
    EXPECT_EQ(failureOf([&] { Git::previewRevert(elsewhere, fixture.repository()); }),
              "This commit is outside the history of main.");
}

// The change was undone by hand later: nothing to revert, and git would stop
// with an empty commit.
TEST(Revert, AlreadyUndoneCommitHasNoFilesAndIsNotReverted) {
    const History history;
    const auto& fixture = history.fixture;
    // a and b are put back by hand in a new commit, so reverting the change would alter nothing.
    fixture.write("a", "1\n2\n3\n");
    fixture.remove("b");
    const auto tip = fixture.commit("Undo by hand");

    const auto preview = Git::previewRevert(history.change, fixture.repository());
    EXPECT_THAT(preview.files, IsEmpty());
    EXPECT_EQ(preview.tree, fixture.revParse("HEAD^{tree}"));

    // With an empty file list, revert refuses with the same message as for a changed branch, and
    // HEAD stays at the hand-made commit.
    EXPECT_EQ(failureOf([&] { Git::revert(preview); }),
              "Close and reopen the preview to review the current branch.");
    EXPECT_EQ(fixture.head(), tip);
}

// Files named like the commit and like HEAD must not make git read a
// revision as a path.
TEST(Revert, FilesNamedLikeRevisionsDoNotConfuseIt) {
    const History history;
    const auto& fixture = history.fixture;
    // These untracked files are named after the commit ID and HEAD. Even so, the preview lists
    // only a and b, and the revert lands on the tip.
    fixture.write(history.change, "named like the commit\n");
    fixture.write("HEAD", "named like HEAD\n");

    const auto preview = Git::previewRevert(history.change, fixture.repository());
    ASSERT_EQ(preview.files.size(), 2u);
    Git::revert(preview);
    EXPECT_EQ(fixture.revParse("HEAD^"), history.tip);
    EXPECT_EQ(fixture.revParse("HEAD^{tree}"), preview.tree);
}

TEST(RevertPatch, ShowsOneFileAndARenameWithBothPaths) {
    const auto fixture = FixtureRepository::create();
    fixture.write("other", "other\n");
    // Rename removes old name, adds new name with identical content and changes other, so git
    // reports it as a rename.
    fixture.commitFile("old name", "1\n2\n3\n4\n5\n", "Root");
    fixture.remove("old name");
    fixture.write("other", "changed\n");
    const auto rename = fixture.commitFile("new name", "1\n2\n3\n4\n5\n", "Rename");
    fixture.commitFile("later", "later\n", "Later");

    // The revert lists the rename reversed: path is old name and originalPath is new name.
    const auto preview = Git::previewRevert(rename, fixture.repository());
    ASSERT_THAT(
        preview.files,
        ElementsAre(File{.status = "Renamed", .path = "old name", .originalPath = "new name"},
                    File{.status = "Modified", .path = "other"}));

    // revertPatch for one file returns only that file's diff: the rename header runs from new name
    // back to old name, and other does not appear.
    const auto renamed = Git::revertPatch(preview, preview.files[0]);
    EXPECT_THAT(renamed, HasSubstr("rename from new name\nrename to old name\n"));
    EXPECT_THAT(renamed, ::testing::Not(HasSubstr("other")));

    // The patch for other turns its changed content back to the root content.
    EXPECT_THAT(Git::revertPatch(preview, preview.files[1]),
                HasSubstr("--- a/other\n+++ b/other\n@@ -1 +1 @@\n-changed\n+other\n"));
}
