#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Makes an enumeration value from its raw text: exactly one of the listed cases
// whose rawValue() equals the text, or nothing.
template <class E, std::size_t N>
std::optional<E> fromRawValue(const std::array<E, N>& allCases, std::string_view text) {
    for (E value : allCases) {
        if (rawValue(value) == text) return value;
    }
    return std::nullopt;
}
