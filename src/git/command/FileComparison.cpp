#include "git/command/FileComparison.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "git/model/Failure.h"
#include "platform/Text.h"
#include "platform/Unicode.h"

namespace {

// ------------------------------------------------------------ sequence difference

// Myers' greedy forward search. Keeping a copy of the table for every pass
// would take memory in the square of the edit distance, so the search keeps
// only every `interval`-th table as a checkpoint and recomputes the passes of
// one stretch at a time while it traces the path back.
class ForwardSearch {
public:
    static constexpr std::ptrdiff_t interval = 64;

    ForwardSearch(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                  std::ptrdiff_t limit)
        : a_(a.data()),
          b_(b.data()),
          n_(static_cast<std::ptrdiff_t>(a.size())),
          m_(static_cast<std::ptrdiff_t>(b.size())),
          offset_(limit + 1),
          v_(static_cast<std::size_t>(2 * limit + 3), 0) {}

    // One pass: the furthest point on each diagonal -d, -d + 2, ..., d after d
    // edits. True when a diagonal reaches the end of both sequences.
    bool pass(std::ptrdiff_t d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = (k == -d || (k != d && v(k - 1) < v(k + 1))) ? v(k + 1)
                                                                             : v(k - 1) + 1;
            std::ptrdiff_t y = x - k;
            while (x < n_ && y < m_ && a_[x] == b_[y]) {
                ++x;
                ++y;
            }
            v(k) = x;
            if (x >= n_ && y >= m_) return true;
        }
        return false;
    }

    // Appends the table as it stands before pass d: the values of diagonals
    // -(d - 1), -(d - 1) + 2, ..., d - 1, the only ones pass d reads.
    void save(std::ptrdiff_t d, std::vector<std::ptrdiff_t>& out) const {
        if (d == 0) {
            out.push_back(value(1));
            return;
        }
        for (std::ptrdiff_t k = -(d - 1); k <= d - 1; k += 2) out.push_back(value(k));
    }

    void restore(std::ptrdiff_t d, const std::ptrdiff_t* entry) {
        if (d == 0) {
            v(1) = entry[0];
            return;
        }
        for (std::ptrdiff_t k = -(d - 1); k <= d - 1; k += 2) v(k) = *entry++;
    }

    std::ptrdiff_t value(std::ptrdiff_t k) const { return v_[static_cast<std::size_t>(offset_ + k)]; }
    std::ptrdiff_t n() const { return n_; }
    std::ptrdiff_t m() const { return m_; }
    bool equal(std::ptrdiff_t x, std::ptrdiff_t y) const { return a_[x] == b_[y]; }

private:
    std::ptrdiff_t& v(std::ptrdiff_t k) { return v_[static_cast<std::size_t>(offset_ + k)]; }

    const std::uint32_t* a_;
    const std::uint32_t* b_;
    std::ptrdiff_t n_;
    std::ptrdiff_t m_;
    std::ptrdiff_t offset_;
    std::vector<std::ptrdiff_t> v_;
};

// The saved tables of consecutive passes from `first` on, end to end.
class Stretch {
public:
    // Room for the first stretch, which holds the smallest tables.
    explicit Stretch(std::ptrdiff_t limit) {
        const std::ptrdiff_t passes = std::min(limit + 1, ForwardSearch::interval);
        starts_.reserve(static_cast<std::size_t>(passes));
        values_.reserve(static_cast<std::size_t>(passes * (passes - 1) / 2 + 1));
    }

    std::ptrdiff_t first() const { return first_; }

    void restart(std::ptrdiff_t first) {
        first_ = first;
        values_.clear();
        starts_.clear();
        const std::ptrdiff_t last = first + ForwardSearch::interval - 1;
        values_.reserve(static_cast<std::size_t>((first + last) * ForwardSearch::interval / 2 + 1));
    }

    void save(const ForwardSearch& search, std::ptrdiff_t d) {
        starts_.push_back(values_.size());
        search.save(d, values_);
    }

    // Value of diagonal k in the table saved before pass d.
    std::ptrdiff_t value(std::ptrdiff_t d, std::ptrdiff_t k) const {
        return values_[starts_[static_cast<std::size_t>(d - first_)] +
                       static_cast<std::size_t>((k + d - 1) / 2)];
    }

private:
    std::ptrdiff_t first_ = 0;
    std::vector<std::ptrdiff_t> values_;
    std::vector<std::size_t> starts_;
};

// Every `interval`-th table of the forward search, end to end.
class Checkpoints {
public:
    void save(const ForwardSearch& search, std::ptrdiff_t d) {
        starts_.push_back(values_.size());
        search.save(d, values_);
    }

    // Puts the search back to the checkpoint before pass `first`.
    void restore(ForwardSearch& search, std::ptrdiff_t first) const {
        const auto checkpoint = static_cast<std::size_t>(first / ForwardSearch::interval);
        search.restore(first, values_.data() + starts_[checkpoint]);
    }

private:
    std::vector<std::ptrdiff_t> values_;
    std::vector<std::size_t> starts_;
};

// Where the forward search stopped: after `depth` passes, with or without
// reaching the end of both sequences.
struct ForwardEnd {
    std::ptrdiff_t depth = 0;
    bool reached = false;
};

// Forward. Every stretch of `interval` passes starts with a checkpoint. The
// tables of the first stretch are all kept, so a short search never
// recomputes anything.
ForwardEnd searchForward(ForwardSearch& search, Checkpoints& checkpoints, Stretch& stretch,
                         std::ptrdiff_t limit) {
    for (std::ptrdiff_t depth = 0;; ++depth) {
        if (depth % ForwardSearch::interval == 0) checkpoints.save(search, depth);
        if (depth < ForwardSearch::interval) stretch.save(search, depth);
        if (search.pass(depth)) return {depth, true};
        if (depth == limit) return {depth, false};
    }
}

// A point of the edit grid and the number of edits that lead to it.
struct TracePoint {
    std::ptrdiff_t x = 0;
    std::ptrdiff_t y = 0;
    std::ptrdiff_t edits = 0;
};

// Where the trace starts: the end of both sequences, or past the bound the
// furthest point the last pass reached on the grid, nearest the diagonal of
// the end among equals.
TracePoint traceStart(const ForwardSearch& search, ForwardEnd end) {
    const std::ptrdiff_t n = search.n();
    const std::ptrdiff_t m = search.m();
    TracePoint start{n, m, end.depth};
    if (end.reached) return start;
    std::ptrdiff_t best = -1;
    for (std::ptrdiff_t k = -end.depth; k <= end.depth; k += 2) {
        const std::ptrdiff_t px = search.value(k);
        const std::ptrdiff_t py = px - k;
        if (px > n || py > m) continue;
        if (px + py > best ||
            (px + py == best && std::abs(k - (n - m)) < std::abs(start.x - start.y - (n - m)))) {
            best = px + py;
            start.x = px;
            start.y = py;
        }
    }
    if (best < 0) {  // nothing on the grid: keep only the common start
        start = {};
        while (start.x < n && start.y < m && search.equal(start.x, start.y)) ++start.x, ++start.y;
    }
    return start;
}

// Backward, one stretch at a time from the last: each pass's table names the
// diagonal the path came from, so the trace recomputes a stretch's tables from
// its checkpoint when it reaches it.
FileComparison::EditScript traceBack(ForwardSearch& search, const Checkpoints& checkpoints,
                                          Stretch& stretch, TracePoint point) {
    FileComparison::EditScript script;
    auto [x, y, top] = point;
    for (std::ptrdiff_t first = top / ForwardSearch::interval * ForwardSearch::interval; top >= 1;
         first -= ForwardSearch::interval) {
        if (stretch.first() != first) {
            checkpoints.restore(search, first);
            stretch.restart(first);
            for (std::ptrdiff_t d = first; d <= top; ++d) {
                stretch.save(search, d);
                if (d < top) search.pass(d);
            }
        }
        for (std::ptrdiff_t d = top; d >= std::max<std::ptrdiff_t>(first, 1); --d) {
            const std::ptrdiff_t k = x - y;
            const std::ptrdiff_t previous =
                (k == -d || (k != d && stretch.value(d, k - 1) < stretch.value(d, k + 1))) ? k + 1
                                                                                           : k - 1;
            const std::ptrdiff_t px = stretch.value(d, previous);
            const std::ptrdiff_t py = px - previous;
            while (x > px && y > py) {
                --x;
                --y;
            }
            if (y != py) {
                script.inserted.push_back(static_cast<std::size_t>(py));
            } else {
                script.removed.push_back(static_cast<std::size_t>(px));
            }
            x = px;
            y = py;
        }
        top = first - 1;
    }
    std::reverse(script.removed.begin(), script.removed.end());
    std::reverse(script.inserted.begin(), script.inserted.end());
    return script;
}

// Past the bound: the rest after the traced start, less what both sequences
// end with, is one replaced block.
void appendReplacedRest(const ForwardSearch& search, TracePoint start,
                        FileComparison::EditScript& script) {
    std::ptrdiff_t endA = search.n();
    std::ptrdiff_t endB = search.m();
    while (endA > start.x && endB > start.y && search.equal(endA - 1, endB - 1)) {
        --endA;
        --endB;
    }
    for (std::ptrdiff_t i = start.x; i < endA; ++i)
        script.removed.push_back(static_cast<std::size_t>(i));
    for (std::ptrdiff_t j = start.y; j < endB; ++j)
        script.inserted.push_back(static_cast<std::size_t>(j));
}

// ------------------------------------------------------------ lines

const char* const notText = "Side-by-side preview is available for UTF-8 text files.";

// One version's lines, each still carrying its line ending.
std::vector<std::string_view> lines(std::string_view data) {
    if (data.find('\0') != std::string_view::npos || !Text::isValidUtf8(data)) {
        throw Git::Failure{notText};
    }
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t feed = data.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? data.size() : feed + 1;
        result.push_back(data.substr(start, end - start));
        start = end;
    }
    return result;
}

// Drops at most one line-ending character; CR LF counts as one.
std::string_view withoutLineEnding(std::string_view line) {
    for (const std::string_view ending :
         {"\r\n", "\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        if (line.ends_with(ending)) return line.substr(0, line.size() - ending.size());
    }
    return line;
}

FileComparison::Line makeLine(std::string_view line, std::size_t position) {
    return {.number = position + 1, .text = std::string(withoutLineEnding(line))};
}

}  // namespace

FileComparison::EditScript FileComparison::sequenceDifference(std::span<const std::uint32_t> before,
                                                              std::span<const std::uint32_t> after,
                                                              std::size_t bound) {
    const std::size_t total = before.size() + after.size();
    const auto limit = static_cast<std::ptrdiff_t>(std::min(bound, total));
    ForwardSearch search(before, after, limit);
    Checkpoints checkpoints;
    Stretch stretch(limit);
    const ForwardEnd end = searchForward(search, checkpoints, stretch, limit);
    const TracePoint start = traceStart(search, end);
    EditScript script = traceBack(search, checkpoints, stretch, start);
    if (!end.reached) appendReplacedRest(search, start, script);
    return script;
}

FileComparison::FileComparison(std::string beforeData, std::string afterData,
                               bool allowsLineStaging)
    : beforeData(std::move(beforeData)),
      afterData(std::move(afterData)),
      allowsLineStaging(allowsLineStaging) {
    const std::vector<std::string_view> beforeLines = lines(this->beforeData);
    const std::vector<std::string_view> afterLines = lines(this->afterData);

    // Lines are equal when canonically equivalent, line endings included.
    Text::CanonicalNumbering numbering;
    std::vector<std::uint32_t> a;
    std::vector<std::uint32_t> b;
    a.reserve(beforeLines.size());
    b.reserve(afterLines.size());
    for (const auto line : beforeLines) a.push_back(numbering(line));
    for (const auto line : afterLines) b.push_back(numbering(line));
    const EditScript script = sequenceDifference(a, b);

    // Removed lines between two unchanged rows are consecutive, and so are
    // inserted ones: each group pairs them off in order, then lists the rest.
    std::size_t i = 0;
    std::size_t j = 0;
    auto removed = script.removed.begin();
    auto inserted = script.inserted.begin();
    std::uint64_t highlightWork = highlightBudget;
    rows.reserve(afterLines.size() + script.removed.size());
    while (i < beforeLines.size() || j < afterLines.size()) {
        const bool isRemoved = removed != script.removed.end() && *removed == i;
        const bool isInserted = inserted != script.inserted.end() && *inserted == j;
        if (isRemoved && isInserted) {
            Line before = makeLine(beforeLines[i], i);
            Line after = makeLine(afterLines[j], j);
            highlightEdits(before, after, highlightWork);
            rows.push_back({std::move(before), std::move(after), true});
            ++i, ++j, ++removed, ++inserted;
        } else if (isRemoved) {
            rows.push_back({makeLine(beforeLines[i], i), std::nullopt, true});
            ++i, ++removed;
        } else if (isInserted) {
            rows.push_back({std::nullopt, makeLine(afterLines[j], j), true});
            ++j, ++inserted;
        } else {
            rows.push_back({makeLine(beforeLines[i], i), makeLine(afterLines[j], j), false});
            ++i, ++j;
        }
    }

    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].changed && (r == 0 || !rows[r - 1].changed)) changeStarts.push_back(r);
    }
}

// ------------------------------------------------------------ intra-line highlights

// The character level: which characters of a replaced
// line differ from the line that replaces it, for the side-by-side rows and
// for the unified diff view.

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

// ------------------------------------------------------------ staged content

std::string FileComparison::content(const std::set<std::size_t>& staging) const {
    // The lines with their bytes, without the line feed; an empty last piece
    // after a final line feed is kept, so line n is piece n - 1.
    const auto beforePieces = Text::components(beforeData, "\n");
    const auto afterPieces = Text::components(afterData, "\n");
    std::string output;
    // A side's last line has no line feed of its own; it gets one only when
    // another line follows it in the output.
    bool pendingLineFeed = false;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        const bool takesAfter = row.changed && staging.contains(index);
        const auto& line = takesAfter ? row.after : row.before;
        if (!line) continue;
        const auto& sidePieces = takesAfter ? afterPieces : beforePieces;
        if (pendingLineFeed) output += '\n';
        output += sidePieces[line->number - 1];
        pendingLineFeed = line->number == sidePieces.size();
        if (line->number < sidePieces.size()) output += '\n';
    }
    return output;
}
