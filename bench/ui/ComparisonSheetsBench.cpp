// The branch comparison and revert sheets at 50 to 5,000 times their test
// fixtures' two commits and two files: from the reading's arrival to its
// lists painted in view (the comparison's incoming commits and changed
// files, the revert's files with the first one selected).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <memory>
#include <string>
#include <vector>

#include "app/Background.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/RevertCommitSheet.h"

namespace {

std::vector<Git::CommitDetails::File> files(std::size_t count) {
    std::vector<Git::CommitDetails::File> made;
    for (std::size_t i = 0; i < count; ++i)
        made.push_back({.status = i % 3 ? "Modified" : "Added",
                        .path = "src/module" + std::to_string(i / 50) + "/file" +
                                std::to_string(i) + ".cpp"});
    return made;
}

// Woken by the outcome's event rather than polled, so no polling interval
// is counted as the work's cost.
void settle() {
    while (Background::jobsInFlight() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_ComparisonSheetLists(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Git::BranchComparison comparison{.sourceTip = std::string(40, '1'),
                                     .destinationTip = std::string(40, '2'),
                                     .base = std::string(40, '3'),
                                     .files = files(count)};
    for (std::size_t i = 0; i < count; ++i)
        comparison.incoming.push_back("Change number " + std::to_string(i) + " of the feature");
    BranchComparisonSheet::Operations operations{
        .compareBranches = [comparison](const Git::BranchComparisonRequest&) { return comparison; },
        .isPendingMerge = [](const Git::BranchComparison&) { return false; },
    };
    QWidget window;
    window.show();
    for (auto _ : state) {
        BranchComparisonSheet sheet({.source = "feature", .destination = "main"}, {}, &window,
                                    operations);
        sheet.show();
        settle();
        QApplication::processEvents();
        sheet.incomingList()->viewport()->repaint();
        sheet.fileList()->viewport()->repaint();
        benchmark::DoNotOptimize(sheet.fileList()->model()->rowCount());
    }
}
BENCHMARK(BM_ComparisonSheetLists)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RevertSheetFiles(benchmark::State& state) {
    const Git::RevertPreview preview{.branch = "main",
                                     .files = files(static_cast<std::size_t>(state.range(0)))};
    RevertCommitSheet::Operations operations{
        .previewRevert = [preview](const std::string&, const Repository&) { return preview; },
        .revertPatch = [](const Git::RevertPreview&, const Git::CommitDetails::File& file) {
            return "diff --git a/" + file.path + " b/" + file.path + "\n";
        },
    };
    QWidget window;
    window.show();
    for (auto _ : state) {
        RevertCommitSheet sheet({}, {.subject = "Change"}, {}, &window, operations);
        sheet.show();
        settle();
        QApplication::processEvents();
        sheet.fileList()->viewport()->repaint();
        benchmark::DoNotOptimize(sheet.path());
    }
}
BENCHMARK(BM_RevertSheetFiles)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
