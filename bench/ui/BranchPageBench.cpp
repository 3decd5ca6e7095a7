// The Branches page over 10,000 branches: the folder tree built from the
// names (which must stay under 50 ms), a new reading that changes one branch
// (rows updated in place), the page first shown, and scrolling it a page at a
// time. The branches are real: git creates them with `update-ref --stdin` in
// a scratch repository, and the git layer reads them back in git's order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <memory>
#include <string>
#include <vector>

#include "git/command/Branches.h"
#include "git/command/Runner.h"
#include "platform/TemporaryFolder.h"
#include "platform/Text.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchNode.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/ScrollFrames.h"

namespace {

// Names as teams make them: folders two and three deep, some flat, a few
// with accents, one of them typed decomposed.
std::vector<std::string> names(int count) {
    static const char* const teams[] = {"billing", "web", "Mobile", "infra", "\xC3\xA9quipe",
                                        "e\xCC\x81tude", "search", "data"};
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
        const std::string team = teams[i % 8];
        switch (i % 4) {
        case 0: result.push_back("feature/" + team + "/topic-" + std::to_string(i)); break;
        case 1:
            result.push_back("users/" + team + "-" + std::to_string(i % 97) + "/fix-" +
                             std::to_string(i));
            break;
        case 2:
            result.push_back("release/" + std::to_string(i / 100) + "." + std::to_string(i % 100));
            break;
        default: result.push_back("bugfix-" + std::to_string(i)); break;
        }
    }
    return result;
}

// The remote-tracking branches of a scratch repository's "origin", read by
// the git layer (remote branches need no counting, so reading stays quick).
class ManyBranches {
public:
    explicit ManyBranches(int count) : folder_("tarnwick-branch-bench-") {
        const std::string path = folder_.path().string();
        Git::runData({"init", "-q", "-b", "main"}, path);
        Git::runData({"-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit",
                      "-q", "--allow-empty", "-m", "First"},
                     path);
        Git::runData({"remote", "add", "origin", "https://example.com/repo.git"}, path);
        const std::string tip(Text::trimmed(Git::run({"rev-parse", "HEAD"}, path)));
        std::string commands;
        for (const auto& name : names(count))
            commands += "create refs/remotes/origin/" + name + " " + tip + "\n";
        Git::runData({"update-ref", "--stdin"}, path, {.input = commands});
        branches_ = Git::branches(Repository{path});
    }

    const RepositoryBranches& branches() const { return branches_; }
    const std::vector<RepositoryBranches::Branch>& remoteList() const {
        return branches_.remotes.front().branches;
    }

private:
    TemporaryFolder folder_;
    RepositoryBranches branches_;
};

const ManyBranches& repository() {
    static const ManyBranches made(10000);
    return made;
}

void BM_BranchTree(benchmark::State& state) {
    const auto& list = repository().remoteList();
    for (auto _ : state) benchmark::DoNotOptimize(BranchNode::tree(list));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    state.SetLabel(std::to_string(list.size()) + " branches");
}
BENCHMARK(BM_BranchTree)->Unit(benchmark::kMillisecond);

// The page as the window shows it, all groups expanded.
std::unique_ptr<BranchGroups> shownPage(const RepositoryBranches& branches) {
    auto page = std::make_unique<BranchGroups>("/bench", BranchGroups::Actions{});
    page->resize(320, 800);
    page->show();
    page->setBranches(branches);
    QApplication::processEvents();
    return page;
}

void BM_BranchPageFirstShown(benchmark::State& state) {
    const auto& branches = repository().branches();
    for (auto _ : state) benchmark::DoNotOptimize(shownPage(branches).get());
}
BENCHMARK(BM_BranchPageFirstShown)->Unit(benchmark::kMillisecond);

// A reading in which one branch moved: its row changes in place.
void BM_BranchPageReadingWithOneChange(benchmark::State& state) {
    RepositoryBranches branches = repository().branches();
    const auto page = shownPage(branches);
    auto& moved = branches.remotes.front().branches[branches.remotes.front().branches.size() / 2];
    const std::string tip = moved.tip;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        moved.tip = flip ? std::string(40, 'a') : tip;
        page->setBranches(branches);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BranchPageReadingWithOneChange)->Unit(benchmark::kMillisecond);

// One frame of scrolling: a page further down, its visible rows painted.
void BM_BranchPageScrollFrame(benchmark::State& state) {
    const auto page = shownPage(repository().branches());
    scrollFrames(state, *page->view());
    const QScrollBar* bar = page->view()->verticalScrollBar();
    state.SetLabel(std::to_string(page->model().rowCount()) + " top rows, " +
                   std::to_string(bar->maximum() / std::max(1, bar->pageStep())) + " pages");
}
BENCHMARK(BM_BranchPageScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
