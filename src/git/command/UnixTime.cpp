#include "git/command/UnixTime.h"

#include <charconv>
#include <cmath>

namespace Git {

std::optional<std::chrono::sys_seconds> unixTime(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Infinities, NaN and values beyond the integer range have no point in time.
    constexpr double limit = 1e15;
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit) return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(static_cast<long long>(std::floor(seconds))));
}

}  // namespace Git
