#include "git/command/IndexUpdate.h"

#include <vector>

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The change's path and, for a rename, its source: the old path's deletion
// is staged or unstaged together with the new path.
std::vector<std::string> pathsOf(const Change& change) {
    std::vector<std::string> paths{change.path};
    if (change.code == 'R' && change.originalPath) paths.push_back(*change.originalPath);
    return paths;
}

void runWithPaths(std::vector<std::string> arguments, const Change& change,
                  const Repository& repository) {
    const auto paths = pathsOf(change);
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    runData(arguments, repository.path, {.writes = true});
}

}  // namespace

void updateIndex(const StagingAction& action, const Repository& repository) {
    std::visit(Overloaded{
                   // "--all" stages a deleted file's removal too.
                   [&](const Stage& stage) {
                       runWithPaths({"add", "--all", "--"}, stage.change, repository);
                   },
                   [&](const Unstage& unstage) {
                       runWithPaths({"reset", "--quiet", "--"}, unstage.change, repository);
                   },
                   [&](const StageLines& lines) {
                       stageLines(lines.change, lines.comparison, lines.rows, repository);
                   },
                   [&](const StageHunk& hunk) {
                       stageHunk(hunk.change, hunk.diff, hunk.headerLine, repository);
                   },
                   [&](const StageAll&) {
                       runData({"add", "--all"}, repository.path, {.writes = true});
                   },
               },
               action);
}

void commitStaged(const std::string& message, const std::string& description,
                  const Repository& repository) {
    // git would make this the merge commit of a merge under way: that merge
    // is finished where the person sees it, never behind their back.
    if (runOrNothing({"rev-parse", "--verify", "--quiet", "MERGE_HEAD"}, repository.path)) {
        throw Failure{"Finish or abort the merge in progress before committing."};
    }
    // Each value follows its own "-m", so a message beginning with "-" is
    // still the message; git writes the second one as the body.
    std::vector<std::string> arguments{"commit", "-m", message};
    if (!Text::trimmed(description).empty()) {
        arguments.insert(arguments.end(), {"-m", description});
    }
    runData(arguments, repository.path, {.writes = true});
}

}  // namespace Git
