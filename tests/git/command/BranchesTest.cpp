#include "git/command/Branches.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"

namespace {

using Branch = RepositoryBranches::Branch;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

const std::string tipA(40, 'a');
const std::string tipB(40, 'b');

std::string line(const std::string& name, const std::string& upstream = {},
                 const std::string& upstreamRemote = {}, const std::string& symref = {},
                 const std::string& tip = tipA) {
    return name + "\t \t" + symref + "\t" + tip + "\t" + upstream + "\t" + upstreamRemote + "\n";
}

int gitCount(const FixtureRepository& fixture, const std::vector<std::string>& range) {
    std::vector<std::string> arguments{"rev-list", "--count"};
    arguments.insert(arguments.end(), range.begin(), range.end());
    arguments.emplace_back("--");
    return std::stoi(fixture.git(arguments));
}

const Branch* localBranch(const RepositoryBranches& branches, const std::string& name) {
    for (const auto& branch : branches.local) {
        if (branch.name == name) return &branch;
    }
    return nullptr;
}

}  // namespace

TEST(BranchListing, ComparisonOfALocalBranch) {
    struct Case {
        const char* what;
        std::string remotes;
        std::string references;  // the local branch "topic" comes first
        bool needsPublishing;
        std::vector<std::string> range;
        std::string label;
    };
    const std::vector<std::string> unpublished{tipA, "--not", "--remotes"};
    const std::vector<Case> cases{
        {"no remotes", "", line("refs/heads/topic"), true, unpublished, "known remote branches"},
        {"upstream exists, other name", "origin\n",
         line("refs/heads/topic", "refs/remotes/origin/main", "origin") +
             line("refs/remotes/origin/main") + line("refs/remotes/origin/topic"),
         false, {"refs/remotes/origin/main.." + tipA}, "origin/main"},
        {"upstream pruned: other remotes are not consulted", "fork\norigin\n",
         line("refs/heads/topic", "refs/remotes/origin/topic", "origin") +
             line("refs/remotes/fork/topic"),
         true, unpublished, "known remote branches"},
        {"no upstream, same name on two remotes", "fork\norigin\n",
         line("refs/heads/topic") + line("refs/remotes/fork/topic") +
             line("refs/remotes/origin/topic"),
         false, unpublished, "known remote branches"},
        {"no upstream, same name on one remote", "fork\norigin\n",
         line("refs/heads/topic") + line("refs/remotes/origin/topic"), false,
         {"refs/remotes/origin/topic.." + tipA}, "origin/topic"},
        {"local upstream falls back to the remotes", "origin\n",
         line("refs/heads/topic", "refs/heads/main", ".") + line("refs/remotes/origin/topic"),
         false, {"refs/remotes/origin/topic.." + tipA}, "origin/topic"},
        {"a symbolic reference is no candidate", "origin\n",
         line("refs/heads/topic") +
             line("refs/remotes/origin/topic", {}, {}, "refs/remotes/origin/main"),
         true, unpublished, "known remote branches"},
    };
    for (const auto& c : cases) {
        const auto listing = Git::parseBranchListing(c.remotes, c.references);
        ASSERT_FALSE(listing.branches.local.empty()) << c.what;
        const auto& topic = listing.branches.local.front();
        EXPECT_EQ(topic.name, "topic") << c.what;
        EXPECT_EQ(topic.needsPublishing, c.needsPublishing) << c.what;
        EXPECT_EQ(topic.comparison, c.label) << c.what;
        EXPECT_EQ(listing.countRanges.front(), c.range) << c.what;
    }
}

TEST(BranchListing, RemoteTrackingBranchesGoToTheLongestMatchingRemote) {
    const std::string remotes = "origin\norigin/team\nnever-fetched\n";
    const std::string references =
        line("refs/heads/main", {}, {}, {}, tipB) +
        line("refs/remotes/old/topic") +
        line("refs/remotes/origin/HEAD", {}, {}, "refs/remotes/origin/y") +
        line("refs/remotes/origin/feature/find") +
        line("refs/remotes/origin/team/x") +
        line("refs/remotes/origin/y") +
        line("refs/remotes/stray") +
        line("refs/remotes/up/HEAD") +                                // not symbolic: a branch
        line("refs/remotes/up/alias", {}, {}, "refs/remotes/up/HEAD") +  // symbolic, not HEAD
        line("refs/tags/v1") +
        "refs/remotes/origin/short\t \t" + tipA + "\n";               // malformed

    const auto listing = Git::parseBranchListing(remotes, references);

    const auto names = [](const std::vector<Branch>& branches) {
        std::vector<std::string> result;
        for (const auto& branch : branches) result.push_back(branch.name);
        return result;
    };
    ASSERT_EQ(listing.branches.remotes.size(), 5u);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"never-fetched", {}},
        {"old", {"topic"}},
        {"origin", {"feature/find", "y"}},
        {"origin/team", {"x"}},
        {"up", {"HEAD", "alias"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listing.branches.remotes[i].name, expected[i].first);
        EXPECT_EQ(names(listing.branches.remotes[i].branches), expected[i].second)
            << expected[i].first;
    }
    EXPECT_EQ(listing.branches.remotes[2].branches[0],
              (Branch{.tip = tipA, .name = "feature/find"}));
    EXPECT_THAT(listing.branches.local,
                ElementsAre(Field(&Branch::tip, tipB)));
}

TEST(BranchListing, CommitCounts) {
    const std::vector<std::pair<std::string, int>> cases{
        {"0", 0}, {"12", 12}, {"", 0}, {"12a", 0}, {" 12", 0}, {"twelve", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(Git::parseCommitCount(text), count) << text;
}

TEST(BranchListing, CountsWithinAWalk) {
    // d's parent c and its merge parent b; b and c on a; x's parent is outside the walk.
    const std::string walk = "d c b\nc a\nb a\na\nx outside\n";
    const std::vector<std::pair<std::vector<std::string>, std::vector<int>>> cases{
        {{"d"}, {4}},                      // the diamond's base counted once
        {{"c", "b", "a"}, {2, 2, 1}},
        {{"x"}, {1}},                      // a parent outside the walk is not counted
        {{"missing", "d", "d"}, {0, 4, 4}},  // outside the walk, and one tip twice
        {{}, {}},
    };
    for (const auto& [tips, counts] : cases) EXPECT_EQ(Git::countsWithinWalk(walk, tips), counts);
    EXPECT_EQ(Git::countsWithinWalk("", {"a"}), std::vector<int>{0});
}

TEST(Branches, BranchesCountedAgainstEveryRemoteBranchAgreeWithGit) {
    const auto remote = FixtureRepository::createBare();
    const auto clone = FixtureRepository::cloneOf(remote);
    clone.commitFile("a", "1", "first");
    clone.commitFile("a", "2", "second");
    clone.git({"push", "-q", "origin", "main", "main:published"});
    clone.git({"fetch", "-q"});
    // Local branches with no remote counterpart, sharing commits and a merge.
    clone.switchToNewBranch("left");
    clone.commitFile("l", "1", "left one");
    clone.commitFile("l", "2", "left two");
    clone.checkout("main");
    clone.switchToNewBranch("right");
    clone.commitFile("r", "1", "right one");
    clone.merge("left", "merge left");
    clone.createBranch("same-as-right");
    clone.createBranch("on-the-remote", clone.revParse("origin/published"));
    clone.createBranch("behind-the-remote", "origin/published~1");
    clone.checkout("main");

    const auto branches = Git::branches(clone.repository());

    ASSERT_EQ(branches.local.size(), 6u);
    for (const auto& branch : branches.local) {
        if (branch.name == "main") continue;  // counted against origin/main
        EXPECT_EQ(branch.comparison, "known remote branches") << branch.name;
        EXPECT_EQ(branch.outgoing, gitCount(clone, {branch.tip, "--not", "--remotes"})) << branch.name;
    }
    EXPECT_EQ(localBranch(branches, "right")->outgoing, 4);
    EXPECT_EQ(localBranch(branches, "same-as-right")->outgoing, 4);
    EXPECT_EQ(localBranch(branches, "left")->outgoing, 2);
    EXPECT_EQ(localBranch(branches, "on-the-remote")->outgoing, 0);
    EXPECT_EQ(localBranch(branches, "behind-the-remote")->outgoing, 0);
}

TEST(Branches, WithoutRemotesEveryBranchNeedsPublishing) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a", "1", "first");
    fixture.commitFile("a", "2", "second");
    fixture.switchToNewBranch("feature/ünïcødé");
    fixture.commitFile("b", "1", "third");
    fixture.createBranch("日本/ブランチ", "HEAD~2");

    const auto branches = Git::branches(fixture.repository());

    EXPECT_THAT(branches.remotes, IsEmpty());
    ASSERT_EQ(branches.local.size(), 3u);
    for (const auto& branch : branches.local) {
        EXPECT_TRUE(branch.needsPublishing) << branch.name;
        EXPECT_EQ(branch.comparison, "known remote branches") << branch.name;
        EXPECT_EQ(branch.tip, fixture.revParse("refs/heads/" + branch.name));
        EXPECT_EQ(branch.outgoing, gitCount(fixture, {branch.tip, "--not", "--remotes"}));
        EXPECT_EQ(branch.isCurrent, branch.name == "feature/ünïcødé") << branch.name;
    }
    EXPECT_EQ(localBranch(branches, "日本/ブランチ")->outgoing, 1);
    EXPECT_EQ(localBranch(branches, "feature/ünïcødé")->outgoing, 3);

    fixture.checkout("--detach");
    for (const auto& branch : Git::branches(fixture.repository()).local) {
        EXPECT_FALSE(branch.isCurrent) << branch.name;
    }
}

TEST(Branches, ATrackingBranchCountsAgainstItsUpstream) {
    const auto remote = FixtureRepository::createBare();
    const auto seed = FixtureRepository::cloneOf(remote, "seed");
    seed.commitFile("a", "1", "first");
    seed.git({"push", "-q", "origin", "main"});
    const auto clone = FixtureRepository::cloneOf(remote);
    clone.commitFile("a", "2", "second");
    clone.commitFile("a", "3", "third");
    clone.switchToNewBranch("topic");
    clone.commitFile("b", "1", "topic work");
    clone.checkout("main");
    ASSERT_EQ(clone.git({"symbolic-ref", "refs/remotes/origin/HEAD"}), "refs/remotes/origin/main\n");

    const auto branches = Git::branches(clone.repository());

    ASSERT_THAT(branches.remotes, ElementsAre(Field(&RepositoryBranches::Remote::name, "origin")));
    EXPECT_EQ(branches.remotes[0].branches,
              (std::vector<Branch>{{.tip = clone.revParse("origin/main"), .name = "main"}}));
    const auto* main = localBranch(branches, "main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isCurrent);
    EXPECT_FALSE(main->needsPublishing);
    EXPECT_EQ(main->comparison, "origin/main");
    EXPECT_EQ(main->outgoing, gitCount(clone, {"origin/main..main"}));
    EXPECT_EQ(main->outgoing, 2);
    const auto* topic = localBranch(branches, "topic");
    ASSERT_NE(topic, nullptr);
    EXPECT_TRUE(topic->needsPublishing);
    EXPECT_EQ(topic->outgoing, 3);

    // Three distinct commits: the two on main are shared with topic.
    EXPECT_EQ(Git::outgoingCommitCount(clone.repository()), 3);
}

TEST(Branches, RemotesWhoseNamesNestResolveTheirOwnBranches) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a", "1", "first");
    const auto origin = FixtureRepository::createBare("main", "origin.git");
    const auto team = FixtureRepository::createBare("main", "team.git");
    fixture.addRemote("origin", origin.url());
    fixture.addRemote("origin/team", team.url());
    fixture.git({"push", "-q", "origin", "main", "main:feature/find"});
    fixture.git({"push", "-q", "origin/team", "main:x", "main:ä/ö"});
    fixture.git({"fetch", "-q", "--all"});

    const auto branches = Git::branches(fixture.repository());

    ASSERT_EQ(branches.remotes.size(), 2u);
    const auto names = [](const RepositoryBranches::Remote& remote) {
        std::vector<std::string> result;
        for (const auto& branch : remote.branches) result.push_back(branch.name);
        return result;
    };
    EXPECT_EQ(branches.remotes[0].name, "origin");
    EXPECT_EQ(names(branches.remotes[0]), (std::vector<std::string>{"feature/find", "main"}));
    EXPECT_EQ(branches.remotes[1].name, "origin/team");
    EXPECT_EQ(names(branches.remotes[1]), (std::vector<std::string>{"x", "ä/ö"}));
    // main exists on origin only (origin/team has no "main"), so it compares with it.
    EXPECT_EQ(branches.local.at(0).comparison, "origin/main");
    EXPECT_FALSE(branches.local.at(0).needsPublishing);
}

TEST(Branches, AFailedCountLeavesThatBranchAtZero) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a", "1", "first");
    fixture.git({"checkout", "-q", "--orphan", "broken"});
    const auto lost = fixture.commitFile("b", "1", "lost parent");
    fixture.commitFile("b", "2", "child");
    fixture.checkout("main");
    std::filesystem::remove(fixture.path() / ".git/objects" / lost.substr(0, 2) / lost.substr(2));

    const auto branches = Git::branches(fixture.repository());

    EXPECT_EQ(localBranch(branches, "broken")->outgoing, 0);
    EXPECT_EQ(localBranch(branches, "broken")->comparison, "known remote branches");
    EXPECT_EQ(localBranch(branches, "main")->outgoing, 1);
}
