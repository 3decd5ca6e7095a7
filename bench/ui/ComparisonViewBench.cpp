// The side-by-side comparison of a long file: the first screen after the
// comparison arrives, one scroll step and one selection change at 1,000 and
// 100,000 rows (the two should cost the same), and the heap the view takes
// beside the comparison's own; and a sideways step near the end of a 1 MB line.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <malloc.h>

#include "git/command/FileComparison.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/FileComparisonView.h"

namespace {

struct Versions {
    std::string before;
    std::string after;
};

// Source-like lines, one in a hundred edited in the after version.
const Versions& versions(std::size_t lines) {
    static std::map<std::size_t, Versions> made;
    auto found = made.find(lines);
    if (found != made.end()) return found->second;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> number(0, 99999);
    std::uniform_int_distribution<int> depth(1, 4);
    Versions text;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string line = std::string(static_cast<std::size_t>(4 * depth(random)), ' ') +
                                 "total = combine(total, item" + std::to_string(i) + ", " +
                                 std::to_string(number(random)) + ");\n";
        text.before += line;
        text.after += i % 100 == 50 ? line.substr(0, line.size() - 3) + " + delta);\n" : line;
    }
    return made.emplace(lines, std::move(text)).first->second;
}

// A few short lines around one long line of accented words (`bytes` long),
// one word of it changed: the shape whose line must never be laid out whole.
const FileComparison& longLine(std::size_t bytes) {
    static std::map<std::size_t, FileComparison> made;
    auto found = made.find(bytes);
    if (found != made.end()) return found->second;
    std::string line;
    while (line.size() < bytes) line += "d\xc3\xa9j\xc3\xa0 vu ";
    Versions text;
    for (int i = 0; i < 20; ++i) text.before += "short line " + std::to_string(i) + "\n";
    text.after = text.before;
    text.before += line + "\n";
    line.replace(line.find(" vu ", line.size() / 2) + 1, 2, "XY");
    text.after += line + "\n";
    return made.emplace(bytes, FileComparison(text.before, text.after, true)).first->second;
}

const FileComparison& comparison(std::size_t lines) {
    static std::map<std::size_t, FileComparison> made;
    auto found = made.find(lines);
    if (found != made.end()) return found->second;
    const auto& text = versions(lines);
    return made.emplace(lines, FileComparison(text.before, text.after, true)).first->second;
}

void stageNothing(const FileComparison&, const std::set<std::size_t>&) {}
void stageNoRows(const std::set<std::size_t>&) {}

// From the moment the loader hands the comparison over to the first screen
// drawn: the header, both panes at the first change.
void firstScreen(benchmark::State& state, const FileComparison& file) {
    for (auto _ : state) {
        auto copy = std::make_shared<FileComparison>(file);
        auto arrived = std::make_shared<std::chrono::steady_clock::time_point>();
        FileComparisonView view(
            [copy, arrived] {
                *arrived = std::chrono::steady_clock::now();
                return std::move(*copy);
            },
            {.stageLines = stageNothing});
        view.resize(1200, 800);
        QEventLoop loop;
        QObject::connect(&view, &FileComparisonView::resultChanged, &loop, &QEventLoop::quit);
        view.show();
        loop.exec();
        const QPixmap screen = view.grab();
        const auto drawn = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(screen.cacheKey());
        state.SetIterationTime(std::chrono::duration<double>(drawn - *arrived).count());
    }
}

void FirstScreen(benchmark::State& state) {
    firstScreen(state, comparison(static_cast<std::size_t>(state.range(0))));
}

// The same for a file whose changed line is `range(0)` bytes long.
void FirstScreenLongLine(benchmark::State& state) {
    firstScreen(state, longLine(static_cast<std::size_t>(state.range(0))));
}

struct Shown {
    std::unique_ptr<ComparisonTables> tables;

    explicit Shown(std::size_t lines) : Shown(comparison(lines)) {}

    explicit Shown(const FileComparison& file)
        : tables(std::make_unique<ComparisonTables>(std::make_shared<const FileComparison>(file),
                                                    stageNoRows)) {
        tables->resize(1200, 800);
        tables->show();
        // Drawing happens only once the window is on screen.
        if (!QTest::qWaitForWindowExposed(tables.get())) throw std::runtime_error("not shown");
        tables->setRequest(ChangeJump(0));
        tables->repaint();
    }
};

// One wheel step of three rows down and back, each drawn.
void ScrollStep(benchmark::State& state) {
    Shown shown(static_cast<std::size_t>(state.range(0)));
    QScrollBar* scroll = shown.tables->pane(ComparisonModel::after)->verticalScrollBar();
    const int start = scroll->value();
    const int step = 3 * shown.tables->metrics().rowHeight;
    bool down = true;
    for (auto _ : state) {
        scroll->setValue(down ? start + step : start);
        shown.tables->repaint();
        down = !down;
    }
}

// One sideways step near the end of a long line and back, each drawn: what
// the pieces in view cost, not the line before them.
void SidewaysStepLongLine(benchmark::State& state) {
    Shown shown(longLine(static_cast<std::size_t>(state.range(0))));
    QScrollBar* scroll = shown.tables->pane(ComparisonModel::after)->horizontalScrollBar();
    QCoreApplication::processEvents();  // the panes' ranges follow their layout
    scroll->setValue(scroll->maximum() - 2000);
    shown.tables->repaint();
    const int start = scroll->value();
    bool right = true;
    for (auto _ : state) {
        scroll->setValue(right ? start + 120 : start);
        shown.tables->repaint();
        right = !right;
    }
    state.counters["scrolledTo"] = start;
}

// A click that selects a changed row, then one that clears it, each drawn.
void SelectionChange(benchmark::State& state) {
    Shown shown(static_cast<std::size_t>(state.range(0)));
    ComparisonPane* pane = shown.tables->pane(ComparisonModel::after);
    const std::size_t changed = shown.tables->model().changeStarts().front();
    const QPoint onChanged = pane->cellRect(changed).center();
    const QPoint onUnchanged = pane->cellRect(changed + 1).center();
    bool select = true;
    for (auto _ : state) {
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, select ? onChanged : onUnchanged);
        shown.tables->repaint();
        select = !select;
    }
}

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap of the comparison itself (rows, both versions' bytes) and what
// the shown tables add to it, in MiB, and their ratio.
void ViewMemory(benchmark::State& state) {
    const auto& text = versions(static_cast<std::size_t>(state.range(0)));
    double comparisonBytes = 0;
    double viewBytes = 0;
    for (auto _ : state) {
        const std::size_t empty = heapInUse();
        auto file = std::make_shared<const FileComparison>(text.before, text.after, true);
        const std::size_t compared = heapInUse();
        {
            ComparisonTables tables(file, stageNoRows);
            tables.resize(1200, 800);
            tables.show();
            tables.setRequest(ChangeJump(0));
            tables.repaint();
            viewBytes = static_cast<double>(heapInUse() - compared);
        }
        comparisonBytes = static_cast<double>(compared - empty);
    }
    state.counters["comparison_MiB"] = comparisonBytes / (1 << 20);
    state.counters["view_MiB"] = viewBytes / (1 << 20);
    state.counters["view_per_comparison"] = viewBytes / comparisonBytes;
}

}  // namespace

BENCHMARK(FirstScreen)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstScreenLongLine)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SidewaysStepLongLine)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectionChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
