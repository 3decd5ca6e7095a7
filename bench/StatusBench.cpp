// Reading the working changes of a large tree against a bare run of git's own
// status on the same tree: parsing and the runner should add little.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "git/command/Runner.h"
#include "git/command/Status.h"
#include "platform/TemporaryFolder.h"
#include "BareGit.h"


namespace {

constexpr int folderCount = 150;
constexpr int filesPerFolder = 100;  // 15,000 tracked files

std::string fileName(int folder, int file) {
    return "dir" + std::to_string(folder) + "/file" + std::to_string(file) + ".txt";
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
    if (!stream) throw std::runtime_error("cannot write " + path.string());
}

std::string contents(int folder, int file, const std::string& version) {
    std::string text;
    for (int line = 0; line < 12; ++line) {
        text += "line " + std::to_string(line) + " of " + fileName(folder, file) + " " + version;
        text += '\n';
    }
    return text;
}

// 15,000 committed files, then 1,000 changes: 700 modified, 100 modified and
// staged, 100 deleted, 100 untracked (half of them in a new folder).
struct LargeTree {
    TemporaryFolder folder{"TarnwickStatusBench-"};

    LargeTree() {
        // The user's configuration (hooks, signing, fsmonitor) stays out.
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        const auto& root = folder.path();
        const std::string path = root.string();
        for (int d = 0; d < folderCount; ++d) {
            for (int f = 0; f < filesPerFolder; ++f) {
                writeFile(root / fileName(d, f), contents(d, f, "v1"));
            }
        }
        Git::runData({"init", "-q", "-b", "main"}, path);
        Git::runData({"add", "-A"}, path);
        Git::runData({"-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit",
                      "-q", "-m", "base"},
                     path);

        std::vector<std::string> staged{"add", "--"};
        for (int n = 0; n < 1000; ++n) {
            const int d = n % folderCount;
            const int f = n / folderCount;
            const auto file = root / fileName(d, f);
            if (n < 800) {
                writeFile(file, contents(d, f, "v2"));
                if (n >= 700) staged.push_back(fileName(d, f));
            } else if (n < 900) {
                std::filesystem::remove(file);
            } else if (n < 950) {
                writeFile(root / ("dir" + std::to_string(d) + "/new" + std::to_string(n)), "new\n");
            } else {
                writeFile(root / ("added/new" + std::to_string(n)), "new\n");
            }
        }
        Git::runData(staged, path);
        for (std::size_t i = 2; i < staged.size(); ++i) writeFile(root / staged[i], "v3\n");
        // Files written in the same second as the index would be compared by
        // content on every run; after a pause git records their stat data once
        // and every measured run sees the same clean index.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        Git::runData({"update-index", "-q", "--refresh"}, path, {.allowDifferences = true});
        const auto changes = Git::workingChanges(Repository{path}).changes.size();
        if (changes != 1100) {
            throw std::runtime_error("unexpected change count " + std::to_string(changes));
        }
    }
};

const LargeTree& largeTree() {
    static const LargeTree tree;
    return tree;
}

void BareGitStatus(benchmark::State& state) {
    const std::string path = largeTree().folder.path().string();
    for (auto _ : state) benchmark::DoNotOptimize(bareGit({"status", "--porcelain", "-z"}, path));
}

void GitWorkingChanges(benchmark::State& state) {
    const Repository repository{largeTree().folder.path().string()};
    for (auto _ : state) benchmark::DoNotOptimize(Git::workingChanges(repository));
}

// Both alternately, so that load from elsewhere on the machine falls on both
// alike. "ratio" is the reader's elapsed time over git's, "cpuRatio" the same
// for processor time (git's included), which such load disturbs less.
void InterleavedRatio(benchmark::State& state) {
    const std::string path = largeTree().folder.path().string();
    const Repository repository{path};
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> bare{}, reader{};
    double bareProcessor = 0, readerProcessor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startProcessor = processorSeconds();
        benchmark::DoNotOptimize(bareGit({"status", "--porcelain", "-z"}, path));
        const auto middle = Clock::now();
        const double middleProcessor = processorSeconds();
        benchmark::DoNotOptimize(Git::workingChanges(repository));
        bare += middle - start;
        reader += Clock::now() - middle;
        bareProcessor += middleProcessor - startProcessor;
        readerProcessor += processorSeconds() - middleProcessor;
    }
    state.counters["ratio"] = reader.count() / bare.count();
    state.counters["cpuRatio"] = readerProcessor / bareProcessor;
}

}  // namespace

BENCHMARK(InterleavedRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);
BENCHMARK(BareGitStatus)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(GitWorkingChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
