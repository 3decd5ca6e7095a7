#pragma once

// A sorted set of names that many values hold at once. The rows of a laid-out
// history each list the branches reaching their commit; those lists change
// only where a branch starts or two lines of history meet, so the rows of one
// layout share them: every set lives in one forest of persistent search trees,
// a set made from another by adding k names adds about k·log n nodes, and a
// value holds a root. It reads like a sorted, repeat-free list of texts.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SharedNames {
    struct Forest;

public:
    using value_type = std::string;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const std::string&;
    using const_reference = const std::string&;

    // In ascending text order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.pending_ == b.pending_;
        }

    private:
        friend class SharedNames;
        void descendLeft(std::uint32_t node);

        const Forest* forest_ = nullptr;
        // The current node on top, below it the nodes still to be visited
        // after its right part; empty at the end.
        std::vector<std::uint32_t> pending_;
    };
    using iterator = const_iterator;

    SharedNames() = default;
    // Sorted in ascending text order; repeats are dropped.
    SharedNames(std::vector<std::string> names);
    SharedNames(std::initializer_list<std::string> names)
        : SharedNames(std::vector<std::string>(names)) {}

    const_iterator begin() const;
    const_iterator end() const { return {}; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const std::string& front() const { return *begin(); }
    bool contains(std::string_view name) const;

    // A list of its own, for code that wants one.
    std::vector<std::string> list() const { return {begin(), end()}; }
    operator std::vector<std::string>() const { return list(); }

    friend bool operator==(const SharedNames& a, const SharedNames& b);
    friend bool operator==(const SharedNames& a, const std::vector<std::string>& b);

    // Makes the sets of one run over a fixed table of names, each set from
    // others; its sets stay valid after it is gone.
    class Builder {
    public:
        using Set = std::uint32_t;
        static constexpr Set empty = UINT32_MAX;

        // Every name the sets may hold, sorted in ascending text order,
        // without repeats; a name's rank is its position.
        explicit Builder(std::vector<std::string> names);

        std::optional<std::uint32_t> rank(std::string_view name) const;
        const std::string& name(std::uint32_t rank) const;

        Set with(Set set, std::uint32_t rank);
        Set unite(Set a, Set b);
        // The names of `a` that are not in `b`; `a` itself when there are none.
        Set minus(Set a, Set b);
        bool contains(Set set, std::uint32_t rank) const;
        std::size_t size(Set set) const;
        // The least rank of a set that is not empty.
        std::uint32_t first(Set set) const;
        SharedNames share(Set set) const { return SharedNames(forest_, set); }

    private:
        std::pair<Set, Set> split(Set set, std::uint32_t rank);
        Set node(std::uint32_t rank, Set left, Set right);

        std::shared_ptr<Forest> forest_;
        std::unordered_map<std::string_view, std::uint32_t> ranks_;  // views of forest_'s names
    };

private:
    SharedNames(std::shared_ptr<const Forest> forest, std::uint32_t root)
        : forest_(std::move(forest)), root_(root) {}

    std::shared_ptr<const Forest> forest_;
    std::uint32_t root_ = Builder::empty;
};
