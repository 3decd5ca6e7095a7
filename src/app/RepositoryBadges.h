#pragma once

#include <optional>
#include <unordered_map>

#include "git/model/Repository.h"

// The badges of the repository list: how many files have changed and how many
// commits wait to be pushed, by repository. A repository without an entry
// shows no badge; a count that could not be read leaves none.
class RepositoryBadges {
public:
    const std::unordered_map<Repository, int>& changedFileCounts() const { return changed_; }
    const std::unordered_map<Repository, int>& outgoingCounts() const { return outgoing_; }

    // Sets a repository's count; none takes its badge away.
    void setChangedFileCount(const Repository& repository, std::optional<int> count);
    void setOutgoingCount(const Repository& repository, std::optional<int> count);
    // Takes both badges of a repository away.
    void forget(const Repository& repository);

private:
    std::unordered_map<Repository, int> changed_;
    std::unordered_map<Repository, int> outgoing_;
};
