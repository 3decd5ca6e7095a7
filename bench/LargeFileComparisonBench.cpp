// The side-by-side model of huge files, beside git's own diff of the same
// pair: a 200 MB text file with about 900 lines edited and with 1% of them
// edited, and a file of one 10 MB line with one word changed. peak_MiB is the resident memory that one
// comparison adds at its peak, reading both files included (peak_ratio: that
// against both versions' bytes together); for git, its own peak. Linux only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "git/command/FileComparison.h"
#include "git/command/Runner.h"
#include "platform/TemporaryFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Source-like lines: indented statements, closing braces and blank lines.
std::string sourceLine(std::mt19937& random) {
    static const std::vector<std::string> words{
        "value", "index", "count", "result", "buffer", "state", "item",  "node",   "left",
        "right", "size",  "data",  "return", "auto",   "const", "if",    "for",    "while",
        "=",     "+",     "==",    "->",     "(",      ")",     "total", "config", "name"};
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> depth(0, 4);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> number(0, 99999);
    const int k = kind(random);
    std::string line(static_cast<std::size_t>(4 * depth(random)), ' ');
    if (k == 0) return {};
    if (k == 1) return line + "}";
    for (int w = length(random); w > 0; --w) line += words[word(random)] + " ";
    return line + std::to_string(number(random)) + ";";
}

struct Pair {
    fs::path before;
    fs::path after;
};

const TemporaryFolder& folder() {
    static const TemporaryFolder made("tarnwick-bench-");
    return made;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A 200 MB text file and a copy with one line in `editEvery` edited. Written
// once; only the paths stay in memory.
Pair twoHundredMegabytes(const std::string& name, int editEvery) {
    Pair made{folder().path() / (name + "-before"), folder().path() / (name + "-after")};
    std::mt19937 random(1);
    std::uniform_int_distribution<int> edit(0, editEvery - 1);
    std::string before;
    std::string after;
    before.reserve(201 << 20);
    after.reserve(201 << 20);
    while (before.size() < (200u << 20)) {
        const std::string line = sourceLine(random);
        before += line + "\n";
        after += (edit(random) == 0 ? line + " + delta" : line) + "\n";
    }
    writeFile(made.before, before);
    writeFile(made.after, after);
    return made;
}

// Past the edit search's bound: the rest of the file becomes one replaced
// block, every pair of lines highlighted.
const Pair& onePercentEdited() {
    static const Pair pair = twoHundredMegabytes("percent", 100);
    return pair;
}

// About 900 edited lines, all aligned.
const Pair& fewLinesEdited() {
    static const Pair pair = twoHundredMegabytes("few", 5000);
    return pair;
}

const Pair& tenMegabyteLine() {
    static const Pair pair = [] {
        Pair made{folder().path() / "line-before", folder().path() / "line-after"};
        std::mt19937 random(2);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<int> wordLength(1, 9);
        std::string line;
        while (line.size() < (10u << 20)) {
            for (int n = wordLength(random); n > 0; --n) line += static_cast<char>(letter(random));
            line += ' ';
        }
        writeFile(made.before, line + "\n");
        line.replace(line.size() / 2, 6, "CHANGE");
        writeFile(made.after, line + "\n");
        return made;
    }();
    return pair;
}

// The process's resident memory and its peak, in KiB.
struct Resident {
    long now = 0;
    long peak = 0;
};

Resident resident() {
    Resident values;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) values.now = std::stol(line.substr(6));
        if (line.starts_with("VmHWM:")) values.peak = std::stol(line.substr(6));
    }
    return values;
}

// The peak resident memory `job` adds to this process, in MiB: freed memory
// goes back to the system first and the peak starts again from what is held.
double peakOf(const std::function<void()>& job) {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = resident().now;
    job();
    return static_cast<double>(resident().peak - start) / 1024.0;
}

// git's peak resident memory in MiB, from its own resource usage.
double gitPeak(const std::vector<std::string>& arguments) {
    std::vector<std::string> line{Git::gitExecutable};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A child started by vfork also counts what its parent held at the time.
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, Git::gitExecutable, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return 0;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double mebibytes(const Pair& pair) {
    return static_cast<double>(fs::file_size(pair.before) + fs::file_size(pair.after)) / (1 << 20);
}

void compare(benchmark::State& state, const Pair& pair) {
    const double peak = peakOf([&] {
        FileComparison comparison(readFile(pair.before), readFile(pair.after));
        benchmark::DoNotOptimize(comparison.rows.size());
    });
    for (auto _ : state) {
        state.PauseTiming();
        std::string before = readFile(pair.before);
        std::string after = readFile(pair.after);
        state.ResumeTiming();
        FileComparison comparison(std::move(before), std::move(after));
        benchmark::DoNotOptimize(comparison.rows.size());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["peak_ratio"] = peak / mebibytes(pair);
    state.counters["versions_MiB"] = mebibytes(pair);
}

void gitDiff(benchmark::State& state, const Pair& pair) {
    const std::vector<std::string> arguments{"diff", "--no-index", "--", pair.before.string(),
                                             pair.after.string()};
    const double peak = gitPeak(arguments);
    const std::string in = folder().path().string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Git::runData(arguments, in, {.allowDifferences = true}).size());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["peak_ratio"] = peak / mebibytes(pair);
    state.counters["versions_MiB"] = mebibytes(pair);
}

void TwoHundredMegabytesFewLinesEdited(benchmark::State& state) { compare(state, fewLinesEdited()); }
void TwoHundredMegabytesFewLinesEditedGitDiffNoIndex(benchmark::State& state) {
    gitDiff(state, fewLinesEdited());
}
void TwoHundredMegabytesOnePercentEdited(benchmark::State& state) { compare(state, onePercentEdited()); }
void TwoHundredMegabytesOnePercentEditedGitDiffNoIndex(benchmark::State& state) {
    gitDiff(state, onePercentEdited());
}
void TenMegabyteLine(benchmark::State& state) { compare(state, tenMegabyteLine()); }
void TenMegabyteLineGitDiffNoIndex(benchmark::State& state) { gitDiff(state, tenMegabyteLine()); }

}  // namespace

BENCHMARK(TwoHundredMegabytesFewLinesEdited)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(TwoHundredMegabytesFewLinesEditedGitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(TwoHundredMegabytesOnePercentEdited)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(TwoHundredMegabytesOnePercentEditedGitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(TenMegabyteLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(TenMegabyteLineGitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
