#pragma once

// Splits an address into its RFC 3986 components, the way the clone checks
// and GitHub address recognition read typed addresses.

#include <optional>
#include <string>
#include <string_view>

namespace Url {

struct Components {
    std::optional<std::string> scheme;    // as written, letter case kept
    std::optional<std::string> userInfo;  // before "@" in the authority
    std::optional<std::string> host;      // present with an authority ("//"), may be empty
    std::optional<std::string> port;      // digits, may be empty
    std::string path;                     // percent-encoded, as written
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    friend bool operator==(const Components&, const Components&) = default;
};

// The components of a URI reference, or nothing when the text holds a
// character (a space, a non-ASCII letter, a bad escape) the grammar does not
// allow where it stands.
std::optional<Components> parse(std::string_view text);

// Replaces every "%" escape with its byte; nothing when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace Url
