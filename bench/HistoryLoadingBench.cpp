// Loading a page of history from a generated repository of 25,000 commits with
// branches, merges and fast-forwards, against a bare run of the same "git log"
// command line. Pages of 300 (the first page) and 3,000 commits, on three
// forms of the repository: as "git fast-import" leaves it (no reflogs); with
// the reflogs that making the same history by hand leaves (about 9,000 HEAD
// entries, every open branch's own); and with those reflogs after
// "git commit-graph write", which makes a topological log much cheaper for git
// while the reflog readers cost the same.
//
// "ratio": the whole loader (branches, log, reflogs, main branch, layout) over
// the bare log, in elapsed time; "cpuRatio" the same in processor time, git's
// included. "logRatio": the log run through the runner, parsing and layout
// alone over the bare log. "sequentialRatio": the loader's reads one after
// the other over the bare log. All are measured alternately so that load from
// elsewhere on the machine falls on each side alike.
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


namespace {

constexpr int commitCount = 25'000;
constexpr int openBranchLimit = 30;
constexpr double mergeShare = 0.15;
constexpr int headReflogEntries = 5'000;  // a busy quarter of switching and committing
constexpr long long firstTime = 1'600'000'000;
const std::string identity = "Bench <bench@example.com>";
const std::string zeroID(40, '0');

std::vector<std::string> logArguments(int limit) {
    return {"log", "--all", "--topo-order", "--decorate=short", "--no-color", "--no-notes",
            "--no-show-signature", "--no-patch", "--max-count=" + std::to_string(limit + 1), "-z",
            "--format=%H%x00%P%x00%h%x00%D%x00%s%x00%ct"};
}

std::string data(const std::string& text) {
    return "data " + std::to_string(text.size()) + "\n" + text + "\n";
}

// A fast-import stream and the reflogs git would have written while the same
// history was made by hand: branches fork from the head of another branch,
// take commits in turn and are merged back, mostly ending there; main takes a
// branch by fast-forward when it has not moved since the branch forked.
struct History {
    struct Operation {
        std::string branch;
        std::string subject;  // reflog subject
        int before = 0;       // mark of the branch head before, 0 for none
        int after = 0;
    };

    std::string stream;
    std::vector<Operation> operations;
    std::map<std::string, int> heads;  // open branches
    int marks = 0;
};

std::string branchName(int number) {
    return number == 0 ? std::string("main") : "topic/" + std::to_string(number);
}

History generateHistory() {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Branch {
        int number;
        int head;
        int base;
    };
    History history;
    const auto addCommit = [&](int parent, int mergeParent, const std::string& subject) {
        const int mark = ++history.marks;
        const std::string time = std::to_string(firstTime + 60LL * mark) + " +0000";
        std::string& s = history.stream;
        s += "commit refs/heads/main\nmark :" + std::to_string(mark) + "\n";
        s += "author " + identity + " " + time + "\ncommitter " + identity + " " + time + "\n";
        s += data(subject);
        if (parent) s += "from :" + std::to_string(parent) + "\n";
        if (mergeParent) s += "merge :" + std::to_string(mergeParent) + "\n";
        // Only the first commit has a file: the log reads commits, not trees.
        if (!parent) s += "M 644 inline README\n" + data("Generated history");
        s += "\n";
        return mark;
    };

    std::vector<Branch> open;
    int branchNumbers = 0;
    const int root = addCommit(0, 0, "Initial commit");
    history.operations.push_back({"main", "commit (initial): Initial commit", 0, root});
    open.push_back({branchNumbers++, root, root});
    while (history.marks < commitCount) {
        const double roll = unit(random);
        const std::size_t into = random() % open.size();
        const std::size_t other = random() % open.size();
        const bool canMerge =
            other != into && open[other].number != 0 && open[other].head != open[other].base;
        Branch& branch = open[into];
        const std::string name = branchName(branch.number);
        if (roll < mergeShare && canMerge) {
            const Branch merged = open[other];
            const std::string mergedName = branchName(merged.number);
            const int before = branch.head;
            std::string subject;
            if (branch.number == 0 && branch.head == merged.base) {
                branch.head = merged.head;
                subject = "merge " + mergedName + ": Fast-forward";
            } else {
                const std::string message = "Merge branch '" + mergedName + "'" +
                                            (branch.number == 0 ? "" : " into " + name);
                branch.head = addCommit(branch.head, merged.head, message);
                subject = "merge " + mergedName + ": Merge made by the 'ort' strategy.";
            }
            history.operations.push_back({name, subject, before, branch.head});
            if (unit(random) < 0.8) open.erase(open.begin() + static_cast<std::ptrdiff_t>(other));
        } else if (roll > 1 - mergeShare && std::ssize(open) < openBranchLimit) {
            const int base = branch.head;
            const int number = branchNumbers++;
            history.operations.push_back({branchName(number), "branch: Created from HEAD", 0, base});
            const int head = addCommit(base, 0, "Start " + branchName(number));
            history.operations.push_back({branchName(number), "commit: Start", base, head});
            open.push_back({number, head, base});
        } else {
            const int before = branch.head;
            branch.head = addCommit(before, 0, "Work " + std::to_string(history.marks) + " on " + name);
            history.operations.push_back({name, "commit: Work", before, branch.head});
        }
    }
    for (const Branch& branch : open) {
        const std::string from = "from :" + std::to_string(branch.head) + "\n\n";
        history.stream += "reset refs/heads/" + branchName(branch.number) + "\n" + from;
        history.stream += "reset refs/remotes/origin/" + branchName(branch.number) + "\n" + from;
        history.heads[branchName(branch.number)] = branch.head;
    }
    return history;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
    if (!stream) throw std::runtime_error("cannot write " + path.string());
}

enum class Variant { imported, withReflogs, withReflogsAndCommitGraph };

struct GeneratedRepository {
    TemporaryFolder folder{"TarnwickHistoryBench-"};
    std::string path = folder.path().string();
    int headReflogLines = 0;

    explicit GeneratedRepository(Variant variant) {
        // The user's configuration stays out.
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        static const History history = generateHistory();
        Git::runData({"init", "-q", "-b", "main"}, path);
        Git::runData({"fast-import", "--quiet"}, path, {.input = history.stream});
        Git::runData({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"}, path);
        if (variant != Variant::imported) writeReflogs(history, markIDs(history.marks));
        if (variant == Variant::withReflogsAndCommitGraph) {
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
    // operations.
    void writeReflogs(const History& history, const std::vector<std::string>& ids) {
        std::map<std::string, std::string> branchLogs;
        std::string headLog;
        std::string checkedOut;
        const std::size_t headStart = history.operations.size() > headReflogEntries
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
                headLog += at + " " + at + " " + identity + " " + time + "\tcheckout: moving from " +
                           checkedOut + " to " + operation.branch + "\n";
                ++headReflogLines;
            }
            checkedOut = operation.branch;
            headLog += entry + operation.subject + "\n";
            ++headReflogLines;
        }
        const auto logs = folder.path() / ".git" / "logs";
        writeFile(logs / "HEAD", headLog);
        for (const auto& [branch, log] : branchLogs) {
            if (history.heads.contains(branch)) writeFile(logs / "refs" / "heads" / branch, log);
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
        benchmark::DoNotOptimize(bareGit(bareArguments, repo.path));
        lap(bare);
        processorLap(bareProcessor);
        const auto graph = Git::commitGraph(repo, limit);
        lap(whole);
        processorLap(wholeProcessor);

        const auto branches = Git::parseBranchReferences(Git::run(
            {"for-each-ref", "--format=%(objectname)%09%(refname)%09%(symref)", "refs/heads/",
             "refs/remotes/"},
            repo.path));
        lap(references);
        const auto recorded = Git::branchEvents(repo);
        lap(events);
        const auto mainHistory = Git::mainHistory(branches.tips, branches.defaultReference, repo);
        lap(main);
        benchmark::DoNotOptimize(logPage(repo, limit, branches, recorded, mainHistory));
        lap(log);

        rows = graph.rows.size();
        notes = 0;
        for (const auto& row : graph.rows) notes += row.branchNotes().size();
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
    state.counters["cpuRatio"] = wholeProcessor / bareProcessor;
    state.counters["logRatio"] = log / bare;
    state.counters["sequentialRatio"] = (references + log + events + main) / bare;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["notes"] = static_cast<double>(notes);
    state.counters["headReflog"] = generated.headReflogLines;
}

}  // namespace

// Arguments: page size; repository form (0 as imported, 1 with reflogs, 2 with
// reflogs and a commit-graph file).
BENCHMARK(HistoryPage)
    ->ArgNames({"page", "form"})
    ->ArgsProduct({{300, 3000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
