// The side-by-side model of a 20,000-line file: with 1% of its lines edited,
// against git's own diff of the same two files; and fully rewritten, where the
// line search reaches its bound (with long lines also the character searches'
// shared budget). Run one benchmark alone (--benchmark_filter=FullRewrite/)
// for a meaningful peak_MiB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "git/command/FileComparison.h"
#include "git/command/Runner.h"
#include "platform/TemporaryFolder.h"

namespace {

constexpr int lineCount = 20000;

// Source-like lines: indented statements, closing braces and blank lines, so
// that unrelated versions still share some lines.
std::vector<std::string> sourceLines(unsigned seed) {
    static const std::vector<std::string> words{
        "value", "index", "count", "result", "buffer", "state", "item",  "node",   "left",
        "right", "size",  "data",  "return", "auto",   "const", "if",    "for",    "while",
        "=",     "+",     "==",    "->",     "(",      ")",     "total", "config", "name"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> depth(0, 4);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> number(0, 999);
    std::vector<std::string> lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i) {
        const int k = kind(random);
        std::string line(static_cast<std::size_t>(4 * depth(random)), ' ');
        if (k == 0) {
            line.clear();
        } else if (k == 1) {
            line += "}";
        } else {
            for (int w = length(random); w > 0; --w) line += words[word(random)] + " ";
            line += std::to_string(number(random)) + ";";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

struct Versions {
    std::string before;
    std::string after;
};

const Versions& onePercentEdited() {
    static const Versions versions = [] {
        auto lines = sourceLines(1);
        const std::string before = joined(lines);
        std::mt19937 random(2);
        std::uniform_int_distribution<std::size_t> position(0, lines.size() - 1);
        for (int edits = 0; edits < lineCount / 100;) {
            std::string& line = lines[position(random)];
            if (line.ends_with(";")) {
                line.insert(line.size() - 1, " + delta");
                ++edits;
            }
        }
        return Versions{before, joined(lines)};
    }();
    return versions;
}

const Versions& fullyRewritten() {
    static const Versions versions{joined(sourceLines(1)), joined(sourceLines(3))};
    return versions;
}

// Prose-like lines of about 120 characters, every one replaced.
const Versions& longLinesRewritten() {
    static const Versions versions = [] {
        const auto prose = [](unsigned seed) {
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> letter('a', 'z');
            std::uniform_int_distribution<int> wordLength(1, 9);
            std::string text;
            for (int i = 0; i < lineCount; ++i) {
                std::string line;
                while (line.size() < 120) {
                    for (int n = wordLength(random); n > 0; --n) line += static_cast<char>(letter(random));
                    line += ' ';
                }
                text += line + "\n";
            }
            return text;
        };
        return Versions{prose(4), prose(5)};
    }();
    return versions;
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void compare(benchmark::State& state, const Versions& versions) {
    for (auto _ : state) {
        FileComparison comparison(versions.before, versions.after);
        benchmark::DoNotOptimize(comparison.rows.size());
    }
    reportPeakMemory(state);
}

void gitDiff(benchmark::State& state, const Versions& versions) {
    const TemporaryFolder folder("tarnwick-bench-");
    std::ofstream(folder.path() / "before", std::ios::binary) << versions.before;
    std::ofstream(folder.path() / "after", std::ios::binary) << versions.after;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Git::runData({"diff", "--no-index", "--", "before", "after"},
                                              folder.path().string(),
                                              {.allowDifferences = true}));
    }
}

void FullRewrite(benchmark::State& state) { compare(state, fullyRewritten()); }
void FullRewriteLongLines(benchmark::State& state) { compare(state, longLinesRewritten()); }
void OnePercentEdited(benchmark::State& state) { compare(state, onePercentEdited()); }
void OnePercentEditedGitDiffNoIndex(benchmark::State& state) { gitDiff(state, onePercentEdited()); }
void FullRewriteGitDiffNoIndex(benchmark::State& state) { gitDiff(state, fullyRewritten()); }

}  // namespace

BENCHMARK(FullRewrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullRewriteLongLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OnePercentEdited)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OnePercentEditedGitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullRewriteGitDiffNoIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
