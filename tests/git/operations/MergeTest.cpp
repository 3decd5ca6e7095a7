/*
 * Exercises Git::mergeComparedBranch, Git::isPendingMerge and Git::pendingMerge on repositories
 * where master and feature/search diverge from one commit. Each case builds a comparison with
 * Git::compareBranches from a request naming source and destination, then merges it. The merge
 * ends in a commit, in a conflicted merge left pending, or in a refusal with a fixed message that
 * leaves refs, status and files unchanged. Direct comparisons, made while another branch is
 * checked out, switch to the destination first. pendingMerge works the other way round: it turns a
 * merge git already has under way back into a comparison that isPendingMerge accepts.
 */
#include "git/operations/Merge.h"

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "support/Commits.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "support/GitTrace.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The expected message of the merge commit. It is also given to fixture.merge and
// restoreMergeRecord so that the leftover record matches.
const std::string mergeSubject = "Merge branch 'feature/search' into master";
// The refusal expected when tracked or staged changes stand in the way of a switch or of a merge
// with predicted conflicts.
const std::string trackedChangesMessage =
    "Commit or stash your tracked changes before switching branches or resolving this merge.";

// master and feature/search part after "Base". The source changes the third
// line of "shared"; master adds "added", or, when `conflicting`, changes the
// same line. "notes" is left alone by both, and "other" is a branch at the base.
struct Branches {
    FixtureRepository fixture = FixtureRepository::create("master");
    // The commit id of "Base", used to move branches back to the point where they part.
    std::string base;

    explicit Branches(bool conflicting) {
        fixture.write("notes", "notes\n");
        base = fixture.commitFile("shared", "1\n2\n3\n", "Base");
        // "other" is created at Base before anything diverges, so it has nothing master lacks.
        fixture.createBranch("other");
        fixture.switchToNewBranch("feature/search");
        fixture.commitFile("shared", "1\n2\nsearch\n", "Search");
        fixture.checkout("master");
        if (conflicting) {
            fixture.commitFile("shared", "1\n2\nmaster\n", "Master");
        } else {
            fixture.commitFile("added", "new\n", "Master");
        }
    }

    // Fields are the repository, the source name, its full ref and the destination name. Passing
    // "other" gives a source with no incoming commits.
    Git::BranchComparisonRequest request(const std::string& source = "feature/search") const {
        return {fixture.repository(), source, "refs/heads/" + source, "master"};
    }
    // A merge requested from the repository browser while "other" is checked out.
    Git::BranchComparison directFromOther() const {
        fixture.checkout("other");
        auto direct = request();
        direct.direct = true;
        direct.originalBranch = "other";
        return Git::compareBranches(direct);
    }

    // Reads MERGE_HEAD directly, independently of the code under test.
    bool pending() const { return std::filesystem::exists(fixture.path() / ".git" / "MERGE_HEAD"); }
    std::string headReference() const { return fixture.git({"symbolic-ref", "HEAD"}); }
};

// Everything a refused merge must leave as it was.
std::string repositoryState(const FixtureRepository& fixture) {
    std::string markers;
    for (const char* marker : {"MERGE_HEAD", "CHERRY_PICK_HEAD"}) {
        if (std::filesystem::exists(fixture.path() / ".git" / marker)) markers += marker;
    }
    return fixture.git({"for-each-ref", "--format=%(refname) %(objectname)"}) +
           fixture.git({"status", "--porcelain=v2", "--branch", "--untracked-files=all"}) +
           fixture.read("shared") + fixture.read("notes") + markers;
}

}  // namespace

TEST(MergeComparedBranch, CleanMergeMakesAMergeCommitAndKeepsUntouchedChanges) {
    const Branches branches(false);
    const auto& fixture = branches.fixture;
    // "notes" is not touched by either branch, so this edit must survive a clean merge.
    fixture.write("notes", "edited\n");
    // A tag also named "master", pointing at Base, makes the short name ambiguous. The merge must
    // still land on the master branch.
    fixture.git({"tag", "master", branches.base});  // still counts as on the destination
    const auto comparison = Git::compareBranches(branches.request());

    Git::mergeComparedBranch(comparison);

    const auto merge = commitAt(fixture, "HEAD");
    EXPECT_THAT(merge.parents, ElementsAre(comparison.destinationTip, comparison.sourceTip));
    // %B gives the full message followed by a newline, so the message must be the subject alone.
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%B"}), mergeSubject + "\n\n");
    EXPECT_EQ(branches.headReference(), "refs/heads/master\n");
    EXPECT_EQ(fixture.read("shared"), "1\n2\nsearch\n");
    EXPECT_EQ(fixture.read("notes"), "edited\n");
    EXPECT_FALSE(Git::isPendingMerge(comparison));
}

TEST(MergeComparedBranch, ConflictingMergeIsLeftPending) {
    const Branches branches(true);
    const auto& fixture = branches.fixture;
    // An untracked file must not stop a merge even when conflicts are predicted.
    fixture.write("untracked", "never blocks\n");
    const auto comparison = Git::compareBranches(branches.request());
    ASSERT_THAT(comparison.conflicts, ElementsAre("shared"));

    Git::mergeComparedBranch(comparison);

    EXPECT_TRUE(Git::isPendingMerge(comparison));
    // No commit is made on conflicts: HEAD stays at the destination tip with "shared" unmerged.
    EXPECT_EQ(fixture.head(), comparison.destinationTip);
    EXPECT_EQ(fixture.git({"diff", "--name-only", "--diff-filter=U"}), "shared\n");

    // Merging again, after the resolver was closed, finds the merge under way.
    const GitTrace trace;
    // A second call finds the pending merge of the same comparison and must not run git merge
    // again.
    Git::mergeComparedBranch(comparison);
    EXPECT_FALSE(trace.ran("merge"));
    EXPECT_TRUE(Git::isPendingMerge(comparison));
}

// In both cases HEAD must end on master. Only the clean case commits, and its merge lands on
// master with destination and source tips as parents.
TEST(MergeComparedBranch, DirectMergeChecksOutTheDestinationFirst) {
    for (const bool conflicting : {false, true}) {
        SCOPED_TRACE(conflicting ? "conflicting" : "clean");
        const Branches branches(conflicting);
        const auto comparison = branches.directFromOther();

        Git::mergeComparedBranch(comparison);

        EXPECT_EQ(branches.headReference(), "refs/heads/master\n");
        // Each conflicting case must leave its own merge pending.
        EXPECT_EQ(Git::isPendingMerge(comparison), conflicting);
        if (!conflicting) {
            EXPECT_THAT(commitAt(branches.fixture, "master").parents,
                        ElementsAre(comparison.destinationTip, comparison.sourceTip));
        }
    }
}

TEST(MergeComparedBranch, RefusesWithoutChangingAnything) {
    struct Case {
        const char* what;
        bool conflicting;
        std::function<Git::BranchComparison(const Branches&)> compare;
        std::function<void(const Branches&)> change;  // after the comparison
        std::string message;
    };
    // onDestination compares while master is checked out; fromOther builds a direct comparison
    // from "other".
    const auto onDestination = [](const Branches& b) { return Git::compareBranches(b.request()); };
    const auto fromOther = [](const Branches& b) { return b.directFromOther(); };
    const auto nothing = [](const Branches&) {};
    const std::vector<Case> cases{
        {"another branch checked out", false, onDestination,
         [](const Branches& b) { b.fixture.checkout("other"); },
         "The checked-out branch changed. Close this comparison and select the branches again."},
        {"destination moved", false, onDestination,
         [](const Branches& b) { b.fixture.commitFile("notes", "moved\n", "Elsewhere"); },
         "A branch has moved. Reload the comparison before merging."},
        {"source moved", false, fromOther,
         [](const Branches& b) { b.fixture.git({"branch", "-f", "feature/search", b.base}); },
         "A branch has moved. Reload the comparison before merging."},
        {"nothing incoming", false,
         [](const Branches& b) { return Git::compareBranches(b.request("other")); }, nothing,
         "This comparison has no clean merge to apply."},
        {"cherry-pick in progress", false, fromOther,
         [](const Branches& b) { b.fixture.write(".git/CHERRY_PICK_HEAD", b.base + "\n"); },
         "Finish the Git operation already in progress before merging."},
        {"another merge pending", true, onDestination,
         [](const Branches& b) {
             // "rival" rewrites the same line of "shared" as master, so merging it stops with
             // conflicts and leaves another merge pending.
             b.fixture.createBranch("rival", b.base);
             b.fixture.checkout("rival");
             b.fixture.commitFile("shared", "1\n2\nrival\n", "Rival");
             b.fixture.checkout("master");
             b.fixture.gitStatus({"merge", "rival"});
         },
         "Finish the Git operation already in progress before merging."},
        {"tracked change with predicted conflicts", true, onDestination,
         [](const Branches& b) { b.fixture.write("notes", "edited\n"); }, trackedChangesMessage},
        {"staged change with predicted conflicts", true, onDestination,
         [](const Branches& b) {
             b.fixture.write("notes", "staged\n");
             b.fixture.git({"add", "notes"});
         },
         trackedChangesMessage},
        {"tracked change before a switch", false, fromOther,
         [](const Branches& b) { b.fixture.write("notes", "edited\n"); }, trackedChangesMessage},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Branches branches(c.conflicting);
        // The comparison is made before the change, so it describes the repository as it was.
        const auto comparison = c.compare(branches);
        c.change(branches);
        const auto before = repositoryState(branches.fixture);

        EXPECT_EQ(failureOf([&] { Git::mergeComparedBranch(comparison); }), c.message);
        EXPECT_EQ(repositoryState(branches.fixture), before);
    }
}

// A post-checkout hook moves feature/search back to Base during the switch to master. The refusal
// comes after the checkout: HEAD is on master at the destination tip, but no merge has started.
TEST(MergeComparedBranch, RefusesWhenABranchMovesDuringTheSwitch) {
    const Branches branches(false);
    const auto& fixture = branches.fixture;
    const auto comparison = branches.directFromOther();
    fixture.write(".git/hooks/post-checkout",
                  "#!/bin/sh\ngit update-ref refs/heads/feature/search " + branches.base + "\n");
    std::filesystem::permissions(fixture.path() / ".git/hooks/post-checkout",
                                 std::filesystem::perms::owner_all);

    EXPECT_EQ(failureOf([&] { Git::mergeComparedBranch(comparison); }),
              "A branch changed during checkout. Reload the comparison.");
    EXPECT_EQ(branches.headReference(), "refs/heads/master\n");
    EXPECT_EQ(fixture.head(), comparison.destinationTip);
    EXPECT_FALSE(branches.pending());
}

TEST(MergeComparedBranch, GitsRefusalIsThrownUnchanged) {
    // No conflicts are predicted, so the local change is allowed through to
    // git, which refuses to overwrite it.
    const Branches branches(false);
    const auto& fixture = branches.fixture;
    // The uncommitted edit sits in a file the merge changes. No conflict is predicted, so it
    // reaches git, and git's own message must come through.
    fixture.write("shared", "local\n");
    const auto comparison = Git::compareBranches(branches.request());

    EXPECT_THAT(failureOf([&] { Git::mergeComparedBranch(comparison); }),
                HasSubstr("would be overwritten by merge"));
    // After git's refusal the local edit, HEAD and the absence of a pending merge must all be as
    // before.
    EXPECT_EQ(fixture.read("shared"), "local\n");
    EXPECT_EQ(fixture.head(), comparison.destinationTip);
    EXPECT_FALSE(Git::isPendingMerge(comparison));
}

// A merge git has under way counts only when it merges this comparison's source into the
// checked-out destination branch. The same source on a detached HEAD does not count, and neither
// does another source on master.
TEST(IsPendingMerge, OnlyThisComparisonsMergeOnItsDestination) {
    struct Case {
        const char* what;
        std::function<void(const Branches&)> merge;
    };
    const std::vector<Case> cases{
        {"same merge on a detached HEAD",
         [](const Branches& b) {
             b.fixture.git({"checkout", "-q", "--detach", "master"});
             b.fixture.gitStatus({"merge", "feature/search"});
         }},
        {"another source",
         [](const Branches& b) {
             b.fixture.checkout("other");
             b.fixture.commitFile("shared", "1\n2\nother\n", "Other");
             b.fixture.checkout("master");
             b.fixture.gitStatus({"merge", "other"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Branches branches(true);
        const auto comparison = Git::compareBranches(branches.request());
        c.merge(branches);
        ASSERT_TRUE(branches.pending());

        EXPECT_FALSE(Git::isPendingMerge(comparison));
    }
}

TEST(PendingMerge, ReadsTheMergeGitHasUnderWayAsItsComparison) {
    struct Case {
        const char* what;
        std::function<void(const Branches&)> merge;
        std::function<std::string(const Branches&)> source;  // empty when none is pending
    };
    const auto featureName = [](const Branches&) { return std::string("feature/search"); };
    const std::vector<Case> cases{
        {"no merge under way", [](const Branches&) {}, {}},
        {"a clean merge stopped before its commit",
         [](const Branches& b) {
             b.fixture.git({"merge", "-q", "--no-ff", "--no-commit", "feature/search"});
         },
         featureName},
        {"a merge stopped on conflicts",
         [](const Branches& b) {
             // feature/search also adds "added" with different content from master's, so the
             // otherwise clean merge stops on that file.
             b.fixture.checkout("feature/search");
             b.fixture.commitFile("added", "theirs\n", "Added too");
             b.fixture.checkout("master");
             b.fixture.gitStatus({"merge", "feature/search"});
         },
         featureName},
        {"a merge whose last step was cut short after its commit",
         [](const Branches& b) {
             // The merge commit exists and its record is put back afterwards, as a cut-short
             // finish would leave it.
             b.fixture.merge("feature/search", mergeSubject);
             restoreMergeRecord(b.fixture, mergeSubject);
         },
         featureName},
        {"a merge of a commit by its ID",
         [](const Branches& b) {
             // A merge named by a full commit id is reported with the abbreviated id as its
             // source. The trailing newline is dropped from rev-parse output.
             b.fixture.git(
                 {"merge", "-q", "--no-ff", "--no-commit", b.fixture.revParse("feature/search")});
         },
         [](const Branches& b) {
             auto id = b.fixture.git({"rev-parse", "--short", "feature/search"});
             id.pop_back();
             return id;
         }},
        {"a merge on a detached HEAD",
         [](const Branches& b) {
             // A merge on a detached HEAD has no destination branch, so no comparison is returned.
             b.fixture.git({"checkout", "-q", "--detach", "master"});
             b.fixture.git({"merge", "-q", "--no-ff", "--no-commit", "feature/search"});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Branches branches(false);
        c.merge(branches);

        const auto comparison = Git::pendingMerge(branches.fixture.repository());

        if (!c.source) {
            EXPECT_FALSE(comparison.has_value());
            continue;
        }
        ASSERT_TRUE(comparison);
        EXPECT_EQ(comparison->request.source, c.source(branches));
        EXPECT_EQ(comparison->request.destination, "master");
        // Whatever way the merge was started, the tips must be feature/search and the current
        // HEAD, and isPendingMerge must accept the result.
        EXPECT_EQ(comparison->sourceTip, branches.fixture.revParse("feature/search"));
        EXPECT_EQ(comparison->destinationTip, branches.fixture.head());
        EXPECT_TRUE(Git::isPendingMerge(*comparison));
    }
}
