#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/StashConflict.h"

namespace Git {

// One side of a conflicted file: its unmerged index entry.
struct ConflictVersion {
    std::string mode;  // as git prints it: "100644", "100755", "120000", "160000"
    std::string oid;
    // The blob as UTF-8 text; nothing for a link or submodule, for content
    // holding a 0 byte and for content that is not valid UTF-8.
    std::optional<std::string> text;

    friend bool operator==(const ConflictVersion&, const ConflictVersion&) = default;
};

// A conflicted file as the resolver shows it. Identified by its path.
struct MergeConflict {
    std::string path;                       // git's bytes, relative to the repository folder
    std::optional<ConflictVersion> ours;    // stage 2; nothing when our side deleted the file
    std::optional<ConflictVersion> theirs;  // stage 3: the merged branch or the stash
    // The working file with git's conflict markers, read only when each side
    // present is text and the file is a regular file reached without a link.
    std::optional<std::string> workingText;

    const std::string& id() const { return path; }

    friend bool operator==(const MergeConflict&, const MergeConflict&) = default;
};

// What the resolver works on: the pending merge of a compared branch, or a
// stash restore that stopped with conflicts.
using ConflictContext = std::variant<BranchComparison, StashConflict>;

// One record of "ls-files -u -z": "<mode> <object ID> <stage>\t<path>".
struct UnmergedRecord {
    std::string mode;
    std::string oid;
    std::string stage;  // "1" base, "2" ours, "3" theirs
    std::string path;

    friend bool operator==(const UnmergedRecord&, const UnmergedRecord&) = default;
};

// Nothing unless the part before the first tab holds exactly three fields.
std::optional<UnmergedRecord> parseUnmergedRecord(std::string_view record);

// The repository the context's conflicts are in.
Repository repository(const ConflictContext& context);

// Throws unless the context still describes the repository: the merge is still
// the pending one, or the stash conflict is on the same branch and tip with no
// new unmerged entries and no merge under way. Throws Git::Failure.
void checkPending(const ConflictContext& context);

// The paths still unresolved, in git's order; empty when every file is
// resolved. Throws Git::Failure.
std::vector<std::string> conflictPaths(const ConflictContext& context);

// The conflict of `path` as it is now. Throws Git::Failure, "This file is
// already resolved." when the path has no unmerged entry.
MergeConflict conflict(const std::string& path, const ConflictContext& context);

}  // namespace Git
