/*
 * Tests Git::perform, which runs one toolbar action against the toolbar state the user saw. The
 * tests use fixture repositories, bare remotes, a trace of git commands and a loopback server that
 * answers for the GitHub API. Each action first checks the given state against the repository: a
 * commit made since the read refuses all of them, and none of the traced writing commands runs.
 * The remaining tests cover undo and redo, push and first push with their upstreams, pull and
 * fetch, branch creation, stashes and tags. Each refusal is checked to leave references, stashes,
 * branches and remotes as they were.
 */
#include "git/operations/ToolbarActions.h"

#include <functional>

#include <gmock/gmock.h>

#include "git/command/Runner.h"
#include "git/command/Stashes.h"
#include "git/command/Tags.h"
#include "github/GitHubHosts.h"
#include "support/FixtureRepository.h"
#include "support/GitTrace.h"
#include "support/LoopbackServer.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/Failures.h"

namespace {

using ::testing::HasSubstr;

// Messages the tests expect word for word from perform's refusals; most are shared by several
// cases.
const std::string branchChangedMessage =
    "The checked-out branch changed. Review the refreshed history and try again.";
const std::string undoMessage = "Undo requires an unpublished commit with one parent.";
const std::string destinationMessage = "Select a push destination.";
const std::string latestStashMessage = "The latest stash changed. Try again.";
const std::string stashListMessage = "The stash list changed. Select the stash again.";
const std::string firstPushChangedMessage =
    "The push destination or branch changed. Refresh and try again.";
const std::string mainNameMessage = "Enter a valid main branch name.";
const std::string setupChangedMessage =
    "Local repository settings changed during setup. Review the destination before pushing.";

// Runs `action` against the state as it is now.
void perform(const FixtureRepository& fixture, const Git::ToolbarAction& action,
             const std::optional<Git::StashConflict>& saved = std::nullopt) {
    // Because the state is read just before acting, these calls pass the staleness check; tests of
    // that check call Git::perform with an older state instead.
    const auto state = Git::toolbarState(fixture.repository());
    Git::perform(action, state, fixture.repository(), saved);
}

std::string stashList(const FixtureRepository& fixture) {
    return fixture.git({"stash", "list", "--format=%H"});
}

std::string references(const FixtureRepository& fixture) {
    return fixture.git({"for-each-ref", "--format=%(objectname) %(refname)"});
}

std::string upstreamOf(const FixtureRepository& fixture, const std::string& branch) {
    std::string output;
    // Without an upstream rev-parse fails and the helper reports "(none)"; otherwise it returns
    // the first output line, the short name such as "origin/main".
    if (fixture.gitStatus({"rev-parse", "--abbrev-ref", branch + "@{upstream}"}, &output) != 0) {
        return "(none)";
    }
    return output.substr(0, output.find('\n'));
}

Git::Tag tagNamed(const FixtureRepository& fixture, const std::string& name) {
    for (const auto& tag : Git::tags(fixture.repository())) {
        if (tag.name == name) return tag;
    }
    // Throwing when the tag is missing makes the test fail, rather than carry on with an empty
    // Tag.
    throw std::runtime_error("no tag " + name);
}

// A bare remote holding main, and a clone of it with one unpublished commit.
struct Published {
    FixtureRepository remote = FixtureRepository::createBare();
    // remote must be declared before clone because clone's initializer reads it; members are
    // initialised in declaration order.
    FixtureRepository clone = makeClone(remote);

    static FixtureRepository makeClone(const FixtureRepository& remote) {
        auto clone = FixtureRepository::publishedClone(remote);
        // This commit leaves the clone one ahead of origin/main, which is what gives the state an
        // undo parent.
        clone.commitFile("file", "2\n", "Unpublished");
        return clone;
    }
};

}  // namespace

TEST(Perform, EveryActionIsRefusedWhenACommitWasMadeSinceTheStateWasRead) {
    const Published published;
    const auto& clone = published.clone;
    clone.git({"tag", "-a", "-m", "Release", "v1"});
    clone.write("file", "stashed\n");
    clone.git({"stash", "push", "-q"});
    // Read before the outside commit, this state is what every action below is checked against.
    const auto expected = Git::toolbarState(clone.repository());
    const auto stash = Git::stashes(clone.repository()).front();
    const auto tag = tagNamed(clone, "v1");

    // A commit made outside perform moves the tip past the state read above.
    clone.commitFile("outside", "x\n", "Made in a terminal");
    const auto before = references(clone);
    const GitTrace trace;

    // One action of each kind; the index streamed with a failure identifies which alternative
    // failed.
    const std::vector<Git::ToolbarAction> actions{
        Git::Redo{expected.tip},
        Git::FirstPush{Git::URLDestination{published.remote.url()}, "trunk"},
        Git::Push{"origin"},
        Git::CreateBranch{"feature"},
        Git::RestoreStash{stash, true},
        Git::DeleteStash{stash},
        Git::PushTag{tag, "origin"},
        Git::DeleteTag{tag},
        Git::Undo{},
        Git::Pull{},
        Git::Fetch{},
        Git::SaveStash{},
        Git::Pop{},
    };
    for (const auto& action : actions) {
        EXPECT_EQ(failureOf([&] {
                      Git::perform(action, expected, clone.repository(), std::nullopt);
                  }),
                  branchChangedMessage)
            << action.index();
    }

    // No reference moved, and the trace shows none of these commands ran, so the check comes
    // before any work.
    EXPECT_EQ(references(clone), before);
    for (const auto* command : {"reset", "switch", "check-ref-format", "show-ref", "stash",
                                "update-ref", "push", "pull", "fetch", "merge", "branch",
                                "ls-files"}) {
        EXPECT_FALSE(trace.ran(command)) << command;
    }
}

TEST(Perform, UndoKeepsTheChangesStagedAndRedoRestoresTheSameCommit) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commitFile("file", "1\n", "First");
    const auto second = fixture.commitFile("file", "2\n", "Second");

    // Undo moves the tip back to the parent and leaves the undone change staged: the index still
    // holds "2".
    perform(fixture, Git::Undo{});
    EXPECT_EQ(fixture.head(), first);
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "file\n");
    EXPECT_EQ(fixture.git({"show", ":file"}), "2\n");

    // Redo takes the commit id remembered before the undo and leaves nothing staged.
    perform(fixture, Git::Redo{second});
    EXPECT_EQ(fixture.head(), second);
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "");

    // A commit made after the undo: the undone one no longer follows the tip.
    perform(fixture, Git::Undo{});
    fixture.commitFile("file", "3\n", "Another");
    const auto tip = fixture.head();
    EXPECT_EQ(failureOf([&] { perform(fixture, Git::Redo{second}); }),
              "The branch has moved since Undo.");
    EXPECT_EQ(fixture.head(), tip);
}

TEST(Perform, UndoWorksWhenARevisionNameIsAlsoAFileName) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commitFile("file", "1\n", "First");
    // The second commit adds a file named after the first commit's hash, so that hash on a git
    // command line could be read as a revision or as a path.
    const auto second = fixture.commitFile(first, "named like the parent\n", "Second");

    perform(fixture, Git::Undo{});
    EXPECT_EQ(fixture.head(), first);
    perform(fixture, Git::Redo{second});
    EXPECT_EQ(fixture.head(), second);
}

TEST(Perform, UndoNeedsTheSameUnpublishedParentAsTheUserSaw) {
    {
        // Pushed meanwhile: a remote-tracking branch now holds the tip.
        const Published published;
        const auto& clone = published.clone;
        const auto expected = Git::toolbarState(clone.repository());
        ASSERT_TRUE(expected.undoParent);
        // After the push origin/main holds the tip, so the commit is no longer unpublished,
        // although the stale state still offers an undo parent.
        clone.git({"push", "-q", "origin", "main"});
        const auto tip = clone.head();

        EXPECT_EQ(failureOf([&] {
                      Git::perform(Git::Undo{}, expected, clone.repository(), std::nullopt);
                  }),
                  undoMessage);
        EXPECT_EQ(clone.head(), tip);
    }
    {
        // The user saw no undo parent: nothing to undo, even though there is one now.
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("file", "1\n", "First");
        const auto tip = fixture.commitFile("file", "2\n", "Second");
        auto expected = Git::toolbarState(fixture.repository());
        expected.undoParent.reset();

        EXPECT_EQ(failureOf([&] {
                      Git::perform(Git::Undo{}, expected, fixture.repository(), std::nullopt);
                  }),
                  undoMessage);
        EXPECT_EQ(fixture.head(), tip);
    }
    {
        // A root commit has no parent, so undo is refused there too.
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("file", "1\n", "Root");
        EXPECT_EQ(failureOf([&] { perform(fixture, Git::Undo{}); }), undoMessage);
    }
}

TEST(Perform, PushGoesToTheUpstreamOrBecomesIt) {
    const Published published;
    const auto& clone = published.clone;
    const auto backup = FixtureRepository::createBare("main", "backup.git");
    clone.addRemote("backup", backup.path().string());

    // A branch tracking main of origin under another name.
    clone.git({"switch", "-q", "-c", "work", "--track", "origin/main"});
    const auto work = clone.commitFile("work", "w\n", "Work");
    // Pushing to the upstream remote updates its "main" rather than a branch named "work", and the
    // upstream stays as it was.
    perform(clone, Git::Push{"origin"});
    EXPECT_EQ(published.remote.revParse("refs/heads/main"), work);
    EXPECT_NE(published.remote.gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/work"}), 0);
    EXPECT_EQ(upstreamOf(clone, "work"), "origin/main");

    // Another remote: the branch goes there under its own name and tracks it.
    perform(clone, Git::Push{"backup"});
    EXPECT_EQ(backup.revParse("refs/heads/work"), work);
    EXPECT_EQ(upstreamOf(clone, "work"), "backup/work");

    // No upstream yet.
    clone.git({"switch", "-q", "-c", "topic"});
    const auto topic = clone.commitFile("topic", "t\n", "Topic");
    perform(clone, Git::Push{"origin"});
    EXPECT_EQ(published.remote.revParse("refs/heads/topic"), topic);
    EXPECT_EQ(upstreamOf(clone, "topic"), "origin/topic");

    // An unknown remote and a detached HEAD are both refused with the same destination message.
    EXPECT_EQ(failureOf([&] { perform(clone, Git::Push{"elsewhere"}); }), destinationMessage);
    clone.git({"switch", "-q", "--detach"});
    EXPECT_EQ(failureOf([&] { perform(clone, Git::Push{"origin"}); }), destinationMessage);
}

TEST(Perform, PullFastForwardsAndFetchReadsEveryRemote) {
    const Published published;
    const auto& clone = published.clone;
    // Dropping the unpublished commit lets the clone fast-forward.
    clone.git({"reset", "-q", "--hard", "origin/main"});
    const auto other = FixtureRepository::cloneOf(published.remote, "other");
    const auto ahead = other.commitFile("file", "ahead\n", "Ahead");
    other.git({"push", "-q", "origin", "main"});

    perform(clone, Git::Pull{});
    EXPECT_EQ(clone.head(), ahead);

    const auto backup = FixtureRepository::createBare("main", "backup.git");
    // The backup remote receives a branch "saved" from the other clone, which the clone sees only
    // after Fetch reads that remote.
    other.git({"push", "-q", backup.path().string(), "main:refs/heads/saved"});
    clone.addRemote("backup", backup.path().string());
    perform(clone, Git::Fetch{});
    EXPECT_EQ(clone.revParse("refs/remotes/backup/saved"), ahead);

    // Diverged: git's refusal, nothing merged.
    other.commitFile("file", "further\n", "Further");
    other.git({"push", "-q", "origin", "main"});
    const auto local = clone.commitFile("local", "l\n", "Local");
    // Git's fast-forward-only refusal is passed through, and the tip stays at the local commit.
    EXPECT_THAT(failureOf([&] { perform(clone, Git::Pull{}); }), HasSubstr("fast-forward"));
    EXPECT_EQ(clone.head(), local);
}

// Pull ends as git's own pull of the upstream with --ff-only does: the same
// history, working tree and FETCH_HEAD, the same reflog entries (which the
// graph reads), and for a refusal the same message.
TEST(Perform, PullEndsAsGitsOwnPullDoes) {
    struct Case {
        const char* what;
        std::function<void(const FixtureRepository& other)> remote;  // pushes from another clone
        std::function<void(const FixtureRepository& clone)> local;
    };
    // Pushes one commit to the remote from a third clone, so the clones under test fall behind.
    const auto pushAhead = [](const FixtureRepository& other) {
        other.commitFile("file", "2\n", "Ahead");
        other.git({"push", "-q", "origin", "main"});
    };
    const std::vector<Case> cases{
        {"fast-forward", pushAhead, [](const FixtureRepository&) {}},
        {"diverged", pushAhead,
         [](const FixtureRepository& clone) { clone.commitFile("local", "l\n", "Local"); }},
        {"a change in the way", pushAhead,
         [](const FixtureRepository& clone) { clone.write("file", "mine\n"); }},
        {"up to date, a commit ahead", [](const FixtureRepository&) {},
         [](const FixtureRepository& clone) { clone.commitFile("local", "l\n", "Local"); }},
        {"upstream branch gone", pushAhead,
         [](const FixtureRepository& clone) {
             // Points the upstream at a branch that the remote does not have.
             clone.git({"config", "branch.main.merge", "refs/heads/gone"});
         }},
    };
    // Collects what a user or the graph can observe after a pull: log subjects, porcelain status
    // with untracked files, the file, both reflogs and FETCH_HEAD, which is absent until a fetch
    // writes it.
    const auto endState = [](const FixtureRepository& fixture) {
        const bool fetched = std::filesystem::exists(fixture.path() / ".git" / "FETCH_HEAD");
        return std::vector<std::string>{
            fixture.git({"log", "--format=%s"}),
            fixture.git({"status", "--porcelain", "--untracked-files=all"}),
            fixture.read("file"),
            fixture.git({"reflog", "--format=%gs", "main"}),
            fixture.git({"reflog", "--format=%gs", "refs/remotes/origin/main"}),
            fetched ? fixture.read(".git/FETCH_HEAD") : "(none)",
        };
    };
    // Each case builds a fresh remote and two identical clones, then applies the same local change
    // to both, so any difference comes from how the pull was run.
    for (const auto& c : cases) {
        const auto remote = FixtureRepository::createBare();
        const auto clone = FixtureRepository::publishedClone(remote);
        const auto twin = FixtureRepository::cloneOf(remote, "twin");
        c.remote(FixtureRepository::cloneOf(remote, "other"));
        c.local(clone);
        c.local(twin);

        // The clone is pulled through perform; the twin runs git pull --ff-only on the upstream
        // remote and ref that toolbarState reports for it. Failure texts and end states must
        // match.
        const auto ours = failureOf([&] { perform(clone, Git::Pull{}); });
        const auto state = Git::toolbarState(twin.repository());
        const auto gits = failureOf([&] {
            Git::runData({"pull", "--ff-only", "--", state.upstreamRemote, state.upstreamRef},
                         twin.path().string(),
                         {.literalPaths = false, .interactiveNetwork = true, .writes = true});
        });
        EXPECT_EQ(ours, gits) << c.what;
        EXPECT_EQ(endState(clone), endState(twin)) << c.what;
    }
}

TEST(Perform, CreateBranchSwitchesToANewBranchAtTheTip) {
    const auto fixture = FixtureRepository::create();
    const auto tip = fixture.commitFile("file", "1\n", "First");

    // The first three names get the app's own message; the last two are reported as a git exit
    // status.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"-f", "Choose a valid branch name."},
        {"@{-1}", "Choose a valid branch name."},
        {"HEAD", "Choose a valid branch name."},
        {"two words", "Git exited with status 1."},
        {"trailing/", "Git exited with status 1."},
    };
    for (const auto& [name, message] : refused) {
        EXPECT_EQ(failureOf([&] { perform(fixture, Git::CreateBranch{name}); }), message) << name;
    }
    // None of the refused names created a branch.
    EXPECT_EQ(fixture.git({"branch", "--format=%(refname:short)"}), "main\n");

    // A slash is allowed, and the new branch becomes current at the same tip.
    perform(fixture, Git::CreateBranch{"feature/one"});
    EXPECT_EQ(Git::toolbarState(fixture.repository()).branch, "feature/one");
    EXPECT_EQ(fixture.head(), tip);
}

TEST(Perform, StashSavesUntrackedFilesAndPopRestoresTheLatest) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.write("file", "2\n");
    fixture.git({"add", "file"});
    fixture.write("new", "untracked\n");

    // The stash takes the untracked file as well, so afterwards the status is empty.
    perform(fixture, Git::SaveStash{});
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");
    EXPECT_EQ(fixture.git({"stash", "list", "--format=%gd"}), "stash@{0}\n");

    perform(fixture, Git::Pop{});
    // Pop brings the change back as staged ("M" in the first column) and the new file as
    // untracked.
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "M  file\n?? new\n");
    EXPECT_EQ(stashList(fixture), "");
}

TEST(Perform, PopRefusesWhenTheLatestStashIsNotTheOneSeen) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    // Two stale views, one read before any stash existed and one read while the first stash was
    // the latest; a second stash is pushed after both.
    const auto expectedWithout = Git::toolbarState(fixture.repository());
    fixture.write("file", "2\n");
    fixture.git({"stash", "push", "-q"});
    const auto expected = Git::toolbarState(fixture.repository());
    fixture.write("file", "3\n");
    fixture.git({"stash", "push", "-q"});  // someone else's, meanwhile
    const auto list = stashList(fixture);

    // Both views are refused, so pop applies only the stash the user saw on top.
    for (const auto& seen : {expected, expectedWithout}) {
        EXPECT_EQ(failureOf([&] {
                      Git::perform(Git::Pop{}, seen, fixture.repository(), std::nullopt);
                  }),
                  latestStashMessage);
    }
    EXPECT_EQ(stashList(fixture), list);
    // The working file stays as committed, since the second push stashed the "3".
    EXPECT_EQ(fixture.read("file"), "1\n");
}

TEST(Perform, AConflictingPopThrowsItsRecordAndKeepsTheStash) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.write("file", "stashed\n");
    fixture.git({"stash", "push", "-q", "-m", "Mine"});
    const auto tip = fixture.commitFile("file", "committed\n", "Second");
    const auto list = stashList(fixture);
    const auto stash = Git::stashes(fixture.repository()).front();

    std::optional<Git::StashConflict> record;
    try {
        perform(fixture, Git::Pop{});
    } catch (const Git::StashConflict& thrown) {
        record = thrown;
    }
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, Git::StashConflict(fixture.path().string(), "main", tip, stash.id(), "Mine",
                                          fixture.unmergedEntries()));
    // One file changed on both sides gives three entries: base, ours and theirs.
    EXPECT_EQ(record->stages.size(), 3u);
    EXPECT_EQ(stashList(fixture), list);

    // The saved record comes back unchanged for the same stash.
    EXPECT_THROW(perform(fixture, Git::RestoreStash{stash, true}, record), Git::StashConflict);
    EXPECT_EQ(stashList(fixture), list);
}

TEST(Perform, DeleteStashDropsOnlyTheStashTheUserSelected) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    for (const auto* content : {"2\n", "3\n", "4\n"}) {
        fixture.write("file", content);
        fixture.git({"stash", "push", "-q"});
    }
    // Of three stashes, the one at position 1 is selected; dropping stash@{0} moves it to
    // stash@{0} and puts an older stash at position 1.
    const auto selected = Git::stashes(fixture.repository()).at(1);
    fixture.git({"stash", "drop", "-q", "stash@{0}"});  // stash@{1} now names another
    const auto list = stashList(fixture);

    // The selected stash still exists, yet both delete and restore refuse because the list no
    // longer matches what was selected.
    EXPECT_EQ(failureOf([&] { perform(fixture, Git::DeleteStash{selected}); }), stashListMessage);
    EXPECT_EQ(failureOf([&] { perform(fixture, Git::RestoreStash{selected, true}); }),
              stashListMessage);
    EXPECT_EQ(stashList(fixture), list);

    const auto latest = Git::stashes(fixture.repository()).at(1);
    // Taken from a fresh list, position 1 now holds the oldest stash, and deleting it leaves only
    // the selected one.
    perform(fixture, Git::DeleteStash{latest});
    EXPECT_EQ(stashList(fixture), selected.id() + "\n");
}

TEST(Perform, TagPublicationSendsOnlyTheTagItChecked) {
    const Published published;
    const auto& clone = published.clone;
    clone.git({"tag", "-a", "-m", "Release", "v1"});
    const auto tag = tagNamed(clone, "v1");
    const auto mirror = FixtureRepository::createBare("main", "mirror.git");
    clone.addRemote("mirror", mirror.path().string());
    // As a mirror, the remote would have git push every ref; the result below shows only the tag
    // was sent.
    clone.git({"config", "remote.mirror.mirror", "true"});

    perform(clone, Git::PushTag{tag, "mirror"});
    // The mirror holds just refs/tags/v1, at the object id the tag had when it was read.
    EXPECT_EQ(references(mirror), tag.objectID + " refs/tags/v1\n");

    EXPECT_EQ(failureOf([&] { perform(clone, Git::PushTag{tag, "elsewhere"}); }),
              destinationMessage);
    // Re-creating v1 as a new annotated tag on another commit gives it a different object, so the
    // tag read earlier is refused.
    clone.git({"tag", "-f", "-a", "-m", "Again", "v1", "HEAD~"});
    EXPECT_EQ(failureOf([&] { perform(clone, Git::PushTag{tag, "origin"}); }),
              "The tag changed. Refresh and select it again.");
    clone.git({"tag", "-d", "v1"});
    // Once the tag is deleted, the failure is git's own text from resolving it.
    EXPECT_THAT(failureOf([&] { perform(clone, Git::PushTag{tag, "origin"}); }),
                HasSubstr("Needed a single revision"));
    // None of the refused attempts put a tag on origin.
    EXPECT_EQ(published.remote.git({"tag"}), "");
}

TEST(Perform, DeleteTagRemovesTheTagOnlyWhileItNamesTheSameObject) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.git({"tag", "v1"});
    const auto seen = tagNamed(fixture, "v1");
    fixture.commitFile("file", "2\n", "Second");
    // The lightweight tag is moved to the second commit, so the tag read earlier no longer names
    // the same object.
    fixture.git({"tag", "-f", "v1"});

    // Any failure passes here; only a call that returns normally, reported as "(no failure)",
    // fails the test.
    EXPECT_NE(failureOf([&] { perform(fixture, Git::DeleteTag{seen}); }), "(no failure)");
    EXPECT_EQ(fixture.git({"tag"}), "v1\n");

    perform(fixture, Git::DeleteTag{tagNamed(fixture, "v1")});
    EXPECT_EQ(fixture.git({"tag"}), "");
}

TEST(Perform, FirstPushRenamesTheBranchAndSetsTheUpstream) {
    const auto remote = FixtureRepository::createBare("main", "empty.git");
    const auto fixture = FixtureRepository::create("master");
    const auto tip = fixture.commitFile("file", "1\n", "First");

    // The local "master" is renamed to the chosen "main", pushed, given origin/main as upstream,
    // and origin is saved with the given URL.
    perform(fixture, Git::FirstPush{Git::URLDestination{remote.url()}, "main"});

    EXPECT_EQ(fixture.git({"branch", "--format=%(refname:short)"}), "main\n");
    EXPECT_EQ(remote.revParse("refs/heads/main"), tip);
    EXPECT_EQ(upstreamOf(fixture, "main"), "origin/main");
    EXPECT_EQ(fixture.git({"remote", "get-url", "origin"}), remote.url() + "\n");
}

TEST(Perform, FirstPushUnderTheBranchsOwnNameRenamesNothing) {
    const auto remote = FixtureRepository::createBare("main", "empty.git");
    const auto fixture = FixtureRepository::create("trunk");
    const auto tip = fixture.commitFile("file", "1\n", "First");
    const GitTrace trace;

    perform(fixture, Git::FirstPush{Git::URLDestination{remote.path().string()}, "trunk"});

    // When the names already match, neither the existence lookup nor a rename runs.
    EXPECT_FALSE(trace.ran("show-ref"));
    EXPECT_FALSE(trace.ran("branch"));
    EXPECT_EQ(remote.revParse("refs/heads/trunk"), tip);
    EXPECT_EQ(upstreamOf(fixture, "trunk"), "origin/trunk");
}

TEST(Perform, FirstPushRefusals) {
    const auto remote = FixtureRepository::createBare("main", "empty.git");
    const auto fixture = FixtureRepository::create("master");
    fixture.commitFile("file", "1\n", "First");
    fixture.createBranch("dev");
    // A branch whose name contains a bidirectional control character.
    fixture.createBranch("bidi\u202Eevil");
    const auto to = [&](const std::string& name) {
        return Git::FirstPush{Git::URLDestination{remote.url()}, name};
    };

    // Invalid names share one message, while an existing local branch is named in its own message.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"dev", "A local branch named “dev” already exists."},
        // The name reads as in the lists, never reordering the message.
        {"bidi\u202Eevil", "A local branch named “bidi\\u202Eevil” already exists."},
        {"-main", mainNameMessage},
        {"HEAD", mainNameMessage},
        {"two words", mainNameMessage},
        {"@{main}", mainNameMessage},
        {"", mainNameMessage},
    };
    for (const auto& [name, message] : cases) {
        EXPECT_EQ(failureOf([&] { perform(fixture, to(name)); }), message) << name;
    }
    // No refusal added a remote or renamed a branch.
    EXPECT_EQ(fixture.git({"remote"}), "");
    EXPECT_EQ(fixture.git({"branch", "--format=%(refname:short)"}),
              "bidi\u202Eevil\ndev\nmaster\n");

    // Three states where the setup no longer holds: a remote already exists, HEAD is detached, or
    // the branch has no commit yet; each gets the changed-destination message and nothing reaches
    // the remote.
    fixture.addRemote("upstream", remote.url());
    EXPECT_EQ(failureOf([&] { perform(fixture, to("main")); }), firstPushChangedMessage);
    fixture.git({"remote", "remove", "upstream"});
    fixture.git({"switch", "-q", "--detach"});
    EXPECT_EQ(failureOf([&] { perform(fixture, to("main")); }), firstPushChangedMessage);
    const auto unborn = FixtureRepository::create("main", "unborn");
    EXPECT_EQ(failureOf([&] { perform(unborn, to("main")); }), firstPushChangedMessage);
    EXPECT_EQ(references(remote), "");
}

namespace {

// Sets up first pushes to GitHub: a credential helper supplies the token, a URL rewrite sends the
// GitHub address to the local bare repository, and serve points the API host at a loopback server.
class FirstPushToGitHub : public ::testing::Test {
protected:
    using Reply = LoopbackServer::Reply;

    FixtureRepository remote = FixtureRepository::createBare("main", "tools.git");
    FixtureRepository fixture = FixtureRepository::create("master");
    // The helper's password is what the first test expects as the bearer token.
    TestCredentialHelper helper{"username=octo\npassword=s3cret\n"};
    // The address GitHub names leads to the bare repository on disk.
    ScopedGitConfig config{{{"credential.helper", helper.command()},
                            {"url." + remote.url() + ".insteadOf", gitHubAddress}}};
    // Null until serve is called, so each test calls serve before perform and before reading
    // requests.
    std::unique_ptr<LoopbackServer> server;

    // Static, so it is initialised before any instance member and the config initializer above can
    // use it.
    static inline const std::string gitHubAddress = "https://github.com/octo/tools.git";

    void serve(LoopbackServer::Handler handler) {
        server = std::make_unique<LoopbackServer>(std::move(handler));
        GitHubHosts::setApiHost(server->host());
    }
    // Restores the default API host after each test, so later code does not reach a server that
    // has already closed.
    void TearDown() override { GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost)); }
};

}  // namespace

TEST_F(FirstPushToGitHub, CreatesTheRepositoryAndPushesToIt) {
    const auto tip = fixture.commitFile("file", "1\n", "First");
    serve([](const LoopbackServer::Request&) {
        // Answers 201 with the repository's full name, as for a newly created repository.
        return Reply{.status = 201, .body = R"({"full_name":"octo/tools"})"};
    });

    // With both flags set, perform creates the repository with a POST marked private; the next
    // test, with both unset, only reads the account.
    perform(fixture, Git::FirstPush{Git::GitHubDestination{"tools", true, true}, "main"});

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/user/repos");
    EXPECT_THAT(requests[0].body, HasSubstr(R"("private":true)"));
    EXPECT_THAT(requests[0].header("Authorization"), ::testing::Optional(std::string("Bearer s3cret")));
    EXPECT_EQ(fixture.git({"config", "remote.origin.url"}), gitHubAddress + "\n");
    EXPECT_EQ(remote.revParse("refs/heads/main"), tip);
    EXPECT_EQ(upstreamOf(fixture, "main"), "origin/main");
}

TEST_F(FirstPushToGitHub, AnExistingRepositoryIsOnlyLookedUp) {
    const auto tip = fixture.commitFile("file", "1\n", "First");
    // No repository is created: a single GET reads the account, and the push keeps the branch's
    // existing name.
    serve([](const LoopbackServer::Request&) { return Reply{.body = R"({"login":"octo"})"}; });

    perform(fixture, Git::FirstPush{Git::GitHubDestination{"tools", false, false}, "master"});

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/user");
    EXPECT_EQ(remote.revParse("refs/heads/master"), tip);
}

TEST_F(FirstPushToGitHub, AChangeWhileGitHubAnswersStopsBeforeTheRemoteIsAdded) {
    fixture.commitFile("file", "1\n", "First");
    // The handler commits during the API call, so the repository changes while GitHub answers.
    serve([this](const LoopbackServer::Request&) {
        fixture.commitFile("file", "2\n", "Meanwhile");
        return Reply{.status = 201, .body = R"({"full_name":"octo/tools"})"};
    });

    EXPECT_EQ(failureOf([&] {
                  perform(fixture, Git::FirstPush{Git::GitHubDestination{"tools", true, false}, "main"});
              }),
              setupChangedMessage);
    // The request was made, but no remote was added and the branch was not renamed.
    EXPECT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(fixture.git({"remote"}), "");
    EXPECT_EQ(fixture.git({"branch", "--format=%(refname:short)"}), "master\n");
}
