#include "git/command/FileComparison.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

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

void checkText(std::string_view data) {
    if (data.find('\0') != std::string_view::npos || !Text::isValidUtf8(data)) {
        throw Git::Failure{notText};
    }
}

using Offsets = FileComparison::Rows::Offsets;

// Whether positions in these versions need more than 32 bits.
bool needsWideOffsets(std::string_view before, std::string_view after) {
    return std::max(before.size(), after.size()) > std::numeric_limits<std::uint32_t>::max();
}

// Where each line of `data` starts, each line with its line ending, and last
// the size of `data`.
Offsets lineStarts(std::string_view data, bool wide) {
    Offsets starts(wide);
    starts.reserve(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 2);
    for (std::size_t start = 0; start < data.size();) {
        starts.push_back(start);
        const std::size_t feed = data.find('\n', start);
        start = feed == std::string_view::npos ? data.size() : feed + 1;
    }
    starts.push_back(data.size());
    return starts;
}

// Line `index` (from 0) with its line ending.
std::string_view lineAt(std::string_view data, const Offsets& starts, std::size_t index) {
    return data.substr(starts[index], starts[index + 1] - starts[index]);
}

// Drops at most one line-ending character; CR LF counts as one.
std::string_view withoutLineEnding(std::string_view line) {
    for (const std::string_view ending :
         {"\r\n", "\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        if (line.ends_with(ending)) return line.substr(0, line.size() - ending.size());
    }
    return line;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Numbers the lines of both versions so that two lines get the same number
// exactly when they are canonically equivalent, line endings included: the
// index, over both versions, of the first such line. An open-addressing table
// of eight bytes a slot keeps this small for millions of lines.
class LineNumbering {
public:
    LineNumbering(std::string_view before, const Offsets& beforeStarts, std::string_view after,
                  const Offsets& afterStarts)
        : before_(before),
          beforeStarts_(beforeStarts),
          after_(after),
          afterStarts_(afterStarts),
          beforeLines_(beforeStarts.size() - 1),
          slots_(capacityFor(beforeLines_ + afterStarts.size() - 1)) {}

    // The number of line `index` over both versions (the before version's first).
    std::uint32_t operator()(std::uint32_t index) {
        const std::string_view line = text(index);
        std::string composed;
        std::string_view key = line;
        if (!isAscii(line)) {
            composed = Text::canonicalComposition(line);
            if (composed != line) key = composed;
        }
        const std::uint64_t hash = std::hash<std::string_view>{}(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t slot = static_cast<std::size_t>(
            (static_cast<unsigned __int128>(hash) * slots_.size()) >> 64);
        for (;; slot = slot + 1 == slots_.size() ? 0 : slot + 1) {
            Slot& entry = slots_[slot];
            if (entry.line == 0) {
                entry = {tag, index + 1};
                if (key.data() == composed.data()) composed_.emplace(index, std::move(composed));
                return index;
            }
            if (entry.tag == tag && keyOf(entry.line - 1) == key) return entry.line - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t line = 0;  // index + 1; 0: empty
    };

    static std::size_t capacityFor(std::size_t lines) { return lines + lines / 2 + 1; }

    std::string_view text(std::uint32_t index) const {
        return index < beforeLines_ ? lineAt(before_, beforeStarts_, index)
                                    : lineAt(after_, afterStarts_, index - beforeLines_);
    }

    std::string_view keyOf(std::uint32_t index) const {
        if (const auto found = composed_.find(index); found != composed_.end()) return found->second;
        return text(index);
    }

    std::string_view before_;
    const Offsets& beforeStarts_;
    std::string_view after_;
    const Offsets& afterStarts_;
    std::size_t beforeLines_;
    std::vector<Slot> slots_;
    // Keys that differ from their line's bytes, by line.
    std::unordered_map<std::uint32_t, std::string> composed_;
};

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
    checkText(this->beforeData);
    checkText(this->afterData);
    bindRows();
    const bool wide = needsWideOffsets(this->beforeData, this->afterData);
    rows.beforeStarts_ = lineStarts(this->beforeData, wide);
    rows.afterStarts_ = lineStarts(this->afterData, wide);
    rows.ranges_ = Offsets(wide);
    const std::size_t beforeCount = rows.beforeStarts_.size() - 1;
    const std::size_t afterCount = rows.afterStarts_.size() - 1;

    EditScript script;
    {
        std::vector<std::uint32_t> a(beforeCount);
        std::vector<std::uint32_t> b(afterCount);
        {  // the table goes before the search starts
            LineNumbering numbering(this->beforeData, rows.beforeStarts_, this->afterData,
                                    rows.afterStarts_);
            for (std::size_t i = 0; i < beforeCount; ++i) {
                a[i] = numbering(static_cast<std::uint32_t>(i));
            }
            for (std::size_t j = 0; j < afterCount; ++j) {
                b[j] = numbering(static_cast<std::uint32_t>(beforeCount + j));
            }
        }
        script = sequenceDifference(a, b);
    }

    // Removed lines between two unchanged rows are consecutive, and so are
    // inserted ones: each group pairs them off in order, then lists the rest.
    std::size_t i = 0;
    std::size_t j = 0;
    auto removed = script.removed.begin();
    auto inserted = script.inserted.begin();
    std::uint64_t highlightWork = highlightBudget;
    std::vector<Range> removedRanges;
    std::vector<Range> insertedRanges;
    auto& table = rows.table_;
    table.reserve(afterCount + script.removed.size());
    while (i < beforeCount || j < afterCount) {
        const bool isRemoved = removed != script.removed.end() && *removed == i;
        const bool isInserted = inserted != script.inserted.end() && *inserted == j;
        if (isRemoved && isInserted) {
            removedRanges.clear();
            insertedRanges.clear();
            highlightEdits(withoutLineEnding(lineAt(this->beforeData, rows.beforeStarts_, i)),
                           withoutLineEnding(lineAt(this->afterData, rows.afterStarts_, j)),
                           removedRanges, insertedRanges, highlightWork);
            if (!removedRanges.empty() || !insertedRanges.empty()) {
                rows.marked_.push_back({.first = rows.ranges_.size(),
                                        .row = table.size(),
                                        .beforeCount = removedRanges.size(),
                                        .afterCount = insertedRanges.size()});
                for (const auto* side : {&removedRanges, &insertedRanges}) {
                    for (const Range& range : *side) {
                        rows.ranges_.push_back(range.location);
                        rows.ranges_.push_back(range.length);
                    }
                }
            }
            table.push_back({i + 1, 1, j + 1});
            ++i, ++j, ++removed, ++inserted;
        } else if (isRemoved) {
            table.push_back({i + 1, 1, 0});
            ++i, ++removed;
        } else if (isInserted) {
            table.push_back({0, 1, j + 1});
            ++j, ++inserted;
        } else {
            table.push_back({i + 1, 0, j + 1});
            ++i, ++j;
        }
    }

    for (std::size_t r = 0; r < table.size(); ++r) {
        if (table[r].changed && (r == 0 || !table[r - 1].changed)) changeStarts.push_back(r);
    }
}

FileComparison::FileComparison(const FileComparison& other)
    : rows(other.rows),
      changeStarts(other.changeStarts),
      beforeData(other.beforeData),
      afterData(other.afterData),
      allowsLineStaging(other.allowsLineStaging) {
    bindRows();
}

FileComparison::FileComparison(FileComparison&& other) noexcept
    : rows(std::move(other.rows)),
      changeStarts(std::move(other.changeStarts)),
      beforeData(std::move(other.beforeData)),
      afterData(std::move(other.afterData)),
      allowsLineStaging(other.allowsLineStaging) {
    bindRows();
    other.bindRows();
}

FileComparison& FileComparison::operator=(const FileComparison& other) {
    if (this != &other) *this = FileComparison(other);
    return *this;
}

FileComparison& FileComparison::operator=(FileComparison&& other) noexcept {
    rows = std::move(other.rows);
    changeStarts = std::move(other.changeStarts);
    beforeData = std::move(other.beforeData);
    afterData = std::move(other.afterData);
    allowsLineStaging = other.allowsLineStaging;
    bindRows();
    other.bindRows();
    return *this;
}

// A moved or copied string may hold its bytes elsewhere: the rows read
// through the members of this object only.
void FileComparison::bindRows() {
    rows.beforeData_ = &beforeData;
    rows.afterData_ = &afterData;
}

FileComparison::Line FileComparison::Rows::line(const std::string* data, const Offsets& starts,
                                                std::size_t number) const {
    return {.number = number, .text = withoutLineEnding(lineAt(*data, starts, number - 1))};
}

FileComparison::Row FileComparison::Rows::operator[](std::size_t index) const {
    const Entry& entry = table_[index];
    Row row{.changed = entry.changed != 0};
    if (entry.before) row.before = line(beforeData_, beforeStarts_, entry.before);
    if (entry.after) row.after = line(afterData_, afterStarts_, entry.after);
    const auto marked = std::lower_bound(marked_.begin(), marked_.end(), index,
                                         [](const Marked& m, std::size_t row) { return m.row < row; });
    if (marked != marked_.end() && marked->row == index) {
        std::size_t at = marked->first;
        const auto take = [&](std::vector<Range>& highlights, std::size_t count) {
            for (; count > 0; --count, at += 2) highlights.push_back({ranges_[at], ranges_[at + 1]});
        };
        take(row.before->highlights, marked->beforeCount);
        take(row.after->highlights, marked->afterCount);
    }
    return row;
}

FileComparison::Row FileComparison::Rows::at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("FileComparison::Rows::at");
    return (*this)[index];
}

// ------------------------------------------------------------ intra-line highlights

// The character level: which characters of a replaced line differ from the
// line that replaces it, for the side-by-side rows and for the unified diff
// view. Only the part of the two lines between what they share at both ends
// is split into characters, so a long line with a small edit costs little.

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
    Text::GraphemeCursor cursor(text);
    for (std::string_view cluster = cursor.next(); !cluster.empty(); cluster = cursor.next()) {
        result.push_back({numbering(cluster), Text::utf16Length(cluster)});
    }
    return result;
}

// Whether more than `limit` characters make up `text`, counted no further.
bool longerThan(std::string_view text, std::size_t limit) {
    Text::GraphemeCursor cursor(text);
    for (std::size_t count = 0; !cursor.next().empty();) {
        if (++count > limit) return true;
    }
    return false;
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

// Whether the characters before position `at` of `text` end there whatever
// follows: two ASCII characters other than CR LF always part. Such a position
// lets the bytes around it be split into characters apart.
bool isSafeBreak(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    const auto previous = static_cast<unsigned char>(text[at - 1]);
    const auto next = static_cast<unsigned char>(text[at]);
    return previous < 0x80 && next < 0x80 && !(previous == '\r' && next == '\n');
}

// The positions of both lines where their shared start ends, counted in
// characters that are equal and of equal length, and its UTF-16 length.
struct SharedStart {
    std::size_t before = 0;
    std::size_t after = 0;
    std::size_t units = 0;
};

SharedStart sharedStart(std::string_view before, std::string_view after,
                        Text::CanonicalNumbering& numbering) {
    // Equal bytes are equal characters up to the last safe break inside them.
    const std::size_t equalBytes = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(before.size(), after.size())),
                      after.begin())
            .first -
        before.begin());
    std::size_t start = equalBytes == 0 ? 0 : equalBytes - 1;
    while (start > 0 && !isSafeBreak(before, start)) --start;
    SharedStart shared{start, start, Text::utf16Length(before.substr(0, start))};

    Text::GraphemeCursor oldCursor(before.substr(start));
    Text::GraphemeCursor newCursor(after.substr(start));
    for (;;) {
        const std::string_view a = oldCursor.next();
        const std::string_view b = newCursor.next();
        if (a.empty() || b.empty()) break;
        const std::size_t length = Text::utf16Length(a);
        if (numbering(a) != numbering(b) || length != Text::utf16Length(b)) break;
        shared.before += a.size();
        shared.after += b.size();
        shared.units += length;
    }
    return shared;
}

// How many bytes of each line the characters they share at their ends take,
// within `before` and `after` (the lines after their shared start).
std::pair<std::size_t, std::size_t> sharedEnd(std::string_view before, std::string_view after,
                                              Text::CanonicalNumbering& numbering) {
    // Equal bytes at the ends are equal characters from the first safe break
    // inside them on.
    std::size_t equalBytes = 0;
    while (equalBytes < std::min(before.size(), after.size()) &&
           before[before.size() - 1 - equalBytes] == after[after.size() - 1 - equalBytes]) {
        ++equalBytes;
    }
    std::size_t end = before.size() - (equalBytes == 0 ? 0 : equalBytes - 1);
    while (end < before.size() && !isSafeBreak(before, end)) ++end;
    const std::size_t equalTail = before.size() - end;
    before.remove_suffix(equalTail);
    after.remove_suffix(equalTail);

    // Characters from the back: the last stretch of each line from a safe
    // break, made longer while all of it is shared.
    for (std::size_t stretch = 256;; stretch *= 4) {
        const auto tailStart = [stretch](std::string_view text) {
            std::size_t at = text.size() > stretch ? text.size() - stretch : 0;
            while (at > 0 && !isSafeBreak(text, at)) --at;
            return at;
        };
        const std::size_t oldStart = tailStart(before);
        const std::size_t newStart = tailStart(after);
        const auto oldTail = Text::graphemeClusters(before.substr(oldStart));
        const auto newTail = Text::graphemeClusters(after.substr(newStart));
        std::size_t k = 0;
        std::size_t oldBytes = 0;
        std::size_t newBytes = 0;
        while (k < oldTail.size() && k < newTail.size() &&
               numbering(oldTail[oldTail.size() - 1 - k]) == numbering(newTail[newTail.size() - 1 - k])) {
            oldBytes += oldTail[oldTail.size() - 1 - k].size();
            newBytes += newTail[newTail.size() - 1 - k].size();
            ++k;
        }
        const bool oldUsedUp = k == oldTail.size() && oldStart > 0;
        const bool newUsedUp = k == newTail.size() && newStart > 0;
        if (!oldUsedUp && !newUsedUp) return {oldBytes + equalTail, newBytes + equalTail};
    }
}

}  // namespace

void FileComparison::highlightEdits(std::string_view before, std::string_view after,
                                    std::vector<Range>& removed, std::vector<Range>& inserted,
                                    std::uint64_t& budget) {
    Text::CanonicalNumbering numbering;
    // One prefix length serves both lines, so it stops at equal characters
    // whose UTF-16 lengths differ.
    const SharedStart start = sharedStart(before, after, numbering);
    std::string_view oldMiddle = before.substr(start.before);
    std::string_view newMiddle = after.substr(start.after);
    const auto [oldEnd, newEnd] = sharedEnd(oldMiddle, newMiddle, numbering);
    oldMiddle.remove_suffix(oldEnd);
    newMiddle.remove_suffix(newEnd);
    const std::size_t prefix = start.units;

    if (oldMiddle.empty() || newMiddle.empty() || longerThan(oldMiddle, longestComparedMiddle) ||
        longerThan(newMiddle, longestComparedMiddle)) {
        if (!oldMiddle.empty()) removed = {{prefix, Text::utf16Length(oldMiddle)}};
        if (!newMiddle.empty()) inserted = {{prefix, Text::utf16Length(newMiddle)}};
        return;
    }

    const std::vector<Character> oldCharacters = characters(oldMiddle, numbering);
    const std::vector<Character> newCharacters = characters(newMiddle, numbering);
    std::vector<std::uint32_t> oldNumbers;
    std::vector<std::uint32_t> newNumbers;
    oldNumbers.reserve(oldCharacters.size());
    newNumbers.reserve(newCharacters.size());
    for (const Character& c : oldCharacters) oldNumbers.push_back(c.number);
    for (const Character& c : newCharacters) newNumbers.push_back(c.number);
    // A search of d edits costs about d squared; what is left of the budget
    // caps the edits this pair may take.
    const auto bound = std::min<std::uint64_t>(
        editDistanceBound, static_cast<std::uint64_t>(std::sqrt(static_cast<double>(budget))));
    const EditScript script = sequenceDifference(oldNumbers, newNumbers, bound);
    const std::uint64_t edits =
        std::min<std::uint64_t>(bound, script.removed.size() + script.inserted.size());
    budget -= std::min(budget, edits * edits);
    removed = ranges(oldCharacters, script.removed, prefix);
    inserted = ranges(newCharacters, script.inserted, prefix);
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
            std::vector<Range> before;
            std::vector<Range> after;
            highlightEdits(lines[removed[p]].substr(1), lines[added[p]].substr(1), before, after,
                           budget);
            for (auto [line, ranges] : {std::pair{removed[p], &before}, std::pair{added[p], &after}}) {
                if (ranges->empty()) continue;
                for (Range& range : *ranges) range.location += 1;
                result.emplace(line, std::move(*ranges));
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
    std::string output;
    // A side's last line may have no line feed of its own; it gets one only
    // when another line follows it in the output.
    bool pendingLineFeed = false;
    for (std::size_t index = 0; index < rows.table_.size(); ++index) {
        const Rows::Entry& entry = rows.table_[index];
        const bool takesAfter = entry.changed && staging.contains(index);
        const std::size_t number = takesAfter ? entry.after : entry.before;
        if (number == 0) continue;
        const std::string_view line = takesAfter
                                          ? lineAt(afterData, rows.afterStarts_, number - 1)
                                          : lineAt(beforeData, rows.beforeStarts_, number - 1);
        if (pendingLineFeed) output += '\n';
        output += line;
        pendingLineFeed = !line.ends_with('\n');
    }
    return output;
}
