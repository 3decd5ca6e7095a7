// Reading the toolbar state of a generated repository of 25,000 commits with
// 7,000 remote-tracking branches and no commit-graph file, where the
// checked-out branch carries one unpublished commit: the case in which the
// reading must show that no remote-tracking branch holds the tip.
//
// "ContainmentByRefFilter" is the containment test asked of every remote
// branch in turn ("for-each-ref --contains"), the way the state was once
// read; "ContainmentByWalk" is the one walk the reading makes now; "State" is
// the whole reading.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "git/command/Runner.h"
#include "git/operations/ToolbarState.h"
#include "platform/TemporaryFolder.h"
#include "GeneratedHistory.h"

namespace {

struct GeneratedRepository {
    TemporaryFolder folder{"TarnwickToolbarStateBench-"};
    std::string path = folder.path().string();
    std::string tip;

    GeneratedRepository() {
        importHistory(path, generateHistory({.commits = 25'000, .remoteBranches = 7'000}));
        // One commit on main that no remote-tracking branch holds.
        for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"}) ::setenv(name, "Bench", 1);
        for (const char* name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            ::setenv(name, "bench@example.com", 1);
        const std::string parent = Git::run({"rev-parse", "main"}, path).substr(0, 40);
        tip = Git::run({"commit-tree", "-p", parent, "-m", "Unpublished", "main^{tree}"}, path)
                  .substr(0, 40);
        Git::runData({"update-ref", "refs/heads/main", tip}, path);
        if (Git::toolbarState(Repository{path}).undoParent != parent)
            throw std::runtime_error("the tip should be unpublished");
    }
};

const GeneratedRepository& repository() {
    static const GeneratedRepository made;
    return made;
}

void ContainmentByRefFilter(benchmark::State& state) {
    const auto& repo = repository();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Git::run({"for-each-ref", "--count=1", "--contains", repo.tip,
                                           "--format=%(refname)", "refs/remotes/"},
                                          repo.path));
    }
}

void ContainmentByWalk(benchmark::State& state) {
    const auto& repo = repository();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Git::run({"rev-list", "-1", repo.tip, "--not", "--remotes", "--"}, repo.path));
    }
}

void State(benchmark::State& state) {
    const Repository repo{repository().path};
    for (auto _ : state) benchmark::DoNotOptimize(Git::toolbarState(repo));
}

}  // namespace

BENCHMARK(ContainmentByRefFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ContainmentByWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(State)->Unit(benchmark::kMillisecond)->UseRealTime();
