// Stands in for the application in tests that kill it while git writes:
// runs one operation through the real git layer and exits 0, or prints the
// failure and exits 1.
//
//   tarnwick_git_layer_child commit <repository> <message>
//   tarnwick_git_layer_child switch <repository> <branch>
//   tarnwick_git_layer_child stash <repository>
//   tarnwick_git_layer_child merge <repository> <source branch> <destination branch>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "git/command/IndexUpdate.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/BranchSwitch.h"
#include "git/operations/Merge.h"
#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"

namespace {

void perform(const std::vector<std::string>& arguments) {
    const auto& operation = arguments.at(0);
    const Repository repository{arguments.at(1)};
    if (operation == "commit") {
        Git::commitStaged(arguments.at(2), "", repository);
    } else if (operation == "switch") {
        Git::switchBranch(arguments.at(2), std::nullopt, repository);
    } else if (operation == "stash") {
        Git::perform(Git::SaveStash{}, Git::toolbarState(repository), repository, std::nullopt);
    } else if (operation == "merge") {
        const auto& source = arguments.at(2);
        Git::mergeComparedBranch(Git::compareBranches(
            {repository, source, "refs/heads/" + source, arguments.at(3)}));
    } else {
        throw std::invalid_argument("unknown operation " + operation);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    try {
        perform(std::vector<std::string>(argv + 1, argv + argc));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
