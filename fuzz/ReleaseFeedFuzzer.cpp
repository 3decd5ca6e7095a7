// An entry of the release feed, then a NUL and the feed's address that the
// installer's address is made relative to.

#include <stdexcept>

#include "Check.h"
#include "app/PublishedRelease.h"
#include "platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [body, feed] = Fuzz::splitAtNul(Fuzz::bytes(data, size));
    PublishedRelease release;
    try {
        release = PublishedRelease::decode(body);
    } catch (const std::runtime_error&) {
        return 0;
    }
    FUZZ_CHECK(Fuzz::isText(release.version));
    FUZZ_CHECK(Fuzz::isText(release.installer));

    std::string address;
    try {
        address = release.download(feed);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The feed can only point at a file in its own folder: same scheme, user,
    // host and port, the feed's path up to its last "/", then the installer.
    const auto from = Url::parse(feed);
    const auto to = Url::parse(address);
    FUZZ_CHECK(from && to);
    FUZZ_CHECK(to->scheme == from->scheme && to->userInfo == from->userInfo &&
               to->host == from->host && to->port == from->port);
    FUZZ_CHECK(!to->query && !to->fragment);
    FUZZ_CHECK(to->path.ends_with("/" + release.installer));
    const std::string_view folder =
        std::string_view(to->path).substr(0, to->path.size() - release.installer.size());
    FUZZ_CHECK(from->path.starts_with(folder) || folder == "/");
    FUZZ_CHECK(release.installer.find('/') == std::string::npos);
    return 0;
}
