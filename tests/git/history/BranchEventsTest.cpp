#include "git/history/BranchEvents.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "git/history/HistoryLoading.h"
#include "git/history/Reflogs.h"
#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

using Creation = CommitGraph::BranchCreation;
using Rename = CommitGraph::BranchRename;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace Git {
void PrintTo(const ReflogEntry& entry, std::ostream* out) {
    *out << entry.commitID.substr(0, 7) << " @" << entry.seconds << " \"" << entry.subject << '"';
}
}  // namespace Git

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

TEST(Reflogs, FileLinesAsGitReadsThem) {
    const std::string zero(40, '0');
    const std::string who = " Ann <ann@example.com> ";
    const std::string file =
        zero + " " + a + who + "100 +0000\tbranch: Created from main\n" +
        a + " " + b + who + "200 -0130\tcommit: tab\tin it\n" +
        b + " " + c + who + "300 +0000\n" +                           // no subject
        b + " " + c + who + "350 +0000 moved\n" +                     // no tab: kept after the zone
        c + " " + zero + who + "400 +0000\tbranch: deleted\n" +       // names no commit
        c + " " + b + who + "0 +0000\tzero date\n" +
        c + " " + b + " Ann <ann@example.com>500 +0000\tno space\n" +
        c + " " + b + " Ann ann@example.com 500 +0000\tno email end\n" +
        c + " " + b + who + "500 0000\tno zone sign\n" +
        c + " " + b.substr(1) + who + "500 +0000\tshort ID\n" +
        c + " " + a + who + "700 +0000\tlast\n" +
        c + " " + b + who + "600 +0000\tno line feed";
    const Git::ReflogEntry last{a, 700, "last"}, moved{c, 350, " moved"}, bare{c, 300, ""},
        tab{b, 200, "commit: tab\tin it"}, created{a, 100, "branch: Created from main"};
    EXPECT_THAT(Git::parseReflogFile(file), ElementsAre(last, moved, bare, tab, created));

    // At some dates only, each entry with the next older one.
    EXPECT_THAT(Git::reflogEntriesAt(file, {700}), ElementsAre(last, moved));
    EXPECT_THAT(Git::reflogEntriesAt(file, {300, 100}), ElementsAre(bare, tab, created));
    EXPECT_THAT(Git::reflogEntriesAt(file, {400, 500, 600}), IsEmpty());
}

// Read from git's files, the events are those that git's own reflog walk
// gives: local branches only, renames chained back, HEAD's checkouts as
// sources, entries of equal dates in git's order, in a linked worktree and
// below the top of the work tree too.
TEST(BranchEvents, ReadingTheFilesGivesWhatGitsReflogWalkGives) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");
    fixture.git({"switch", "-q", "-c", "feature"});
    const auto work = fixture.commit("Work");
    fixture.createBranch("plain");
    fixture.git({"branch", "-m", "feature", "team/feature"});
    fixture.git({"branch", "-m", "team/feature", "team/renamed"});
    fixture.checkout("main");
    fixture.git({"checkout", "-q", "--detach"});
    fixture.git({"switch", "-q", "-c", "from-detached"});
    fixture.git({"update-ref", "--create-reflog", "-m", "branch: Created from main",
                 "refs/remotes/origin/main", base});
    // Two branches renamed at the same commit in the same second.
    for (const std::string name : {"tie-b", "tie-a"}) {
        fixture.git({"update-ref", "refs/heads/" + name, base});
        std::ofstream(fixture.path() / ".git/logs/refs/heads" / name)
            << std::string(40, '0') << " " << base << " Ann <ann@example.com> 1700000000 +0000\t"
            << "Branch: renamed refs/heads/old-" << name << " to refs/heads/" << name << "\n";
    }
    const auto worktree = fixture.path().parent_path() / "worktree";
    fixture.git({"worktree", "add", "-q", "-b", "elsewhere", worktree.string(), "plain"});
    // A folder within the work tree, where git itself says where the reflogs are.
    const auto inside = fixture.path() / "inside";
    std::filesystem::create_directory(inside);

    for (const auto& folder : {fixture.path().string(), worktree.string(), inside.string()}) {
        const auto git = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), {"-C", folder});
            return fixture.git(arguments);
        };
        SCOPED_TRACE(folder);
        const std::string format = "--format=%H%x09%gD%x09%gs";
        const auto head = Git::parseCheckoutSources(
            git({"reflog", "show", "HEAD", "--date=unix", format, "--"}));
        const auto expected = Git::parseBranchEvents(
            git({"reflog", "show", "--all", "--date=unix", format,
                 "--grep-reflog=^branch: Created from ", "--grep-reflog=^Branch: renamed "}),
            head);
        const Repository repository{folder};
        EXPECT_EQ(Git::branchEvents(repository), expected);
        EXPECT_EQ(Git::checkoutSources(repository), head);
        EXPECT_EQ(expected.creations.at(base).size(), 2u);  // feature, from-detached
        EXPECT_EQ(expected.creations.at(work).size(), 2u);  // plain, elsewhere
        EXPECT_EQ(expected.renames.at(work).size(), 2u);
        EXPECT_EQ(expected.renames.at(base).size(), 2u);    // the two of the same second
    }
}

// A remote-tracking reflog is never read: one whose entry names a damaged
// object used to make git's walk of every reflog fail, and every event with it.
TEST(BranchEvents, ADamagedRemoteTrackingReflogHidesNoEvents) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");  // git 0 to 2
    fixture.switchToNewBranch("topic");        // git 3
    fixture.git({"update-ref", "refs/remotes/origin/topic", base});
    const std::string damaged = "12" + std::string(38, '3');
    fixture.write(".git/objects/12/" + damaged.substr(2), "not an object");
    fixture.write(".git/logs/refs/remotes/origin/topic",
                  std::string(40, '0') + " " + damaged + " Ann <ann@example.com> 1 +0000\tfetch\n");
    EXPECT_EQ(Git::branchEvents(fixture.repository()).creations,
              (CommitGraph::CreationsByCommit{{base, {Creation{"topic", "main", fixtureDate(3)}}}}));
}
