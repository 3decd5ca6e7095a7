// Invariants of the lane layout over many random histories with merges, octopus
// merges, several roots, cut pages and main histories with fast-forwards. The
// seed is fixed so that a failure reproduces; the trace names the history.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "git/history/LaneLayout.h"

namespace {

using Commit = CommitGraph::Commit;

// The inputs a CommitGraph is built from, as one generated case.
struct History {
    std::vector<Commit> commits;  // log order, possibly cut short
    // Every branch name at each tip commit, local and remote. localTips holds the local subset of
    // these names.
    CommitGraph::NamesByCommit tips;
    CommitGraph::NamesByCommit localTips;
    CommitGraph::CreationsByCommit creations;
    std::optional<CommitGraph::MainHistory> main;
    bool hasMore = false;
};

// One mt19937 seeded once. Each history() call advances it, so history n can be rebuilt only by
// generating the ones before it from the same seed.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Commit c's parents always have lower indices, so the graph has no cycles. heads are the
    // current branch tips. A commit is a new root when there are no heads, or with 3% chance below
    // branchLimit; otherwise its first parent is a random head.
    History history() {
        const int size = uniform(1, 160);
        const int branchLimit = uniform(1, 30);
        std::vector<std::vector<int>> parents;
        std::vector<int> heads;
        for (int c = 0; c < size; ++c) {
            std::vector<int> own;
            if (heads.empty() || (chance(0.03) && std::ssize(heads) < branchLimit)) {
                heads.push_back(c);  // a new root
            } else {
                const std::size_t head = pick(heads.size());
                own.push_back(heads[head]);
                // 15% of commits get extra parents: one, or two to four for an octopus merge.
                // Duplicates are skipped, so a commit can end with fewer.
                const int extra = chance(0.15) ? (chance(0.2) ? uniform(2, 4) : 1) : 0;
                // At c == 1 only commit 0 exists, so no second distinct parent could be found.
                for (int k = 0; k < extra && c > 1; ++k) {
                    const int other = chance(0.7) && heads.size() > 1
                                          ? heads[pick(heads.size())]
                                          : uniform(0, c - 1);
                    if (std::find(own.begin(), own.end(), other) == own.end()) own.push_back(other);
                }
                // With 25% chance the commit starts a new head and the old tip stays a branch;
                // otherwise it replaces that head.
                if (chance(0.25) && std::ssize(heads) < branchLimit) {
                    heads.push_back(c);  // a fork: the old head stays a branch
                } else {
                    heads[head] = c;
                }
            }
            parents.push_back(std::move(own));
        }
        return describe(parents, heads);
    }

private:
    // Draws uniformly from low to high, both included; pick returns an index below count.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(uniform(0, int(count) - 1)); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // shortID later keeps three characters of these, so IDs from c100 up share short IDs.
    static std::string id(int c) { return "c" + std::to_string(c); }
    static std::string branch(std::size_t i) { return "b" + std::to_string(i); }

    // A random order with children before parents.
    std::vector<int> logOrder(const std::vector<std::vector<int>>& parents) {
        // Counts each commit's children; a commit becomes ready only after all of them are placed,
        // so children come before parents.
        std::vector<int> children(parents.size(), 0);
        for (const auto& own : parents) {
            for (int p : own) ++children[static_cast<std::size_t>(p)];
        }
        std::vector<int> ready;
        for (std::size_t c = 0; c < parents.size(); ++c) {
            if (children[c] == 0) ready.push_back(int(c));
        }
        std::vector<int> order;
        while (!ready.empty()) {
            // Taking a random ready commit instead of the newest gives varied log orders that are
            // all valid.
            const std::size_t at = pick(ready.size());
            const int c = ready[at];
            ready.erase(ready.begin() + std::ptrdiff_t(at));
            order.push_back(c);
            for (int p : parents[static_cast<std::size_t>(c)]) {
                if (--children[static_cast<std::size_t>(p)] == 0) ready.push_back(p);
            }
        }
        return order;
    }

    History describe(const std::vector<std::vector<int>>& parents, const std::vector<int>& heads) {
        History history;
        std::vector<int> order = logOrder(parents);
        // 40% of pages are cut to a random length from zero to all commits and marked hasMore, so
        // tips, creations and parents can name commits not on the page.
        if (chance(0.4)) {
            order.resize(static_cast<std::size_t>(uniform(0, int(order.size()))));
            history.hasMore = true;
        }
        for (int c : order) {
            Commit commit{.id = id(c), .shortID = id(c).substr(0, 3), .subject = "Work"};
            // Times rise with the index, so parents are never newer than their children.
            commit.committedAt = std::chrono::sys_seconds{std::chrono::seconds{1'000'000 + c}};
            for (int p : parents[static_cast<std::size_t>(c)]) commit.parents.push_back(id(p));
            if (commit.parents.size() == 2) {
                // The merged name can be b(n) or b(n+1), which no head holds.
                const std::string merged = branch(pick(heads.size() + 2));
                commit.subject = chance(0.5) ? "Merge branch '" + merged + "'"
                                             : "Merge branch '" + merged + "' into " +
                                                   branch(pick(heads.size() + 2));
            }
            history.commits.push_back(std::move(commit));
        }
        for (std::size_t i = 0; i < heads.size(); ++i) {
            const std::string tip = id(heads[i]);
            history.tips[tip].insert(branch(i));
            if (chance(0.8)) history.localTips[tip].insert(branch(i));
            // The remote name goes on any commit up to the head's index, which need not be an
            // ancestor of that head.
            if (chance(0.3)) history.tips[id(uniform(0, heads[i]))].insert("origin/" + branch(i));
            if (chance(0.2)) {
                const std::string from = chance(0.5) ? "HEAD" : branch(pick(heads.size()));
                history.creations[id(uniform(0, heads[i]))].push_back(
                    {branch(pick(heads.size())), from, std::nullopt});
            }
        }
        // 60% of histories get a main branch; the rest test the layout without one.
        if (chance(0.6)) history.main = mainHistory(parents, heads);
        return history;
    }

    // A main branch at one of the heads whose reflog records fast-forwards from
    // real ancestors.
    CommitGraph::MainHistory mainHistory(const std::vector<std::vector<int>>& parents,
                                         const std::vector<int>& heads) {
        const std::size_t chosen = pick(heads.size());
        CommitGraph::MainHistory main{branch(chosen), id(heads[chosen]), {}};
        // Walks first parents from the chosen head down to its root. Each step has a 10% chance to
        // record a fast-forward from a random proper ancestor.
        for (int c = heads[chosen]; !parents[static_cast<std::size_t>(c)].empty();
             c = parents[static_cast<std::size_t>(c)].front()) {
            if (!chance(0.1)) continue;
            std::vector<int> ancestors;
            // Starting from c's parents keeps c itself out of its ancestors; seen stops shared
            // ancestors from being visited twice.
            std::vector<int> stack = parents[static_cast<std::size_t>(c)];
            std::set<int> seen;
            while (!stack.empty()) {
                const int a = stack.back();
                stack.pop_back();
                if (!seen.insert(a).second) continue;
                ancestors.push_back(a);
                for (int p : parents[static_cast<std::size_t>(a)]) stack.push_back(p);
            }
            main.fastForwards[id(c)] = id(ancestors[pick(ancestors.size())]);
        }
        return main;
    }

    std::mt19937 random_;
};

// Branches that fork from main one after another and are merged back late,
// each living for a tenth to a third of the history, so that a hundred and
// more lines pass most rows; every branch keeps a tip at its last commit.
History wideHistory(int branchCount, int commitCount, bool withMain) {
    // A fixed seed separate from the generator's, so this history is the same on every run.
    std::mt19937 random(5);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    struct Branch {
        int fork;
        int merge;
        int head = -1;
        bool merged = false;
    };
    std::vector<Branch> branches;
    for (int b = 0; b < branchCount; ++b) {
        const int fork = below(commitCount * 3 / 4);
        // For 6000 commits, forks fall below 4500 and each merge comes 600 to 2099 commits after
        // its fork.
        branches.push_back({fork, fork + commitCount / 10 + below(commitCount / 4)});
    }
    const auto name = [](std::size_t b) { return "topic/" + std::to_string(b); };
    // Commit 0 is the root, Initial; add returns the new commit's index.
    std::vector<std::vector<int>> parents{{}};
    std::vector<std::string> subjects{"Initial"};
    const auto add = [&](std::vector<int> own, std::string subject) {
        parents.push_back(std::move(own));
        subjects.push_back(std::move(subject));
        return static_cast<int>(parents.size()) - 1;
    };
    int main = 0;
    std::vector<std::size_t> open;
    // Each pass adds one commit. The first due fork starts a branch; otherwise a due branch merges
    // into main; otherwise main gets work, when no branch is open or one time in five; otherwise a
    // random open branch does.
    while (std::ssize(parents) < commitCount) {
        const int now = static_cast<int>(parents.size());
        const auto due = [&](auto predicate) {
            return std::find_if(branches.begin(), branches.end(), predicate);
        };
        if (const auto b = due([&](const Branch& x) { return x.head < 0 && x.fork <= now; });
            b != branches.end()) {
            b->head = add({main}, "Start");
            open.push_back(static_cast<std::size_t>(b - branches.begin()));
        } else if (const auto m = due([&](const Branch& x) {
                       return x.head >= 0 && !x.merged && x.merge <= now;
                   });
                   m != branches.end()) {
            const auto index = static_cast<std::size_t>(m - branches.begin());
            main = add({main, m->head}, "Merge branch '" + name(index) + "'");
            m->merged = true;
            open.erase(std::find(open.begin(), open.end(), index));
        } else if (open.empty() || below(5) == 0) {
            main = add({main}, "Work");
        } else {
            Branch& branch = branches[open[static_cast<std::size_t>(below(int(open.size())))]];
            branch.head = add({branch.head}, "Work");
        }
    }

    History history;
    const auto id = [](int c) { return "c" + std::to_string(c); };
    // Walking indices downward lists children before parents, because every parent has a lower
    // index.
    for (int c = static_cast<int>(parents.size()) - 1; c >= 0; --c) {
        Commit commit{.id = id(c), .shortID = id(c), .subject = subjects[std::size_t(c)]};
        commit.committedAt = std::chrono::sys_seconds{std::chrono::seconds{1'000'000 + c}};
        for (int p : parents[std::size_t(c)]) commit.parents.push_back(id(p));
        history.commits.push_back(std::move(commit));
    }
    history.tips[id(main)] = {"main", "origin/main"};
    history.localTips[id(main)] = {"main"};
    for (std::size_t b = 0; b < branches.size(); ++b) {
        if (branches[b].head < 0) continue;
        // Every started branch has a remote tip, but only unmerged ones keep a local one.
        history.tips[id(branches[b].head)].insert("origin/" + name(b));
        if (!branches[b].merged) history.localTips[id(branches[b].head)].insert(name(b));
    }
    // The main history records no fast-forwards, so main's first parents form its lane.
    if (withMain) history.main = CommitGraph::MainHistory{"main", id(main), {}};
    return history;
}

// Branch names reaching each loaded commit along first parents, found directly.
std::map<std::string, std::set<std::string>> namesByFirstParents(const History& history) {
    // For each tip, walks first parents through loaded commits and adds all the tip's names. The
    // walk stops at a root or at the first parent not on the page, and tips off the page add
    // nothing.
    std::map<std::string, const Commit*> loaded;
    for (const auto& commit : history.commits) loaded[commit.id] = &commit;
    std::map<std::string, std::set<std::string>> names;
    for (const auto& [tip, tipNames] : history.tips) {
        for (auto at = loaded.find(tip); at != loaded.end();) {
            names[at->first].insert(tipNames.begin(), tipNames.end());
            const auto& parents = at->second->parents;
            at = parents.empty() ? loaded.end() : loaded.find(parents.front());
        }
    }
    return names;
}

void checkInvariants(const History& history, const CommitGraph& graph) {
    ASSERT_EQ(graph.rows.size(), history.commits.size());
    EXPECT_EQ(graph.hasMore, history.hasMore);
    // laneCommits names the commits main's lane must hold; without a main history this set is
    // empty.
    const auto onMain = history.main ? history.main->laneCommits(history.commits)
                                     : std::unordered_set<std::string>{};
    const auto reaching = namesByFirstParents(history);

    struct Line {
        int color;
        std::string target;
    };
    // Replays the drawing row by row, so each row's stored segments can be checked against the
    // lines the rows above left open.
    std::map<int, Line> open;  // lines drawn below the previous row, by lane
    int maxLane = -1;
    const auto validColour = [](int color) { return color >= 0 && color < CommitGraph::paletteSize; };
    for (std::size_t r = 0; r < graph.rows.size(); ++r) {
        const auto& row = graph.rows[r];
        const auto& commit = history.commits[r];
        SCOPED_TRACE("row " + std::to_string(r) + " " + commit.id);
        ASSERT_EQ(row.commit, commit);

        // The lines reaching this row are exactly those drawn below the row above.
        std::vector<CommitGraph::Segment> incoming, passing;
        // The map runs in lane order, so incoming and passing come out sorted by lane.
        for (const auto& [lane, line] : open) {
            (line.target == commit.id ? incoming : passing).push_back({lane, line.color});
        }
        ASSERT_EQ(row.incomingLanes, incoming);
        ASSERT_EQ(row.passingLanes, passing);
        for (const auto& segment : incoming) open.erase(segment.lane);

        EXPECT_TRUE(validColour(row.color));
        // Lines ending here were removed first, so this checks only that the dot does not sit on a
        // line that continues.
        EXPECT_FALSE(open.contains(row.lane)) << "dot on a passing line";
        maxLane = std::max(maxLane, row.lane);
        ASSERT_EQ(row.parentLanes.size(), commit.parents.size());
        for (std::size_t p = 0; p < commit.parents.size(); ++p) {
            const auto& segment = row.parentLanes[p];
            EXPECT_TRUE(validColour(segment.color));
            // A parent line must take a lane that is free at this point; two lines on one lane
            // fail here.
            ASSERT_FALSE(open.contains(segment.lane)) << "two lines share lane " << segment.lane;
            if (p == 0) {
                // The first parent continues in the dot's own lane and colour.
                EXPECT_EQ(segment, (CommitGraph::Segment{row.lane, row.color}));
            }
            open[segment.lane] = {segment.color, commit.parents[p]};
            maxLane = std::max(maxLane, segment.lane);
        }
        for (const auto& segment : row.passingLanes) maxLane = std::max(maxLane, segment.lane);

        // With a main history, lane 0 and colour 0 belong exactly to main's commits and to their
        // first-parent lines, and main's commits carry main's label.
        if (history.main) {
            const bool main = onMain.contains(commit.id);
            EXPECT_EQ(row.lane == 0, main);
            EXPECT_EQ(row.color == 0, main);
            for (std::size_t p = 0; p < row.parentLanes.size(); ++p) {
                const bool mainLine = main && p == 0;
                EXPECT_EQ(row.parentLanes[p].lane == 0, mainLine) << "parent " << p;
                EXPECT_EQ(row.parentLanes[p].color == 0, mainLine) << "parent " << p;
            }
            if (main) {
                EXPECT_EQ(row.branchLabel, history.main->name);
            }
        }

        const auto names = reaching.find(commit.id);
        const std::set<std::string> expected =
            names == reaching.end() ? std::set<std::string>{} : names->second;
        // Branch names must equal the set found along first parents directly, and be sorted.
        EXPECT_EQ(std::set<std::string>(row.branchNames.begin(), row.branchNames.end()), expected);
        EXPECT_TRUE(std::is_sorted(row.branchNames.begin(), row.branchNames.end()));
    }

    // Every line to a loaded parent ended at it; the rest leave the page.
    std::unordered_set<std::string> ids;
    for (const auto& commit : history.commits) ids.insert(commit.id);
    // Lines still open must lead to commits off the page.
    for (const auto& [lane, line] : open) EXPECT_FALSE(ids.contains(line.target)) << lane;
    // laneCount is one more than the highest lane used by a dot or line, so an empty page gives 0.
    EXPECT_EQ(graph.laneCount, maxLane + 1);
}

}  // namespace

TEST(LaneLayoutProperties, HoldOnRandomHistories) {
    Generator generator(20240611);
    int merges = 0, octopus = 0, withMain = 0, cut = 0;
    // Three thousand histories from one seed; the loop stops after the first failing one, so the
    // trace names a single history.
    for (int n = 0; n < 3000; ++n) {
        const History history = generator.history();
        for (const auto& commit : history.commits) {
            merges += commit.parents.size() == 2;
            octopus += commit.parents.size() > 2;
        }
        withMain += history.main.has_value();
        cut += history.hasMore;
        const CommitGraph graph(history.commits, history.tips, history.localTips,
                                history.creations, history.hasMore, history.main);
        SCOPED_TRACE("history " + std::to_string(n));
        checkInvariants(history, graph);
        if (HasFailure()) break;
    }
    // The generator reaches the shapes it is meant to.
    EXPECT_GT(merges, 10000);
    EXPECT_GT(octopus, 1000);
    EXPECT_GT(withMain, 1000);
    EXPECT_GT(cut, 500);
}

// The rows keep only what changes from the row above; read back, the lines
// of a wide history are those that following the rows one by one gives.
TEST(LaneLayoutProperties, HoldOnAWideHistory) {
    for (const bool withMain : {true, false}) {
        SCOPED_TRACE(withMain ? "with main" : "without main");
        // 300 branches over 6000 commits, checked both with and without a main history.
        const History history = wideHistory(300, 6000, withMain);
        const CommitGraph graph(history.commits, history.tips, history.localTips,
                                history.creations, history.hasMore, history.main);
        checkInvariants(history, graph);
        std::size_t widest = 0;
        for (const auto& row : graph.rows) widest = std::max(widest, row.passingLanes.size());
        // More than 100 passing lines on some row show the layout was checked at real width.
        EXPECT_GT(widest, 100u);
    }
}
