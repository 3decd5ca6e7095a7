/*
 * Tests for Git::switchBranch and the parser Git::trackingBranches, using a clone of a repository
 * whose branches are main and fix/a. Without a remote, switchBranch switches to an existing local
 * branch and passes git's errors through. With a remote, it picks the local branch that tracks the
 * remote branch. It creates such a branch when none exists and refuses when several with other
 * names track it. currentBranch and localBranches read the state back, so each test can show what
 * changed and that refusals created nothing.
 */
#include "git/operations/BranchSwitch.h"

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string currentBranch(const FixtureRepository& fixture) {
    // symbolic-ref fails on a detached HEAD. pop_back removes the newline that ends git's output.
    auto name = fixture.git({"symbolic-ref", "--short", "HEAD"});
    name.pop_back();
    return name;
}

std::string localBranches(const FixtureRepository& fixture) {
    // Each line holds a short name and its short upstream, so comparing snapshots catches both new
    // branches and changed upstreams.
    return fixture.git(
        {"for-each-ref", "--format=%(refname:short) %(upstream:short)", "refs/heads/"});
}

// Returns "(no failure)" when the switch succeeds, so an unexpected success shows up as a readable
// mismatch.
std::string switchFailure(const std::string& name, const std::optional<std::string>& remote,
                          const FixtureRepository& fixture) {
    try {
        Git::switchBranch(name, remote, fixture.repository());
    } catch (const Git::Failure& failure) {
        return failure.message;
    }
    return "(no failure)";
}

// A clone of a remote whose branches are main and fix/a.
struct ClonedRepository {
    FixtureRepository origin = FixtureRepository::create("main", "origin");
    // Relies on origin being declared first: makeClone commits and branches in origin before
    // cloning it.
    FixtureRepository clone = makeClone(origin);

    static FixtureRepository makeClone(const FixtureRepository& origin) {
        origin.commitFile("file", "1\n", "First");
        origin.createBranch("fix/a");
        return FixtureRepository::cloneOf(origin);
    }
};

}  // namespace

TEST(TrackingBranches, WholeUpstreamReferenceIsCompared) {
    // Lines hold a branch ref, a tab and an upstream ref. Only exact matches count: main and
    // work/main match, while plain, fork-main and mainline do not. The blank line is skipped and
    // extra is dropped for its third field. both matches because its empty field is dropped.
    // Results are short names.
    const std::string output =
        "refs/heads/main\trefs/remotes/origin/main\n"
        "refs/heads/plain\t\n"
        "refs/heads/fork-main\trefs/remotes/fork/main\n"
        "refs/heads/mainline\trefs/remotes/origin/mainline\n"
        "\n"
        "refs/heads/work/main\trefs/remotes/origin/main\n"
        "refs/heads/extra\trefs/remotes/origin/main\tjunk\n"
        "refs/heads/both\t\trefs/remotes/origin/main\n";  // empty fields are dropped
    EXPECT_THAT(Git::trackingBranches(output, "refs/remotes/origin/main"),
                ElementsAre("main", "work/main", "both"));
    // No branch tracks origin/fix/a, and empty output also gives an empty list.
    EXPECT_THAT(Git::trackingBranches(output, "refs/remotes/origin/fix/a"), IsEmpty());
    EXPECT_THAT(Git::trackingBranches("", "refs/remotes/origin/main"), IsEmpty());
}

TEST(SwitchBranch, LocalBranch) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;
    clone.createBranch("topic");

    Git::switchBranch("topic", std::nullopt, clone.repository());
    EXPECT_EQ(currentBranch(clone), "topic");

    // No local fix/a: git's message, and no branch made from origin/fix/a.
    const auto before = localBranches(clone);
    // Without a remote argument, nothing is created from origin/fix/a, and git's own message names
    // the branch.
    EXPECT_THAT(switchFailure("fix/a", std::nullopt, clone), HasSubstr("fix/a"));
    EXPECT_EQ(localBranches(clone), before);
    EXPECT_EQ(currentBranch(clone), "topic");
}

TEST(SwitchBranch, LocalChangesThatWouldBeOverwrittenKeepTheBranch) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;
    clone.switchToNewBranch("topic");
    clone.commitFile("file", "topic\n", "Topic");
    // file differs between topic and main, so the switch would overwrite the uncommitted change,
    // and git refuses.
    clone.write("file", "uncommitted\n");

    EXPECT_THAT(switchFailure("main", std::nullopt, clone), HasSubstr("overwritten"));
    EXPECT_EQ(currentBranch(clone), "topic");
    EXPECT_EQ(clone.read("file"), "uncommitted\n");
}

TEST(SwitchBranch, RemoteBranchWithoutTrackingBranchCreatesOne) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;

    // No local fix/a exists, so one is created that tracks origin/fix/a and sits at its tip.
    Git::switchBranch("fix/a", "origin", clone.repository());

    EXPECT_EQ(currentBranch(clone), "fix/a");
    EXPECT_EQ(clone.git({"rev-parse", "--symbolic-full-name", "@{u}"}),
              "refs/remotes/origin/fix/a\n");
    EXPECT_EQ(clone.head(), clone.revParse("refs/remotes/origin/fix/a"));
}

TEST(SwitchBranch, RemoteBranchChoosesItsTrackingBranch) {
    struct Case {
        const char* what;
        std::vector<std::string> trackingNames;  // local branches made to track origin/main
        std::string expected;
    };
    const std::vector<Case> cases{
        {"one of another name", {"work"}, "work"},
        {"several, one of the same name", {"alpha", "main", "zeta"}, "main"},
    };
    for (const auto& c : cases) {
        const ClonedRepository repository;
        const auto& clone = repository.clone;
        // HEAD is detached first because git will not delete the checked-out branch. Afterwards,
        // no local main exists unless a case creates one.
        clone.git({"switch", "-q", "--detach"});
        clone.git({"branch", "-q", "-D", "main"});
        for (const auto& name : c.trackingNames) {
            clone.git({"branch", "-q", "--track", name, "origin/main"});
        }
        // Same branch name on another remote: not a tracking branch of origin/main.
        clone.addRemote("fork", repository.origin.url());
        clone.git({"fetch", "-q", "fork"});
        clone.git({"branch", "-q", "--track", "main-of-fork", "fork/main"});
        const auto before = localBranches(clone);

        // With one tracking branch of another name, that one is chosen. Among several, the one
        // with the same name wins.
        Git::switchBranch("main", "origin", clone.repository());

        EXPECT_EQ(currentBranch(clone), c.expected) << c.what;
        EXPECT_EQ(localBranches(clone), before) << c.what << ": no branch is created";
    }
}

TEST(SwitchBranch, SeveralTrackingBranchesOfOtherNamesAreRefused) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;
    clone.git({"branch", "-q", "--track", "one", "origin/main"});
    clone.git({"branch", "-q", "--track", "two", "origin/main"});
    // main now tracks origin/fix/a, so the branches tracking origin/main are one and two, neither
    // named main.
    clone.git({"branch", "-q", "--set-upstream-to=origin/fix/a", "main"});
    const auto before = localBranches(clone);

    EXPECT_EQ(switchFailure("main", "origin", clone),
              "Several local branches track origin/main. Double-click the local branch you want.");
    // The refusal leaves HEAD on main.
    EXPECT_EQ(currentBranch(clone), "main");
    EXPECT_EQ(localBranches(clone), before);
}

// The refusal names the remote branch as the lists show it: "bidi" U+202E
// "evil" would reorder the rest of the message.
TEST(SwitchBranch, TheRefusalNamesTheRemoteBranchAsTheListsShowIt) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;
    // Creates the remote-tracking ref directly at origin/main's tip, since origin has no such
    // branch.
    clone.git({"update-ref", "refs/remotes/origin/bidi\u202Eevil", "origin/main"});
    clone.git({"branch", "-q", "--track", "one", "origin/bidi\u202Eevil"});
    clone.git({"branch", "-q", "--track", "two", "origin/bidi\u202Eevil"});

    EXPECT_EQ(switchFailure("bidi\u202Eevil", "origin", clone),
              "Several local branches track origin/bidi\\u202Eevil. Double-click the local "
              "branch you want.");
}

TEST(SwitchBranch, TakenNameThatTracksSomethingElseFailsWithGitsMessage) {
    const ClonedRepository repository;
    const auto& clone = repository.clone;
    // fix/a exists but does not track origin/fix/a. The switch tries to create it, and git refuses
    // because the name is taken.
    clone.createBranch("fix/a");  // no upstream

    const auto message = switchFailure("fix/a", "origin", clone);

    EXPECT_THAT(message, HasSubstr("already exists"));
    EXPECT_EQ(currentBranch(clone), "main");
}
