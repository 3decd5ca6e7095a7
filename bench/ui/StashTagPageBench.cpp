// The Stashes and Tags pages over 10,000 stashes and 10,000 tags: a first
// reading into an empty page (rows built and laid out), a new reading that
// changes the list in place (one stash pushed on top, which renumbers every
// other one; one tag moved), and one frame of scrolling. The lists come from
// the git layer's own parsers over git's output for that many entries.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "git/command/Stashes.h"
#include "git/command/Tags.h"
#include "ui/browser/StashList.h"
#include "ui/browser/TagList.h"
#include "ui/ScrollFrames.h"

namespace {

constexpr int count = 10000;

std::string objectID(int seed, char kind) {
    std::string id = std::to_string(seed);
    id.insert(0, 39 - id.size(), '0');
    return kind + id;
}

// `git stash list` output for `stashes` entries, newest first.
std::vector<Git::Stash> stashList(int stashes, int first = 0) {
    std::string output;
    for (int i = first; i < first + stashes; ++i) {
        const int time = 1'700'000'000 - i * 60;
        output += objectID(i, 'a') + "\t" + objectID(i, 'b') + " " + objectID(i, 'c') + "\t" +
                  std::to_string(time) + "\t14-Nov-23 22:13\tOn feature/team-" +
                  std::to_string(i % 40) + ": Work in progress on ticket " + std::to_string(i) +
                  " before switching to the release branch\n";
    }
    return Git::parseStashList(output);
}

// `for-each-ref` output for `tags` tags, one in two annotated.
std::vector<Git::Tag> tagList(int tags) {
    std::string output;
    for (int i = 0; i < tags; ++i) {
        const std::string name = "release/" + std::to_string(i / 100) + "." + std::to_string(i % 100);
        if (i % 2 == 0)
            output += name + "\ttag\t" + objectID(i, 'd') + "\tcommit\t" + objectID(i, 'e') +
                      "\tVersion " + name + " released\n\n";
        else
            output += name + "\tcommit\t" + objectID(i, 'e') + "\t\t\t";
        output += std::string("\0\n", 2);
    }
    return Git::parseTagList(output, [](const std::string&) { return std::nullopt; });
}

// A window-less Workspace (no repository active) for the pages to read.
struct Model {
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    Workspace workspace{preferences, std::make_shared<GitWorkspaceBackend>()};
};

// Outlives the benchmarks, never the application: it is not destroyed.
Model& model() {
    static Model* made = new Model;
    return *made;
}

template <typename Page>
std::unique_ptr<Page> shownPage() {
    auto page = std::make_unique<Page>(model().workspace, nullptr);
    page->resize(320, 800);
    page->show();
    QApplication::processEvents();
    return page;
}

template <typename Page, typename Row>
void firstReading(benchmark::State& state, const std::vector<Row>& rows) {
    const auto reading = std::optional(Result<std::vector<Row>>::success(rows));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = shownPage<Page>();
        state.ResumeTiming();
        page->setReading(reading);
        QApplication::processEvents();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(rows.size()) + " rows");
}

// Alternates between two readings; each is applied in place.
template <typename Page, typename Row>
void newReading(benchmark::State& state, const std::vector<Row>& before,
                const std::vector<Row>& after) {
    const auto readings = std::array{std::optional(Result<std::vector<Row>>::success(before)),
                                     std::optional(Result<std::vector<Row>>::success(after))};
    auto page = shownPage<Page>();
    page->setReading(readings[0]);
    QApplication::processEvents();
    std::size_t next = 1;
    for (auto _ : state) {
        page->setReading(readings[next]);
        QApplication::processEvents();
        next = 1 - next;
    }
}

template <typename Page, typename Row>
void scrollFrame(benchmark::State& state, const std::vector<Row>& rows) {
    auto page = shownPage<Page>();
    page->setReading(std::optional(Result<std::vector<Row>>::success(rows)));
    QApplication::processEvents();
    scrollFrames(state, *page->view());
}

const std::vector<Git::Stash>& stashes() {
    static const auto list = stashList(count, 1);
    return list;
}

const std::vector<Git::Tag>& tags() {
    static const auto list = tagList(count);
    return list;
}

void BM_StashPageFirstReading(benchmark::State& state) {
    firstReading<StashList>(state, stashes());
}
BENCHMARK(BM_StashPageFirstReading)->Unit(benchmark::kMillisecond);

// One stash pushed on top: every other one moves down a place and is
// renumbered ("stash@{n}" follows the position).
void BM_StashPageReadingWithANewStash(benchmark::State& state) {
    auto pushed = stashList(count + 1, 0);
    newReading<StashList>(state, stashes(), pushed);
}
BENCHMARK(BM_StashPageReadingWithANewStash)->Unit(benchmark::kMillisecond);

void BM_StashPageScrollFrame(benchmark::State& state) {
    scrollFrame<StashList>(state, stashes());
}
BENCHMARK(BM_StashPageScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_TagPageFirstReading(benchmark::State& state) {
    firstReading<TagList>(state, tags());
}
BENCHMARK(BM_TagPageFirstReading)->Unit(benchmark::kMillisecond);

// One tag moved to another commit: its row changes in place.
void BM_TagPageReadingWithOneChange(benchmark::State& state) {
    auto moved = tags();
    moved[moved.size() / 2].objectID = std::string(40, 'f');
    newReading<TagList>(state, tags(), moved);
}
BENCHMARK(BM_TagPageReadingWithOneChange)->Unit(benchmark::kMillisecond);

void BM_TagPageScrollFrame(benchmark::State& state) {
    scrollFrame<TagList>(state, tags());
}
BENCHMARK(BM_TagPageScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
