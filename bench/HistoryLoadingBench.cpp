// Loading a page of history from a generated repository of 25,000 commits with
// branches, merges and fast-forwards, against a bare run of the same "git log"
// command line. Pages of 300 (the first page) and 3,000 commits, on three
// forms of the repository: as "git fast-import" leaves it (no reflogs); with
// the reflogs that making the same history by hand leaves (about 9,000 HEAD
// entries, every open branch's own); and with those reflogs after
// "git commit-graph write", which makes a topological log much cheaper for
// git, so that everything else the loader reads shows. Two more forms, for the
// first page: with 7,000 stale remote-tracking branches, each with the reflog
// fetching leaves, their references packed as a clone packs them; and with a
// HEAD reflog of 10,000 entries and a commit-graph file.
//
// "ratio": the whole loader (branches, log, reflogs, main branch, layout) over
// the bare log, in elapsed time, "medianRatio" the median of each run's;
// "cpuRatio" the same in processor time, git's included. "logRatio": the log run through the runner, parsing and layout
// alone over the bare log. "sequentialRatio": the loader's reads one after
// the other over the bare log. All are measured alternately so that load from
// elsewhere on the machine falls on each side alike, the bare log and the
// loader each first every other time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "git/command/Runner.h"
#include "git/history/BranchEvents.h"
#include "git/history/HistoryLoading.h"
#include "git/history/LaneLayout.h"
#include "platform/TemporaryFolder.h"
#include "BareGit.h"
#include "GeneratedHistory.h"


namespace {

constexpr int headReflogEntries = 5'000;  // a busy quarter of switching and committing
constexpr int remoteBranchCount = 7'000;
constexpr int longHeadReflogLines = 10'000;
const std::string zeroID(40, '0');

enum class Variant {
    imported,
    withReflogs,
    withReflogsAndCommitGraph,
    withRemoteBranches,
    withLongHeadReflogAndCommitGraph,
};

struct GeneratedRepository {
    TemporaryFolder folder{"TarnwickHistoryBench-"};
    std::string path = folder.path().string();
    int headReflogLines = 0;

    explicit GeneratedRepository(Variant variant) {
        static const History plain = generateHistory({});
        static const History withRemotes = generateHistory({.remoteBranches = remoteBranchCount});
        const bool remotes = variant == Variant::withRemoteBranches;
        const History& history = remotes ? withRemotes : plain;
        importHistory(path, history);
        if (variant != Variant::imported) {
            const auto ids = markIDs(history.marks);
            writeReflogs(history, ids,
                         variant == Variant::withLongHeadReflogAndCommitGraph ? longHeadReflogLines : 0);
            if (remotes) writeRemoteReflogs(ids, history.marks);
        }
        if (remotes) Git::runData({"pack-refs", "--all"}, path);
        if (variant == Variant::withReflogsAndCommitGraph ||
            variant == Variant::withLongHeadReflogAndCommitGraph) {
            Git::runData({"commit-graph", "write", "--reachable"}, path);
        }
        const auto count = Git::run({"rev-list", "--all", "--count"}, path);
        if (std::stoi(count) < 20'000) throw std::runtime_error("too few commits: " + count);
    }

    // The object ID of every mark: each commit time stands for one mark.
    std::vector<std::string> markIDs(int marks) const {
        const auto output =
            Git::run({"rev-list", "--all", "--format=%H %ct", "--no-commit-header"}, path);
        std::vector<std::string> ids(static_cast<std::size_t>(marks) + 1);
        std::size_t start = 0;
        while (start < output.size()) {
            const auto end = output.find('\n', start);
            const auto line = output.substr(start, end - start);
            const long long time = std::stoll(line.substr(41));
            ids[static_cast<std::size_t>((time - firstTime) / 60)] = line.substr(0, 40);
            start = end + 1;
        }
        return ids;
    }

    // What switching, committing, branching and merging by hand leaves in
    // .git/logs: every open branch's own reflog, and HEAD's for the latest
    // operations, or its last `headLines` lines when that is not 0.
    void writeReflogs(const History& history, const std::vector<std::string>& ids,
                      int headLines) {
        std::map<std::string, std::string> branchLogs;
        std::vector<std::string> headLog;
        std::string checkedOut;
        const std::size_t headStart =
            headLines == 0 && history.operations.size() > headReflogEntries
                ? history.operations.size() - headReflogEntries
                : 0;
        for (std::size_t i = 0; i < history.operations.size(); ++i) {
            const auto& operation = history.operations[i];
            const std::string time = std::to_string(firstTime + 60LL * operation.after) + " +0000";
            const auto id = [&](int mark) { return mark ? ids[static_cast<std::size_t>(mark)] : zeroID; };
            const std::string entry = id(operation.before) + " " + id(operation.after) + " " +
                                      identity + " " + time + "\t";
            branchLogs[operation.branch] += entry + operation.subject + "\n";
            if (i < headStart) continue;
            if (operation.branch != checkedOut && !checkedOut.empty()) {
                const std::string at = id(operation.before ? operation.before : operation.after);
                headLog.push_back(at + " " + at + " " + identity + " " + time +
                                  "\tcheckout: moving from " + checkedOut + " to " +
                                  operation.branch + "\n");
            }
            checkedOut = operation.branch;
            headLog.push_back(entry + operation.subject + "\n");
        }
        // An expired reflog keeps its newest lines.
        if (headLines > 0 && std::ssize(headLog) > headLines) {
            headLog.erase(headLog.begin(), headLog.end() - headLines);
        }
        headReflogLines = static_cast<int>(headLog.size());
        std::string headBytes;
        for (const auto& line : headLog) headBytes += line;
        const auto logs = folder.path() / ".git" / "logs";
        writeFile(logs / "HEAD", headBytes);
        for (const auto& [branch, log] : branchLogs) {
            if (history.heads.contains(branch)) writeFile(logs / "refs" / "heads" / branch, log);
        }
    }

    // What fetching leaves for each stale remote-tracking branch: its creation
    // and two updates.
    void writeRemoteReflogs(const std::vector<std::string>& ids, int marks) {
        const auto logs = folder.path() / ".git" / "logs";
        for (int i = 0; i < remoteBranchCount; ++i) {
            const int mark = std::max(3, staleBranchMark(i, marks, remoteBranchCount));
            std::string log;
            std::string before = zeroID;
            for (int step = 2; step >= 0; --step) {
                const std::string& after = ids[static_cast<std::size_t>(mark - step)];
                const std::string time = std::to_string(firstTime + 60LL * (mark - step)) + " +0000";
                log += before + " " + after + " " + identity + " " + time + "\t" +
                       (step == 2 ? "fetch origin: storing head" : "fetch origin: fast-forward") +
                       "\n";
                before = after;
            }
            writeFile(logs / staleBranch(i), log);
        }
    }
};

const GeneratedRepository& repository(Variant variant) {
    static std::map<Variant, std::unique_ptr<GeneratedRepository>> made;
    auto& slot = made[variant];
    if (!slot) slot = std::make_unique<GeneratedRepository>(variant);
    return *slot;
}

// The log's share of the loader: the same run, parse and layout, with the
// branches, events and main branch read beforehand.
CommitGraph logPage(const Repository& repository, int limit, const Git::BranchReferences& references,
                    const Git::BranchEvents& events,
                    const std::optional<CommitGraph::MainHistory>& main) {
    auto commits = Git::parseHistoryPage(Git::run(logArguments(limit), repository.path));
    const bool hasMore = std::ssize(commits) > limit;
    if (hasMore) commits.resize(static_cast<std::size_t>(limit));
    return CommitGraph(std::move(commits), references.branchTips, references.localTips,
                       events.creations, hasMore, main, events.renames);
}

// Per iteration: the bare log, the whole loader, then each of its reads alone.
void HistoryPage(benchmark::State& state) {
    const int limit = static_cast<int>(state.range(0));
    const auto& generated = repository(static_cast<Variant>(state.range(1)));
    const Repository repo{generated.path};
    const auto arguments = logArguments(limit);
    std::vector<std::string> bareArguments{"--no-pager", "--no-optional-locks", "--literal-pathspecs"};
    bareArguments.insert(bareArguments.end(), arguments.begin(), arguments.end());

    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    Seconds bare{}, whole{}, references{}, log{}, events{}, main{};
    double bareProcessor = 0, wholeProcessor = 0;
    std::vector<double> ratios;  // of each iteration
    std::size_t rows = 0, notes = 0;
    for (auto _ : state) {
        auto time = Clock::now();
        double processor = processorSeconds();
        const auto lap = [&](Seconds& sum) {
            const auto now = Clock::now();
            sum += now - time;
            time = now;
        };
        const auto processorLap = [&](double& sum) {
            const double now = processorSeconds();
            sum += now - processor;
            processor = now;
        };
        const Seconds bareBefore = bare, wholeBefore = whole;
        // Each goes first every other time: the run right after another
        // git tends to be the slower one.
        const auto runBare = [&] {
            benchmark::DoNotOptimize(bareGit(bareArguments, repo.path));
            lap(bare);
            processorLap(bareProcessor);
        };
        std::optional<CommitGraph> graph;
        const auto runLoader = [&] {
            graph.emplace(Git::commitGraph(repo, limit));
            lap(whole);
            processorLap(wholeProcessor);
        };
        if (ratios.size() % 2 == 0) {
            runBare();
            runLoader();
        } else {
            runLoader();
            runBare();
        }
        ratios.push_back((whole - wholeBefore) / (bare - bareBefore));

        const auto branches = Git::branchReferences(repo);
        lap(references);
        // As the loader reads them: the branches known, the reflogs' places once.
        const auto places = Git::reflogPlaces(repo);
        const auto recorded = Git::branchEvents(places, Git::localBranchNames(branches));
        lap(events);
        const auto mainHistory =
            Git::mainHistory(branches.tips, branches.defaultReference, repo, places);
        lap(main);
        benchmark::DoNotOptimize(logPage(repo, limit, branches, recorded, mainHistory));
        lap(log);

        rows = graph->rows.size();
        notes = 0;
        for (const auto& row : graph->rows) notes += row.branchNotes().size();
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto milliseconds = [&](Seconds sum) { return sum.count() * 1000 / iterations; };
    state.counters["bareMs"] = milliseconds(bare);
    state.counters["loaderMs"] = milliseconds(whole);
    state.counters["refsMs"] = milliseconds(references);
    state.counters["logMs"] = milliseconds(log);
    state.counters["eventsMs"] = milliseconds(events);
    state.counters["mainMs"] = milliseconds(main);
    state.counters["ratio"] = whole / bare;
    // Less moved by a busy moment of the machine than the ratio of the sums.
    std::nth_element(ratios.begin(), ratios.begin() + std::ssize(ratios) / 2, ratios.end());
    state.counters["medianRatio"] = ratios[ratios.size() / 2];
    state.counters["cpuRatio"] = wholeProcessor / bareProcessor;
    state.counters["logRatio"] = log / bare;
    state.counters["sequentialRatio"] = (references + log + events + main) / bare;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["headReflog"] = generated.headReflogLines;
}

}  // namespace

// Arguments: page size; repository form (0 as imported, 1 with reflogs, 2 with
// reflogs and a commit-graph file, 3 with reflogs and 7,000 stale
// remote-tracking branches, 4 with a HEAD reflog of 10,000 entries and a
// commit-graph file).
BENCHMARK(HistoryPage)
    ->ArgNames({"page", "form"})
    ->ArgsProduct({{300, 3000}, {0, 1, 2}})
    ->Args({300, 3})
    ->Args({300, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
