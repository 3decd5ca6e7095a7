#pragma once

// The standard ascending order of texts: lexicographic by Unicode scalar values
// of the canonically composed (NFC) form, so that a name typed with a combining
// accent sorts where its precomposed spelling does.

#include <string>
#include <string_view>
#include <vector>

namespace Text {

// The NFC form; invalid UTF-8 is decoded lossily first.
std::string composed(std::string_view text);

// True when `a` sorts before `b`. Canonically equivalent texts with different
// bytes are ordered by their bytes, which keeps the order total.
bool precedes(std::string_view a, std::string_view b);

struct Ascending {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return precedes(a, b); }
};

void sortAscending(std::vector<std::string>& texts);

}  // namespace Text
