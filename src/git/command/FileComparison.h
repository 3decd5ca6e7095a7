#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Two versions of one file aligned line by line for a side-by-side view, with
// the characters that differ marked on each pair of replaced lines. Built once
// from the raw bytes of both versions and never changed afterwards. The rows
// keep only positions in those bytes, so a comparison takes little more
// memory than the two versions themselves; each row is made when it is read.
struct FileComparison {
    // A span of text counted in UTF-16 code units, so it maps straight onto
    // QString positions.
    struct Range {
        std::size_t location = 0;
        std::size_t length = 0;

        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Line {
        std::size_t number = 0;         // position in its own version, from 1
        // Without its line ending; a view into the comparison's bytes, valid
        // as long as the comparison.
        std::string_view text;
        std::vector<Range> highlights;  // ascending, disjoint, never touching

        friend bool operator==(const Line& a, const Line& b) {
            return a.number == b.number && a.text == b.text && a.highlights == b.highlights;
        }
    };

    // Row i is drawn as row i of both panes. An unchanged row has both lines;
    // a changed one a removed line, an inserted line, or one of each.
    struct Row {
        std::optional<Line> before;
        std::optional<Line> after;
        bool changed = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // The rows in order, each made from the compact table when it is read:
    // rows[i] is a value, not a reference into the comparison (its lines'
    // texts are views into the comparison's bytes).
    class Rows {
    public:
        class Iterator {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = Row;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Row;

            Iterator() = default;
            Row operator*() const { return (*rows_)[index_]; }
            Row operator[](difference_type n) const { return (*rows_)[index_ + static_cast<std::size_t>(n)]; }
            Iterator& operator++() { return ++index_, *this; }
            Iterator operator++(int) { Iterator old = *this; ++index_; return old; }
            Iterator& operator--() { return --index_, *this; }
            Iterator operator--(int) { Iterator old = *this; --index_; return old; }
            Iterator& operator+=(difference_type n) { return index_ += static_cast<std::size_t>(n), *this; }
            Iterator& operator-=(difference_type n) { return index_ -= static_cast<std::size_t>(n), *this; }
            friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
            friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
            friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
            friend difference_type operator-(const Iterator& a, const Iterator& b) {
                return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
            }
            friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
            friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

        private:
            friend class Rows;
            Iterator(const Rows* rows, std::size_t index) : rows_(rows), index_(index) {}
            const Rows* rows_ = nullptr;
            std::size_t index_ = 0;
        };
        using value_type = Row;
        using size_type = std::size_t;
        using iterator = Iterator;
        using const_iterator = Iterator;

        std::size_t size() const { return table_.size(); }
        bool empty() const { return table_.empty(); }
        Row operator[](std::size_t index) const;
        Row at(std::size_t index) const;  // throws std::out_of_range
        Row front() const { return (*this)[0]; }
        Row back() const { return (*this)[size() - 1]; }
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, size()}; }

        // Whether row `index` is changed, without making the row.
        bool changed(std::size_t index) const { return table_[index].changed != 0; }

        friend bool operator==(const Rows& a, const Rows& b) {
            return a.table_ == b.table_ && a.marked_ == b.marked_ && a.ranges_ == b.ranges_;
        }

        // Positions in 32 bits while the versions are shorter than 4 GiB, so
        // that none can be larger; in 64 bits otherwise.
        class Offsets {
        public:
            explicit Offsets(bool wide = false) : wide_(wide) {}
            std::size_t operator[](std::size_t index) const {
                return wide_ ? wideValues_[index] : narrowValues_[index];
            }
            std::size_t size() const { return wide_ ? wideValues_.size() : narrowValues_.size(); }
            void reserve(std::size_t count) {
                wide_ ? wideValues_.reserve(count) : narrowValues_.reserve(count);
            }
            void push_back(std::size_t value) {
                if (wide_) {
                    wideValues_.push_back(value);
                } else {
                    narrowValues_.push_back(static_cast<std::uint32_t>(value));
                }
            }
            friend bool operator==(const Offsets& a, const Offsets& b) {
                if (a.size() != b.size()) return false;
                for (std::size_t i = 0; i < a.size(); ++i)
                    if (a[i] != b[i]) return false;
                return true;
            }

        private:
            bool wide_;
            std::vector<std::uint32_t> narrowValues_;
            std::vector<std::uint64_t> wideValues_;
        };

    private:
        friend struct FileComparison;

        struct Entry {
            std::uint64_t before : 63;  // line number, 0 for none
            std::uint64_t changed : 1;
            std::uint64_t after;        // line number, 0 for none

            friend bool operator==(const Entry&, const Entry&) = default;
        };
        // A paired row with highlights: the ranges from `first`, the before
        // line's and then the after line's. A line has at most one range for
        // every two of the characters compared, so a count fits 12 bits.
        struct Marked {
            std::uint64_t first;
            std::uint64_t row : 40;
            std::uint64_t beforeCount : 12;
            std::uint64_t afterCount : 12;

            friend bool operator==(const Marked&, const Marked&) = default;
        };

        Line line(const std::string* data, const Offsets& starts, std::size_t number) const;

        std::vector<Entry> table_;
        std::vector<Marked> marked_;  // ascending rows
        Offsets ranges_;              // location and length of each range
        // Where each line of a version starts, then the version's size.
        Offsets beforeStarts_;
        Offsets afterStarts_;
        const std::string* beforeData_ = nullptr;
        const std::string* afterData_ = nullptr;
    };

    // Throws Git::Failure when either version holds a zero byte or is not
    // valid UTF-8 (the before version is checked first).
    FileComparison(std::string beforeData, std::string afterData, bool allowsLineStaging = false);
    // The rows read the comparison's own bytes, also in a copy.
    FileComparison(const FileComparison& other);
    FileComparison(FileComparison&& other) noexcept;
    FileComparison& operator=(const FileComparison& other);
    FileComparison& operator=(FileComparison&& other) noexcept;

    Rows rows;
    // Index of every changed row that is the first row or follows an unchanged one.
    std::vector<std::size_t> changeStarts;
    std::string beforeData;
    std::string afterData;
    // Only the comparison of a working change whose lines can be staged sets it.
    bool allowsLineStaging = false;

    // The file that results from staging the changed rows listed in
    // `staging`: they take their after line, every other row its before line,
    // each line with its own bytes and line ending. Defined with line staging.
    std::string content(const std::set<std::size_t>& staging) const;

    friend bool operator==(const FileComparison& a, const FileComparison& b) {
        return a.rows == b.rows && a.changeStarts == b.changeStarts &&
               a.beforeData == b.beforeData && a.afterData == b.afterData &&
               a.allowsLineStaging == b.allowsLineStaging;
    }

    // Highlights for a unified diff, given its lines without their line feeds:
    // line index to ranges within the whole line, the sign included. Lines
    // without highlights have no entry.
    static std::map<std::size_t, std::vector<Range>> patchHighlights(
        std::span<const std::string_view> lines);

    // The positions a shortest edit script removes from `before` and inserts
    // from `after`, both ascending, from Myers' greedy forward search; the tie
    // between an insertion and a removal goes to the removal.
    struct EditScript {
        std::vector<std::size_t> removed;
        std::vector<std::size_t> inserted;

        friend bool operator==(const EditScript&, const EditScript&) = default;
    };
    // Past this many edits the search stops: what it has traced so far is kept
    // and the rest, less its common end, becomes one replaced block. Two whole
    // 2048-character middles of a highlighted line never get this far, and the
    // search over two 20,000-line versions stays well under a second.
    static constexpr std::size_t editDistanceBound = 4096;
    static EditScript sequenceDifference(std::span<const std::uint32_t> before,
                                         std::span<const std::uint32_t> after,
                                         std::size_t bound = editDistanceBound);

private:
    // The character comparisons of one file or patch share this much work,
    // counted in squared edits, so that a rewrite of many long lines cannot
    // stall; a comparison of ordinary size never uses it up.
    static constexpr std::uint64_t highlightBudget = std::uint64_t{1} << 26;

    // Marks the characters that differ between a removed and an inserted
    // line, taking the work it does from `budget`.
    static void highlightEdits(std::string_view before, std::string_view after,
                               std::vector<Range>& removed, std::vector<Range>& inserted,
                               std::uint64_t& budget);

    void bindRows();
};
