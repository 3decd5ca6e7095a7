#include "git/command/WorkingDiff.h"

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

std::vector<std::string> workingDiffArguments(const Change& change) {
    // Blank context lines keep their leading space, so no line inside a hunk
    // is empty; prefixes and paths ignore the user's configuration.
    std::vector<std::string> arguments{"-c", "diff.suppressBlankEmpty=false", "diff",
                                       "--no-ext-diff", "--no-textconv", "--no-color",
                                       "--unified=3", "--src-prefix=a/", "--dst-prefix=b/",
                                       "--no-relative", "--submodule=short"};

    if (change.area == Change::Area::untracked) {
        arguments.insert(arguments.end(), {"--no-index", "--", "/dev/null", "./" + change.path});
        return arguments;
    }
    if (change.area == Change::Area::staged) arguments.emplace_back("--cached");
    arguments.emplace_back("--");
    if (change.originalPath && (change.code == 'R' || change.code == 'C')) {
        arguments.push_back(*change.originalPath);
    }
    arguments.push_back(change.path);
    return arguments;
}

std::string workingDiffData(const Change& change, const Repository& repository) {
    // Against /dev/null git exits with 1 because the sides differ: the answer,
    // not a failure. git 2.39 also exits with 1 when the file is gone or
    // unreadable, and says so in English only when untranslated.
    const bool untracked = change.area == Change::Area::untracked;
    return runData(workingDiffArguments(change), repository.path,
                   {.allowDifferences = untracked, .untranslated = untracked});
}

std::string diff(const Change& change, const Repository& repository) {
    return Text::decodeLossy(workingDiffData(change, repository));
}

}  // namespace Git
