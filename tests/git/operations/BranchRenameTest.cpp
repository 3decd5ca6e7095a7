/*
 * Tests for Git::renameBranch, which renames a local branch and, when it tracks a fetched remote
 * branch, renames that remote branch and rewrites the local records that point at it. Published
 * builds a bare remote, a second bare fork and a clone with three tracking branches. Snapshots of
 * references and config show that a refused rename changed nothing. Refusals are checked for
 * invalid or taken names, unfetched or moved remote branches, and remotes with differing fetch and
 * push addresses. A failure after the remote rename must say the remote already changed, and
 * FakeGitHub drives the rename through a loopback REST server instead of a push.
 */
#include "git/operations/BranchRename.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

#include "github/GitHubHosts.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string invalidMessage = "Enter a valid branch name.";
const std::string inUseMessage = "The original branch is missing or the new name is already in use.";
const std::string destinationsMessage =
    "This remote has different fetch and push destinations. Review its configuration before "
    "renaming.";
const std::string fetchMessage = "Fetch this remote before renaming its branch.";

// Strips only trailing newlines, so multi-line output keeps its inner separators.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Every reference with its target, to show that nothing changed.
std::string references(const FixtureRepository& fixture) {
    // %(symref) makes a changed symbolic target, such as origin/HEAD, show up in the snapshot as
    // well.
    return fixture.git({"for-each-ref", "--format=%(refname) %(objectname) %(symref)"});
}

std::string config(const FixtureRepository& fixture, const std::string& key) {
    std::string value;
    // --get-all returns every value of a multi-valued key one per line. The exit status is not
    // checked.
    fixture.gitStatus({"config", "--get-all", key}, &value);
    return trimmed(value);
}

// A bare remote with main and topic; a clone in which topic and other track
// origin/topic and forked tracks topic on a second remote, fork.
struct Published {
    // Set from the constructor argument, so a test can supply its own bare repository, such as
    // FakeGitHub's.
    FixtureRepository remote;
    FixtureRepository fork = FixtureRepository::createBare("main", "fork.git");
    // Declared before clone so that it is constructed by the time makeClone writes into it.
    // Declaration order, not initialiser order, decides this.
    std::string topicTip;  // before clone, which sets it
    FixtureRepository clone;

    explicit Published(FixtureRepository bare = FixtureRepository::createBare())
        : remote(std::move(bare)), clone(makeClone(remote, fork, topicTip)) {}

    // Static so it can run inside the member initialiser, before the object is complete. topicTip
    // is filled through the reference.
    static FixtureRepository makeClone(const FixtureRepository& remote,
                                       const FixtureRepository& fork, std::string& topicTip) {
        auto clone = FixtureRepository::publishedClone(remote, [&](const auto& work) {
            work.switchToNewBranch("topic");
            topicTip = work.commitFile("file", "2\n", "Topic");
            // Pushing topic to fork gives the second remote a branch of the same name. The rename
            // tests then show that only origin's tracking records follow.
            work.git({"push", "-q", fork.path().string(), "topic"});
        });
        clone.addRemote("fork", fork.path().string());
        clone.git({"fetch", "-q", "fork"});
        // topic and other both track origin/topic, and forked tracks fork/topic.
        clone.git({"branch", "-q", "--track", "topic", "origin/topic"});
        clone.git({"branch", "-q", "--track", "other", "origin/topic"});
        clone.git({"branch", "-q", "--track", "forked", "fork/topic"});
        return clone;
    }
};

}  // namespace

TEST(RenameBranch, InvalidNamesAreRefused) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    fixture.createBranch("topic");
    const auto before = references(fixture);
    // Each name is one that git rejects as a branch name or reads as something else, such as a
    // revision or HEAD. Comparing references afterwards shows that the refusal came before any
    // change.
    for (const std::string name : {"", "-x", "@{-1}", "HEAD", "ends.lock", "two..dots", "a b"}) {
        EXPECT_EQ(failureOf([&] { Git::renameBranch("topic", name, fixture.repository()); }),
                  invalidMessage)
            << name;
    }
    EXPECT_EQ(references(fixture), before);
}

TEST(RenameBranch, NamesTakenByOtherBranchesAreRefused) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    for (const std::string name : {"x", "p/q", "a"}) fixture.createBranch(name);
    const auto before = references(fixture);

    // x is taken outright. x/y would need x as a folder, and p would collide with the folder of
    // p/q. missing has no branch to rename. All give the same message.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"main", "x"}, {"main", "x/y"}, {"main", "p"}, {"missing", "z"}};
    for (const auto& [old, name] : refused) {
        EXPECT_EQ(failureOf([&] { Git::renameBranch(old, name, fixture.repository()); }),
                  inUseMessage)
            << old << " to " << name;
    }
    EXPECT_EQ(references(fixture), before);

    // The branch itself is no obstacle: a may become a/b.
    Git::renameBranch("a", "a/b", fixture.repository());
    EXPECT_EQ(fixture.revParse("refs/heads/a/b"), fixture.head());
}

TEST(RenameBranch, WithoutARemoteBranchToRenameOnlyTheLocalBranchIsRenamed) {
    const Published published;
    const auto& clone = published.clone;
    // Any contact with the remote would fail.
    clone.git({"remote", "set-url", "origin", "/nonexistent/remote.git"});
    clone.git({"branch", "-q", "plain"});
    // local tracks a local branch. work names origin but merges refs/heads/done, which was never
    // fetched. Neither has a remote branch to rename.
    clone.git({"branch", "-q", "--track", "local", "main"});
    clone.git({"branch", "-q", "work"});
    clone.git({"config", "branch.work.remote", "origin"});
    clone.git({"config", "branch.work.merge", "refs/heads/done"});

    const std::vector<std::pair<std::string, std::string>> renames{
        {"plain", "plain2"}, {"local", "local2"}, {"work", "done"}};
    for (const auto& [old, name] : renames) {
        Git::renameBranch(old, name, clone.repository());
        // Exactly 1, the status show-ref gives for an absent reference, rather than any nonzero
        // error.
        EXPECT_EQ(clone.gitStatus({"show-ref", "--verify", "--quiet", "refs/heads/" + old}), 1) << old;
        EXPECT_EQ(clone.revParse("refs/heads/" + name), clone.head()) << name;
    }
    // The upstream settings move with the renamed branch: local2 still merges main and done still
    // merges refs/heads/done.
    EXPECT_EQ(config(clone, "branch.local2.merge"), "refs/heads/main");
    EXPECT_EQ(config(clone, "branch.done.merge"), "refs/heads/done");
    // The remote still lists exactly its original two branches.
    EXPECT_EQ(trimmed(published.remote.git({"for-each-ref", "--format=%(refname)"})),
              "refs/heads/main\nrefs/heads/topic");
}

TEST(RenameBranch, RemoteBranchAndLocalRecordsFollow) {
    const Published published;
    const auto& clone = published.clone;
    // As a mirror, the push would send every reference and fail with refspecs.
    clone.git({"config", "remote.origin.mirror", "true"});

    // A nested new name checks that the slash survives on the remote, in the local ref and in the
    // config keys.
    Git::renameBranch("topic", "feature/renamed", clone.repository());

    // The remote now has feature/renamed at the old topic tip and no topic branch.
    EXPECT_EQ(trimmed(published.remote.git({"for-each-ref", "--format=%(refname) %(objectname)"})),
              "refs/heads/feature/renamed " + published.topicTip + "\nrefs/heads/main " +
                  clone.revParse("main"));
    EXPECT_EQ(clone.revParse("refs/heads/feature/renamed"), published.topicTip);
    EXPECT_EQ(clone.gitStatus({"show-ref", "--verify", "--quiet", "refs/heads/topic"}), 1);

    // Both branches that tracked origin/topic now track the new branch; the
    // one tracking topic on the other remote keeps its setting.
    EXPECT_EQ(config(clone, "branch.feature/renamed.remote"), "origin");
    EXPECT_EQ(config(clone, "branch.feature/renamed.merge"), "refs/heads/feature/renamed");
    EXPECT_EQ(config(clone, "branch.other.merge"), "refs/heads/feature/renamed");
    EXPECT_EQ(config(clone, "branch.forked.merge"), "refs/heads/topic");

    // origin/topic is gone and origin/feature/renamed replaces it, while fork/topic is untouched.
    EXPECT_EQ(trimmed(clone.git({"for-each-ref", "--format=%(refname)", "refs/remotes/"})),
              "refs/remotes/fork/topic\nrefs/remotes/origin/HEAD\n"
              "refs/remotes/origin/feature/renamed\nrefs/remotes/origin/main");
    // main was not renamed, so origin/HEAD still points at origin/main.
    EXPECT_EQ(trimmed(clone.git({"symbolic-ref", "refs/remotes/origin/HEAD"})),
              "refs/remotes/origin/main");
}

TEST(RenameBranch, RemoteHeadRecordFollowsTheDefaultBranch) {
    const Published published;
    const auto& clone = published.clone;
    // A server that lets its default branch go (git refuses by default).
    published.remote.git({"config", "receive.denyDeleteCurrent", "ignore"});

    // main is both the clone's checked-out branch and origin's default, so the local HEAD, its
    // upstream record and origin/HEAD must all move together.
    Git::renameBranch("main", "trunk", clone.repository());

    EXPECT_EQ(trimmed(clone.git({"symbolic-ref", "refs/remotes/origin/HEAD"})),
              "refs/remotes/origin/trunk");
    EXPECT_EQ(trimmed(clone.git({"symbolic-ref", "HEAD"})), "refs/heads/trunk");
    EXPECT_EQ(config(clone, "branch.trunk.merge"), "refs/heads/trunk");
    // The push deleted main from the remote instead of leaving a copy.
    EXPECT_EQ(published.remote.gitStatus({"show-ref", "--verify", "--quiet", "refs/heads/main"}), 1);
}

TEST(RenameBranch, RefusalsChangeNothing) {
    // Each case combines a label, a change made to a fresh fixture, and the text expected in the
    // failure.
    struct Case {
        std::string title;
        std::function<void(const Published&)> prepare;
        std::string expected;  // the message, or a part of git's
    };
    const std::vector<Case> cases{
        {"never fetched",
         [](const Published& p) { p.clone.git({"update-ref", "-d", "refs/remotes/origin/topic"}); },
         fetchMessage},
        {"another push address",
         [](const Published& p) {
             // A push URL naming fork sends pushes somewhere other than where fetches come from.
             p.clone.git({"config", "remote.origin.pushurl", p.fork.path().string()});
         },
         destinationsMessage},
        {"two fetch addresses",
         [](const Published& p) {
             // A second url value gives origin two fetch addresses, which also counts as differing
             // destinations.
             p.clone.git({"config", "--add", "remote.origin.url", p.fork.path().string()});
         },
         destinationsMessage},
        // Only the remote has the new name: the second lease refuses the push.
        {"name taken on the remote",
         [](const Published& p) { p.remote.git({"branch", "renamed", "main"}); },
         "stale info"},
        // The remote branch moved since the last fetch: the first lease refuses.
        {"remote branch moved",
         [](const Published& p) { p.remote.git({"update-ref", "refs/heads/topic", "main"}); },
         "stale info"},
    };
    // Each case builds a fresh Published, so preparations never accumulate.
    for (const auto& c : cases) {
        const Published published;
        c.prepare(published);
        // Snapshots are taken after prepare, so only the rename's own effects are compared.
        const auto local = references(published.clone);
        const auto remote = references(published.remote);

        EXPECT_THAT(failureOf([&] {
                        Git::renameBranch("topic", "renamed", published.clone.repository());
                    }),
                    HasSubstr(c.expected))
            << c.title;
        EXPECT_EQ(references(published.clone), local) << c.title;
        EXPECT_EQ(references(published.remote), remote) << c.title;
        // topic's upstream record is also left as it was.
        EXPECT_EQ(config(published.clone, "branch.topic.merge"), "refs/heads/topic") << c.title;
    }
}

TEST(RenameBranch, FailureAfterTheRemoteRenameSaysSo) {
    const Published published;
    const auto& clone = published.clone;
    // Pushing works, fetching fails.
    clone.git({"config", "remote.origin.uploadpack", "false"});

    const auto message =
        failureOf([&] { Git::renameBranch("topic", "renamed", clone.repository()); });

    const std::string prefix =
        "The remote branch was renamed to “renamed”, but local updates were incomplete. ";
    // The remote rename succeeded, so the message must admit it and then give the reason the fetch
    // stopped.
    EXPECT_THAT(message, StartsWith(prefix));
    EXPECT_NE(message, prefix);  // followed by what stopped the fetch
    EXPECT_EQ(published.remote.revParse("refs/heads/renamed"), published.topicTip);
    // The local rename and its upstream record are in place even though the fetch failed.
    EXPECT_EQ(clone.revParse("refs/heads/renamed"), published.topicTip);
    EXPECT_EQ(config(clone, "branch.renamed.merge"), "refs/heads/renamed");
}

// The message names the new branch as the lists show it: "re" U+202E "named"
// would reorder the rest of the message.
TEST(RenameBranch, FailureAfterTheRemoteRenameNamesTheBranchAsTheListsShowIt) {
    const Published published;
    const auto& clone = published.clone;
    clone.git({"config", "remote.origin.uploadpack", "false"});

    EXPECT_THAT(failureOf([&] { Git::renameBranch("topic", "re\u202Enamed", clone.repository()); }),
                StartsWith("The remote branch was renamed to “re\\u202Enamed”, but local updates "
                           "were incomplete. "));
    EXPECT_EQ(published.remote.revParse("refs/heads/re\u202Enamed"), published.topicTip);
}

namespace {

// A GitHub repository octo/tools: its REST interface on a loopback server and
// its git side in a bare repository, reached through the ssh address
// git@github.com:octo/tools.git by an ssh command that serves local folders.
class FakeGitHub {
public:
    using Handler = std::function<LoopbackServer::Reply(const LoopbackServer::Request&,
                                                         const FixtureRepository& bare)>;

    // Wraps the handler so that it also receives the bare repository, which lets a reply change
    // refs on the server side.
    explicit FakeGitHub(Handler handler)
        : bare_(FixtureRepository::createBare("main", "octo/tools.git")),
          server_([this, handler](const LoopbackServer::Request& request) {
              return handler(request, bare_);
          }),
          credentials_("username=octo\npassword=tok-123\n"),
          config_({{"credential.helper", credentials_.command()},
                   {"core.sshCommand", writeSshCommand(bare_)},
                   {"ssh.variant", "simple"}}) {
        // The API host is process-wide. Tests point it at the loopback server for the object's
        // lifetime, and the destructor restores the default.
        GitHubHosts::setApiHost(server_.host());
    }
    ~FakeGitHub() { GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost)); }

    const FixtureRepository& bare() const { return bare_; }
    std::vector<LoopbackServer::Request> requests() const { return server_.requests(); }

private:
    // With ssh.variant simple, the last argument is the command git wants run. The loop keeps only
    // that argument and runs it from two folders above bare_, so the repository path in the ssh
    // address resolves to bare_.
    static std::string writeSshCommand(const FixtureRepository& bare) {
        const auto script = TestEnvironment::makeFolder("ssh") / "ssh";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for command; do :; done\n"
                                 "cd '" + bare.path().parent_path().parent_path().string() +
                                     "' && exec sh -c \"$command\"\n";
        // owner_all makes the script executable; without it, git could not run it as
        // core.sshCommand.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }

    FixtureRepository bare_;
    LoopbackServer server_;
    TestCredentialHelper credentials_;
    // Initialised last because it needs the script path built from bare_ and the helper command
    // from credentials_.
    ScopedGitConfig config_;
};

}  // namespace

TEST(RenameBranch, GitHubRemoteIsRenamedThroughItsInterface) {
    const FakeGitHub gitHub([](const LoopbackServer::Request& request, const FixtureRepository& bare) {
        // Any other request gets 404, so a call to the wrong endpoint fails the rename.
        if (request.target != "/repos/octo/tools/branches/topic/rename") {
            return LoopbackServer::Reply{.status = 404};
        }
        // Renames the branch in the bare repository so the following fetch sees the new name.
        bare.git({"branch", "-m", "topic", "renamed"});
        return LoopbackServer::Reply{.status = 201, .body = "{}"};
    });
    const Published published(gitHub.bare());
    const auto& clone = published.clone;
    // Fetching over ssh and pushing over https reach the same repository.
    clone.git({"remote", "set-url", "origin", "git@github.com:octo/tools.git"});
    clone.git({"remote", "set-url", "--push", "origin", "https://github.com/octo/tools.git"});

    Git::renameBranch("topic", "renamed", clone.repository());

    const auto requests = gitHub.requests();
    // A single POST means the rename went through the interface and not through a push.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(requests[0].body, R"({"new_name":"renamed"})");
    EXPECT_EQ(gitHub.bare().revParse("refs/heads/renamed"), published.topicTip);
    EXPECT_EQ(clone.revParse("refs/heads/renamed"), published.topicTip);
    EXPECT_EQ(config(clone, "branch.renamed.merge"), "refs/heads/renamed");
    // The follow-up fetch created origin/renamed and pruned origin/topic.
    EXPECT_EQ(clone.revParse("refs/remotes/origin/renamed"), published.topicTip);
    EXPECT_EQ(clone.gitStatus({"show-ref", "--verify", "--quiet", "refs/remotes/origin/topic"}), 1);
}

TEST(RenameBranch, GitHubRefusalChangesNothing) {
    const FakeGitHub gitHub([](const LoopbackServer::Request&, const FixtureRepository&) {
        // Every request is refused, and the operation appends the service's message text to its
        // own.
        return LoopbackServer::Reply{.status = 422, .body = R"({"message":"Branch exists"})"};
    });
    const Published published(gitHub.bare());
    const auto& clone = published.clone;
    clone.git({"remote", "set-url", "origin", "git@github.com:octo/tools.git"});
    const auto before = references(clone);

    EXPECT_EQ(failureOf([&] { Git::renameBranch("topic", "renamed", clone.repository()); }),
              "GitHub could not rename the branch. Branch exists");
    // Neither the clone's refs nor the bare repository's topic branch moved.
    EXPECT_EQ(references(clone), before);
    EXPECT_EQ(gitHub.bare().revParse("refs/heads/topic"), published.topicTip);
}
