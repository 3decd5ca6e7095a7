#pragma once

// Grapheme clusters and canonical equivalence for UTF-8 text, for comparisons
// that must treat what a reader sees as one character, and texts that only
// differ in composed against decomposed form, as equal.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Text {

// The extended grapheme clusters of `text` in order, as views into it. An
// invalid byte sequence counts as U+FFFD.
std::vector<std::string_view> graphemeClusters(std::string_view text);

// The clusters of graphemeClusters() one at a time, without keeping them.
// `text` may also start at any cluster boundary of a longer text.
class GraphemeCursor {
public:
    explicit GraphemeCursor(std::string_view text) : text_(text) {}

    // The next cluster; empty at the end.
    std::string_view next();

private:
    std::string_view text_;
    std::size_t start_ = 0;     // where the next cluster starts
    std::size_t scanned_ = 0;   // past the first code point of that cluster
    char32_t previous_ = 0;     // that code point
    std::int32_t state_ = 0;
};

// Normalisation Form C; text that is not valid UTF-8 comes back unchanged.
std::string canonicalComposition(std::string_view text);

// Gives every text a number such that two texts get the same number exactly
// when they are canonically equivalent. A single ASCII character numbers as
// its own code. The texts numbered must outlive the object.
class CanonicalNumbering {
public:
    std::uint32_t operator()(std::string_view text);

private:
    std::unordered_map<std::string_view, std::uint32_t> numbers_;
    std::deque<std::string> composed_;  // keys that differ from the texts given
};

}  // namespace Text
