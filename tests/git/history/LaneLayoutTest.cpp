#include <gmock/gmock.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "git/history/LaneLayout.h"

using Commit = CommitGraph::Commit;
using Segment = CommitGraph::Segment;
using ForkEvent = CommitGraph::ForkEvent;
using MainHistory = CommitGraph::MainHistory;
using Kind = ForkEvent::Kind;
using Names = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

void PrintTo(const Segment& segment, std::ostream* out) {
    *out << "lane " << segment.lane << " colour " << segment.color;
}

void PrintTo(const ForkEvent& event, std::ostream* out) {
    *out << event.id() << " from " << event.source.value_or("-");
}

namespace {

Commit commit(std::string id, std::vector<std::string> parents, std::string subject = "Work") {
    return Commit{.id = std::move(id), .parents = std::move(parents), .subject = std::move(subject)};
}

struct Inputs {
    CommitGraph::NamesByCommit tips;
    std::optional<MainHistory> main;
    CommitGraph::NamesByCommit localTips;
    CommitGraph::CreationsByCommit creations;
    CommitGraph::RenamesByCommit renames;
};

CommitGraph layOut(std::vector<Commit> commits, const Inputs& in) {
    return CommitGraph(std::move(commits), in.tips, in.localTips, in.creations, false, in.main,
                       in.renames);
}

// What the drawing shows of one row.
struct Shape {
    int lane;
    int color;
    std::vector<Segment> incoming;
    std::vector<Segment> passing;
    std::vector<Segment> parents;
};

void expectShape(const CommitGraph::Row& row, const Shape& shape) {
    SCOPED_TRACE(row.id());
    EXPECT_EQ(row.lane, shape.lane);
    EXPECT_EQ(row.color, shape.color);
    EXPECT_EQ(row.incomingLanes, shape.incoming);
    EXPECT_EQ(row.passingLanes, shape.passing);
    EXPECT_EQ(row.parentLanes, shape.parents);
}

}  // namespace

TEST(LaneLayout, MainHistoryWorkedExample) {
    const CommitGraph graph = layOut(
        {commit("c4", {"c2"}), commit("c3", {"c2"}), commit("c2", {"c1"}), commit("c1", {})},
        {.tips = {{"c4", {"feature"}}, {"c3", {"main"}}}, .main = MainHistory{"main", "c3", {}}});

    ASSERT_EQ(graph.rows.size(), 4u);
    EXPECT_EQ(graph.laneCount, 2);
    EXPECT_FALSE(graph.hasMore);
    const auto& rows = graph.rows;
    expectShape(rows[0], {1, 1, {}, {}, {{1, 1}}});
    expectShape(rows[1], {0, 0, {}, {{1, 1}}, {{0, 0}}});
    expectShape(rows[2], {0, 0, {{0, 0}, {1, 1}}, {}, {{0, 0}}});
    expectShape(rows[3], {0, 0, {{0, 0}}, {}, {}});

    const std::vector<Names> names{{"feature"}, {"main"}, {"feature", "main"}, {"feature", "main"}};
    const std::vector<std::string> labels{"feature", "main", "main", "main"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].branchNames, names[i]) << rows[i].id();
        EXPECT_EQ(rows[i].branchLabel, labels[i]) << rows[i].id();
    }
    EXPECT_THAT(rows[0].branchTips, ElementsAre("feature"));
    EXPECT_THAT(rows[2].branchTips, IsEmpty());
    EXPECT_THAT(rows[2].forkEvents, ElementsAre(ForkEvent{Kind::branch, "feature", "main"}));
    for (std::size_t i : {0u, 1u, 3u}) EXPECT_THAT(rows[i].forkEvents, IsEmpty()) << i;
    EXPECT_TRUE(rows[2].isFork());
    EXPECT_THAT(rows[2].branchNotes(),
                ElementsAre(CommitGraph::BranchNote{"feature", " created from ", "main",
                                                    rows[2].commit.committedAt,
                                                    "Fork commit (inferred creation)"}));
}

TEST(LaneLayout, EmptyHistoryPassesHasMoreThrough) {
    for (const bool hasMore : {false, true}) {
        const CommitGraph graph({}, {}, {}, {}, hasMore, MainHistory{"main", "c1", {}});
        EXPECT_THAT(graph.rows, IsEmpty());
        EXPECT_EQ(graph.laneCount, 0);
        EXPECT_EQ(graph.hasMore, hasMore);
    }
}

TEST(LaneLayout, WithoutMainHistoryLaneAndColourZeroAreOrdinary) {
    // Three tips on one base; the base carries all three names and has no branch.
    const CommitGraph graph =
        layOut({commit("a", {"base"}), commit("c", {"base"}), commit("b", {"base"}),
                commit("base", {"beyond"})},
               {.tips = {{"a", {"alpha"}}, {"b", {"beta"}}, {"c", {"gamma"}}}});
    const auto& rows = graph.rows;
    expectShape(rows[0], {0, 0, {}, {}, {{0, 0}}});
    expectShape(rows[1], {1, 1, {}, {{0, 0}}, {{1, 1}}});
    expectShape(rows[2], {2, 2, {}, {{0, 0}, {1, 1}}, {{2, 2}}});
    expectShape(rows[3], {0, 0, {{0, 0}, {1, 1}, {2, 2}}, {}, {{0, 0}}});
    EXPECT_EQ(graph.laneCount, 3);

    const auto& base = rows[3];
    EXPECT_THAT(base.branchNames, ElementsAre("alpha", "beta", "gamma"));
    EXPECT_EQ(base.branchLabel, "alpha");  // no branch: the first carried tip labels it
    EXPECT_THAT(base.forkEvents, IsEmpty());
}

TEST(LaneLayout, MainLaneAndColourZeroBelongToMainCommitsOnly) {
    // main: m3 -> f2 (brought in by a fast-forward from m1) -> f1 -> m1; side: s.
    const CommitGraph graph = layOut(
        {commit("s", {"m1"}), commit("m3", {"f2"}), commit("f2", {"f1"}), commit("f1", {"m1"}),
         commit("m1", {})},
        {.tips = {{"s", {"side"}}, {"m3", {"main"}}},
         .main = MainHistory{"main", "m3", {{"f2", "m1"}}}});
    const auto& rows = graph.rows;
    expectShape(rows[0], {1, 1, {}, {}, {{1, 1}}});
    expectShape(rows[1], {0, 0, {}, {{1, 1}}, {{0, 0}}});
    // f2 leaves the main lane: a side lane and a fresh colour, 0 being refused.
    expectShape(rows[2], {2, 2, {{0, 0}}, {{1, 1}}, {{2, 2}}});
    expectShape(rows[3], {2, 2, {{2, 2}}, {{1, 1}}, {{2, 2}}});
    expectShape(rows[4], {0, 0, {{1, 1}, {2, 2}}, {}, {}});
    EXPECT_EQ(rows[2].branchLabel, "main");
    EXPECT_EQ(rows[3].branchLabel, "main");
    EXPECT_EQ(graph.laneCount, 3);
}

TEST(LaneLayout, MergeLineCarriesTheMergedNameDownToWhereLanesMeet) {
    const CommitGraph graph = layOut(
        {commit("m2", {"m1", "t2"}, "Merge branch 'topic'"), commit("t2", {"t1"}),
         commit("t1", {"m1"}), commit("m1", {"m0"}), commit("m0", {})},
        {.tips = {{"m2", {"main"}}}, .main = MainHistory{"main", "m2", {}}});
    const auto& rows = graph.rows;
    expectShape(rows[0], {0, 0, {}, {}, {{0, 0}, {1, 1}}});
    expectShape(rows[1], {1, 1, {{1, 1}}, {{0, 0}}, {{1, 1}}});
    expectShape(rows[2], {1, 1, {{1, 1}}, {{0, 0}}, {{1, 1}}});
    expectShape(rows[3], {0, 0, {{0, 0}, {1, 1}}, {}, {{0, 0}}});
    EXPECT_EQ(rows[0].displaySubject(), "Merge branch topic into main");

    const std::vector<Names> merged{{}, {"topic"}, {"topic"}, {"topic"}, {}};
    const std::vector<std::optional<std::string>> labels{"main", "topic", "topic", "main", "main"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].mergedBranchNames, merged[i]) << rows[i].id();
        EXPECT_EQ(rows[i].branchLabel, labels[i]) << rows[i].id();
    }
    EXPECT_THAT(rows[1].branchNames, IsEmpty());
    EXPECT_THAT(rows[3].forkEvents, ElementsAre(ForkEvent{Kind::branch, "topic", "main"}));
}

TEST(LaneLayout, MergedNameThatIsAlsoACarriedTipIsNotListedTwice) {
    const CommitGraph graph =
        layOut({commit("m2", {"m1", "t1"}, "Merge branch 'topic'"), commit("t1", {"m1"}),
                commit("m1", {})},
               {.tips = {{"m2", {"main"}}, {"t1", {"topic"}}}});
    EXPECT_THAT(graph.rows[1].branchNames, ElementsAre("topic"));
    EXPECT_THAT(graph.rows[1].mergedBranchNames, IsEmpty());
}

TEST(LaneLayout, MergeEventsOncePerDestination) {
    struct Case {
        std::string name;
        std::vector<Commit> commits;
        std::vector<ForkEvent> events;
        Names mergedAtBase;
    };
    const std::vector<Case> cases{
        {"one merge",
         {commit("d2", {"d1", "x"}, "Merge branch 'feature' into develop"), commit("d1", {"x"}),
          commit("x", {})},
         {{Kind::merge, "develop", "feature"}},
         {"feature"}},
        {"two merges into the same branch",
         {commit("d3", {"d2", "x"}, "Merge branch 'other' into develop"),
          commit("d2", {"d1", "x"}, "Merge branch 'feature' into develop"), commit("d1", {"x"}),
          commit("x", {})},
         {{Kind::merge, "develop", "other"}},
         {"feature", "other"}},
        {"a branch merged into itself",
         {commit("d2", {"d1", "x"}, "Merge branch 'develop' into develop"), commit("d1", {"x"}),
          commit("x", {})},
         {},
         {}},
    };
    for (const auto& c : cases) {
        const CommitGraph graph = layOut(c.commits, {.tips = {{c.commits[0].id, {"develop"}}}});
        const auto& base = graph.rows.back();
        EXPECT_EQ(base.branchLabel, "develop") << c.name;
        EXPECT_EQ(base.forkEvents, c.events) << c.name;
        EXPECT_EQ(base.mergedBranchNames, c.mergedAtBase) << c.name;
    }
}

TEST(LaneLayout, RecordedCreationsExplainAForkAndPickTheBranch) {
    using Creation = CommitGraph::BranchCreation;
    struct Case {
        std::string name;
        std::vector<Creation> creations;
        std::vector<ForkEvent> events;
    };
    const std::vector<Case> cases{
        {"nothing recorded",
         {},
         {{Kind::branch, "alpha", "main"}, {Kind::branch, "beta", "main"},
          {Kind::branch, "zeta", "main"}}},
        {"beta recorded, zeta a starting point",
         {{"gamma", "zeta", std::nullopt}, {"beta", "main", std::nullopt}},
         {{Kind::branch, "alpha", "main"}}},
    };
    for (const auto& c : cases) {
        const CommitGraph graph = layOut(
            {commit("z", {"f"}), commit("a", {"f"}), commit("b", {"f"}), commit("m", {"f"}),
             commit("f", {})},
            {.tips = {{"z", {"zeta"}}, {"a", {"alpha"}}, {"b", {"beta"}}, {"m", {"main"}}},
             .main = MainHistory{"main", "m", {}},
             .creations = {{"f", c.creations}}});
        const auto& fork = graph.rows.back();
        EXPECT_EQ(fork.forkEvents, c.events) << c.name;
        EXPECT_EQ(fork.branchLabel, "main") << c.name;
        Names created;
        for (const auto& creation : fork.branchCreations) created.push_back(creation.name);
        EXPECT_EQ(created, (c.creations.empty() ? Names{} : Names{"beta", "gamma"})) << c.name;
    }

    // Without a main history, a creation from one of the meeting branches names
    // the row's branch, and the other branch's start is the recorded one.
    const CommitGraph graph =
        layOut({commit("t", {"c"}), commit("m", {"c"}), commit("c", {})},
               {.tips = {{"t", {"topic"}}, {"m", {"main"}}},
                .creations = {{"c", {{"topic", "main", std::nullopt}}}}});
    const auto& fork = graph.rows.back();
    EXPECT_EQ(fork.branchLabel, "main");
    EXPECT_EQ(fork.color, 1);  // continues main's line, not the first lane's
    EXPECT_THAT(fork.forkEvents, IsEmpty());
    EXPECT_THAT(fork.branchNotes(), ElementsAre(CommitGraph::BranchNote{
                                        "topic", " created from ", "main", std::nullopt, "Created"}));
}

TEST(LaneLayout, ColourIsTheLeastUsedThenTheNextInRotation) {
    // Sixteen tips whose lines leave the page take every colour once; t3's line
    // ends at a root, which frees colour 3.
    std::vector<Commit> commits;
    CommitGraph::NamesByCommit tips;
    for (int i = 0; i < 16; ++i) {
        const std::string id = "t" + std::to_string(i);
        commits.push_back(commit(id, {i == 3 ? "r3" : "beyond" + std::to_string(i)}));
        tips[id] = {"branch" + std::to_string(i)};
    }
    commits.push_back(commit("r3", {}));
    commits.push_back(commit("u", {"beyond"}));   // least used: 3
    commits.push_back(commit("v", {"beyond"}));   // all used once: the next colour, 4
    commits.push_back(commit("w", {"beyond"}));   // the rotation moved past 4: 5
    const CommitGraph graph = layOut(commits, {.tips = tips});
    const auto& rows = graph.rows;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].color, i);
    EXPECT_EQ(rows[16].color, 3);
    EXPECT_EQ(rows[17].color, 3);
    EXPECT_EQ(rows[17].lane, 3);  // the root's lane is free again
    EXPECT_EQ(rows[18].color, 4);
    EXPECT_EQ(rows[19].color, 5);
    EXPECT_EQ(graph.laneCount, 18);
}

TEST(LaneLayout, ColourChoiceCountsTheLinesEndingAtTheRow) {
    // With main, x leaves the main lane and needs a colour. Colour 2 is next in
    // the rotation but its line ends at x; colour 5's line has already ended.
    std::vector<Commit> commits;
    CommitGraph::NamesByCommit tips;
    for (int i = 1; i <= 15; ++i) {
        const std::string id = "s" + std::to_string(i);
        const std::string parent = i == 2 ? "x" : i == 5 ? "r5" : "beyond" + std::to_string(i);
        commits.push_back(commit(id, {parent}));
        tips[id] = {"side" + std::to_string(i)};
    }
    commits.push_back(commit("t", {"beyond"}));  // all colours used once: colour 1
    commits.push_back(commit("r5", {}));
    commits.push_back(commit("m", {"x"}));
    commits.push_back(commit("x", {"m0"}));
    commits.push_back(commit("m0", {}));
    tips["m"] = {"main"};
    const CommitGraph graph =
        layOut(commits, {.tips = tips, .main = MainHistory{"main", "m", {{"x", "m0"}}}});
    const auto& rows = graph.rows;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].color, i + 1);
    EXPECT_EQ(rows[15].color, 1);
    EXPECT_EQ(rows[18].id(), "x");
    EXPECT_EQ(rows[18].color, 5);
    EXPECT_EQ(rows[19].lane, 0);
}

TEST(LaneLayout, ARootLeavesItsLaneFreeButCounted) {
    const CommitGraph single = layOut({commit("r", {})}, {});
    expectShape(single.rows[0], {0, 0, {}, {}, {}});
    EXPECT_EQ(single.laneCount, 1);

    // An orphan branch beside main: its root's slot is reused by the next tip.
    const CommitGraph graph =
        layOut({commit("o1", {"o0"}), commit("o0", {}), commit("m", {"beyond"}),
                commit("n", {"beyond2"})},
               {.tips = {{"o1", {"orphan"}}, {"m", {"main"}}, {"n", {"next"}}},
                .main = MainHistory{"main", "m", {}}});
    const auto& rows = graph.rows;
    expectShape(rows[0], {1, 1, {}, {}, {{1, 1}}});
    expectShape(rows[1], {1, 1, {{1, 1}}, {}, {}});
    expectShape(rows[2], {0, 0, {}, {}, {{0, 0}}});
    expectShape(rows[3], {1, 2, {}, {{0, 0}}, {{1, 2}}});
    EXPECT_EQ(graph.laneCount, 2);
}

TEST(LaneLayout, TipsLocalTipsAndRenamesAreAttachedSorted) {
    using Rename = CommitGraph::BranchRename;
    const std::vector<Rename> renames{{"z-old", "z-new", std::nullopt}, {"a-old", "a-new", std::nullopt}};
    const CommitGraph graph =
        layOut({commit("c", {})},
               {.tips = {{"c", {"origin/main", "f", "e\u0301", "main"}}},
                .localTips = {{"c", {"main", "f", "e\u0301"}}},
                .renames = {{"c", renames}, {"elsewhere", renames}}});
    const auto& row = graph.rows[0];
    EXPECT_THAT(row.branchTips, ElementsAre("f", "main", "origin/main", "e\u0301"));
    EXPECT_THAT(row.localTips, ElementsAre("f", "main", "e\u0301"));
    EXPECT_EQ(row.branchNames, row.branchTips);
    EXPECT_EQ(row.branchLabel, "f");
    EXPECT_EQ(row.branchRenames, renames);  // in the given order
}

#if defined(__GLIBC__)
// Names travel down chains of first parents: the rows below many tips share
// one list of them, so the layout's memory does not grow with rows × tips.
// The heap is read through glibc.
TEST(LaneLayout, RowsBelowManyTipsShareTheirBranchNames) {
    constexpr int rowCount = 2'000;
    std::vector<Commit> chain;
    for (int i = 0; i < rowCount; ++i) {
        chain.push_back(commit("c" + std::to_string(i),
                               i + 1 < rowCount ? Names{"c" + std::to_string(i + 1)} : Names{}));
    }
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<long long>(info.uordblks + info.hblkhd);
    };
    const auto layoutBytes = [&](int tipCount) {
        Inputs in;
        for (int t = 0; t < tipCount; ++t) in.tips["c0"].insert("origin/topic/" + std::to_string(t));
        const long long before = heapInUse();
        const CommitGraph graph = layOut(chain, in);
        EXPECT_EQ(graph.rows.back().branchNames.size(), static_cast<std::size_t>(tipCount));
        EXPECT_THAT(graph.rows[rowCount / 2].branchNames, testing::Contains("origin/topic/7"));
        return heapInUse() - before;
    };
    const long long fewTips = layoutBytes(10);
    const long long manyTips = layoutBytes(1'000);
    // A copy per row would take 2,000 × 1,000 names, some 64 MB; the tips'
    // own row and the shared list hold each name once.
    EXPECT_LT(manyTips - fewTips, 1'000'000) << fewTips << " against " << manyTips;
}
#endif

TEST(LaneLayout, MainLaneCommits) {
    const std::vector<Commit> commits{
        commit("m4", {"f2"}), commit("f2", {"f1"}), commit("f1", {"m2"}), commit("m2", {"m1", "s"}),
        commit("s", {"m1"}), commit("m1", {"beyond"})};
    using Ids = std::unordered_set<std::string>;
    struct Case {
        std::string name;
        MainHistory main;
        Ids expected;
    };
    const std::vector<Case> cases{
        {"first parents", {"main", "m2", {}}, {"m2", "m1"}},
        {"fast-forward jumps", {"main", "m4", {{"f2", "m2"}}}, {"m4", "m2", "m1"}},
        {"jump to an unloaded commit", {"main", "m4", {{"f2", "gone"}}}, {"m4"}},
        {"tip not loaded", {"main", "gone", {}}, {}},
        {"fast-forward onto the tip", {"main", "m4", {{"m4", "m2"}}}, {"m2", "m1"}},
        {"looping records", {"main", "m4", {{"f1", "m4"}}}, {"m4", "f2"}},
        {"records jumping in a circle", {"main", "f2", {{"f2", "f1"}, {"f1", "f2"}}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.main.laneCommits(commits), c.expected) << c.name;
}
