#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace Git {

// A decimal number of seconds since 1970-01-01 UTC, as git prints committer
// times and reflog dates; nothing for any other text. Fractions round down.
std::optional<std::chrono::sys_seconds> unixTime(std::string_view text);

}  // namespace Git
