// The repository list's filter over 2,000 repositories: one keystroke is one
// refiltering, which must stay well inside a frame while the user types.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>
#include <string>

#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "ui/workspace/RepositoryListModel.h"

namespace {

// Folder names as people make them: words, dashes, numbered copies.
std::unique_ptr<Workspace> workspace(int count) {
    static const char* const words[] = {"billing", "api",    "web",  "Client", "server",
                                        "tools",   "Docs",   "repo", "infra",  "mobile"};
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("/home/user/src/%1-%2-%3")
                     .arg(QString::fromLatin1(words[i % 10]))
                     .arg(QString::fromLatin1(words[(i / 10) % 10]))
                     .arg(i);
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setValue(QStringLiteral("repositories"), paths);
    return std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>());
}

// Typing "client-1" letter by letter, then deleting it again: 16 keystrokes.
void BM_FilterKeystrokes(benchmark::State& state) {
    const auto model = workspace(static_cast<int>(state.range(0)));
    RepositoryListModel rows(*model);
    RepositoryListFilter filter(rows);
    const QString typed = QStringLiteral("client-1");
    for (auto _ : state) {
        for (qsizetype length = 1; length <= typed.size(); ++length)
            filter.setSearch(typed.left(length));
        for (qsizetype length = typed.size() - 1; length >= 0; --length)
            filter.setSearch(typed.left(length));
        benchmark::DoNotOptimize(filter.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * 2 * typed.size());
    state.SetLabel("items = keystrokes");
}
BENCHMARK(BM_FilterKeystrokes)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Building the sorted list of 2,000 repositories from scratch (start-up).
void BM_ListBuild(benchmark::State& state) {
    const auto model = workspace(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RepositoryListModel rows(*model);
        RepositoryListFilter filter(rows);
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_ListBuild)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
