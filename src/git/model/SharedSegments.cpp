/*
 * Keeps every row's lane lines in one store that a Builder fills row by row and that lists view by
 * row and part. A list is a store pointer plus a row and a Part. Its incoming and parent lines are
 * a slice of the flat segment array, bounded by two entries of starts. Its passing lines are
 * replayed on demand from the nearest record of open lanes. A list made from a plain vector gets a
 * one-row store of its own.
 */
#include "git/model/SharedSegments.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Lines ended or started between two records of the open lines, at the least:
// a narrow graph would otherwise record them every few rows.
constexpr std::size_t minimumRecordSpacing = 64;

}  // namespace

// Row r's lines ending there are segments[starts[2r] ..< starts[2r + 1]], those
// leaving it segments[starts[2r + 1] ..< starts[2r + 2]]. The lines open where
// recordRows[k] is reached are recorded[recordStarts[k] ..< recordStarts[k + 1]];
// the first record is at row 0. A record is taken once the lines ended and
// started since the last one outnumber the lanes, so the records take no more
// room than the rows themselves and a row's passing lines are rebuilt from
// about as many changes as there are lanes.
struct SharedSegments::Store {
    std::vector<LaneSegment> segments;
    std::vector<std::uint32_t> starts{0};
    std::vector<std::uint32_t> recordRows;
    std::vector<std::uint32_t> recordStarts{0};
    std::vector<LaneSegment> recorded;
    std::size_t width = 0;  // one more than the largest lane

    std::vector<LaneSegment> passing(std::uint32_t row) const;
};

// Takes the last record at or before row (upper_bound minus one, never negative as a record sits
// at row 0) and loads its colours into one slot per lane. It then replays each later row and
// clears the lanes ending at row, as those end rather than pass. Example: an empty record at row
// 0, row 0 leaving lanes 0 and 1, and row 1 ending lane 1 give passing(1) lane 0 alone.
std::vector<LaneSegment> SharedSegments::Store::passing(std::uint32_t row) const {
    const auto record = static_cast<std::size_t>(
        std::upper_bound(recordRows.begin(), recordRows.end(), row) - recordRows.begin() - 1);
    std::vector<int> colors(width, -1);
    for (std::uint32_t i = recordStarts[record]; i < recordStarts[record + 1]; ++i) {
        colors[static_cast<std::size_t>(recorded[i].lane)] = recorded[i].color;
    }
    const auto endLines = [&](std::uint32_t r) {
        for (std::uint32_t i = starts[2 * r]; i < starts[2 * r + 1]; ++i) {
            colors[static_cast<std::size_t>(segments[i].lane)] = -1;
        }
    };
    for (std::uint32_t r = recordRows[record]; r < row; ++r) {
        // Ending before leaving lets a lane that the same row closes and reopens keep its new
        // colour.
        endLines(r);
        for (std::uint32_t i = starts[2 * r + 1]; i < starts[2 * r + 2]; ++i) {
            colors[static_cast<std::size_t>(segments[i].lane)] = segments[i].color;
        }
    }
    endLines(row);
    std::vector<LaneSegment> lines;
    for (std::size_t lane = 0; lane < colors.size(); ++lane) {
        if (colors[lane] >= 0) lines.push_back({static_cast<int>(lane), colors[lane]});
    }
    return lines;
}

// ----- reading

SharedSegments::SharedSegments(std::vector<LaneSegment> segments) {
    if (segments.empty()) return;
    auto store = std::make_shared<Store>();
    const auto count = static_cast<std::uint32_t>(segments.size());
    store->segments = std::move(segments);
    // One row holds every segment as incoming and has no parents; row_ and part_ keep their
    // defaults, row 0 and incoming.
    store->starts = {0, count, count};
    store->recordRows = {0};
    store->recordStarts = {0, 0};
    store_ = std::move(store);
}

std::pair<const LaneSegment*, const LaneSegment*> SharedSegments::range(
    std::shared_ptr<const std::vector<LaneSegment>>& rebuilt) const {
    if (part_ == Part::passing) {
        // The caller's pointer keeps the rebuilt lines alive for as long as it uses the returned
        // pointers.
        rebuilt = std::make_shared<const std::vector<LaneSegment>>(store_->passing(row_));
        return {rebuilt->data(), rebuilt->data() + rebuilt->size()};
    }
    const std::size_t at = 2 * static_cast<std::size_t>(row_) + (part_ == Part::parents ? 1 : 0);
    const LaneSegment* data = store_->segments.data();
    return {data + store_->starts[at], data + store_->starts[at + 1]};
}

SharedSegments::const_iterator SharedSegments::begin() const {
    if (!store_) return {};
    const_iterator start;
    std::tie(start.at_, start.end_) = range(start.rebuilt_);
    // An empty range becomes the end iterator, since iterators compare only their position and the
    // end one is null.
    return start.at_ == start.end_ ? const_iterator{} : start;
}

std::size_t SharedSegments::size() const {
    if (!store_) return 0;
    if (part_ == Part::passing) return store_->passing(row_).size();
    std::shared_ptr<const std::vector<LaneSegment>> unused;
    const auto [from, to] = range(unused);
    return static_cast<std::size_t>(to - from);
}

LaneSegment SharedSegments::operator[](std::size_t index) const {
    std::shared_ptr<const std::vector<LaneSegment>> rebuilt;
    // The element is copied out before rebuilt goes; index must be below size() on a non-empty
    // list.
    return range(rebuilt).first[index];
}

void SharedSegments::push_back(LaneSegment segment) {
    // Copying out and rebuilding leaves the shared store unchanged for the other lists on it.
    std::vector<LaneSegment> segments = list();
    segments.push_back(segment);
    *this = SharedSegments(std::move(segments));
}

std::vector<LaneSegment> SharedSegments::list() const {
    if (!store_) return {};
    std::shared_ptr<const std::vector<LaneSegment>> rebuilt;
    const auto [from, to] = range(rebuilt);
    return {from, to};
}

bool operator==(const SharedSegments& a, const SharedSegments& b) {
    // The same store, row and part mean the same lines without a rebuild; two default lists match
    // here too.
    if (a.store_ == b.store_ && a.row_ == b.row_ && a.part_ == b.part_) return true;
    return a.list() == b.list();
}

bool operator==(const SharedSegments& a, const std::vector<LaneSegment>& b) {
    return a.list() == b;
}

// ----- making

SharedSegments::Builder::Builder(std::size_t rows, std::size_t segments)
    : store_(std::make_shared<Store>()) {
    store_->starts.reserve(2 * rows + 1);
    store_->segments.reserve(segments);
}

void SharedSegments::Builder::add(const std::vector<LaneSegment>& incoming,
                                  const std::vector<LaneSegment>& parents) {
    Store& store = *store_;
    const bool first = store.starts.size() == 1;
    // The record is taken before this row's lines apply, so it holds what is open where the row is
    // reached. Example: with ten lanes a record waits for 64 changes, and with 200 lanes for 200.
    if (first || changes_ >= std::max(open_.size(), minimumRecordSpacing)) keepOpenLines();
    for (const LaneSegment& line : incoming) {
        store.segments.push_back(line);
        // Only parents grow open_, so each incoming lane must have been opened by an earlier row.
        open_[static_cast<std::size_t>(line.lane)] = -1;
    }
    store.starts.push_back(static_cast<std::uint32_t>(store.segments.size()));
    for (const LaneSegment& line : parents) {
        store.segments.push_back(line);
        const auto lane = static_cast<std::size_t>(line.lane);
        if (lane >= open_.size()) open_.resize(lane + 1, -1);
        open_[lane] = line.color;
    }
    store.starts.push_back(static_cast<std::uint32_t>(store.segments.size()));
    store.width = open_.size();
    changes_ += incoming.size() + parents.size();
}

void SharedSegments::Builder::keepOpenLines() {
    Store& store = *store_;
    // With r rows added, starts holds 2r + 1 entries, so this names row r, the next to be added.
    store.recordRows.push_back(static_cast<std::uint32_t>((store.starts.size() - 1) / 2));
    for (std::size_t lane = 0; lane < open_.size(); ++lane) {
        if (open_[lane] >= 0) store.recorded.push_back({static_cast<int>(lane), open_[lane]});
    }
    store.recordStarts.push_back(static_cast<std::uint32_t>(store.recorded.size()));
    changes_ = 0;
}

SharedSegments SharedSegments::Builder::incoming(std::uint32_t row) const {
    const auto& starts = store_->starts;
    // A row with no ending lines gets a default list that holds no store.
    if (starts[2 * row] == starts[2 * row + 1]) return {};
    return {store_, row, Part::incoming};
}

SharedSegments SharedSegments::Builder::passing(std::uint32_t row) const {
    return {store_, row, Part::passing};
}

SharedSegments SharedSegments::Builder::parents(std::uint32_t row) const {
    const auto& starts = store_->starts;
    if (starts[2 * row + 1] == starts[2 * row + 2]) return {};
    return {store_, row, Part::parents};
}
