// The character-level half of FileComparison: which characters of a replaced
// line differ from the line that replaces it, for the side-by-side rows and
// for the unified diff view.

#include <algorithm>
#include <cmath>

#include "git/command/FileComparison.h"
#include "platform/Text.h"
#include "platform/Unicode.h"

namespace {

// Middles longer than this are marked whole without comparing characters.
constexpr std::size_t longestComparedMiddle = 2048;

// A user-perceived character: equal numbers mean canonically equivalent.
struct Character {
    std::uint32_t number;
    std::size_t units;  // UTF-16 code units of all its code points
};

std::vector<Character> characters(std::string_view text, Text::CanonicalNumbering& numbering) {
    std::vector<Character> result;
    for (const std::string_view cluster : Text::graphemeClusters(text)) {
        result.push_back({numbering(cluster), Text::utf16Length(cluster)});
    }
    return result;
}

std::size_t units(std::span<const Character> characters) {
    std::size_t total = 0;
    for (const Character& c : characters) total += c.units;
    return total;
}

// Ranges over the characters at `positions` (ascending); ranges that would
// touch are one range.
std::vector<FileComparison::Range> ranges(std::span<const Character> characters,
                                          const std::vector<std::size_t>& positions,
                                          std::size_t location) {
    std::vector<FileComparison::Range> result;
    auto next = positions.begin();
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const std::size_t length = characters[k].units;
        if (next != positions.end() && *next == k) {
            ++next;
            if (!result.empty() && result.back().location + result.back().length == location) {
                result.back().length += length;
            } else {
                result.push_back({location, length});
            }
        }
        location += length;
    }
    return result;
}

}  // namespace

void FileComparison::highlightEdits(Line& before, Line& after, std::uint64_t& budget) {
    Text::CanonicalNumbering numbering;
    const std::vector<Character> oldCharacters = characters(before.text, numbering);
    const std::vector<Character> newCharacters = characters(after.text, numbering);
    std::span<const Character> oldMiddle(oldCharacters);
    std::span<const Character> newMiddle(newCharacters);

    // One prefix length serves both lines, so it stops at equal characters
    // whose UTF-16 lengths differ.
    std::size_t prefix = 0;
    while (!oldMiddle.empty() && !newMiddle.empty() &&
           oldMiddle.front().number == newMiddle.front().number &&
           oldMiddle.front().units == newMiddle.front().units) {
        prefix += oldMiddle.front().units;
        oldMiddle = oldMiddle.subspan(1);
        newMiddle = newMiddle.subspan(1);
    }
    while (!oldMiddle.empty() && !newMiddle.empty() &&
           oldMiddle.back().number == newMiddle.back().number) {
        oldMiddle = oldMiddle.first(oldMiddle.size() - 1);
        newMiddle = newMiddle.first(newMiddle.size() - 1);
    }

    if (oldMiddle.empty() || newMiddle.empty() ||
        std::max(oldMiddle.size(), newMiddle.size()) > longestComparedMiddle) {
        if (!oldMiddle.empty()) before.highlights = {{prefix, units(oldMiddle)}};
        if (!newMiddle.empty()) after.highlights = {{prefix, units(newMiddle)}};
        return;
    }

    std::vector<std::uint32_t> oldNumbers;
    std::vector<std::uint32_t> newNumbers;
    oldNumbers.reserve(oldMiddle.size());
    newNumbers.reserve(newMiddle.size());
    for (const Character& c : oldMiddle) oldNumbers.push_back(c.number);
    for (const Character& c : newMiddle) newNumbers.push_back(c.number);
    // A search of d edits costs about d squared; what is left of the budget
    // caps the edits this pair may take.
    const auto bound = std::min<std::uint64_t>(
        editDistanceBound, static_cast<std::uint64_t>(std::sqrt(static_cast<double>(budget))));
    const EditScript script = sequenceDifference(oldNumbers, newNumbers, bound);
    const std::uint64_t edits =
        std::min<std::uint64_t>(bound, script.removed.size() + script.inserted.size());
    budget -= std::min(budget, edits * edits);
    before.highlights = ranges(oldMiddle, script.removed, prefix);
    after.highlights = ranges(newMiddle, script.inserted, prefix);
}

std::map<std::size_t, std::vector<FileComparison::Range>> FileComparison::patchHighlights(
    std::span<const std::string_view> lines) {
    std::map<std::size_t, std::vector<Range>> result;
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    std::uint64_t budget = highlightBudget;

    // Pairs the k-th removed line with the k-th added line; ranges move one
    // unit right, past the sign.
    const auto finishBlock = [&] {
        const std::size_t pairs = std::min(removed.size(), added.size());
        for (std::size_t p = 0; p < pairs; ++p) {
            Line before{.number = removed[p], .text = std::string(lines[removed[p]].substr(1))};
            Line after{.number = added[p], .text = std::string(lines[added[p]].substr(1))};
            highlightEdits(before, after, budget);
            for (Line* line : {&before, &after}) {
                if (line->highlights.empty()) continue;
                for (Range& range : line->highlights) range.location += 1;
                result.emplace(line->number, std::move(line->highlights));
            }
        }
        removed.clear();
        added.clear();
    };

    bool inHunk = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (line.starts_with("@@ ")) {
            finishBlock();
            inHunk = true;
        } else if (line.starts_with("diff --")) {
            finishBlock();
            inHunk = false;
        } else if (inHunk) {
            if (line.starts_with('-')) {
                removed.push_back(index);
            } else if (line.starts_with('+')) {
                added.push_back(index);
            } else if (!line.starts_with('\\')) {  // a no-newline marker does not end the block
                finishBlock();
            }
        }
    }
    finishBlock();
    return result;
}
