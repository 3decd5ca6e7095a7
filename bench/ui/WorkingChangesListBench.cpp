// The working-changes lists of a tree with 20,000 untracked generated files
// (the status reader lists each one): building the two list models from a
// reading, applying an unchanged reading again, applying the reading after
// one file was staged; then the list widget itself, offscreen: from a reading
// to its first painted frame, and a page of scrolling.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <string>
#include <vector>

#include "git/model/Change.h"
#include "ui/workspace/WorkingChangesModel.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

constexpr int generatedCount = 20000;

// A few edited files, then the generated folder, as git lists them.
std::vector<Change> reading() {
    std::vector<Change> changes;
    for (int n = 0; n < 20; ++n) {
        const std::string path = "src/file" + std::to_string(n) + ".cpp";
        changes.push_back(Change{.path = path, .code = 'M', .area = Change::Area::staged});
        changes.push_back(Change{.path = path, .code = 'M', .area = Change::Area::unstaged});
    }
    for (int n = 0; n < generatedCount; ++n) {
        changes.push_back(Change{.path = "generated/part" + std::to_string(n / 1000) + "/file" +
                                         std::to_string(n) + ".json",
                                 .code = '?',
                                 .area = Change::Area::untracked});
    }
    return changes;
}

// The reading after `git add` of the generated file in the middle.
std::vector<Change> readingAfterStagingOne() {
    auto changes = reading();
    const auto middle = changes.begin() + 40 + generatedCount / 2;
    Change staged = *middle;
    changes.erase(middle);
    staged.code = 'A';
    staged.area = Change::Area::staged;
    changes.insert(changes.begin() + 40, staged);
    return changes;
}

void BuildFromReading(benchmark::State& state) {
    const auto changes = reading();
    for (auto _ : state) {
        WorkingChangesModel unstaged(false), staged(true);
        unstaged.update(changes);
        staged.update(changes);
        benchmark::DoNotOptimize(unstaged.rowCount() + staged.rowCount());
    }
    state.counters["rows"] = static_cast<double>(changes.size());
}
BENCHMARK(BuildFromReading)->Unit(benchmark::kMillisecond);

void ApplyUnchangedReading(benchmark::State& state) {
    const auto changes = reading();
    WorkingChangesModel unstaged(false), staged(true);
    unstaged.update(changes);
    staged.update(changes);
    for (auto _ : state) {
        unstaged.update(changes);
        staged.update(changes);
    }
}
BENCHMARK(ApplyUnchangedReading)->Unit(benchmark::kMillisecond);

void ApplyReadingAfterStagingOne(benchmark::State& state) {
    const auto before = reading();
    const auto after = readingAfterStagingOne();
    for (auto _ : state) {
        state.PauseTiming();
        WorkingChangesModel unstaged(false), staged(true);
        unstaged.update(before);
        staged.update(before);
        state.ResumeTiming();
        unstaged.update(after);
        staged.update(after);
    }
}
BENCHMARK(ApplyReadingAfterStagingOne)->Unit(benchmark::kMillisecond);

// From the status result to the unstaged list painted once.
void ShowListFromReading(benchmark::State& state) {
    const auto changes = reading();
    for (auto _ : state) {
        WorkingFileList list(false);
        list.resize(420, 700);
        list.show();
        list.setChanges(changes);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.grab());
    }
}
BENCHMARK(ShowListFromReading)->Unit(benchmark::kMillisecond);

// One page down through the list, painted.
void ScrollOnePage(benchmark::State& state) {
    WorkingFileList list(false);
    list.resize(420, 700);
    list.show();
    list.setChanges(reading());
    QApplication::processEvents();
    QScrollBar* bar = list.view()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0
                                                                       : bar->value() + bar->pageStep());
        benchmark::DoNotOptimize(list.view()->viewport()->grab());
    }
}
BENCHMARK(ScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
