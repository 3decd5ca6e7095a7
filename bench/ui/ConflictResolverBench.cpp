// The conflict resolver at 100 to 1,000 times the fixture's nine conflicts
// and on long merged files: reading the path list again after one file was
// resolved (the list updated in place, shown in its view), and one keystroke
// in the merged-result editor, which tests the text for conflict markers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "git/command/FileComparison.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/UnresolvedFiles.h"

namespace {

std::vector<std::string> conflictedPaths(std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i)
        paths.push_back("src/module" + std::to_string(i / 50) + "/file" + std::to_string(i) + ".cpp");
    std::sort(paths.begin(), paths.end());
    return paths;
}

// One reading after a resolution: the resolved path (in the middle) is gone.
void BM_PathListAfterResolution(benchmark::State& state) {
    const auto all = conflictedPaths(static_cast<std::size_t>(state.range(0)));
    auto fewer = all;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(fewer.size() / 2));
    UnresolvedFilesModel model;
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new UnresolvedFileDelegate(&view));
    view.setUniformItemSizes(true);
    view.resize(200, 600);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        model.setRows(all);
        QApplication::processEvents();
        state.ResumeTiming();
        model.setRows(fewer);
        QApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_PathListAfterResolution)->Arg(900)->Arg(9000)->Unit(benchmark::kMicrosecond);

std::string mergedFile(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i == lines / 2) text += "<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> feature\n";
        text += "    total = combine(total, item" + std::to_string(i) + ");\n";
    }
    return text;
}

// One typed character in a long merged file, markers still in it.
void BM_EditorKeystroke(benchmark::State& state) {
    const std::string working = mergedFile(static_cast<std::size_t>(state.range(0)));
    Git::MergeConflict conflict{
        .path = "file.cpp",
        .ours = Git::ConflictVersion{.mode = "100644", .oid = std::string(40, '1'), .text = working},
        .theirs = Git::ConflictVersion{.mode = "100644", .oid = std::string(40, '2'), .text = working},
        .workingText = working};
    ConflictFileView view(conflict, std::make_shared<const FileComparison>(working, working),
                          QStringLiteral("main"), QStringLiteral("feature"),
                          [](const Git::Resolution&) {});
    view.resize(800, 700);
    view.show();
    QTest::keyClick(view.editor(), Qt::Key_End, Qt::ControlModifier);
    for (auto _ : state) {
        QTest::keyClick(view.editor(), Qt::Key_X);
        benchmark::DoNotOptimize(view.hasConflictMarkers());
    }
}
BENCHMARK(BM_EditorKeystroke)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
