#include "app/RepositoryBadges.h"

namespace {

void set(std::unordered_map<Repository, int>& counts, const Repository& repository,
         std::optional<int> count) {
    if (count)
        counts[repository] = *count;
    else
        counts.erase(repository);
}

}  // namespace

void RepositoryBadges::setChangedFileCount(const Repository& repository, std::optional<int> count) {
    set(changed_, repository, count);
}

void RepositoryBadges::setOutgoingCount(const Repository& repository, std::optional<int> count) {
    set(outgoing_, repository, count);
}

void RepositoryBadges::forget(const Repository& repository) {
    changed_.erase(repository);
    outgoing_.erase(repository);
}
