#pragma once

// The lines a row of a laid-out history draws. Most lines only pass a row as
// they passed the row above, so a whole history's rows keep their lines in one
// store: each row the lines that end at it and those that leave it, and every
// so often the lines open where a row is reached. A row's passing lines are
// rebuilt from the nearest such record above it when they are read, at a cost
// that grows with the graph's width, not with its length. A list reads like a
// vector of segments.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// One line crossing a row: its lane, 0 the leftmost, and its colour index.
struct LaneSegment {
    int lane = 0;
    int color = 0;

    friend bool operator==(const LaneSegment&, const LaneSegment&) = default;
};

class SharedSegments {
    struct Store;

public:
    using value_type = LaneSegment;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const LaneSegment&;
    using const_reference = const LaneSegment&;

    // In the list's order. Valid while the list it came from lives.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LaneSegment;
        using difference_type = std::ptrdiff_t;
        using pointer = const LaneSegment*;
        using reference = const LaneSegment&;

        const_iterator() = default;
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_; }
        const_iterator& operator++() {
            if (++at_ == end_) *this = {};
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        // Every iterator at the end is the same.
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.at_ == b.at_;
        }

    private:
        friend class SharedSegments;
        const LaneSegment* at_ = nullptr;  // null at the end
        const LaneSegment* end_ = nullptr;
        // Passing lines are rebuilt for each walk, which keeps them.
        std::shared_ptr<const std::vector<LaneSegment>> rebuilt_;
    };
    using iterator = const_iterator;

    SharedSegments() = default;
    SharedSegments(std::vector<LaneSegment> segments);
    SharedSegments(std::initializer_list<LaneSegment> segments)
        : SharedSegments(std::vector<LaneSegment>(segments)) {}

    const_iterator begin() const;
    const_iterator end() const { return {}; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    LaneSegment operator[](std::size_t index) const;
    // Adds a segment at the end; the list becomes one of its own.
    void push_back(LaneSegment segment);

    // A list of its own, for code that wants one.
    std::vector<LaneSegment> list() const;
    operator std::vector<LaneSegment>() const { return list(); }

    friend bool operator==(const SharedSegments& a, const SharedSegments& b);
    friend bool operator==(const SharedSegments& a, const std::vector<LaneSegment>& b);

    // Records the lines of one layout, row after row; the lists it hands out
    // stay valid after it is gone.
    class Builder {
    public:
        // `rows` and `segments` (the lines ending at and leaving all rows) are
        // what to make room for; the store grows past them if need be.
        Builder(std::size_t rows, std::size_t segments);

        // The next row: the lines that end at it and those that leave it. The
        // lines open above it and not ending there pass it.
        void add(const std::vector<LaneSegment>& incoming, const std::vector<LaneSegment>& parents);

        // The lists of the row at `row`, 0 the first one added.
        SharedSegments incoming(std::uint32_t row) const;
        SharedSegments passing(std::uint32_t row) const;
        SharedSegments parents(std::uint32_t row) const;

    private:
        void keepOpenLines();

        std::shared_ptr<Store> store_;
        std::vector<int> open_;    // the colour of each lane's line, -1 for none
        std::size_t changes_ = 0;  // lines ended or started since the last record
    };

private:
    enum class Part : std::uint8_t { incoming, passing, parents };

    SharedSegments(std::shared_ptr<const Store> store, std::uint32_t row, Part part)
        : store_(std::move(store)), row_(row), part_(part) {}
    // Where the list lies in the store; the rebuilt passing lines keep it.
    std::pair<const LaneSegment*, const LaneSegment*> range(
        std::shared_ptr<const std::vector<LaneSegment>>& rebuilt) const;

    std::shared_ptr<const Store> store_;
    std::uint32_t row_ = 0;
    Part part_ = Part::incoming;
};
