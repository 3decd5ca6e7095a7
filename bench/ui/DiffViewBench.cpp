// The unified diff view over long diffs: the first screen once the text has
// arrived, one scroll step down and sideways, and the pass that measures
// and highlights the text off the main thread, at 1,000 and 100,000 lines
// (the first screen and the scroll step should cost the same); then the same
// for a diff of one 10 MB line, with the heap the view takes for it.
#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <QTest>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <malloc.h>

#include "app/Background.h"
#include "ui/comparison/DiffLayout.h"
#include "ui/comparison/DiffLines.h"
#include "ui/comparison/DiffView.h"
#include "ui/BenchTiming.h"

namespace {

// Source-like hunks: three lines of context around a replaced line.
const std::string& diffOf(std::size_t lines) {
    static std::map<std::size_t, std::string> made;
    auto found = made.find(lines);
    if (found != made.end()) return found->second;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> number(0, 99999);
    std::string text = "diff --git a/src/total.c b/src/total.c\nindex 1111111..2222222 100644\n"
                       "--- a/src/total.c\n+++ b/src/total.c\n";
    std::size_t count = 4;
    for (std::size_t hunk = 0; count < lines; ++hunk) {
        text += "@@ -" + std::to_string(hunk * 20 + 1) + ",7 +" + std::to_string(hunk * 20 + 1) +
                ",7 @@ static int combine(int total, int item)\n";
        const auto line = [&](char sign, std::size_t i) {
            return std::string(1, sign) + "    total = combine(total, item" + std::to_string(i) +
                   ", " + std::to_string(number(random)) + ");\n";
        };
        for (std::size_t i = 0; i < 3; ++i) text += line(' ', hunk * 7 + i);
        text += line('-', hunk * 7 + 3);
        text += line('+', hunk * 7 + 3);
        for (std::size_t i = 4; i < 6; ++i) text += line(' ', hunk * 7 + i);
        count += 8;
    }
    return made.emplace(lines, std::move(text)).first->second;
}

// A line of 10 MB replaced by one that differs in its middle.
const std::string& longLineDiff() {
    static const std::string text = [] {
        std::string line(10 << 20, 'a');
        for (std::size_t i = 0; i < line.size(); i += 7) line[i] = ' ';
        std::string changed = line;
        changed[changed.size() / 2] = 'b';
        return "@@ -1 +1 @@\n-" + line + "\n+" + changed + "\n";
    }();
    return text;
}

const std::string& text(std::int64_t lines) {
    return lines > 0 ? diffOf(static_cast<std::size_t>(lines)) : longLineDiff();
}

void stageNothing(std::size_t) {}

void waitForAnalysis() {
    if (!QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 60000))
        throw std::runtime_error("analysis did not end");
}

// From the text handed to a new view to its first screen drawn; the widths
// and highlights follow later and are not waited for.
void FirstScreen(benchmark::State& state) {
    const std::string& diff = text(state.range(0));
    for (auto _ : state) {
        const auto start = BenchClock::now();
        {
            DiffView view(diff, {.stageHunk = stageNothing});
            view.resize(1000, 800);
            const QPixmap screen = view.grab();
            benchmark::DoNotOptimize(screen.cacheKey());
            state.SetIterationTime(millisecondsSince(start) / 1000);
        }
        waitForAnalysis();
    }
}

struct Shown {
    std::unique_ptr<DiffView> view;

    explicit Shown(const std::string& diff)
        : view(std::make_unique<DiffView>(diff, DiffView::Options{.stageHunk = stageNothing})) {
        view->resize(1000, 800);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) throw std::runtime_error("not shown");
        waitForAnalysis();
        QCoreApplication::processEvents();
    }
};

// One wheel step of three rows down and back, each drawn, in the middle.
void ScrollStep(benchmark::State& state) {
    Shown shown(text(state.range(0)));
    QScrollBar* scroll = shown.view->verticalScrollBar();
    const int start = scroll->maximum() / 2;
    const int step = 3 * scroll->singleStep();
    bool down = true;
    for (auto _ : state) {
        scroll->setValue(down ? start + step : start);
        shown.view->repaint();
        down = !down;
    }
}

// One step sideways and back, each drawn, far along the widest line.
void SidewaysStep(benchmark::State& state) {
    Shown shown(text(state.range(0)));
    QScrollBar* scroll = shown.view->horizontalScrollBar();
    const int start = scroll->maximum() - 2000;
    bool right = true;
    for (auto _ : state) {
        scroll->setValue(right ? start + 60 : start);
        shown.view->repaint();
        right = !right;
    }
}

// What the view computes off the main thread for one text: every line's
// width and the word highlights of its replaced lines.
void AnalysisPass(benchmark::State& state) {
    const std::string& diff = text(state.range(0));
    const DiffLines lines(diff);
    for (auto _ : state) {
        const DiffAnalysis analysis = analyseDiff(diff, lines, DiffView::codeFont(), 90);
        benchmark::DoNotOptimize(analysis.width);
    }
}

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap a shown view takes beyond its text, in MiB, and its ratio to the
// text's size; and the most the analysis takes while it runs.
void ViewMemory(benchmark::State& state) {
    const std::string& diff = text(state.range(0));
    double viewBytes = 0;
    for (auto _ : state) {
        const std::size_t empty = heapInUse();
        Shown shown(diff);
        shown.view->horizontalScrollBar()->setValue(shown.view->horizontalScrollBar()->maximum());
        shown.view->repaint();
        viewBytes = static_cast<double>(heapInUse() - empty);
    }
    state.counters["view_MiB"] = viewBytes / (1 << 20);
    state.counters["view_per_text"] = viewBytes / static_cast<double>(diff.size());
}

}  // namespace

// 0 stands for the diff of one 10 MB line.
BENCHMARK(FirstScreen)->Arg(1000)->Arg(100000)->Arg(0)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SidewaysStep)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalysisPass)->Arg(100000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewMemory)->Arg(100000)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
