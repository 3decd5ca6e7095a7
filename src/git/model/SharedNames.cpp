#include "git/model/SharedNames.h"

#include <algorithm>
#include <utility>

#include "platform/TextOrder.h"

// The sets are treaps over the ranks of the forest's names: a search tree by
// rank whose shape is fixed by one priority per rank, so a set has the same
// shape however it was made. Nodes are never changed once made; a new set
// copies the nodes on the paths it changes and shares the rest.
struct SharedNames::Forest {
    struct Node {
        std::uint32_t rank;
        std::uint32_t left;
        std::uint32_t right;
        std::uint32_t size;
    };
    std::vector<std::string> names;  // by rank
    std::vector<Node> nodes;
};

namespace {

constexpr std::uint32_t none = SharedNames::Builder::empty;

std::uint32_t priority(std::uint32_t rank) {
    std::uint32_t x = rank * 0x9E3779B1u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    return x;
}

// Whether rank `a` sits above rank `b` in every tree holding both.
bool above(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t pa = priority(a), pb = priority(b);
    return pa != pb ? pa > pb : a < b;
}

}  // namespace

// ----- reading

SharedNames::SharedNames(std::vector<std::string> names) {
    Text::sortAscending(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) return;
    const auto count = static_cast<std::uint32_t>(names.size());
    Builder builder(std::move(names));
    Builder::Set set = Builder::empty;
    for (std::uint32_t rank = 0; rank < count; ++rank) set = builder.with(set, rank);
    *this = builder.share(set);
}

void SharedNames::const_iterator::descendLeft(std::uint32_t node) {
    for (; node != none; node = forest_->nodes[node].left) pending_.push_back(node);
}

SharedNames::const_iterator::reference SharedNames::const_iterator::operator*() const {
    return forest_->names[forest_->nodes[pending_.back()].rank];
}

SharedNames::const_iterator& SharedNames::const_iterator::operator++() {
    const std::uint32_t right = forest_->nodes[pending_.back()].right;
    pending_.pop_back();
    descendLeft(right);
    return *this;
}

SharedNames::const_iterator SharedNames::begin() const {
    const_iterator start;
    start.forest_ = forest_.get();
    if (forest_) start.descendLeft(root_);
    return start;
}

std::size_t SharedNames::size() const {
    return root_ == none ? 0 : forest_->nodes[root_].size;
}

bool SharedNames::contains(std::string_view name) const {
    if (root_ == none) return false;
    const auto& names = forest_->names;
    const auto at = std::lower_bound(names.begin(), names.end(), name, Text::Ascending{});
    if (at == names.end() || *at != name) return false;
    const auto rank = static_cast<std::uint32_t>(at - names.begin());
    for (std::uint32_t node = root_; node != none;) {
        const auto& n = forest_->nodes[node];
        if (n.rank == rank) return true;
        node = rank < n.rank ? n.left : n.right;
    }
    return false;
}

bool operator==(const SharedNames& a, const SharedNames& b) {
    if (a.forest_ == b.forest_ && a.root_ == b.root_) return true;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const SharedNames& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// ----- making

SharedNames::Builder::Builder(std::vector<std::string> names)
    : forest_(std::make_shared<Forest>()) {
    forest_->names = std::move(names);
    ranks_.reserve(forest_->names.size());
    for (std::uint32_t i = 0; i < forest_->names.size(); ++i) ranks_.emplace(forest_->names[i], i);
}

std::optional<std::uint32_t> SharedNames::Builder::rank(std::string_view name) const {
    const auto found = ranks_.find(name);
    if (found == ranks_.end()) return std::nullopt;
    return found->second;
}

const std::string& SharedNames::Builder::name(std::uint32_t rank) const {
    return forest_->names[rank];
}

std::size_t SharedNames::Builder::size(Set set) const {
    return set == empty ? 0 : forest_->nodes[set].size;
}

std::uint32_t SharedNames::Builder::first(Set set) const {
    const auto& nodes = forest_->nodes;
    while (nodes[set].left != empty) set = nodes[set].left;
    return nodes[set].rank;
}

bool SharedNames::Builder::contains(Set set, std::uint32_t rank) const {
    const auto& nodes = forest_->nodes;
    while (set != empty && nodes[set].rank != rank) {
        set = rank < nodes[set].rank ? nodes[set].left : nodes[set].right;
    }
    return set != empty;
}

SharedNames::Builder::Set SharedNames::Builder::node(std::uint32_t rank, Set left, Set right) {
    auto& nodes = forest_->nodes;
    nodes.push_back({rank, left, right,
                     static_cast<std::uint32_t>(1 + size(left) + size(right))});
    return static_cast<Set>(nodes.size() - 1);
}

// The ranks of `set` below `rank` and those above it; `rank` itself is left out.
std::pair<SharedNames::Builder::Set, SharedNames::Builder::Set> SharedNames::Builder::split(
    Set set, std::uint32_t rank) {
    if (set == empty) return {empty, empty};
    const Forest::Node n = forest_->nodes[set];
    if (n.rank == rank) return {n.left, n.right};
    if (n.rank < rank) {
        const auto [lower, higher] = split(n.right, rank);
        return {lower == n.right ? set : node(n.rank, n.left, lower), higher};
    }
    const auto [lower, higher] = split(n.left, rank);
    return {lower, higher == n.left ? set : node(n.rank, higher, n.right)};
}

SharedNames::Builder::Set SharedNames::Builder::unite(Set a, Set b) {
    if (a == empty || a == b) return b;
    if (b == empty) return a;
    if (above(forest_->nodes[b].rank, forest_->nodes[a].rank)) std::swap(a, b);
    const Forest::Node top = forest_->nodes[a];
    const auto [before, after] = split(b, top.rank);
    const Set left = unite(top.left, before);
    const Set right = unite(top.right, after);
    if (left == top.left && right == top.right) return a;
    return node(top.rank, left, right);
}

SharedNames::Builder::Set SharedNames::Builder::with(Set set, std::uint32_t rank) {
    if (contains(set, rank)) return set;
    return unite(set, node(rank, empty, empty));
}

// Walks `a`, which is the small one where the layout asks.
SharedNames::Builder::Set SharedNames::Builder::minus(Set a, Set b) {
    if (a == empty || b == empty) return a;
    const Forest::Node top = forest_->nodes[a];
    const Set left = minus(top.left, b);
    const Set right = minus(top.right, b);
    // Every rank of `left` lies below every rank of `right`.
    if (contains(b, top.rank)) return unite(left, right);
    if (left == top.left && right == top.right) return a;
    return node(top.rank, left, right);
}
