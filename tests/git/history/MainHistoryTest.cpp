/*
 * Checks how the main line of history is found. Git::mainReference picks one reference from the
 * known tips, an optional remote default reference and an optional configured branch name.
 * Git::parseFastForwards turns reflog text into a map from a fast-forwarded tip to the tip it
 * replaced. Git::mainHistory joins the two against real fixture repositories, giving the short
 * branch name, its tip and that map.
 */
#include "git/history/MainHistory.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

using testing::IsEmpty;

namespace {

// Three distinct forty-character IDs, the length of a hexadecimal SHA-1 object name, used both as
// reference tips and as reflog entry IDs.
const std::string a(40, 'a');
const std::string b(40, 'b');
const std::string c(40, 'c');

// Points every reference at the same ID, so the mainReference cases differ only in which reference
// names exist.
Git::ReferenceTips tipsOf(const std::vector<std::string>& references) {
    Git::ReferenceTips tips;
    for (const auto& reference : references) tips[reference] = a;
    return tips;
}

}  // namespace

// Together the cases give the order of choice: the local branch named like the remote default
// (develop beats master), then master, then main, then the default reference itself, then
// refs/heads plus the configured name. With none of these, or an empty configured name, nothing is
// chosen.
TEST(MainReference, RemoteDefaultThenMasterMainAndTheConfiguredName) {
    struct Case {
        std::vector<std::string> references;
        std::optional<std::string> defaultRef;
        std::optional<std::string> configured;
        std::optional<std::string> chosen;
    };
    const std::string originDevelop = "refs/remotes/origin/develop";
    const std::vector<Case> cases{
        {{"refs/heads/main", "refs/heads/master"}, std::nullopt, std::nullopt, "refs/heads/master"},
        {{"refs/heads/main", "refs/heads/master", "refs/heads/develop", originDevelop}, originDevelop,
         std::nullopt, "refs/heads/develop"},
        {{"refs/heads/main", originDevelop}, originDevelop, std::nullopt, "refs/heads/main"},
        {{"refs/heads/trunk", originDevelop}, originDevelop, std::nullopt, originDevelop},
        // The fallback is the default reference even when refTips lacks it.
        {{"refs/heads/trunk"}, originDevelop, std::nullopt, originDevelop},
        {{"refs/heads/trunk"}, std::nullopt, "trunk", "refs/heads/trunk"},
        {{"refs/heads/trunk", "refs/heads/main"}, std::nullopt, "trunk", "refs/heads/main"},
        {{"refs/heads/trunk"}, std::nullopt, std::nullopt, std::nullopt},
        {{"refs/heads/main"}, "refs/x", std::nullopt, "refs/heads/main"},
        {{}, std::nullopt, "", std::nullopt},
    };
    // The failure message prints the expected choice, or "none", to tell the cases apart.
    for (const auto& c : cases) {
        EXPECT_EQ(Git::mainReference(tipsOf(c.references), c.defaultRef, c.configured), c.chosen)
            << c.chosen.value_or("none");
    }
}

// Each reflog line is an ID, a tab and a subject, newest first, and a "merge ...: Fast-forward"
// entry maps its ID to the next older entry's ID. The cases leave out pull fast-forwards, real
// merges, a capital "Merge", an empty subject, an older entry without an ID and an older ID equal
// to the entry's own. Blank lines between entries are skipped.
TEST(FastForwards, OnlyFastForwardMergesIntoTheBranchCount) {
    struct Case {
        std::string reflog;
        std::unordered_map<std::string, std::string> fastForwards;
    };
    const std::vector<Case> cases{
        {b + "\tmerge topic: Fast-forward\n" + a + "\tcommit: work\n", {{b, a}}},
        {b + "\tmerge " + c.substr(0, 7) + ": Fast-forward\n\n" + a + "\tcommit: work\n", {{b, a}}},
        {b + "\tmerge topic: Fast-forward\n", {}},                            // oldest entry
        {b + "\tmerge topic: Fast-forward\n" + b + "\treset: moving to HEAD\n", {}},
        {b + "\tpull: Fast-forward\n" + a + "\tcommit: work\n", {}},
        {b + "\tmerge topic: Merge made by the 'ort' strategy.\n" + a + "\tcommit: work\n", {}},
        {b + "\tMerge topic: Fast-forward\n" + a + "\tcommit: work\n", {}},
        {b + "\t\n" + a + "\tcommit: work\n", {}},                            // no subject
        {b + "\tmerge topic: Fast-forward\n\t\n", {}},                         // no older ID
        // Reached twice: the older entry's previous tip wins.
        {b + "\tmerge topic: Fast-forward\n" + a + "\treset: moving to HEAD~1\n" + b +
             "\tmerge topic: Fast-forward\n" + c + "\tcommit: work\n",
         {{b, c}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Git::parseFastForwards(c.reflog), c.fastForwards) << c.reflog;
    }
}

// main is fast-forwarded from Base to the second topic commit, so main's reflog maps topic back to
// base.
TEST(MainHistory, FastForwardMergeIntoMainIsRecorded) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");
    fixture.switchToNewBranch("topic");
    fixture.commit("Topic one");
    const auto topic = fixture.commit("Topic two");
    fixture.checkout("main");
    fixture.git({"merge", "-q", "--ff-only", "topic"});
    const auto main = Git::mainHistory({{"refs/heads/main", topic}, {"refs/heads/topic", topic}},
                                       std::nullopt, fixture.repository());
    EXPECT_EQ(main, (CommitGraph::MainHistory{"main", topic, {{topic, base}}}));
}

// The second update names first as the expected old value, so the remote-tracking ref's own reflog
// holds the fast-forward, reported under the short name origin/develop.
TEST(MainHistory, RemoteTrackingFallbackReadsItsOwnReflog) {
    const auto fixture = FixtureRepository::create("trunk");
    const auto first = fixture.commit("First");
    const auto second = fixture.commit("Second");
    const std::string develop = "refs/remotes/origin/develop";
    fixture.git({"update-ref", "--create-reflog", "-m", "fetch: storing head", develop, first});
    fixture.git({"update-ref", "-m", "merge topic: Fast-forward", develop, second, first});
    const auto main = Git::mainHistory({{"refs/heads/trunk", second}, {develop, second}}, develop,
                                       fixture.repository());
    EXPECT_EQ(main, (CommitGraph::MainHistory{"origin/develop", second, {{second, first}}}));
}

// trunk is picked only through init.defaultBranch and loses once refs/heads/main exists, because
// the configured name is tried last.
TEST(MainHistory, ConfiguredDefaultBranchIsTheLastCandidate) {
    const auto fixture = FixtureRepository::create("trunk");
    const auto tip = fixture.commit("First");
    fixture.git({"config", "init.defaultBranch", "trunk"});
    const Git::ReferenceTips trunkOnly{{"refs/heads/trunk", tip}};
    ASSERT_TRUE(Git::mainHistory(trunkOnly, std::nullopt, fixture.repository()));
    EXPECT_EQ(Git::mainHistory(trunkOnly, std::nullopt, fixture.repository())->name, "trunk");

    auto withMain = trunkOnly;
    withMain["refs/heads/main"] = tip;
    EXPECT_EQ(Git::mainHistory(withMain, std::nullopt, fixture.repository())->name, "main");
}

// A plain folder has no reflog to read, yet the name and tip still come from the given tips, with
// an empty fast-forward map.
TEST(MainHistory, UnreadableReflogStillNamesTheBranch) {
    const Repository notARepository{TestEnvironment::makeFolder("plain").string()};
    EXPECT_EQ(Git::mainHistory({{"refs/heads/main", a}}, std::nullopt, notARepository),
              (CommitGraph::MainHistory{"main", a, {}}));
    // With only refs/heads/topic no candidate matches, so there is no history.
    EXPECT_EQ(Git::mainHistory({{"refs/heads/topic", a}}, std::nullopt, notARepository),
              std::nullopt);
    // A default reference that is no branch has no tip.
    EXPECT_EQ(Git::mainHistory({{"refs/heads/topic", a}}, "refs/remotes/origin/gone",
                               notARepository),
              std::nullopt);
}
