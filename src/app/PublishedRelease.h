#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One entry of the release feed: a JSON object with "version" (text), "build"
// (a whole number) and "installer" (the installer's file name). Other keys
// are ignored.
struct PublishedRelease {
    std::string version;
    std::int64_t build = 0;
    std::string installer;

    // Throws std::runtime_error (with a sentence for the user) when the body
    // is not such an object.
    static PublishedRelease decode(std::string_view body);

    // The installer's address: in the feed's own folder, so the feed can only
    // point at files beside it. Throws std::runtime_error unless the build is
    // positive, the version not empty and the installer is named
    // "Tarnwick-<letters, digits, dots, dashes>.dmg".
    std::string download(std::string_view relativeTo) const;

    friend bool operator==(const PublishedRelease&, const PublishedRelease&) = default;
};
