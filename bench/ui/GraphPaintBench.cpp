// Painting the commit graph view: one screen of rows in a graph of 1,000 and
// of 100,000 commits, painted alternately in one run ("ratio": the larger over
// the smaller; the view paints the rows in view only, found by binary search,
// so it should stay near 1), and the first paint of a 100,000-commit graph
// once its layout has arrived ("firstPaintMs": handing the graph to the view
// and painting the screen; "withViewMs": the same with the view made, as the
// window does when the first page of a repository arrives).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QScrollBar>
#include <map>
#include <memory>
#include <optional>

#include "BenchTiming.h"
#include "SyntheticHistory.h"
#include "app/Preferences.h"
#include "ui/history/CommitGraphView.h"

namespace {

const QSize screen{1200, 800};

const CommitGraph& graphOf(int rows) {
    static std::map<int, std::unique_ptr<CommitGraph>> made;
    auto& slot = made[rows];
    if (!slot) {
        auto history = syntheticHistory(rows, 30, 0.15);
        slot = std::make_unique<CommitGraph>(std::move(history.commits), history.tips,
                                             history.localTips, CommitGraph::CreationsByCommit{},
                                             false, history.main);
    }
    return *slot;
}

// A view with the window's state kept here.
struct Window {
    std::optional<CommitGraph::Commit> selected;
    std::optional<BranchTipRequest> request;
    std::unique_ptr<CommitGraphView> view;

    Window() {
        view = std::make_unique<CommitGraphView>(
            std::make_shared<MemoryPreferences>(),
            CommitGraphView::Bindings{
                .selectedCommit = [this]() -> const auto& { return selected; },
                .setSelectedCommit = [this](auto commit) { selected = std::move(commit); },
                .revealTip = [this]() -> const auto& { return request; },
                .setRevealTip = [this](auto value) { request = std::move(value); },
            },
            CommitGraphView::Actions{});
        view->resize(screen);
        view->show();
    }

    // Paints what the viewport shows now, as a paint event would.
    void paint(QImage& image) { view->viewport()->render(&image); }
};

QImage screenImage() {
    QImage image(screen, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void PaintOneScreen(benchmark::State& state) {
    const CommitGraph& small = graphOf(1'000);
    const CommitGraph& large = graphOf(100'000);
    Window smallWindow, largeWindow;
    smallWindow.view->setGraph(&small);
    largeWindow.view->setGraph(&large);
    QImage image = screenImage();
    double smallMs = 0, largeMs = 0;
    int step = 0;
    for (auto _ : state) {
        // Two screens in the middle of each graph, in turn.
        for (Window* window : {&smallWindow, &largeWindow}) {
            QScrollBar* bar = window->view->verticalScrollBar();
            bar->setValue(bar->maximum() / 2 + (step % 2) * screen.height());
            const auto start = BenchClock::now();
            window->paint(image);
            (window == &smallWindow ? smallMs : largeMs) += millisecondsSince(start);
        }
        ++step;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms1k"] = smallMs / n;
    state.counters["ms100k"] = largeMs / n;
    state.counters["ratio"] = largeMs / smallMs;
    state.counters["rowsInView"] = static_cast<double>(
        largeWindow.view->viewport()->height() / GraphRowLayout::commitHeight + 1);
}

void FirstPaint100k(benchmark::State& state) {
    const CommitGraph& large = graphOf(100'000);
    QImage image = screenImage();
    double firstPaintMs = 0, withViewMs = 0;
    for (auto _ : state) {
        {
            Window window;
            const auto start = BenchClock::now();
            window.view->setGraph(&large);
            window.paint(image);
            firstPaintMs += millisecondsSince(start);
        }
        const auto start = BenchClock::now();
        Window window;
        window.view->setGraph(&large);
        window.paint(image);
        withViewMs += millisecondsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["firstPaintMs"] = firstPaintMs / n;
    state.counters["withViewMs"] = withViewMs / n;
}

}  // namespace

BENCHMARK(PaintOneScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(FirstPaint100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

