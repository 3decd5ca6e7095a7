#include "git/command/FileComparison.h"

#include <algorithm>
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
    const std::ptrdiff_t n = search.n();
    const std::ptrdiff_t m = search.m();

    // Forward. Every stretch of `interval` passes starts with a checkpoint.
    // The tables of the first stretch are all kept, so a short search never
    // recomputes anything.
    std::vector<std::ptrdiff_t> checkpoints;
    std::vector<std::size_t> checkpointStarts;
    Stretch stretch(limit);
    std::ptrdiff_t depth = 0;
    bool reached = false;
    for (;; ++depth) {
        if (depth % ForwardSearch::interval == 0) {
            checkpointStarts.push_back(checkpoints.size());
            search.save(depth, checkpoints);
        }
        if (depth < ForwardSearch::interval) stretch.save(search, depth);
        if (search.pass(depth)) {
            reached = true;
            break;
        }
        if (depth == limit) break;
    }

    // Where the trace starts: the end of both sequences, or past the bound the
    // furthest point the last pass reached on the grid, nearest the diagonal
    // of the end among equals.
    std::ptrdiff_t x = n;
    std::ptrdiff_t y = m;
    std::ptrdiff_t top = depth;
    if (!reached) {
        std::ptrdiff_t best = -1;
        for (std::ptrdiff_t k = -depth; k <= depth; k += 2) {
            const std::ptrdiff_t px = search.value(k);
            const std::ptrdiff_t py = px - k;
            if (px > n || py > m) continue;
            if (px + py > best ||
                (px + py == best && std::abs(k - (n - m)) < std::abs(x - y - (n - m)))) {
                best = px + py;
                x = px;
                y = py;
            }
        }
        if (best < 0) {  // nothing on the grid: keep only the common start
            x = y = 0;
            while (x < n && y < m && search.equal(x, y)) ++x, ++y;
            top = 0;
        }
    }
    const std::ptrdiff_t endX = x;
    const std::ptrdiff_t endY = y;

    // Backward, one stretch at a time from the last.
    EditScript script;
    for (std::ptrdiff_t first = top / ForwardSearch::interval * ForwardSearch::interval; top >= 1;
         first -= ForwardSearch::interval) {
        if (stretch.first() != first) {
            search.restore(first, checkpoints.data() +
                                      checkpointStarts[static_cast<std::size_t>(
                                          first / ForwardSearch::interval)]);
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

    if (!reached) {
        // The rest, less what both sequences end with, is one replaced block.
        std::ptrdiff_t endA = n;
        std::ptrdiff_t endB = m;
        while (endA > endX && endB > endY && search.equal(endA - 1, endB - 1)) {
            --endA;
            --endB;
        }
        for (std::ptrdiff_t i = endX; i < endA; ++i) script.removed.push_back(static_cast<std::size_t>(i));
        for (std::ptrdiff_t j = endY; j < endB; ++j) script.inserted.push_back(static_cast<std::size_t>(j));
    }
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
