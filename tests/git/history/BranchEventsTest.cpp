#include "git/history/BranchEvents.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

using Creation = CommitGraph::BranchCreation;
using Rename = CommitGraph::BranchRename;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

const std::string a(40, 'a');
const std::string b(40, 'b');
const std::string c(40, 'c');

std::chrono::sys_seconds at(long long seconds) {
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

std::string line(const std::string& id, const std::string& selector, const std::string& subject) {
    return id + "\t" + selector + "\t" + subject + "\n";
}

// The fixed date of the `n`th git command a fixture ran, counted from 0 (a
// fixture's commit() runs three: add, commit, rev-parse).
std::chrono::sys_seconds fixtureDate(int n) {
    return at(TestEnvironment::firstCommitTime + 60LL * n);
}

}  // namespace

TEST(CheckoutSources, OnlyACheckoutThatStaysOnItsCommitNamesASource) {
    // Oldest entry last, as git lists them.
    const std::string reflog =
        line(a, "HEAD@{107}", "checkout: moving from main to moved") +       // a, older entry b
        line(b, "HEAD@{106}", "checkout: moving from " + b.substr(0, 7) + " to abbrev") +
        line(b, "HEAD@{105}", "checkout: moving from " + b + " to full") +
        line(b, "HEAD@{104}", "checkout: moving from HEAD to fromHead") +
        line(b, "HEAD@{103}", "checkout: moving from a to b to c") +          // three parts
        line(b, "HEAD", "checkout: moving from main to noDate") +
        line(b, "HEAD@{102}", "commit: checkout: moving from main to x") +
        line(b, "HEAD@{101}", "checkout: moving from main to topic") +
        line(b, "HEAD@{101}", "checkout: moving from develop to topic") +
        line(b, "HEAD@{100}", "checkout: moving from main to oldest");       // no older entry
    EXPECT_EQ(Git::parseCheckoutSources(reflog),
              (Git::CheckoutSources{{"topic@{101}" + b, {"main", "develop"}}}));
}

TEST(CheckoutSources, EmptyFieldsCountAndAShortLineStillMovesOn) {
    const std::string reflog =
        line(a, "HEAD@{3}", "checkout: moving from main to afterShort") +  // older entry is "a"
        a + "\tHEAD@{2}\n" +                                             // two fields
        line(b, "", "checkout: moving from main to noSelector") +
        line(b, "HEAD@{1}", "commit: one");
    EXPECT_EQ(Git::parseCheckoutSources(reflog),
              (Git::CheckoutSources{{"afterShort@{3}" + a, {"main"}}}));
}

TEST(BranchEvents, CreationsTakeTheirSourceFromTheCheckout) {
    const Git::CheckoutSources sources{
        {"topic@{100}" + a, {"main"}},
        {"self@{101}" + a, {"main"}},
        {"named@{102}" + a, {"main"}},
        {"twice@{103}" + a, {"main", "develop"}},
    };
    const std::string reflog =
        line(a, "refs/heads/topic@{100}", "branch: Created from HEAD") +
        line(a, "refs/heads/self@{101}", "branch: Created from " + a) +
        line(a, "refs/heads/named@{102}", "branch: Created from develop") +
        line(a, "refs/heads/twice@{103}", "branch: Created from HEAD") +
        line(a, "refs/heads/alone@{104}", "branch: Created from HEAD") +
        line(a, "refs/heads/abbrev@{105}", "branch: Created from " + a.substr(0, 7)) +
        line(a, "refs/heads/undated@{later}", "branch: Created from HEAD");
    const auto events = Git::parseBranchEvents(reflog, sources);
    EXPECT_THAT(events.renames, IsEmpty());
    EXPECT_EQ(events.creations, (CommitGraph::CreationsByCommit{{a, {
        Creation{"topic", "main", at(100)},
        Creation{"self", "main", at(101)},
        Creation{"named", "develop", at(102)},
        Creation{"twice", "HEAD", at(103)},
        Creation{"alone", "HEAD", at(104)},
        Creation{"abbrev", a.substr(0, 7), at(105)},
        Creation{"undated", "HEAD", std::nullopt},
    }}}));
}

TEST(BranchEvents, RenamesChainBackToTheNameABranchWasCreatedWith) {
    const Git::CheckoutSources sources{{"first@{100}" + a, {"main"}}};
    const std::string reflog =
        line(c, "refs/heads/third@{300}", "Branch: renamed refs/heads/second to refs/heads/third") +
        line(b, "refs/heads/third@{200}", "Branch: renamed refs/heads/first to refs/heads/second") +
        line(b, "refs/heads/third@{150}", "commit: work") +
        line(a, "refs/heads/third@{100}", "branch: Created from HEAD") +
        line(a, "refs/heads/other@{100}", "branch: Created from main");
    const auto events = Git::parseBranchEvents(reflog, sources);
    EXPECT_EQ(events.creations, (CommitGraph::CreationsByCommit{{a, {
        Creation{"first", "main", at(100)},
        Creation{"other", "main", at(100)},
    }}}));
    EXPECT_EQ(events.renames, (CommitGraph::RenamesByCommit{
        {c, {Rename{"second", "third", at(300)}}},
        {b, {Rename{"first", "second", at(200)}}},
    }));
}

TEST(BranchEvents, MalformedAndForeignLinesAreSkipped) {
    const std::string reflog =
        line(a, "HEAD@{1}", "branch: Created from main") +
        line(a, "refs/remotes/origin/main@{1}", "branch: Created from main") +
        line(a, "refs/stash@{1}", "branch: Created from main") +
        line(a, "refs/heads/noDate", "branch: Created from main") +
        line(a, "refs/heads/kept@{3}", "Branch: renamed refs/tags/x to refs/heads/kept") +
        line(a, "refs/heads/kept@{3}", "Branch: renamed refs/heads/x to refs/heads/kept now") +
        line(a, "refs/heads/kept@{3}", "Branch: renamed refs/heads/x into refs/heads/kept") +
        line(a, "refs/heads/kept@{2}", "commit: branch: Created from main") +
        a + "\trefs/heads/kept@{2}\n" +
        a + "\t\trefs/heads/kept@{1}\tbranch: Created from main\n" +  // empty field dropped
        line(b, "refs/heads/kept@{1}", "branch: Created from main") +
        line(b, "refs/heads/kept@{1}", "branch: Created from develop");  // same name, same commit
    const auto events = Git::parseBranchEvents(reflog, {});
    EXPECT_THAT(events.renames, IsEmpty());
    EXPECT_EQ(events.creations, (CommitGraph::CreationsByCommit{
        {a, {Creation{"kept", "main", at(1)}}},
        {b, {Creation{"kept", "main", at(1)}}},
    }));
}

TEST(BranchEvents, SwitchingToANewBranchRecordsTheBranchItLeft) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");        // git 0 to 2
    fixture.git({"switch", "-q", "-c", "feature"});  // git 3
    fixture.createBranch("plain");                   // git 4
    const auto events = Git::branchEvents(fixture.repository());
    EXPECT_THAT(events.renames, IsEmpty());
    ASSERT_EQ(events.creations.size(), 1u);
    EXPECT_THAT(events.creations.at(base),
                UnorderedElementsAre(Creation{"feature", "main", fixtureDate(3)},
                                     Creation{"plain", "HEAD", fixtureDate(4)}));
}

TEST(BranchEvents, TwoRenamesGiveOneCreationUnderTheFirstName) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");          // git 0 to 2
    fixture.switchToNewBranch("first");                // git 3
    const auto work = fixture.commit("Work");          // git 4 to 6
    fixture.git({"branch", "-m", "first", "second"});  // git 7
    const auto more = fixture.commit("More");          // git 8 to 10
    fixture.git({"branch", "-m", "second", "third"});  // git 11
    const auto events = Git::branchEvents(fixture.repository());
    EXPECT_EQ(events.creations, (CommitGraph::CreationsByCommit{
        {base, {Creation{"first", "main", fixtureDate(3)}}},
    }));
    EXPECT_EQ(events.renames, (CommitGraph::RenamesByCommit{
        {work, {Rename{"first", "second", fixtureDate(7)}}},
        {more, {Rename{"second", "third", fixtureDate(11)}}},
    }));
}

TEST(BranchEvents, NoReflogsOrNoRepositoryGiveNoEvents) {
    const auto fixture = FixtureRepository::create();
    fixture.git({"config", "core.logAllRefUpdates", "false"});
    fixture.commit("Base");
    fixture.switchToNewBranch("feature");
    EXPECT_EQ(Git::branchEvents(fixture.repository()), Git::BranchEvents{});

    const Repository notARepository{TestEnvironment::makeFolder("plain").string()};
    EXPECT_EQ(Git::branchEvents(notARepository), Git::BranchEvents{});
    EXPECT_THAT(Git::checkoutSources(notARepository), IsEmpty());
}
