/*
 * Checks the commit graph model's text helpers: reading the merged branch and destination out of a
 * merge subject, how a row shows its subject and branch name, and how branch creations, renames
 * and fork events become notes ordered by date. Commits come from commitWith, with a fixed ID
 * whose first seven characters are the short ID and, by default, two parents. It also checks fork
 * detection on a row and the raw values and IDs of fork events and branch creations.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "git/model/CommitGraph.h"

using namespace std::chrono_literals;
using Commit = CommitGraph::Commit;
using Row = CommitGraph::Row;
using Kind = CommitGraph::ForkEvent::Kind;
using testing::ElementsAre;

namespace {

// Two parents make commitWith's commits count as merges when their subject is parsed.
const std::vector<std::string> twoParents{"p1", "p2"};

// The short ID is the ID's first seven characters, which the creation-note cases rely on to
// recognise this commit.
Commit commitWith(std::string subject, std::vector<std::string> parents = twoParents) {
    return Commit{.id = "0123456789abcdef", .parents = std::move(parents), .shortID = "0123456",
                  .subject = std::move(subject)};
}

// n whole days after the clock's epoch, giving ordered dates that are easy to tell apart.
std::chrono::sys_seconds day(int n) { return std::chrono::sys_seconds{} + std::chrono::days{n}; }

}  // namespace

// Only a two-parent commit whose subject starts exactly "Merge branch '" or "Merge remote-tracking
// branch '" is read. The quoted name must be non-empty, with no space, tab, no-break space or
// quote, and only " into " may follow it. A destination needs one word after " into "; more words,
// or none, drop the destination but keep the merged name.
TEST(CommitGraphCommit, MergedBranchAndDestinationFromTheSubject) {
    struct Case {
        std::string subject;
        std::vector<std::string> parents;
        std::optional<std::string> merged;
        std::optional<std::string> destination;
    };
    const std::vector<std::string> one{"p1"};
    const std::vector<std::string> three{"p1", "p2", "p3"};
    const std::vector<Case> cases{
        {"Merge branch 'feature'", twoParents, "feature", std::nullopt},
        {"Merge branch 'feature' into develop", twoParents, "feature", "develop"},
        {"Merge remote-tracking branch 'origin/main' into main", twoParents, "origin/main", "main"},
        {"Merge remote-tracking branch 'origin/main'", twoParents, "origin/main", std::nullopt},
        {"Merge branch 'topic' of https://example.com/repo into main", twoParents, std::nullopt,
         std::nullopt},
        {"Merge branch 'my topic'", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'tab\there'", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'no\u00A0break'", twoParents, std::nullopt, std::nullopt},
        {"Merge branch ''", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'unterminated", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'feature' into main and more", twoParents, "feature", std::nullopt},
        {"Merge branch 'feature' into ", twoParents, "feature", std::nullopt},
        {"Merge branch 'a'b' into c", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'caf\u00E9' into ma\u00EEtre", twoParents, "caf\u00E9", "ma\u00EEtre"},
        {"merge branch 'feature'", twoParents, std::nullopt, std::nullopt},
        {"Merge pull request #1 from someone/feature", twoParents, std::nullopt, std::nullopt},
        {"Merge branch 'feature'", one, std::nullopt, std::nullopt},
        {"Merge branch 'feature' into main", three, std::nullopt, std::nullopt},
        {"", twoParents, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Commit commit = commitWith(c.subject, c.parents);
        EXPECT_EQ(commit.mergedBranchName(), c.merged) << c.subject;
        EXPECT_EQ(commit.mergeDestination(), c.destination) << c.subject;
    }
}

// A plain "Merge branch 'x'" subject names the row's label as its destination only when that label
// differs from x and the commit has two parents. Subjects that already have a destination,
// remote-tracking merges and unreadable names stay unchanged.
TEST(CommitGraphRow, DisplaySubject) {
    struct Case {
        std::string subject;
        std::optional<std::string> label;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"Merge branch 'feature'", "main", "Merge branch feature into main"},
        {"Merge branch 'feature'", "feature", "Merge branch 'feature'"},
        {"Merge branch 'feature'", std::nullopt, "Merge branch 'feature'"},
        {"Merge branch 'feature' into develop", "main", "Merge branch 'feature' into develop"},
        {"Merge remote-tracking branch 'origin/main'", "main",
         "Merge remote-tracking branch 'origin/main'"},
        {"Merge branch 'my topic'", "main", "Merge branch 'my topic'"},
        {"Fix the build", "main", "Fix the build"},
        {"", "main", "(No subject)"},
    };
    for (const auto& c : cases) {
        const Row row{.commit = commitWith(c.subject), .branchLabel = c.label};
        EXPECT_EQ(row.displaySubject(), c.shown) << c.subject << " / " << c.label.value_or("-");
    }
    const Row single{.commit = commitWith("Merge branch 'feature'", {"p1"}), .branchLabel = "main"};
    EXPECT_EQ(single.displaySubject(), "Merge branch 'feature'");
}

// A label found among the local tips is shown as it is. Otherwise the first local tip wins, even
// over a remote label whose short name is listed, and with no local tips the label is used.
TEST(CommitGraphRow, DisplayedBranchNamePrefersALocalTip) {
    struct Case {
        std::optional<std::string> label;
        std::vector<std::string> localTips;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases{
        {"origin/topic", {"topic"}, "topic"},
        {"topic", {"alpha", "topic"}, "topic"},
        {"origin/topic", {"alpha", "topic"}, "alpha"},
        {"origin/topic", {}, "origin/topic"},
        {std::nullopt, {"alpha"}, "alpha"},
        {std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const Row row{.localTips = c.localTips, .branchLabel = c.label};
        EXPECT_EQ(row.displayedBranchName(), c.shown) << c.label.value_or("-");
    }
}

// The starting point counts as this commit when it is HEAD, empty, the full ID or the short ID.
// Anything else, even an ID one character longer, is named after " created from ".
TEST(CommitGraphRow, CreationNotesNameTheStartingPointUnlessItIsThisCommit) {
    struct Case {
        std::string startingPoint;
        std::string connector;
        std::string other;
    };
    const std::vector<Case> cases{
        {"HEAD", " created", ""},
        {"0123456789abcdef", " created", ""},
        {"0123456", " created", ""},
        {"", " created", ""},
        {"main", " created from ", "main"},
        {"0123457", " created from ", "0123457"},
        {"0123456789abcdef0", " created from ", "0123456789abcdef0"},
    };
    for (const auto& c : cases) {
        const Row row{.commit = commitWith("Work", {"p1"}),
                      .branchCreations = {{"topic", c.startingPoint, day(3)}}};
        const CommitGraph::BranchNote expected{"topic", c.connector, c.other, day(3), "Created"};
        EXPECT_THAT(row.branchNotes(), ElementsAre(expected)) << c.startingPoint;
    }
}

// Undated notes come last, and equal dates keep the order renames, creations, fork events. Fork
// events take the commit's date and an inferred-creation source, and the merge-kind event gives no
// note.
TEST(CommitGraphRow, NotesAreNewestFirstUndatedLastAndStable) {
    Commit commit = commitWith("Work", {"p1"});
    commit.committedAt = day(2);
    const Row row{
        .commit = commit,
        .branchRenames = {{"old", "new", std::nullopt}, {"a", "b", day(1)}, {"b", "c", day(3)}},
        .branchCreations = {{"first", "main", day(3)}, {"second", "HEAD", std::nullopt}},
        .forkEvents = {{Kind::branch, "forked", "main"},
                       {Kind::merge, "develop", "feature"},
                       {Kind::branch, "orphan", std::nullopt}},
    };
    using Note = CommitGraph::BranchNote;
    const std::string inferred = "Fork commit (inferred creation)";
    EXPECT_THAT(row.branchNotes(),
                ElementsAre(Note{"b", " renamed to ", "c", day(3), "Renamed"},
                            Note{"first", " created from ", "main", day(3), "Created"},
                            Note{"forked", " created from ", "main", day(2), inferred},
                            Note{"orphan", " created", "", day(2), inferred},
                            Note{"a", " renamed to ", "b", day(1), "Renamed"},
                            Note{"old", " renamed to ", "new", std::nullopt, "Renamed"},
                            Note{"second", " created", "", std::nullopt, "Created"}));
}

// One incoming lane is not a fork; adding a second makes the row one.
TEST(CommitGraphRow, IdentityAndFork) {
    Row row{.commit = commitWith("Work", {"p1"}), .incomingLanes = {{1, 1}}};
    EXPECT_EQ(row.id(), "0123456789abcdef");
    EXPECT_FALSE(row.isFork());
    row.incomingLanes.push_back({2, 3});
    EXPECT_TRUE(row.isFork());
}

// Only the exact lowercase words parse. A fork event's ID joins kind and branch with a colon, and
// a creation's ID is its branch name alone.
TEST(CommitGraphForkEvent, KindRawValuesAndIdentity) {
    EXPECT_EQ(CommitGraph::ForkEvent::kindFromRawValue("branch"), Kind::branch);
    EXPECT_EQ(CommitGraph::ForkEvent::kindFromRawValue("merge"), Kind::merge);
    for (const char* text : {"Branch", "MERGE", "", "branch ", "fork"}) {
        EXPECT_EQ(CommitGraph::ForkEvent::kindFromRawValue(text), std::nullopt) << text;
    }
    EXPECT_EQ((CommitGraph::ForkEvent{Kind::branch, "feature", "main"}.id()), "branch:feature");
    EXPECT_EQ((CommitGraph::ForkEvent{Kind::merge, "develop", std::nullopt}.id()), "merge:develop");
    EXPECT_EQ((CommitGraph::BranchCreation{"topic", "main", std::nullopt}.id()), "topic");
}
