/*
 * Checks Git::parseTreeMerge and Git::mergeTrees, a three-way merge of trees from a base and two
 * sides, against what git's own merge, stash apply and revert leave behind. Each case calls
 * mergeTrees first and then runs the real git operation in the same fixture. The returned tree is
 * compared with the staged working folder from workingTree, and the returned conflict records with
 * the fixture's unmerged index entries. Further tests cover nameOnly output, an unknown revision,
 * and a repository with no identity configured.
 */
#include "git/operations/TreeMerge.h"

#include <cstdlib>
#include <deque>
#include <optional>
#include <set>

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"
#include "support/ScopedVariable.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tree used as the base or as one side when that side has no files, as in reverting a root
// commit or merging unrelated histories.
const std::string emptyTree = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

// Conflicts are compared as sets, so the order of the returned records is not checked.
std::set<std::string> asSet(const std::vector<std::string>& entries) {
    return {entries.begin(), entries.end()};
}

// The tree of everything in the working folder, as a finished operation
// would commit it.
std::string workingTree(const FixtureRepository& fixture) {
    // Stages additions, changes and deletions. Callers use this only on clean outcomes, since
    // staging a conflicted file would take in its conflict markers.
    fixture.git({"add", "-A"});
    auto tree = fixture.git({"write-tree"});
    // Drops the newline git prints after the tree id.
    tree.pop_back();
    return tree;
}

}  // namespace

// Input is a NUL-terminated tree id followed by NUL-terminated records. Each record becomes one
// conflict entry kept verbatim, tabs and spaces included, and empty input parses to an empty
// TreeMerge.
TEST(TreeMergeOutput, TreeThenConflicts) {
    const std::string tree(40, 'a');
    const std::string record = "100644 " + std::string(40, 'b') + " 2\tdir/a b";
    EXPECT_EQ(Git::parseTreeMerge(""), Git::TreeMerge{});
    EXPECT_EQ(Git::parseTreeMerge(tree + '\0'), (Git::TreeMerge{tree, {}}));
    EXPECT_EQ(Git::parseTreeMerge(tree + '\0' + record + '\0' + "x\ty" + '\0'),
              (Git::TreeMerge{tree, {record, "x\ty"}}));
}

// A merge of two branches with their own merge base.
TEST(MergeTrees, EqualsARealMerge) {
    struct Case {
        const char* what;
        std::string sideContent;
        bool conflicts;
    };
    const std::vector<Case> cases{
        {"clean", "1\n2\nside\n", false},
        {"content conflict", "side\n2\n3\n", true},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        const auto base = fixture.commitFile("file", "1\n2\n3\n", "Base");
        // side adds a file and changes file, while main changes its first line. The clean case
        // edits only the last line; the conflicting case edits the first line, which main also
        // changes.
        fixture.switchToNewBranch("side");
        fixture.write("added", "new\n");
        const auto side = fixture.commitFile("file", c.sideContent, "Side");
        fixture.checkout("main");
        const auto main = fixture.commitFile("file", "main\n2\n3\n", "Main");

        // The merge runs twice, once with full records and once with nameOnly. The tree must match
        // in both, while nameOnly reduces the conflicts to paths.
        const auto merged = Git::mergeTrees(base, main, side, fixture.repository());
        const auto names =
            Git::mergeTrees(base, main, side, fixture.repository(), {.nameOnly = true});

        // --no-commit leaves the merge result in the index and working folder, and a nonzero exit
        // status signals conflicts.
        EXPECT_EQ(fixture.gitStatus({"merge", "-q", "--no-commit", "side"}) != 0, c.conflicts)
            << c.what;
        EXPECT_EQ(asSet(merged.conflicts), fixture.unmergedEntries()) << c.what;
        EXPECT_EQ(names.tree, merged.tree) << c.what;
        if (c.conflicts) {
            // A content conflict on one file gives three unmerged stages: base, ours and theirs.
            EXPECT_EQ(merged.conflicts.size(), 3u) << c.what;
            EXPECT_THAT(names.conflicts, ElementsAre("file")) << c.what;
        } else {
            EXPECT_EQ(merged.tree, workingTree(fixture)) << c.what;
            EXPECT_THAT(names.conflicts, IsEmpty()) << c.what;
        }
    }
}

// A stash applied on another branch: its base is the commit it was made on,
// not the merge base of the two commits.
TEST(MergeTrees, EqualsAStashAppliedElsewhere) {
    struct Case {
        const char* what;
        std::string otherContent;
        bool conflicts;
    };
    const std::vector<Case> cases{
        {"clean", "1\n2\n3\n4\nother\n", false},
        {"content conflict", "1\n2\nother\n4\n5\n", true},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("file", "1\n2\n3\n4\n5\n", "Base");
        fixture.createBranch("other");
        // A change the stash was made on but does not carry: with the common
        // ancestor as base it would be brought in.
        fixture.commitFile("file", "one\n2\n3\n4\n5\n", "Main");
        // The stash records this edit relative to the Main commit, which becomes its first parent.
        fixture.write("file", "one\n2\nstash\n4\n5\n");
        fixture.git({"stash", "push", "-q"});
        const auto stash = fixture.revParse("stash@{0}");
        fixture.checkout("other");
        const auto tip = fixture.commitFile("file", c.otherContent, "Other");

        const auto merged =
            Git::mergeTrees(stash + "^1", tip, stash, fixture.repository());

        // stash apply also signals conflicts with a nonzero exit status.
        EXPECT_EQ(fixture.gitStatus({"stash", "apply", "-q", stash}) != 0, c.conflicts) << c.what;
        EXPECT_EQ(asSet(merged.conflicts), fixture.unmergedEntries()) << c.what;
        if (!c.conflicts) {
            EXPECT_EQ(merged.tree, workingTree(fixture)) << c.what;
        }
        EXPECT_EQ(merged.conflicts.empty(), !c.conflicts) << c.what;
    }
}

// Reverting: the commit is the base and its parent, or the empty tree for a
// root commit, the other side.
TEST(MergeTrees, EqualsARealRevertIncludingTheRootCommit) {
    const auto fixture = FixtureRepository::create();
    const auto root = fixture.commitFile("first", "root\n", "Root");
    const auto middle = fixture.commitFile("second", "a\nb\nc\n", "Middle");
    const auto tip = fixture.commitFile("second", "a\nb\nc\nd\n", "Tip");

    // Reverting root: the base is root, ours is tip, and theirs is the empty tree, so root's file
    // goes away while later changes stay.
    const auto revertRoot = Git::mergeTrees(root, tip, emptyTree, fixture.repository());
    // Reverting middle: the base is middle, and theirs is root, middle's parent.
    const auto revertMiddle = Git::mergeTrees(middle, tip, root, fixture.repository());

    fixture.git({"revert", "--no-commit", root});
    EXPECT_THAT(revertRoot.conflicts, IsEmpty());
    EXPECT_EQ(revertRoot.tree, workingTree(fixture));
    // Aborting restores the tip before the second revert runs.
    fixture.git({"revert", "--abort"});

    // The tip changed the file the middle commit added: modify/delete.
    EXPECT_NE(fixture.gitStatus({"revert", "--no-commit", middle}), 0);
    EXPECT_EQ(asSet(revertMiddle.conflicts), fixture.unmergedEntries());
    // modify/delete leaves two stages, base and ours, because theirs lacks the file.
    EXPECT_EQ(revertMiddle.conflicts.size(), 2u);
}

// The empty tree as base, as a merge of unrelated histories uses it.
TEST(MergeTrees, EmptyTreeBaseEqualsAMergeOfUnrelatedHistories) {
    struct Case {
        const char* what;
        std::string otherShared;
        bool conflicts;
    };
    const std::vector<Case> cases{
        {"clean: the shared file is the same", "same\n", false},
        {"add/add conflict", "different\n", true},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        fixture.write("shared", "same\n");
        const auto main = fixture.commitFile("mine", "m\n", "Main");
        fixture.git({"switch", "-q", "--orphan", "other"});
        fixture.write("shared", c.otherShared);
        const auto other = fixture.commitFile("theirs", "t\n", "Other");
        fixture.checkout("main");

        // With the empty tree as the base, a file added on both sides with equal content merges
        // cleanly. With different content it gives add/add.
        const auto merged = Git::mergeTrees(emptyTree, main, other, fixture.repository());

        EXPECT_EQ(fixture.gitStatus({"merge", "-q", "--no-commit", "--allow-unrelated-histories",
                                     "other"}) != 0,
                  c.conflicts)
            << c.what;
        EXPECT_EQ(asSet(merged.conflicts), fixture.unmergedEntries()) << c.what;
        if (c.conflicts) {
            EXPECT_EQ(merged.conflicts.size(), 2u) << c.what;  // ours and theirs, no base
        } else {
            EXPECT_EQ(merged.tree, workingTree(fixture)) << c.what;
        }
    }
}

// A 40-character id that names no object in the repository must raise Git::Failure rather than
// return a tree.
TEST(MergeTrees, UnknownRevisionFails) {
    const auto fixture = FixtureRepository::create();
    const auto tip = fixture.commitFile("file", "1\n", "First");
    EXPECT_THROW(Git::mergeTrees(std::string(40, 'e'), tip, tip, fixture.repository()),
                 Git::Failure);
}

TEST(MergeTrees, WorksWithoutAnIdentity) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commitFile("file", "1\n", "First");
    const auto tip = fixture.commitFile("file", "2\n", "Second");
    // user.useConfigOnly stops git from guessing an identity from the system, so any step in
    // mergeTrees that needs one would fail.
    fixture.git({"config", "user.useConfigOnly", "true"});
    const auto expected = fixture.revParse(tip + "^{tree}");

    // Without the test environment's identity, as on a machine where none is set.
    const std::vector<std::string> names{"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL",
                                         "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL", "EMAIL"};
    std::optional<Git::TreeMerge> merged;
    std::string failure;
    {
        // emplace_back on a deque never moves the existing elements, so each ScopedVariable stays
        // where it was built. All of them end with the block, before the assertions.
        std::deque<ScopedVariable> removed;
        for (const auto& name : names) removed.emplace_back(name, nullptr);
        try {
            merged = Git::mergeTrees(base, tip, base, fixture.repository());
        } catch (const Git::Failure& error) {
            failure = error.message;
        }
    }

    ASSERT_TRUE(merged) << failure;
    EXPECT_EQ(merged->tree, expected);
}
