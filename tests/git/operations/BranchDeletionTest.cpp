/*
 * Tests for Git::deleteBranch and BranchDeletion::id, run against real fixture repositories. A
 * BranchDeletion carries the repository, the branch name, an optional remote name and the tip the
 * user saw. A local deletion is refused when the branch's tip has moved. It is also refused,
 * unless the allowance flag is set, when the branch has commits outside the current branch. A
 * remote deletion is pushed on its own even on a mirror remote, and is refused for the remote's
 * default branch, when push and fetch destinations differ, or by the lease when the remote moved.
 */
#include "git/operations/BranchDeletion.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"
#include "support/Failures.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// These texts are compared exactly with EXPECT_EQ, so any change of wording in the operation must
// be repeated here.
const std::string movedMessage = "The branch moved. Refresh and review its new tip before deleting it.";
const std::string unmergedMessage =
    "This branch has commits outside the current branch. Select “Allow deletion of an unmerged "
    "branch” to delete it.";
const std::string destinationsMessage =
    "This remote has different fetch and push destinations. Review its configuration before "
    "deleting.";
const std::string defaultMessage =
    "Choose another default branch on the remote before deleting this one.";

// show-ref --verify exits 0 only for a complete existing name such as refs/heads/x, so callers
// must pass the full reference.
bool hasReference(const FixtureRepository& fixture, const std::string& reference) {
    return fixture.gitStatus({"show-ref", "--verify", "--quiet", reference}) == 0;
}

// A bare remote with main and fix/a (one commit ahead of main), and a clone.
struct Published {
    // Members initialise in declaration order, so remote must be declared before clone, which
    // publishes into it.
    FixtureRepository remote = FixtureRepository::createBare();
    // The callback runs on a working copy before publishing, so fix/a reaches the remote one
    // commit ahead of main.
    FixtureRepository clone = FixtureRepository::publishedClone(remote, [](const auto& work) {
        work.switchToNewBranch("fix/a");
        work.commitFile("file", "2\n", "Fix");
    });

    // The seen tip comes from the clone's remote-tracking ref, which is what the clone last
    // fetched and not the remote's live value; RemoteBranchThatMovedIsKept relies on that gap.
    Git::BranchDeletion remoteBranch(const std::string& name) const {
        return {clone.repository(), name, "origin", clone.revParse("refs/remotes/origin/" + name)};
    }
};

}  // namespace

// id() ignores the tip: with no remote the name goes under refs/heads, and with remote "up" it
// goes under refs/remotes/up.
TEST(BranchDeletion, IdIsTheFullReferenceName) {
    const Repository repository{"/r"};
    EXPECT_EQ((Git::BranchDeletion{repository, "fix/a", std::nullopt, "1"}.id()), "refs/heads/fix/a");
    EXPECT_EQ((Git::BranchDeletion{repository, "fix/a", "up", "1"}.id()), "refs/remotes/up/fix/a");
}

TEST(DeleteBranch, LocalBranchOutsideTheCurrentOneNeedsTheAllowance) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commitFile("file", "1\n", "First");
    fixture.commitFile("file", "2\n", "Second");
    // merged points at an ancestor of main, so it deletes without the allowance. ahead gets one
    // commit that main lacks.
    fixture.createBranch("merged", first);
    fixture.createBranch("ahead", first);
    fixture.checkout("ahead");
    fixture.commitFile("other", "x\n", "Ahead");
    // --orphan starts a branch with no parent, so unrelated shares no history with main at all.
    fixture.git({"checkout", "-q", "--orphan", "unrelated"});
    fixture.commitFile("other", "y\n", "Unrelated");
    fixture.checkout("main");

    const auto deletion = [&](const std::string& name) {
        return Git::BranchDeletion{fixture.repository(), name, std::nullopt,
                                   fixture.revParse("refs/heads/" + name)};
    };

    Git::deleteBranch(deletion("merged"), false);
    EXPECT_FALSE(hasReference(fixture, "refs/heads/merged"));

    for (const std::string name : {"ahead", "unrelated"}) {
        // Each refused deletion must leave the ref in place, and the same deletion then succeeds
        // once the allowance is true.
        EXPECT_EQ(failureOf([&] { Git::deleteBranch(deletion(name), false); }), unmergedMessage)
            << name;
        EXPECT_TRUE(hasReference(fixture, "refs/heads/" + name)) << name;
        Git::deleteBranch(deletion(name), true);
        EXPECT_FALSE(hasReference(fixture, "refs/heads/" + name)) << name;
    }

    // The checked-out branch: git's own refusal.
    EXPECT_THAT(failureOf([&] { Git::deleteBranch(deletion("main"), true); }), HasSubstr("main"));
    // main is still checked out, so the allowance does not bypass git's refusal. Only a substring
    // is checked because that text comes from git.
    EXPECT_TRUE(hasReference(fixture, "refs/heads/main"));
}

TEST(DeleteBranch, LocalBranchThatMovedIsKept) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.createBranch("topic");
    // seen holds topic's tip before the later commit, so the deletion compares a stale tip and is
    // refused even with the allowance.
    const Git::BranchDeletion seen{fixture.repository(), "topic", std::nullopt,
                                   fixture.revParse("topic")};
    fixture.checkout("topic");
    fixture.commitFile("file", "2\n", "Later");
    fixture.checkout("main");

    EXPECT_EQ(failureOf([&] { Git::deleteBranch(seen, true); }), movedMessage);
    EXPECT_TRUE(hasReference(fixture, "refs/heads/topic"));
}

TEST(DeleteBranch, RemoteBranchIsDeletedOnTheRemote) {
    const Published published;
    const auto& clone = published.clone;
    // Configured as a mirror, a push would send every reference; this one
    // must send only the deletion.
    clone.git({"config", "remote.origin.mirror", "true"});
    // local-only exists only in the clone. Its absence from ls-remote shows that the push carried
    // nothing but the deletion.
    clone.git({"branch", "-q", "local-only"});

    Git::deleteBranch(published.remoteBranch("fix/a"), false);

    // ls-remote asks the remote directly, so the result does not depend on the clone's
    // remote-tracking refs.
    const auto listed = clone.git({"ls-remote", "origin"});
    EXPECT_THAT(listed, Not(HasSubstr("refs/heads/fix/a")));
    EXPECT_THAT(listed, HasSubstr("refs/heads/main"));
    EXPECT_THAT(listed, Not(HasSubstr("local-only")));
}

TEST(DeleteBranch, DefaultBranchOfTheRemoteIsRefused) {
    const Published published;
    EXPECT_EQ(failureOf([&] { Git::deleteBranch(published.remoteBranch("main"), false); }),
              defaultMessage);
    EXPECT_TRUE(hasReference(published.remote, "refs/heads/main"));

    // Once the remote's HEAD names another branch, main can go and that one cannot.
    published.remote.git({"symbolic-ref", "HEAD", "refs/heads/fix/a"});
    EXPECT_EQ(failureOf([&] { Git::deleteBranch(published.remoteBranch("fix/a"), false); }),
              defaultMessage);
    Git::deleteBranch(published.remoteBranch("main"), false);
    EXPECT_FALSE(hasReference(published.remote, "refs/heads/main"));
}

TEST(DeleteBranch, RemoteThatDoesNotReportItsHeadHasNoDefaultBranch) {
    const Published published;
    // A HEAD naming a branch with no commits is not reported, so no branch is treated as default
    // and main may be deleted.
    published.remote.git({"symbolic-ref", "HEAD", "refs/heads/unborn"});
    Git::deleteBranch(published.remoteBranch("main"), false);
    EXPECT_FALSE(hasReference(published.remote, "refs/heads/main"));
}

TEST(DeleteBranch, RemoteThatPushesElsewhereIsRefused) {
    // elsewhere is a separate bare repository, so any push URL naming it differs from origin's
    // fetch URL.
    const auto elsewhere = FixtureRepository::createBare("main", "elsewhere.git");
    const std::vector<std::vector<std::string>> pushAddresses{
        {elsewhere.path().string()},
        // Two push addresses, the first of them the fetch address.
        {"", elsewhere.path().string()},
    };
    for (const auto& addresses : pushAddresses) {
        const Published published;
        const auto& clone = published.clone;
        for (auto address : addresses) {
            // An empty entry is replaced by origin's own fetch URL, without git's trailing
            // newline. The second case therefore has one matching push URL and one foreign one,
            // and that single difference is enough for a refusal.
            if (address.empty()) address = clone.git({"remote", "get-url", "origin"});
            if (address.ends_with('\n')) address.pop_back();
            clone.git({"config", "--add", "remote.origin.pushurl", address});
        }
        EXPECT_EQ(failureOf([&] { Git::deleteBranch(published.remoteBranch("fix/a"), false); }),
                  destinationsMessage);
        EXPECT_TRUE(hasReference(published.remote, "refs/heads/fix/a"));
    }
}

TEST(DeleteBranch, RemoteBranchThatMovedIsKept) {
    const Published published;
    // Taken before the other clone pushes, so it records the old tip.
    const auto seen = published.remoteBranch("fix/a");

    // Someone else moves the branch on the remote: the lease refuses the push.
    const auto other = FixtureRepository::cloneOf(published.remote, "other");
    other.checkout("fix/a");
    const auto moved = other.commitFile("file", "3\n", "Elsewhere");
    // The push moves fix/a on the remote while the clone's origin/fix/a still holds the old tip.
    other.git({"push", "-q", "origin", "fix/a"});

    // The lease expects the tip the clone last fetched. The remote now differs, so git rejects the
    // push as stale and the remote keeps moved.
    EXPECT_THAT(failureOf([&] { Git::deleteBranch(seen, false); }), HasSubstr("stale info"));
    EXPECT_EQ(published.remote.revParse("refs/heads/fix/a"), moved);

    // After a fetch the tip differs from the one the user saw.
    published.clone.git({"fetch", "-q", "origin"});
    // After the fetch the lease would match. The refusal now comes from comparing seen with the
    // updated tracking ref, before any push.
    EXPECT_EQ(failureOf([&] { Git::deleteBranch(seen, false); }), movedMessage);
    EXPECT_EQ(published.remote.revParse("refs/heads/fix/a"), moved);
}
