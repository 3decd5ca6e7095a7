// The commit detail panel of a commit that changes many files (100 to
// 100,000; 10,000 is a large vendoring or generated-code commit), offscreen:
// from the read details to the panel painted once, a page of scrolling
// through the file rows, and marking the file whose diff is shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <string>

#include "app/Background.h"
#include "git/history/CommitDetails.h"
#include "ui/history/CommitDetailView.h"

namespace {

Git::CommitDetails details(int files) {
    Git::CommitDetails made{.author = "Bench <bench@example.com>",
                            .authored = "01-Jan-26 12:00",
                            .committer = "Bench <bench@example.com>",
                            .committed = "01-Jan-26 12:00",
                            .body = "Vendor the generated sources."};
    for (int n = 0; n < files; ++n) {
        const std::string path = "vendor/part" + std::to_string(n / 1000) + "/file" +
                                 std::to_string(n) + ".json";
        if (n % 50 == 7)
            made.files.push_back(
                {.status = "Renamed", .path = path, .originalPath = "old/" + path});
        else
            made.files.push_back({.status = n % 3 ? "Added" : "Modified", .path = path});
    }
    return made;
}

const CommitGraph::Commit commit{.id = std::string(40, 'c'), .parents = {std::string(40, 'p')},
                                 .subject = "Vendor the generated sources"};

// Woken by the outcome's event rather than polled, so no polling interval
// is counted as the read's cost.
void waitForRead() {
    while (Background::jobsInFlight() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<CommitDetailView> panel(const Git::CommitDetails& read) {
    auto made = std::make_unique<CommitDetailView>(Repository{"/bench"}, commit, std::nullopt,
                                                   CommitDetailView::Actions{},
                                                   [read] { return read; });
    made->resize(420, 800);
    made->show();
    return made;
}

// From the outcome of the read to the first painted frame (the read itself
// is a copy of prepared details).
void ShowDetails(benchmark::State& state) {
    const auto read = details(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto shown = panel(read);
        waitForRead();
        QApplication::processEvents();
        benchmark::DoNotOptimize(shown->grab());
    }
    state.counters["files"] = static_cast<double>(read.files.size());
}
BENCHMARK(ShowDetails)->Arg(100)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One page down through the rows, painted.
void ScrollOnePage(benchmark::State& state) {
    auto shown = panel(details(static_cast<int>(state.range(0))));
    waitForRead();
    QApplication::processEvents();
    QScrollBar* bar = shown->findChild<QScrollArea*>()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(shown->grab());
    }
}
BENCHMARK(ScrollOnePage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A file chosen for its diff: the rows are marked again and repainted.
void MarkShownFile(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const auto read = details(files);
    auto shown = panel(read);
    waitForRead();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        shown->setSelectedPath(read.files[static_cast<std::size_t>(n++ % files)].path);
        benchmark::DoNotOptimize(shown->grab());
    }
}
BENCHMARK(MarkShownFile)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
