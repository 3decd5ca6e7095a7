// The commit graph in the main window over generated repositories, against
// the git work underneath it, measured alternately in one run.
//
// RefreshToFirstRows: from Workspace::refresh() of a 25,000-commit repository
// to the first page's rows painted in the window ("firstRowsMs"; "arrivedMs"
// until the page reached the Workspace), against the history loader reading
// the same page on its own ("loaderMs"); "ratio" is the first over the
// second. The refresh runs every other reading beside the history, as it does
// in the application.
//
// Reveal: a reveal request for a commit 3,000 or 30,000 deep in a 40,000-commit
// repository whose first page is shown, until the commit is selected in the
// window and painted ("revealMs"), against one bare "git log" of that depth
// with the loader's arguments ("logMs"); "ratio" is the first over the second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <map>
#include <memory>

#include "BareGit.h"
#include "BenchTiming.h"
#include "GeneratedHistory.h"
#include "app/Background.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "git/history/HistoryLoading.h"
#include "platform/TemporaryFolder.h"
#include "ui/history/CommitGraphView.h"
#include "ui/workspace/WorkspaceView.h"

namespace {

struct Generated {
    TemporaryFolder folder{"TarnwickGraphBench-"};
    std::string path = folder.path().string();
    std::vector<std::string> order;  // every commit, in the loader's order

    explicit Generated(int commits) {
        importHistory(path, generateHistory({.commits = commits}));
        const auto ids = Git::run({"rev-list", "--all", "--topo-order"}, path);
        for (std::size_t at = 0; at + 40 <= ids.size(); at += 41) order.push_back(ids.substr(at, 40));
    }
};

const Generated& repository(int commits) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& slot = made[commits];
    if (!slot) slot = std::make_unique<Generated>(commits);
    return *slot;
}

// The main window's content over one repository, as the application makes it.
struct Window {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<WorkspaceView> view;

    explicit Window(const std::string& path) {
        preferences->setStringList("repositories", {path});
        preferences->setString("activeRepository", path);
        workspace = std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>());
        view = std::make_unique<WorkspaceView>(*workspace, preferences);
        view->resize(1600, 680);
        view->show();
    }

    ~Window() {
        view.reset();
        workspace.reset();
        settle();
    }

    static void settle() {
        while (Background::jobsInFlight() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    CommitGraphView* graph() const {
        return view->findChild<CommitGraphView*>(QStringLiteral("commitGraph"));
    }

    // Handles events until `done`, then paints the graph's rows in view.
    template <typename Done>
    void until(Done done) {
        // Woken by each event: a time limit would make the loop spin beside
        // the work it waits for.
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QImage image(graph()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        graph()->viewport()->render(&image);
    }
};

void RefreshToFirstRows(benchmark::State& state) {
    const Generated& generated = repository(25'000);
    const Repository repo{generated.path};
    double firstRowsMs = 0, arrivedMs = 0, loaderMs = 0;
    for (auto _ : state) {
        auto start = BenchClock::now();
        benchmark::DoNotOptimize(Git::commitGraph(repo, Workspace::historyPageSize));
        loaderMs += millisecondsSince(start);

        state.PauseTiming();
        {
            Window window(generated.path);
            state.ResumeTiming();
            start = BenchClock::now();
            window.workspace->refresh();
            bool arrived = false;
            window.until([&] {
                if (!arrived && window.workspace->graph()) {
                    arrived = true;
                    arrivedMs += millisecondsSince(start);
                }
                return window.graph() && window.graph()->rowLayout().count() > 0;
            });
            firstRowsMs += millisecondsSince(start);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["firstRowsMs"] = firstRowsMs / n;
    state.counters["arrivedMs"] = arrivedMs / n;
    state.counters["loaderMs"] = loaderMs / n;
    state.counters["ratio"] = firstRowsMs / loaderMs;
}

void Reveal(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const Generated& generated = repository(40'000);
    const std::string target = generated.order.at(static_cast<std::size_t>(depth));
    std::vector<std::string> bareArguments{"--no-pager", "--no-optional-locks", "--literal-pathspecs"};
    const auto log = logArguments(depth);
    bareArguments.insert(bareArguments.end(), log.begin(), log.end());

    Window window(generated.path);
    double revealMs = 0, logMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The first page only, as after a refresh.
        window.view->setSelectedCommit(std::nullopt);
        window.workspace->refresh();
        Window::settle();
        state.ResumeTiming();

        auto start = BenchClock::now();
        window.view->selectTip(target);
        window.until([&] {
            return window.view->selectedCommit() && window.view->selectedCommit()->id == target;
        });
        revealMs += millisecondsSince(start);

        start = BenchClock::now();
        benchmark::DoNotOptimize(bareGit(bareArguments, generated.path));
        logMs += millisecondsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["revealMs"] = revealMs / n;
    state.counters["logMs"] = logMs / n;
    state.counters["ratio"] = revealMs / logMs;
    state.counters["rows"] = window.graph()->rowLayout().count();
}

}  // namespace

BENCHMARK(RefreshToFirstRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(Reveal)->ArgName("depth")->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MinTime(5.0);

