// The history window's search over a generated history of 200,000 commits,
// against git running the same search alone, measured alternately in one run.
//
// MessageSearch: from the moment the search starts (the pause after typing
// has passed) to its rows painted in the window ("searchMs"), against a bare
// run of the log command line the search runs ("gitMs"); "ratio" is the first
// over the second. "plainLogMs" is "git log --all -i -F --grep" in git's
// default order with the same page size, for reference: it may stop at the
// first page, where the topological order the results are shown in makes git
// walk the whole history first. "longestStallMs" is the longest the window's
// event loop went without running while the search ran; "peakGrowthKB" how
// far the process's resident memory rose above what it was before.
// The queries: "rare" matches one commit, "common" more than a page.
//
// TypingRestarts: a search is replaced by another while its git runs; the
// time from the second search's start to its rows, over the bare log of the
// second query. The first search's git is stopped, so it takes no processor
// from the second.
//
// ResultsList: 10,000 matches (100 pages) handed to the window's list, to
// the first rows painted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "BareGit.h"
#include "BenchTiming.h"
#include "GeneratedHistory.h"
#include "app/Background.h"
#include "app/Preferences.h"
#include "platform/TemporaryFolder.h"
#include "ui/history/HistorySearchView.h"
#include "ui/kit/Clock.h"

namespace {

using namespace std::chrono_literals;

constexpr int commits = 200'000;

struct Generated {
    TemporaryFolder folder{"TarnwickSearchBench-"};
    std::string path = folder.path().string();

    Generated() { importHistory(path, generateHistory({.commits = commits})); }
};

const Generated& repository() {
    static const Generated generated;
    return generated;
}

const char* query(int which) {
    // "Work 123457 on …" is one commit's subject; merges are about 15 per cent.
    return which == 0 ? "work 123457 on" : "merge branch";
}

// The log command line of a message search for one page, as the runner
// starts it.
std::vector<std::string> searchArguments(const std::string& text) {
    return {"--no-pager",   "--no-optional-locks",   "--literal-pathspecs",
            "log",          "--topo-order",          "--no-notes",
            "--no-show-signature", "--no-color",     "-z",
            "--format=%H%x00%an%x00%ct%x00%s%x00%P", "--max-count=101",
            "--all",        "--regexp-ignore-case",  "--fixed-strings",
            "--grep=" + text, "--"};
}

// A clock whose pauses end when the benchmark says so.
class SteppedClock final : public Clock {
public:
    Pending after(std::chrono::milliseconds, std::function<void()> fire) override {
        auto token = std::make_shared<int>(0);
        waiting_.push_back({token, std::move(fire)});
        return token;
    }
    // Runs every pause still wanted.
    void elapse() {
        auto due = std::exchange(waiting_, {});
        for (auto& [token, fire] : due)
            if (!token.expired()) fire();
    }

private:
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> waiting_;
};

long residentKB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Starts the peak of resident memory again from what is resident now.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Window {
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::unique_ptr<HistorySearchView> view;

    Window(const std::string& path, HistorySearchFunction search = {}) {
        view = std::make_unique<HistorySearchView>(
            HistoryRequest(Repository{path}, std::nullopt), std::map<std::string, std::string>{},
            [](const std::string&) {}, std::make_shared<MemoryPreferences>(),
            HistorySearchView::Options{.clock = clock, .search = std::move(search)});
        view->show();
    }

    ~Window() {
        view.reset();
        settle();
    }

    static void settle() {
        while (Background::jobsInFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    // Types `text`, lets the pause pass, and handles events until the rows
    // are shown and painted. Returns the longest stretch the event loop did
    // not run, in milliseconds.
    double search(const QString& text) {
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        view->setQuery(text);
        sinceTick.start();
        ticks.start();
        finish();
        ticks.stop();
        return longest;
    }

    // Lets the pause pass and handles events until the rows are shown and painted.
    void finish() {
        clock->elapse();
        // Woken by each event (the outcome, search()'s ticks), not spinning.
        while (view->loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        paintList();
    }

    void paintList() const {
        QImage image(view->list()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view->list()->viewport()->render(&image);
    }

    void clear() {
        view->setQuery(QString());
        settle();
    }
};

void MessageSearch(benchmark::State& state) {
    const Generated& generated = repository();
    const std::string text = query(static_cast<int>(state.range(0)));
    const auto bare = searchArguments(text);
    const std::vector<std::string> plain{"log", "--all", "-i", "-F", "--grep=" + text, "--max-count=101"};
    Window window(generated.path);

    double searchMs = 0, gitMs = 0, plainMs = 0, stall = 0;
    long peakGrowth = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        auto start = BenchClock::now();
        benchmark::DoNotOptimize(bareGit(bare, generated.path));
        gitMs += millisecondsSince(start);

        start = BenchClock::now();
        benchmark::DoNotOptimize(bareGit(plain, generated.path));
        plainMs += millisecondsSince(start);

        state.PauseTiming();
        window.clear();
        const long before = residentKB("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();

        start = BenchClock::now();
        stall = std::max(stall, window.search(QString::fromStdString(text)));
        searchMs += millisecondsSince(start);
        peakGrowth = std::max(peakGrowth, residentKB("VmHWM:") - before);
        shown = window.view->matches().size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["searchMs"] = searchMs / n;
    state.counters["gitMs"] = gitMs / n;
    state.counters["ratio"] = searchMs / gitMs;
    state.counters["plainLogMs"] = plainMs / n;
    state.counters["longestStallMs"] = stall;
    state.counters["peakGrowthKB"] = static_cast<double>(peakGrowth);
    state.counters["rows"] = static_cast<double>(shown);
}

void TypingRestarts(benchmark::State& state) {
    const Generated& generated = repository();
    const auto bare = searchArguments(query(0));
    Window window(generated.path);

    double searchMs = 0, gitMs = 0;
    for (auto _ : state) {
        auto start = BenchClock::now();
        benchmark::DoNotOptimize(bareGit(bare, generated.path));
        gitMs += millisecondsSince(start);

        state.PauseTiming();
        window.clear();
        // The first search's git is well under way when the text changes.
        window.view->setQuery(QString::fromLatin1(query(1)));
        window.clock->elapse();
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!window.view->loading()) {
            state.SkipWithError("the first search ended before the text changed");
            break;
        }
        state.ResumeTiming();

        start = BenchClock::now();
        window.search(QString::fromLatin1(query(0)));
        searchMs += millisecondsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["searchMs"] = searchMs / n;
    state.counters["gitMs"] = gitMs / n;
    state.counters["ratio"] = searchMs / gitMs;
}

void ResultsList(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Git::HistoryMatch> matches;
    for (std::size_t i = 0; i < count; ++i) {
        matches.push_back({.id = std::string(40 - std::to_string(i).size(), 'a') + std::to_string(i),
                           .author = "Bench Author",
                           .date = std::chrono::sys_seconds{std::chrono::seconds{1'700'000'000}},
                           .subject = "Work " + std::to_string(i) + " on a topic with a subject of some length"});
    }
    const auto search = [&](const HistoryQuery& query, std::stop_token) {
        return std::vector(matches.begin(),
                           matches.begin() + static_cast<std::ptrdiff_t>(std::min(count, query.limit)));
    };
    for (auto _ : state) {
        state.PauseTiming();
        // A new window each round, so the list starts empty.
        auto window = std::make_unique<Window>("/nowhere", search);
        window->view->resize(880, 650);
        window->view->setQuery(QStringLiteral("work"));
        while (window->view->limit() < count) window->view->loadMore();
        state.ResumeTiming();
        window->finish();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(MessageSearch)->ArgName("common")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MinTime(10.0);
BENCHMARK(TypingRestarts)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(ResultsList)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();
