#pragma once

#include <string_view>

namespace Git {

// Whether a remote fetches from and pushes to one place, given the outputs of
// "remote get-url" for fetching and of "remote get-url --push --all", each
// trimmed of line breaks. Several addresses of either kind never pass; two
// different addresses pass only when both name the same GitHub repository
// (its https and its ssh form, say). Writes that act on a remote branch read
// it through the fetch address, so they must not push somewhere else.
bool hasOneDestination(std::string_view fetchAddresses, std::string_view pushAddresses);

}  // namespace Git
