#pragma once

#include <compare>
#include <string_view>

namespace Text {

// The order a file browser lists names in: letter case ignored, runs of ASCII
// digits compared by their numeric value ("Repo2" before "Repo10"). Names
// that compare equal that way fall back to their bytes, so the order is strict
// and names differing only in case stay next to each other.
bool localizedStandardLess(std::string_view a, std::string_view b);

// The same order without the fallback: names that differ only in letter case
// or in leading zeros are equivalent, so a caller can break the tie by
// something else (a repository list orders such names by their paths).
std::weak_ordering localizedStandardOrder(std::string_view a, std::string_view b);

}  // namespace Text
