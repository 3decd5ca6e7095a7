#pragma once

// The properties every intra-line highlight keeps, in the side-by-side rows
// and in a unified patch alike.

#include <set>
#include <vector>

#include "Check.h"
#include "git/command/FileComparison.h"
#include "platform/Unicode.h"

namespace Fuzz {

// Where the grapheme clusters of `text` begin and end, in UTF-16 units from
// `offset`.
inline std::set<std::size_t> clusterBoundaries(std::string_view text, std::size_t offset) {
    std::set<std::size_t> boundaries{offset};
    for (const auto cluster : Text::graphemeClusters(text)) {
        offset += Text::utf16Length(cluster);
        boundaries.insert(offset);
    }
    return boundaries;
}

// Ranges of the characters of `text` (placed at `offset` in its line): not
// empty, ascending, disjoint and never touching, within the text, and never
// cutting a character in two.
inline void checkHighlights(const std::vector<FileComparison::Range>& ranges, std::string_view text,
                            std::size_t offset) {
    const auto boundaries = clusterBoundaries(text, offset);
    std::size_t end = offset;
    bool first = true;
    for (const auto& range : ranges) {
        FUZZ_CHECK(range.length > 0);
        FUZZ_CHECK(first ? range.location >= end : range.location > end);
        end = range.location + range.length;
        FUZZ_CHECK(boundaries.contains(range.location) && boundaries.contains(end));
        first = false;
    }
}

}  // namespace Fuzz
