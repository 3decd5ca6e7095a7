/*
 * Checks Git::toolbarState against throwaway fixture repositories: a fresh or unborn branch, a
 * detached head, commits with and without a remote-tracking branch holding them, upstream
 * configuration and stashes. Each test creates its own FixtureRepository, shapes it with git
 * commands, reads the state, and compares fields such as branch, tip, undoParent, the upstream
 * pair and stash. Where git can answer the same question itself, as with @{u} or for-each-ref
 * --contains, the test asks git too and requires the two answers to agree. The last test checks
 * that Git::verifyStash refuses a stash selector whose entry shifted after a drop.
 */
#include "git/operations/ToolbarState.h"

#include <functional>
#include <optional>
#include <vector>

#include <gmock/gmock.h>

#include "git/command/Stashes.h"
#include "support/FixtureRepository.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Strips only trailing newlines, so one line of git output can be compared with a plain string; a
// trailing space or carriage return would stay.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

// The repository has an initial branch name but no commit. The branch name is still reported,
// while every other field is empty or absent.
TEST(ToolbarState, FreshRepository) {
    const auto fixture = FixtureRepository::create("trunk");

    const auto state = Git::toolbarState(fixture.repository());

    EXPECT_EQ(state.branch, "trunk");
    EXPECT_EQ(state.tip, "");
    EXPECT_EQ(state.undoParent, std::nullopt);
    EXPECT_THAT(state.remotes, IsEmpty());
    EXPECT_EQ(state.upstreamRemote, "");
    EXPECT_EQ(state.upstreamRef, "");
    EXPECT_EQ(state.stash, std::nullopt);
}

// An orphan branch is created after a commit exists. The state must follow HEAD's unborn branch
// rather than the commit on main, so tip stays empty and no undo is offered.
TEST(ToolbarState, UnbornBranchBesideCommits) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.git({"switch", "-q", "--orphan", "empty/start"});

    const auto state = Git::toolbarState(fixture.repository());

    EXPECT_EQ(state.branch, "empty/start");
    EXPECT_EQ(state.tip, "");
    EXPECT_EQ(state.undoParent, std::nullopt);
    EXPECT_EQ(state.upstreamRemote, "");
    EXPECT_EQ(state.upstreamRef, "");
}

TEST(ToolbarState, DetachedHeadOffersNoUndoEvenForAnUnpublishedCommit) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    const auto second = fixture.commitFile("file", "2\n", "Second");
    // Detaching at HEAD keeps the same commit but leaves no branch, so branch is empty while tip
    // still names the second commit.
    fixture.git({"switch", "-q", "--detach", "HEAD"});

    const auto state = Git::toolbarState(fixture.repository());

    EXPECT_EQ(state.branch, "");
    EXPECT_EQ(state.tip, second);
    EXPECT_EQ(state.undoParent, std::nullopt);
    EXPECT_EQ(state.upstreamRemote, "");
    EXPECT_EQ(state.upstreamRef, "");
}

TEST(ToolbarState, UndoParentOnlyForAnUnpublishedCommitWithOneParent) {
    const auto fixture = FixtureRepository::create();
    const auto root = fixture.commitFile("file", "1\n", "Root");
    // A root commit has no parent to go back to, so no undo is offered.
    EXPECT_EQ(Git::toolbarState(fixture.repository()).undoParent, std::nullopt) << "root commit";

    // A file named like the revision must not hide the commit.
    const auto second = fixture.commitFile("HEAD", "2\n", "Second");
    const auto state = Git::toolbarState(fixture.repository());
    EXPECT_EQ(state.tip, second);
    // The tip has exactly one parent and no remote-tracking branch holds it, so the undo target is
    // that parent.
    EXPECT_EQ(state.undoParent, root);

    // A side branch from the root is merged into main, so the new tip has two parents and undo
    // must be withdrawn.
    fixture.createBranch("side", root);
    fixture.checkout("side");
    fixture.commitFile("other", "x\n", "Side");
    fixture.checkout("main");
    fixture.merge("side", "Merge side");
    EXPECT_EQ(Git::toolbarState(fixture.repository()).undoParent, std::nullopt) << "merge commit";
}

TEST(ToolbarState, PushingTheTipRemovesUndoAndSetsTheUpstream) {
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    const auto first = fixture.head();
    fixture.addRemote("origin", remote.url());
    // -u records origin/main as the upstream of main. The second commit is made after this push,
    // so it is not on the remote yet and undo targets first.
    fixture.git({"push", "-q", "-u", "origin", "main"});
    const auto second = fixture.commitFile("file", "2\n", "Second");

    auto state = Git::toolbarState(fixture.repository());
    EXPECT_EQ(state.undoParent, first);
    EXPECT_EQ(state.upstreamRemote, "origin");
    EXPECT_EQ(state.upstreamRef, "refs/heads/main");
    // The remote and ref together must name what git resolves as @{u}, here
    // refs/remotes/origin/main.
    EXPECT_EQ("refs/remotes/" + state.upstreamRemote + "/main",
              trimmed(fixture.git({"rev-parse", "--symbolic-full-name", "@{u}"})));

    // This push has no -u, but it moves the remote-tracking branch to the second commit. That
    // branch now holds the tip, so undo disappears.
    fixture.git({"push", "-q", "origin", "main"});
    state = Git::toolbarState(fixture.repository());
    EXPECT_EQ(state.tip, second);
    EXPECT_EQ(state.undoParent, std::nullopt);
}

// Whether a remote-tracking branch holds the tip, as asking each of them
// ("for-each-ref --contains") answers it, against the one walk the reading
// makes, over remote-tracking references of every shape.
TEST(ToolbarState, UndoParentAgreesWithAskingEachRemoteBranch) {
    // Each case names a repository shape, says whether the tip counts as published, and gives a
    // step that adds remote-tracking references after both commits exist.
    struct Case {
        const char* name;
        bool published;
        // Leaves remote-tracking references; `tip` has the one parent `parent`.
        std::function<void(const FixtureRepository&, const std::string& parent,
                           const std::string& tip)>
            prepare;
    };
    // Writes refs/remotes/<name> directly with update-ref and no real remote, so each case
    // controls exactly which commit every tracking reference points at.
    const auto ref = [](const FixtureRepository& fixture, const std::string& name,
                        const std::string& target) {
        fixture.git({"update-ref", "refs/remotes/" + name, target});
    };
    const std::vector<Case> cases{
        {"no remote-tracking branch", false, [](auto&, auto&, auto&) {}},
        {"only at the parent", false,
         [&](auto& fixture, auto& parent, auto&) { ref(fixture, "origin/main", parent); }},
        {"at the tip", true,
         [&](auto& fixture, auto& parent, auto& tip) {
             ref(fixture, "origin/old", parent);
             ref(fixture, "origin/main", tip);
         }},
        {"ahead of the tip", true,
         [&](auto& fixture, auto&, auto& tip) {
             // commit-tree prints the new id followed by a newline; the first 40 characters keep
             // the id. The new commit is a child of tip, so tip is reachable from origin/main.
             const auto ahead = fixture.git({"commit-tree", "-p", tip, "-m", "Ahead", tip + "^{tree}"});
             ref(fixture, "origin/main", ahead.substr(0, 40));
         }},
        {"on a branch that merged the tip", true,
         [&](auto& fixture, auto& parent, auto& tip) {
             // A merge of parent and tip, filed under another remote and branch name. It checks
             // that any remote-tracking reference counts, not only the current branch's own
             // tracking branch.
             const auto merge = fixture.git(
                 {"commit-tree", "-p", parent, "-p", tip, "-m", "Merge", tip + "^{tree}"});
             ref(fixture, "fork/topic", merge.substr(0, 40));
         }},
        {"through an annotated tag", true,
         [&](auto& fixture, auto&, auto& tip) {
             // The tracking reference points at the annotated tag object, not at a commit.
             // Deleting the tag leaves that reference as the only route to tip.
             fixture.git({"tag", "-a", "-m", "Tagged", "tagged", tip});
             ref(fixture, "origin/tagged", fixture.revParse("refs/tags/tagged"));
             fixture.git({"tag", "-d", "tagged"});
         }},
        {"beside a dangling origin/HEAD", false,
         [&](auto& fixture, auto& parent, auto&) {
             ref(fixture, "origin/main", parent);
             // origin/HEAD becomes a symbolic ref to a branch that does not exist, and reading the
             // state must still succeed. Only origin/main at the parent remains, so the tip is
             // unpublished.
             fixture.git({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/gone"});
         }},
    };
    for (const auto& [name, published, prepare] : cases) {
        SCOPED_TRACE(name);
        const auto fixture = FixtureRepository::create();
        const auto parent = fixture.commitFile("file", "1\n", "First");
        const auto tip = fixture.commitFile("file", "2\n", "Second");
        prepare(fixture, parent, tip);

        // --count=1 stops at the first remote-tracking reference containing tip, so empty output
        // means none contains it.
        const auto containing = fixture.git({"for-each-ref", "--count=1", "--contains", tip,
                                             "--format=%(refname)", "refs/remotes/"});
        // Stops this case if the prepared shape disagrees with its published flag. Any mismatch
        // below is then about toolbarState, not about the setup.
        ASSERT_EQ(!containing.empty(), published) << containing;
        const auto state = Git::toolbarState(fixture.repository());
        // A published tip offers no undo; an unpublished one offers its single parent.
        EXPECT_EQ(state.undoParent, published ? std::nullopt : std::optional(parent));
    }
}

TEST(ToolbarState, UpstreamUnderAnotherNameAndRemoteOrder) {
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    // Both remotes point at the same bare repository. The expected order below differs from the
    // order in which they are added.
    fixture.addRemote("upstream", remote.url());
    fixture.addRemote("fork", remote.url());
    // Pushes main under a remote branch name containing a slash, so the branch part of the
    // upstream ref has two components.
    fixture.git({"push", "-q", "upstream", "main:release/2"});
    fixture.git({"fetch", "-q", "upstream"});
    // --track sets topic's upstream to upstream/release/2. The state must report the ref as named
    // on the remote, refs/heads/release/2, not the local tracking ref.
    fixture.git({"switch", "-q", "--track", "-c", "topic", "upstream/release/2"});
    // plain is created without tracking, to check that a branch without an upstream yields an
    // empty pair.
    fixture.createBranch("plain");

    auto state = Git::toolbarState(fixture.repository());
    EXPECT_THAT(state.remotes, ElementsAre("fork", "upstream"));
    EXPECT_EQ(state.upstreamRemote, "upstream");
    EXPECT_EQ(state.upstreamRef, "refs/heads/release/2");
    // The pair names the tracking branch git itself resolves for the branch.
    const std::string_view heads = "refs/heads/";
    ASSERT_TRUE(state.upstreamRef.starts_with(heads));
    // Rebuilds refs/remotes/upstream/release/2 from the pair and compares it with git's own answer
    // for @{u}.
    EXPECT_EQ("refs/remotes/" + state.upstreamRemote + "/" + state.upstreamRef.substr(heads.size()),
              trimmed(fixture.git({"rev-parse", "--symbolic-full-name", "@{u}"})));

    fixture.checkout("plain");
    state = Git::toolbarState(fixture.repository());
    EXPECT_EQ(state.upstreamRemote, "");
    EXPECT_EQ(state.upstreamRef, "");
}

TEST(ToolbarState, ATagNamedLikeTheBranchLeavesItsNameWhole) {
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.addRemote("origin", remote.url());
    fixture.git({"push", "-q", "-u", "origin", "main"});
    // A tag named main makes the short name ambiguous between the branch and the tag. The branch
    // name and its upstream must still come out unchanged.
    fixture.git({"tag", "main"});

    const auto state = Git::toolbarState(fixture.repository());
    EXPECT_EQ(state.branch, "main");
    EXPECT_EQ(state.upstreamRemote, "origin");
    EXPECT_EQ(state.upstreamRef, "refs/heads/main");
}

TEST(ToolbarState, LatestStash) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    // Two stashes are pushed, and the state must report the newest one, stash@{0}.
    for (const char* content : {"2\n", "3\n"}) {
        fixture.write("file", content);
        fixture.git({"stash", "push", "-q"});
    }

    EXPECT_EQ(Git::toolbarState(fixture.repository()).stash, fixture.revParse("stash@{0}"));
}

TEST(VerifyStash, RefusesASelectorThatNowNamesAnotherStash) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    for (const char* content : {"2\n", "3\n", "4\n"}) {
        fixture.write("file", content);
        fixture.git({"stash", "push", "-q"});
    }
    // The selectors are captured while three entries exist; stashes[1] is the middle one.
    const auto stashes = Git::stashes(fixture.repository());
    ASSERT_EQ(stashes.size(), 3u);
    EXPECT_NO_THROW(Git::verifyStash(stashes[1], fixture.repository()));

    // Dropping stash@{0} moves every remaining entry down by one, so the captured stashes[1]
    // selector now names what was the third stash.
    fixture.git({"stash", "drop", "-q", "stash@{0}"});

    // verifyStash must throw Git::Failure with the message asking the user to select again.
    // Reaching FAIL means the shifted selector was accepted.
    try {
        Git::verifyStash(stashes[1], fixture.repository());
        FAIL() << "stash@{1} now names the former third entry";
    } catch (const Git::Failure& failure) {
        EXPECT_EQ(failure.message, "The stash list changed. Select the stash again.");
    }
    // stashes[2] now names no entry at all. Its failure must differ from the changed-list message
    // but still carry some text.
    try {
        Git::verifyStash(stashes[2], fixture.repository());
        FAIL() << "stash@{2} no longer exists";
    } catch (const Git::Failure& failure) {
        EXPECT_NE(failure.message, "The stash list changed. Select the stash again.");
        EXPECT_FALSE(failure.message.empty());
    }
}
