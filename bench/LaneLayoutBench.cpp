// Lane layout of a synthetic history: 100,000 commits, about 15% merges, up to
// 30 branches open side by side, a main branch with fast-forwards. Reports the
// time per layout, the memory a row keeps and what the layout adds to the heap.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "git/history/LaneLayout.h"

namespace {

struct Input {
    std::vector<CommitGraph::Commit> commits;
    CommitGraph::NamesByCommit tips;
    CommitGraph::NamesByCommit localTips;
    std::optional<CommitGraph::MainHistory> main;
    int maxOpenBranches = 0;
};

std::string objectName(std::mt19937_64& random) {
    static const char digits[] = "0123456789abcdef";
    std::string name(40, '0');
    for (char& c : name) c = digits[random() % 16];
    return name;
}

// Branches fork from the head of another branch, take commits in turn and are
// merged back, mostly ending there; branch 0 is main, which takes a branch by
// fast-forward when it has not moved since the branch forked. Log order is
// newest first.
Input syntheticHistory(int size, int branchLimit, double mergeShare) {
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Branch {
        int number;
        int head;
        int base;  // where it forked
    };
    std::vector<CommitGraph::Commit> created;
    std::vector<Branch> open;
    int branchNumbers = 0;
    auto branchName = [](int number) {
        return number == 0 ? std::string("main") : "topic/" + std::to_string(number);
    };
    auto id = [&](int commit) { return created[static_cast<std::size_t>(commit)].id; };
    auto add = [&](std::vector<std::string> parents, std::string subject) {
        const auto minutes = std::chrono::minutes{std::ssize(created)};
        created.push_back({.id = objectName(random), .parents = std::move(parents),
                           .subject = std::move(subject),
                           .committedAt = std::chrono::sys_seconds{std::chrono::seconds{1'500'000'000}} +
                                          minutes});
        created.back().shortID = created.back().id.substr(0, 7);
        return static_cast<int>(created.size()) - 1;
    };
    std::unordered_map<std::string, std::string> fastForwards;
    int maxOpen = 1;
    const int root = add({}, "Initial commit");
    open.push_back({branchNumbers++, root, root});
    while (std::ssize(created) < size) {
        const double roll = unit(random);
        const std::size_t into = random() % open.size();
        const std::size_t other = random() % open.size();
        const bool canMerge = other != into && open[other].number != 0 &&
                              open[other].head != open[other].base;
        if (roll < mergeShare && canMerge) {
            const Branch merged = open[other];
            Branch& branch = open[into];
            if (branch.number == 0 && branch.head == merged.base) {
                fastForwards[id(merged.head)] = id(branch.head);
                branch.head = merged.head;
            } else {
                const std::string subject =
                    "Merge branch '" + branchName(merged.number) + "'" +
                    (branch.number == 0 ? "" : " into " + branchName(branch.number));
                branch.head = add({id(branch.head), id(merged.head)}, subject);
            }
            if (unit(random) < 0.8) open.erase(open.begin() + static_cast<std::ptrdiff_t>(other));
        } else if (roll > 1 - mergeShare && std::ssize(open) < branchLimit) {
            const int base = open[into].head;
            open.push_back({branchNumbers++, add({id(base)}, "Start"), base});
            maxOpen = std::max(maxOpen, static_cast<int>(open.size()));
        } else {
            open[into].head = add({id(open[into].head)}, "Work");
        }
    }

    Input input;
    input.maxOpenBranches = maxOpen;
    for (const Branch& branch : open) {
        const std::string& id = created[static_cast<std::size_t>(branch.head)].id;
        input.tips[id].insert(branchName(branch.number));
        input.tips[id].insert("origin/" + branchName(branch.number));
        input.localTips[id].insert(branchName(branch.number));
        if (branch.number == 0) input.main = CommitGraph::MainHistory{"main", id, fastForwards};
    }
    input.commits.assign(std::make_move_iterator(created.rbegin()),
                         std::make_move_iterator(created.rend()));
    return input;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Heap in use, large blocks included.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t heapBytes(const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

template <class T>
std::size_t heapBytes(const std::vector<T>& items) {
    std::size_t bytes = items.capacity() * sizeof(T);
    if constexpr (std::is_same_v<T, std::string>) {
        for (const auto& item : items) bytes += heapBytes(item);
    }
    return bytes;
}

// What one row keeps: the value, its commit's texts and its lists.
std::size_t rowBytes(const CommitGraph::Row& row) {
    std::size_t bytes = sizeof(row) + heapBytes(row.commit.id) + heapBytes(row.commit.parents) +
                        heapBytes(row.commit.shortID) + heapBytes(row.commit.refs) +
                        heapBytes(row.commit.subject) + heapBytes(row.incomingLanes) +
                        heapBytes(row.passingLanes) + heapBytes(row.parentLanes) +
                        heapBytes(row.branchTips) + heapBytes(row.localTips) +
                        heapBytes(row.branchNames) + heapBytes(row.mergedBranchNames) +
                        row.branchRenames.capacity() * sizeof(CommitGraph::BranchRename) +
                        row.branchCreations.capacity() * sizeof(CommitGraph::BranchCreation) +
                        row.forkEvents.capacity() * sizeof(CommitGraph::ForkEvent);
    if (row.branchLabel) bytes += heapBytes(*row.branchLabel);
    return bytes;
}

std::chrono::duration<double, std::milli> timeLayout(const Input& input,
                                                    std::optional<CommitGraph>& graph) {
    std::vector<CommitGraph::Commit> commits = input.commits;
    const auto start = std::chrono::steady_clock::now();
    graph.emplace(std::move(commits), input.tips, input.localTips, CommitGraph::CreationsByCommit{},
                  false, input.main);
    return std::chrono::steady_clock::now() - start;
}

void LaneLayout100k(benchmark::State& state) {
    static const Input input = syntheticHistory(100'000, 30, 0.17);
    std::optional<CommitGraph> graph;
    // The first layout in the process also grows the heap, page by page.
    static const double firstLayoutMs = timeLayout(input, graph).count();
    graph.reset();

    std::size_t added = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        graph.reset();
        std::vector<CommitGraph::Commit> commits = input.commits;
        const std::size_t heapBefore = heapInUse();
        const long faultsBefore = minorFaults();
        state.ResumeTiming();

        graph.emplace(std::move(commits), input.tips, input.localTips,
                      CommitGraph::CreationsByCommit{}, false, input.main);

        state.PauseTiming();
        added = heapInUse() - heapBefore;
        faults = minorFaults() - faultsBefore;
        state.ResumeTiming();
    }

    const double rows = static_cast<double>(graph->rows.size());
    std::size_t kept = 0, merges = 0;
    for (const auto& row : graph->rows) {
        kept += rowBytes(row);
        merges += row.commit.parents.size() > 1;
    }
    state.counters["rows"] = rows;
    state.counters["mergeShare"] = static_cast<double>(merges) / rows;
    state.counters["maxOpenBranches"] = input.maxOpenBranches;
    state.counters["laneCount"] = graph->laneCount;
    // A whole row with its commit, and what the layout allocates on top of the
    // commits it takes over.
    state.counters["bytesPerRow"] = static_cast<double>(kept) / rows;
    state.counters["addedBytesPerRow"] = static_cast<double>(added) / rows;
    state.counters["pageFaults"] = static_cast<double>(faults);
    state.counters["firstLayoutMs"] = firstLayoutMs;
}

}  // namespace

BENCHMARK(LaneLayout100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
