// The clone sheet's GitHub repository list for accounts of 70 to 7,000
// repositories (the tests use 7): labelling and sorting the names once they
// arrive, and one keystroke in the picker's field, which filters the names
// again and hands the matches to the list's model.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/clone/CloneForm.h"
#include "ui/clone/RepositoryChoiceModel.h"

namespace {

// Owners and names as organisations have them, with namesakes across owners.
std::vector<std::string> fullNames(int count) {
    static const char* const owners[] = {"octo", "Team-Web", "infra", "mobile", "data"};
    static const char* const words[] = {"billing", "api", "web", "Client", "server",
                                        "tools", "Docs", "repo", "site", "cli"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(std::string(owners[i % 5]) + "/" + words[(i / 5) % 10] + "-" + std::to_string(i / 50));
    return names;
}

void BM_Choices(benchmark::State& state) {
    const auto names = fullNames(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RepositoryChoice::choices(names));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Choices)->Arg(70)->Arg(700)->Arg(7000)->Unit(benchmark::kMicrosecond);

// Typing "web-1" letter by letter: five keystrokes.
void BM_TypingKeystrokes(benchmark::State& state) {
    CloneForm form;
    form.repositories = RepositoryChoice::choices(fullNames(static_cast<int>(state.range(0))));
    RepositoryChoiceModel model;
    const std::string typed = "web-1";
    for (auto _ : state) {
        for (std::size_t length = 1; length <= typed.size(); ++length) {
            form.typeRepository(typed.substr(0, length));
            model.setEntries(form.matches());
        }
        form.typeRepository("");
        model.setEntries(form.matches());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(typed.size() + 1));
}
BENCHMARK(BM_TypingKeystrokes)->Arg(70)->Arg(700)->Arg(7000)->Unit(benchmark::kMicrosecond);

}  // namespace
