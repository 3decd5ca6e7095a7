#include "git/command/OpenRepository.h"

#include <filesystem>

#include "git/command/Branches.h"
#include "git/command/Runner.h"

namespace Git {

Repository open(const std::string& folder) {
    // Bytes, not text: a folder name that is not valid UTF-8 must still name
    // the folder that later runs start in.
    std::string path = runData({"rev-parse", "--show-toplevel"}, folder);
    if (!path.empty() && path.back() == '\n') path.pop_back();
    return Repository{path};
}

Repository create(const std::string& folder, const std::string& initialBranch) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder + "/.git", error))) {
        return open(folder);
    }

    // Outside any repository git fails: nothing to refuse.
    if (runOrNothing({"rev-parse", "--is-inside-git-dir"}, folder) == "true") {
        throw Failure("Choose a working folder outside Git’s metadata directory.");
    }

    if (!isValidBranchName(initialBranch, folder)) {
        throw Failure("Choose a valid initial branch name, such as main or master.");
    }

    runData({"init", "--initial-branch=" + initialBranch, "--", "."}, folder, {.writes = true});
    return open(folder);
}

}  // namespace Git
