/*
 * Decides whether a remote reads and writes one place: each kind has a single address, and the two
 * are equal as text or name the same GitHub repository.
 */
#include "git/operations/RemoteDestination.h"

#include "github/GitHubPublication.h"

namespace Git {

bool hasOneDestination(std::string_view fetchAddresses, std::string_view pushAddresses) {
    if (fetchAddresses.find('\n') != std::string_view::npos ||
        pushAddresses.find('\n') != std::string_view::npos) {
        return false;
    }
    if (fetchAddresses == pushAddresses) return true;
    const auto fetchSlug = GitHubPublication::slug(fetchAddresses);
    return fetchSlug && fetchSlug == GitHubPublication::slug(pushAddresses);
}

}  // namespace Git
