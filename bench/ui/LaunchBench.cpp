// From launch to the first graph rows on screen, for generated repositories
// shaped like large real ones: 25,000 commits with 7,000 remote branches,
// 85,000 commits, and 200,000 commits with 3,300 remote branches; each as git
// fast-import leaves it and with a commit-graph file (which "git gc" writes).
//
// Each launch starts this program again as the application: a QApplication
// (offscreen) with the application's own TarnwickApp and main window over a
// settings file that names the repository, grabbing the window until the
// graph has painted rows. "firstRowsMs" runs from the parent's spawn to that
// moment, "idleMs" to the moment no background job is left; "rssMiB" is the
// resident memory then and "peakMiB" the most it ever was.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>


#include "BareGit.h"
#include "GeneratedHistory.h"
#include "app/Background.h"
#include "platform/TemporaryFolder.h"
#include "ui/history/CommitGraphView.h"
#include "ui/shell/TarnwickApp.h"

namespace {

constexpr const char* childFlag = "--launch-child";

// The steady clock counts from the machine's start, the same in every process.
long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A "Vm..." line of /proc/self/status, in kB.
long long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return 0;
}

// ----- the child: the application until its graph has rows and its work is done

int runChild(int argc, char** argv) {
    QApplication application(argc, argv);
    TarnwickApp::prepareProcess();
    TarnwickApp tarnwick;
    tarnwick.openWindow(TarnwickApp::WindowID::workspace);

    long long firstRows = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!firstRows) {
            auto* graph = tarnwick.mainWindow()->findChild<CommitGraphView*>();
            if (!graph || graph->rowLayout().count() == 0) return;
            (void)tarnwick.mainWindow()->grab();
            firstRows = monotonicNanoseconds();
        }
        if (Background::jobsInFlight() > 0) return;
        std::printf("%lld %lld %lld %lld\n", firstRows, monotonicNanoseconds(),
                    statusKilobytes("VmRSS"), statusKilobytes("VmHWM"));
        std::fflush(stdout);
        QApplication::quit();
    });
    poll.start(1);
    return QApplication::exec();
}

// ----- the parent

struct Shape {
    int commits;
    int remoteBranches;
};
constexpr Shape shapes[] = {{25'000, 7'000}, {85'000, 0}, {200'000, 3'300}};

struct Prepared {
    TemporaryFolder folder{"TarnwickLaunchBench-"};
    std::string repository = (folder.path() / "repository").string();
    std::string config = (folder.path() / "config").string();

    Prepared(const Shape& shape, bool commitGraph) {
        std::filesystem::create_directories(repository);
        importHistory(repository, generateHistory({.commits = shape.commits,
                                                   .remoteBranches = shape.remoteBranches}));
        if (commitGraph) Git::runData({"commit-graph", "write", "--reachable"}, repository);
        writeFile(std::filesystem::path(config) / "tarnwick.local" / "Tarnwick.conf",
                  "[General]\nrepositories=" + repository + "\nactiveRepository=" + repository + "\n");
    }
};

const Prepared& prepared(int shape, bool commitGraph) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Prepared>> made;
    auto& slot = made[{shape, commitGraph}];
    if (!slot) slot = std::make_unique<Prepared>(shapes[shape], commitGraph);
    return *slot;
}

struct Launch {
    double firstRowsMs, idleMs, rssMiB, peakMiB;
};

Launch launch(const Prepared& prepared) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("XDG_CONFIG_HOME=") && !text.starts_with("QT_QPA_PLATFORM="))
            environment.push_back(text);
    }
    environment.push_back("XDG_CONFIG_HOME=" + prepared.config);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const long long start = monotonicNanoseconds();
    const std::string report = runProgram(
        {std::filesystem::read_symlink("/proc/self/exe").string(), childFlag}, envp.data());
    std::istringstream fields(report);
    long long firstRows = 0, idle = 0, rss = 0, peak = 0;
    if (!(fields >> firstRows >> idle >> rss >> peak)) throw std::runtime_error("no report: " + report);
    return {(firstRows - start) / 1e6, (idle - start) / 1e6, rss / 1024.0, peak / 1024.0};
}

void LaunchToFirstRows(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const Prepared& repository = prepared(shape, state.range(1) != 0);
    Launch sum{};
    for (auto _ : state) {
        const Launch one = launch(repository);
        sum.firstRowsMs += one.firstRowsMs;
        sum.idleMs += one.idleMs;
        sum.rssMiB = std::max(sum.rssMiB, one.rssMiB);
        sum.peakMiB = std::max(sum.peakMiB, one.peakMiB);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["commits"] = shapes[shape].commits;
    state.counters["remoteBranches"] = shapes[shape].remoteBranches;
    state.counters["firstRowsMs"] = sum.firstRowsMs / n;
    state.counters["idleMs"] = sum.idleMs / n;
    state.counters["rssMiB"] = sum.rssMiB;
    state.counters["peakMiB"] = sum.peakMiB;
}

}  // namespace

// Arguments: the shape (0: 25,000 commits / 7,000 remote branches, 1: 85,000,
// 2: 200,000 / 3,300), and whether git has a commit-graph file.
BENCHMARK(LaunchToFirstRows)
    ->ArgNames({"shape", "commitGraph"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == childFlag) return runChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
