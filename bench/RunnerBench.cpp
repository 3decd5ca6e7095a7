// The runner's cost over a bare spawn of the same git command line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BareGit.h"
#include "git/command/Runner.h"


namespace {

const std::string folder = std::filesystem::current_path().string();

const std::vector<std::string> bareArguments{"--no-pager", "--no-optional-locks",
                                             "--literal-pathspecs", "--version"};

std::string runnerVersion() { return Git::run({"--version"}, folder); }

void BarePosixSpawnVersion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bareGit(bareArguments, folder));
}

void RunnerVersion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(runnerVersion());
}

// Both alternately, so that load from elsewhere falls on both alike; the
// "ratio" counter is the runner's time over the bare spawn's.
void RunnerOverBareSpawn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration runner{}, bare{};
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(bareGit(bareArguments, folder));
        bare += Clock::now() - start;
        start = Clock::now();
        benchmark::DoNotOptimize(runnerVersion());
        runner += Clock::now() - start;
    }
    state.counters["ratio"] = std::chrono::duration<double>(runner).count() /
                              std::chrono::duration<double>(bare).count();
}

}  // namespace

BENCHMARK(BarePosixSpawnVersion)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(RunnerVersion)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(RunnerOverBareSpawn)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3.0);
