#pragma once

// What the fuzz targets share: the input as bytes, and a check that stops the
// run with the failed property when it does not hold, so libFuzzer keeps the
// input as a finding like any crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/Text.h"

#define FUZZ_CHECK(condition)                                                               \
    do {                                                                                    \
        if (!(condition)) Fuzz::fail(__FILE__, __LINE__, #condition);                       \
    } while (false)

namespace Fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Whether `piece` occurs in `input`: what a parser hands back was there.
inline bool within(std::string_view input, std::string_view piece) {
    return input.find(piece) != std::string_view::npos;
}

// The text before the first NUL and the text after it (empty without one): two
// inputs of a target that reads two.
inline std::pair<std::string_view, std::string_view> splitAtNul(std::string_view input) {
    const auto nul = input.find('\0');
    if (nul == std::string_view::npos) return {input, {}};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

inline bool isText(std::string_view text) { return Text::isValidUtf8(text); }

}  // namespace Fuzz
