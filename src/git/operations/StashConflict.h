#pragma once

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// A stash restore that stopped with conflicts. The restore throws it; the
// workspace keeps it as JSON (keys equal to the field names) until the
// conflicts are resolved.
struct StashConflict : std::exception {
    StashConflict(std::string path, std::string branch, std::string tip, std::string stashID,
                  std::string message, std::set<std::string> stages)
        : path(std::move(path)), branch(std::move(branch)), tip(std::move(tip)),
          stashID(std::move(stashID)), message(std::move(message)), stages(std::move(stages)) {}

    std::string path;     // the repository's folder
    std::string branch;   // checked out during the restore; empty when detached
    std::string tip;      // the commit the conflict was produced on
    std::string stashID;  // the restored stash commit
    std::string message;  // the restored stash's message
    std::set<std::string> stages;  // unmerged entries left by the restore

    std::string id() const { return path + ":" + stashID; }

    // Callers catch the record by its type; this text only reaches a handler
    // that treats it as any other error.
    const char* what() const noexcept override { return "The stash was restored with conflicts."; }

    friend bool operator==(const StashConflict& a, const StashConflict& b) {
        return a.path == b.path && a.branch == b.branch && a.tip == b.tip &&
               a.stashID == b.stashID && a.message == b.message && a.stages == b.stages;
    }
};

std::string encodeStashConflict(const StashConflict& record);

// The record, or nothing when the text is not JSON or a member is missing or of
// another type. Unknown members are ignored.
std::optional<StashConflict> decodeStashConflict(std::string_view json);

// The records of "ls-files -u -z" kept whole ("<mode> <id> <stage>\t<path>"),
// so two readings compare as sets of text.
std::set<std::string> unmergedEntries(const std::string& repositoryPath);

// Whether a merge, cherry-pick, revert, rebase or sequencer run is under way:
// its marker exists in the repository's git folder.
bool operationInProgress(const Repository& repository);

}  // namespace Git
