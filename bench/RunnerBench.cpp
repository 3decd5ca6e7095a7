// The runner's cost over a bare spawn of the same git command line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "git/command/Runner.h"

extern char** environ;

namespace {

const std::string folder = std::filesystem::current_path().string();

std::string runnerVersion() { return Git::run({"--version"}, folder); }

std::string bareSpawnVersion() {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>("/usr/bin/git"), const_cast<char*>("--no-pager"),
                    const_cast<char*>("--no-optional-locks"),
                    const_cast<char*>("--literal-pathspecs"), const_cast<char*>("--version"),
                    nullptr};
    pid_t pid = -1;
    ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return output;
}

void BarePosixSpawnVersion(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bareSpawnVersion());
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
        benchmark::DoNotOptimize(bareSpawnVersion());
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
