/*
 * Checks Git::compareBranches and Git::comparisonPatch on fixture repositories. A request names
 * the repository, the source's short name and full reference, and the destination. The comparison
 * gives both tips, their merge base, the subjects of source commits missing from the destination,
 * the files changed from base to source, and the paths a merge would conflict on. Comparing is
 * refused unless the checked-out branch fits the request, and merge-tree is skipped when the base
 * is a tip.
 */
#include "git/operations/BranchComparison.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/Commits.h"
#include "support/FixtureRepository.h"
#include "support/GitTrace.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using File = Git::CommitDetails::File;

// The exact text expected when the checked-out branch does not fit the request.
const std::string checkedOutMessage =
    "The checked-out branch changed. Close this comparison and select the branches again.";
// It is also the path both branches change in Diverged.
const std::string conflictedPath = "caf\xe9";  // not UTF-8: must come back byte for byte

// The full reference is refs/heads plus the source; direct stays false and no original branch is
// set.
Git::BranchComparisonRequest request(const FixtureRepository& fixture,
                                     const std::string& source = "feature/search",
                                     const std::string& destination = "master") {
    return {fixture.repository(), source, "refs/heads/" + source, destination};
}

// master and feature/search part after "Base". The source changes "shared",
// renames "old-name", and changes the conflicted path that master changes too,
// in a commit without a subject.
struct Diverged {
    // master is the first branch, the name that request uses as the default destination.
    FixtureRepository fixture = FixtureRepository::create("master");
    std::string base;

    // shared and old-name are written before Base is committed, which the git mv below needs,
    // since it only moves tracked files.
    Diverged() {
        fixture.write("shared", "1\n2\n3\n");
        fixture.write("old-name", "a file long enough\nto be seen as renamed\n");
        base = fixture.commitFile(conflictedPath, "base\n", "Base");
        fixture.switchToNewBranch("feature/search");
        fixture.commitFile("shared", "1\n2\nsearch\n", "Search");
        fixture.git({"mv", "old-name", "new-name"});
        fixture.commit("Rename");
        fixture.write(conflictedPath, "source\n");
        // An empty message, allowed by --allow-empty-message, gives the commit reported as "(No
        // subject)".
        fixture.git({"commit", "-qa", "--allow-empty-message", "-m", ""});
        fixture.checkout("master");
        // Changing the same path on master after the fork is what makes it conflict.
        fixture.commitFile(conflictedPath, "destination\n", "Destination");
    }
};

}  // namespace

// The ID joins the full source reference and the destination with a colon, and a new request is
// not direct and has no original branch.
TEST(BranchComparisonRequest, IdIsSourceRefAndDestination) {
    const Git::BranchComparisonRequest request{Repository{"/r"}, "origin/fix", "refs/remotes/origin/fix",
                                               "main"};
    EXPECT_EQ(request.id(), "refs/remotes/origin/fix:main");
    EXPECT_FALSE(request.direct);
    EXPECT_EQ(request.originalBranch, std::nullopt);
}

TEST(CompareBranches, DivergedBranches) {
    const Diverged diverged;
    const auto& fixture = diverged.fixture;

    const auto comparison = Git::compareBranches(request(fixture));

    EXPECT_EQ(comparison.id(), "refs/heads/feature/search:master");
    EXPECT_EQ(comparison.sourceTip, fixture.revParse("feature/search"));
    EXPECT_EQ(comparison.destinationTip, fixture.revParse("master"));
    EXPECT_EQ(comparison.base, diverged.base);
    // Incoming subjects are newest first.
    EXPECT_THAT(comparison.incoming, ElementsAre("(No subject)", "Rename", "Search"));
    EXPECT_THAT(comparison.files,
                ElementsAre(File{.status = "Modified", .path = conflictedPath},
                            File{.status = "Renamed", .path = "new-name", .originalPath = "old-name"},
                            File{.status = "Modified", .path = "shared"}));
    // Modified on both sides: three stages, one path.
    EXPECT_THAT(comparison.conflicts, ElementsAre(conflictedPath));
}

// When the base is one of the tips there is no three-way merge to predict.
TEST(CompareBranches, NoMergeToPredictWhenTheBaseIsATip) {
    struct Case {
        const char* what;
        bool sourceAhead;  // otherwise the destination is ahead
    };
    // master stays checked out in both cases; only which branch gets the "Ahead" commit changes.
    for (const Case c : {Case{"fast-forward", true}, Case{"already contained", false}}) {
        SCOPED_TRACE(c.what);
        const auto fixture = FixtureRepository::create("master");
        const auto base = fixture.commitFile("file", "1\n", "Base");
        fixture.createBranch("feature/search");
        if (c.sourceAhead) fixture.checkout("feature/search");
        fixture.commitFile("file", "2\n", "Ahead");
        fixture.checkout("master");

        // GitTrace records the git commands run while it exists, so the call below can be checked
        // for merge-tree.
        const GitTrace trace;
        const auto comparison = Git::compareBranches(request(fixture));

        EXPECT_FALSE(trace.ran("merge-tree"));
        EXPECT_EQ(comparison.base, base);
        EXPECT_THAT(comparison.conflicts, IsEmpty());
        if (c.sourceAhead) {
            EXPECT_EQ(comparison.base, comparison.destinationTip);
            EXPECT_THAT(comparison.incoming, ElementsAre("Ahead"));
            EXPECT_THAT(comparison.files, ElementsAre(File{.status = "Modified", .path = "file"}));
        } else {
            EXPECT_EQ(comparison.base, comparison.sourceTip);
            EXPECT_THAT(comparison.incoming, IsEmpty());
            EXPECT_THAT(comparison.files, IsEmpty());
        }
    }
}

// A checked-out destination is accepted. Another checked-out branch is accepted only for a direct
// request whose originalBranch names it.
TEST(CompareBranches, ChecksTheCheckedOutBranch) {
    struct Case {
        const char* what;
        const char* checkedOut;  // nullptr: detached HEAD
        bool direct;
        std::optional<std::string> originalBranch;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"destination", "master", false, std::nullopt, true},
        {"direct from its original branch", "other", true, "other", true},
        {"comparison from a third branch", "other", false, "other", false},
        {"direct from another branch than its original", "other", true, "third", false},
        {"direct without an original branch", "other", true, std::nullopt, false},
    };
    const Diverged diverged;
    const auto& fixture = diverged.fixture;
    // other and third start at Base, so they can be checked out without moving master or the
    // source.
    fixture.createBranch("other", diverged.base);
    fixture.createBranch("third", diverged.base);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.checkout(c.checkedOut);
        auto compared = request(fixture);
        compared.direct = c.direct;
        compared.originalBranch = c.originalBranch;
        if (c.accepted) {
            EXPECT_EQ(Git::compareBranches(compared).destinationTip, fixture.revParse("master"));
        } else {
            EXPECT_EQ(failureOf([&] { Git::compareBranches(compared); }), checkedOutMessage);
        }
    }

    // A detached HEAD fails with git's own error, whatever the request.
    fixture.git({"checkout", "-q", "--detach", "master"});
    auto direct = request(fixture);
    direct.direct = true;
    for (const auto& detached : {request(fixture), direct}) {
        const auto failure = failureOf([&] { Git::compareBranches(detached); });
        EXPECT_THAT(failure, Not(checkedOutMessage));
        // failureOf gives "(no failure)" when the call returns, so this checks that the call
        // threw.
        EXPECT_THAT(failure, Not("(no failure)"));
    }
}

// The orphan branch shares no commit with master, so there is no merge base.
TEST(CompareBranches, FailsForBranchesWithoutACommonAncestor) {
    const auto fixture = FixtureRepository::create("master");
    fixture.commitFile("file", "1\n", "Base");
    fixture.git({"checkout", "-q", "--orphan", "feature/search"});
    fixture.commitFile("file", "unrelated\n", "Unrelated");
    fixture.checkout("master");

    EXPECT_EQ(failureOf([&] { Git::compareBranches(request(fixture)); }),
              "These branches have no common ancestor.");
}

TEST(ComparisonPatch, ShowsTheFileBetweenBaseAndSource) {
    const Diverged diverged;
    const auto comparison = Git::compareBranches(request(diverged.fixture));

    // files[1] is the rename and files[0] the conflicted path, in the order DivergedBranches
    // checks.
    const auto renamed = Git::comparisonPatch(comparison, comparison.files[1]);
    EXPECT_THAT(renamed, HasSubstr("rename from old-name\nrename to new-name\n"));

    // Against the base: the destination's own change to the file is not shown.
    const auto modified = Git::comparisonPatch(comparison, comparison.files[0]);
    EXPECT_THAT(modified, HasSubstr("-base\n+source\n"));
    EXPECT_THAT(modified, Not(HasSubstr("destination")));
}
