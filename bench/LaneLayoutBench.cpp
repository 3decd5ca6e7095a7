// Lane layout of a synthetic history: 100,000 commits, about 15% merges, up to
// 30 branches open side by side, a main branch with fast-forwards. Reports the
// time per layout, the memory a row keeps and what the layout adds to the heap.
//
// LaneLayoutWholeHistory lays out 200,000 such commits, main taking a larger
// share as in a project that merges into it, under 100 or 3,000 more branch
// tips: remote-tracking branches left at the last commit of branches merged
// long ago, as a busy remote keeps them. Their names travel down to the root
// commit, so without shared lists every row would copy thousands of them.
// Reports the time, the peak resident memory the layout adds and its heap
// bytes per row, which should not depend on the tips.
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
#include "MemoryUse.h"
#include "SyntheticHistory.h"

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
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

// What one row keeps: the value, its commit's texts and its lists (the lines
// and branch names it shares with other rows are not counted; the layout's
// added bytes count them).
std::size_t rowBytes(const CommitGraph::Row& row) {
    std::size_t bytes = sizeof(row) + heapBytes(row.commit.id) + heapBytes(row.commit.parents) +
                        heapBytes(row.commit.shortID) + heapBytes(row.commit.refs) +
                        heapBytes(row.commit.subject) + heapBytes(row.branchTips) +
                        heapBytes(row.localTips) +
                        row.branchRenames.capacity() * sizeof(CommitGraph::BranchRename) +
                        row.branchCreations.capacity() * sizeof(CommitGraph::BranchCreation) +
                        row.forkEvents.capacity() * sizeof(CommitGraph::ForkEvent);
    if (row.branchLabel) bytes += heapBytes(*row.branchLabel);
    return bytes;
}

std::chrono::duration<double, std::milli> timeLayout(const SyntheticHistory& input,
                                                    std::optional<CommitGraph>& graph) {
    std::vector<CommitGraph::Commit> commits = input.commits;
    const auto start = std::chrono::steady_clock::now();
    graph.emplace(std::move(commits), input.tips, input.localTips, CommitGraph::CreationsByCommit{},
                  false, input.main);
    return std::chrono::steady_clock::now() - start;
}

void LaneLayout100k(benchmark::State& state) {
    static const SyntheticHistory input = syntheticHistory(100'000, 30, 0.17);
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

// Argument: the number of remote-tracking tips left at closed branches, beside
// the open branches' own (a local and a remote-tracking name each).
void LaneLayoutWholeHistory(benchmark::State& state) {
    static const SyntheticHistory history = syntheticHistory(200'000, 30, 0.17, 0.4);
    const auto tipCount = static_cast<std::size_t>(state.range(0));
    SyntheticHistory input = history;
    const auto& closed = history.closedHeads;
    for (std::size_t i = 0; i < tipCount && !closed.empty(); ++i) {
        input.tips[closed[i * closed.size() / tipCount]].insert("origin/merged/" + std::to_string(i));
    }

    std::optional<CommitGraph> graph;
    long peakAdded = 0;
    std::size_t heapAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        graph.reset();
        std::vector<CommitGraph::Commit> commits = input.commits;
        malloc_trim(0);
        resetPeakResident();
        const long residentBefore = residentKilobytes("VmRSS");
        const std::size_t heapBefore = heapInUse();
        state.ResumeTiming();

        graph.emplace(std::move(commits), input.tips, input.localTips,
                      CommitGraph::CreationsByCommit{}, false, input.main);

        state.PauseTiming();
        heapAdded = heapInUse() - heapBefore;
        peakAdded = residentKilobytes("VmHWM") - residentBefore;
        state.ResumeTiming();
    }

    const double rows = static_cast<double>(graph->rows.size());
    std::size_t mostNames = 0;
    for (const auto& row : graph->rows) mostNames = std::max(mostNames, row.branchNames.size());
    std::size_t tipNames = 0;
    for (const auto& [id, names] : input.tips) tipNames += names.size();
    state.counters["rows"] = rows;
    state.counters["tipNames"] = static_cast<double>(tipNames);
    state.counters["mostBranchNames"] = static_cast<double>(mostNames);
    state.counters["laneCount"] = graph->laneCount;
    // What the layout allocates on top of the commits it takes over, per row,
    // and the most resident memory it added while it ran.
    state.counters["addedBytesPerRow"] = static_cast<double>(heapAdded) / rows;
    state.counters["peakAddedMB"] = static_cast<double>(peakAdded) / 1024;
}

}  // namespace

BENCHMARK(LaneLayoutWholeHistory)
    ->ArgName("extraTips")
    ->Arg(100)
    ->Arg(3'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(LaneLayout100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
