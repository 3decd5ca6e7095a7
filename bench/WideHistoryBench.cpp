// The whole history of a wide repository: 200,000 commits in which 3,000
// long-lived branches fork from main and merge back late, each living for 5 to
// 25 percent of the history, so that hundreds of lines are open beside each
// other at most rows. Every branch keeps a remote-tracking reference at its
// last commit, as a remote's merged branches do, so its name is carried down
// to the root. Made with "git fast-import", read as the history loader reads
// it with a limit that takes in every commit.
//
// "bareMs": the loader's "git log" command line alone, started straight, in
// one run. "loaderMs": the whole loader (branches, log, reflogs, main branch,
// layout); "layoutMs": the lane layout alone, on the commits already read.
// "ratio" is the loader over the bare log, measured alternately so that load
// from elsewhere on the machine falls on each side alike.
// "layoutBytesPerRow": the heap the layout adds on top of the commits it takes
// over; "graphBytesPerRow": the heap the whole graph holds, the commits' texts
// included; "peakAddedMB": the most resident memory reading, parsing and
// laying out added at once.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "git/command/Runner.h"
#include "git/history/HistoryLoading.h"
#include "git/history/LaneLayout.h"
#include "git/history/Reflogs.h"
#include "platform/TemporaryFolder.h"
#include "BareGit.h"
#include "GeneratedHistory.h"
#include "MemoryUse.h"

namespace {

constexpr int commitCount = 200'000;
constexpr int branchCount = 3'000;

// A fast-import stream of the history: main and the branches take commits in
// turn, a branch forks from main's head when its time comes and is merged
// into main when its life is over; the few whose life outlasts the history
// stay open.
std::string wideHistory() {
    std::mt19937_64 random(48);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Branch {
        int fork;   // commit count at which it forks
        int merge;  // and at which it is merged
        int head = 0;  // its last commit's mark
    };
    std::vector<Branch> branches;
    for (int b = 0; b < branchCount; ++b) {
        const int fork = static_cast<int>(unit(random) * 0.85 * commitCount);
        const int life = static_cast<int>((0.05 + 0.2 * unit(random)) * commitCount);
        branches.push_back({fork, fork + life});
    }
    const auto name = [](std::size_t b) { return "feature/" + std::to_string(b); };

    // Each branch commits to its own reference, and only its first commit
    // names its parent: fast-import then never reads back what it wrote.
    std::string stream;
    int marks = 0;
    const auto add = [&](const std::string& reference, int from, int merged,
                         const std::string& subject) {
        const int mark = ++marks;
        const std::string time = std::to_string(firstTime + 60LL * mark) + " +0000";
        stream += "commit " + reference + "\nmark :" + std::to_string(mark) + "\n";
        stream += "author " + identity + " " + time + "\ncommitter " + identity + " " + time + "\n";
        stream += data(subject);
        if (from) stream += "from :" + std::to_string(from) + "\n";
        if (merged) stream += "merge :" + std::to_string(merged) + "\n";
        if (mark == 1) stream += "M 644 inline README\n" + data("Generated history");
        stream += "\n";
        return mark;
    };
    const std::string mainReference = "refs/heads/main";
    const auto reference = [&](std::size_t b) { return "refs/heads/" + name(b); };

    // The branches in the order they fork, and in the order they are merged.
    std::vector<std::size_t> forks(branches.size()), merges(branches.size());
    for (std::size_t b = 0; b < branches.size(); ++b) forks[b] = merges[b] = b;
    std::sort(forks.begin(), forks.end(),
              [&](std::size_t a, std::size_t b) { return branches[a].fork < branches[b].fork; });
    std::sort(merges.begin(), merges.end(),
              [&](std::size_t a, std::size_t b) { return branches[a].merge < branches[b].merge; });

    int main = add(mainReference, 0, 0, "Initial commit");
    std::vector<std::size_t> open;
    std::vector<bool> merged(branches.size(), false);
    std::size_t nextFork = 0, nextMerge = 0;
    while (marks < commitCount) {
        if (nextFork < forks.size() && branches[forks[nextFork]].fork <= marks) {
            const std::size_t b = forks[nextFork++];
            branches[b].head =
                add(reference(b), main, 0, "Start " + name(b) + " from the main line");
            open.push_back(b);
        } else if (nextMerge < merges.size() && branches[merges[nextMerge]].merge <= marks) {
            // A branch forks before its merge is due.
            const std::size_t b = merges[nextMerge++];
            main = add(mainReference, 0, branches[b].head, "Merge branch '" + name(b) + "'");
            open.erase(std::find(open.begin(), open.end(), b));
            merged[b] = true;
        } else {
            const std::string subject = "Work " + std::to_string(marks) + " on ";
            if (open.empty() || unit(random) < 0.2) {
                main = add(mainReference, 0, 0, subject + "main: adjust the reading of the index");
            } else {
                const std::size_t b = open[random() % open.size()];
                branches[b].head = add(reference(b), 0, 0,
                                       subject + name(b) + ": adjust the reading of the index");
            }
        }
    }
    // A merged branch keeps only its remote-tracking reference.
    stream += "reset refs/remotes/origin/main\nfrom :" + std::to_string(main) + "\n\n";
    for (std::size_t b = 0; b < branches.size(); ++b) {
        if (merged[b]) stream += "reset " + reference(b) + "\n\n";
        stream += "reset refs/remotes/origin/" + name(b) + "\nfrom :" +
                  std::to_string(branches[b].head) + "\n\n";
    }
    return stream;
}

struct WideRepository {
    TemporaryFolder folder{"TarnwickWideHistoryBench-"};
    std::string path = folder.path().string();

    WideRepository() {
        History history;
        history.stream = wideHistory();
        // fast-import keeps every branch at hand, so it never reads back
        // what it wrote.
        importHistory(path, history, {"--active-branches=" + std::to_string(branchCount + 1)});
        const auto count = Git::run({"rev-list", "--all", "--count"}, path);
        if (std::stoi(count) != commitCount) throw std::runtime_error("commits: " + count);
    }
};

void WideHistory(benchmark::State& state) {
    static const WideRepository generated;
    const Repository repo{generated.path};
    const auto arguments = logArguments(commitCount);
    std::vector<std::string> bareArguments{"--no-pager", "--no-optional-locks", "--literal-pathspecs"};
    bareArguments.insert(bareArguments.end(), arguments.begin(), arguments.end());
    const auto references = Git::branchReferences(repo);
    const auto places = Git::reflogPlaces(repo);
    const auto events = Git::branchEvents(places, Git::localBranchNames(references));
    const auto main = Git::mainHistory(references.tips, references.defaultReference, repo, places);

    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    Seconds bare{}, loader{}, layout{};
    std::size_t rows = 0, layoutBytes = 0, graphBytes = 0;
    long peakAdded = 0;
    int laneCount = 0;
    std::size_t mostPassing = 0;
    for (auto _ : state) {
        // Each goes first every other time: the run right after another git
        // tends to be the slower one.
        const auto runBare = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(bareGit(bareArguments, repo.path));
            bare += Clock::now() - start;
        };
        const auto runLoader = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(Git::commitGraph(repo, commitCount).rows.size());
            loader += Clock::now() - start;
        };
        if (state.iterations() % 2 == 0) {
            runBare();
            runLoader();
        } else {
            runLoader();
            runBare();
        }

        // The layout alone, and what the graph keeps.
        malloc_trim(0);
        resetPeakResident();
        const long residentBefore = residentKilobytes("VmRSS");
        const std::size_t heapBefore = heapInUse();
        std::optional<CommitGraph> graph;
        {
            auto commits = Git::parseHistoryPage(Git::runData(arguments, repo.path));
            const std::size_t heapRead = heapInUse();
            const auto start = Clock::now();
            graph.emplace(std::move(commits), references.branchTips, references.localTips,
                          events.creations, false, main, events.renames);
            layout += Clock::now() - start;
            layoutBytes = heapInUse() - heapRead;
        }
        graphBytes = heapInUse() - heapBefore;
        peakAdded = residentKilobytes("VmHWM") - residentBefore;
        rows = graph->rows.size();
        laneCount = graph->laneCount;
        mostPassing = 0;
        for (std::size_t r = 0; r < rows; r += 97) {
            mostPassing = std::max(mostPassing, graph->rows[r].passingLanes.size());
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto milliseconds = [&](Seconds sum) { return sum.count() * 1000 / iterations; };
    state.counters["bareMs"] = milliseconds(bare);
    state.counters["loaderMs"] = milliseconds(loader);
    state.counters["layoutMs"] = milliseconds(layout);
    state.counters["ratio"] = loader / bare;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["laneCount"] = laneCount;
    // Of every 97th row.
    state.counters["mostPassingLines"] = static_cast<double>(mostPassing);
    state.counters["layoutBytesPerRow"] = static_cast<double>(layoutBytes) / static_cast<double>(rows);
    state.counters["graphBytesPerRow"] = static_cast<double>(graphBytes) / static_cast<double>(rows);
    state.counters["peakAddedMB"] = static_cast<double>(peakAdded) / 1024;
}

}  // namespace

BENCHMARK(WideHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
