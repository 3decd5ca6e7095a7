/*
 * Builds a vector of commits oldest first, naming each open branch's head by its index in that
 * vector, then returns them reversed, newest first, in a SyntheticHistory with the names of every
 * branch still open. Each turn draws one roll: below `mergeShare` it tries a merge, above `1 -
 * mergeShare` it forks, otherwise it adds a commit. A merge is tried first, so the two ranges
 * overlap when `mergeShare` exceeds one half. The seed is fixed, so the same arguments always give
 * the same history.
 */
#pragma once

// A synthetic history in memory, in log order and ready for the lane layout:
// branches fork from the head of another branch, take commits in turn and are
// merged back, mostly ending there; branch 0 is main, which takes a branch by
// fast-forward when it has not moved since the branch forked, and gets
// `mainShare` of the turns beyond its even share.

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "git/history/LaneLayout.h"

struct SyntheticHistory {
    std::vector<CommitGraph::Commit> commits;
    // Each open branch's head carries its own name and its "origin/" name; localTips carries only
    // the first.
    CommitGraph::NamesByCommit tips;
    CommitGraph::NamesByCommit localTips;
    // Always set: the branch numbered 0 is never merged away, so it is still open at the end.
    std::optional<CommitGraph::MainHistory> main;
    // Counts main too, so it is at least 1.
    int maxOpenBranches = 0;
    std::vector<std::string> closedHeads;  // last commit of each branch merged and closed
};

inline std::string objectName(std::mt19937_64& random) {
    static const char digits[] = "0123456789abcdef";
    std::string name(40, '0');
    // One of 16 digits per character, 40 in all, drawn from the same seeded generator as the
    // history.
    for (char& c : name) c = digits[random() % 16];
    return name;
}

// `size` commits, newest first, with at most `branchLimit` branches open.
inline SyntheticHistory syntheticHistory(int size, int branchLimit, double mergeShare,
                                         double mainShare = 0) {
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Branch {
        int number;
        int head;
        int base;  // where it forked
    };
    std::vector<CommitGraph::Commit> created;
    std::vector<Branch> open;
    int branchNumbers = 0;
    auto branchName = [](int number) {
        return number == 0 ? std::string("main") : "topic/" + std::to_string(number);
    };
    // Indices stay valid as created grows, where references into it would not.
    auto id = [&](int commit) { return created[static_cast<std::size_t>(commit)].id; };
    auto add = [&](std::vector<std::string> parents, std::string subject) {
        // Commits are one minute apart in creation order; the commit at index 3 is three minutes
        // after the first.
        const auto minutes = std::chrono::minutes{std::ssize(created)};
        created.push_back({.id = objectName(random), .parents = std::move(parents),
                           .subject = std::move(subject),
                           .committedAt = std::chrono::sys_seconds{std::chrono::seconds{1'500'000'000}} +
                                          minutes});
        created.back().shortID = created.back().id.substr(0, 7);
        return static_cast<int>(created.size()) - 1;
    };
    std::unordered_map<std::string, std::string> fastForwards;
    std::vector<std::string> closedHeads;
    int maxOpen = 1;
    const int root = add({}, "Initial commit");
    open.push_back({branchNumbers++, root, root});
    while (std::ssize(created) < size) {
        const double roll = unit(random);
        // Main stays at index 0: it is pushed first and only other branches are erased.
        const bool toMain = mainShare > 0 && unit(random) < mainShare;
        const std::size_t into = toMain ? 0 : random() % open.size();
        const std::size_t other = random() % open.size();
        const bool canMerge = other != into && open[other].number != 0 &&
                              open[other].head != open[other].base;
        if (roll < mergeShare && canMerge) {
            const Branch merged = open[other];
            Branch& branch = open[into];
            // Main has not moved since the branch forked. Its head takes the branch's, no commit
            // is added, and the map ties the branch's head to main's previous head.
            if (branch.number == 0 && branch.head == merged.base) {
                fastForwards[id(merged.head)] = id(branch.head);
                branch.head = merged.head;
            } else {
                const std::string subject =
                    "Merge branch '" + branchName(merged.number) + "'" +
                    (branch.number == 0 ? "" : " into " + branchName(branch.number));
                branch.head = add({id(branch.head), id(merged.head)}, subject);
            }
            // One merged branch in five stays open and can be merged again later.
            if (unit(random) < 0.8) {
                closedHeads.push_back(id(merged.head));
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(other));
            }
        } else if (roll > 1 - mergeShare && std::ssize(open) < branchLimit) {
            const int base = open[into].head;
            open.push_back({branchNumbers++, add({id(base)}, "Start"), base});
            maxOpen = std::max(maxOpen, static_cast<int>(open.size()));
        } else {
            open[into].head = add({id(open[into].head)}, "Work");
        }
    }

    SyntheticHistory input;
    input.maxOpenBranches = maxOpen;
    input.closedHeads = std::move(closedHeads);
    for (const Branch& branch : open) {
        const std::string& id = created[static_cast<std::size_t>(branch.head)].id;
        input.tips[id].insert(branchName(branch.number));
        input.tips[id].insert("origin/" + branchName(branch.number));
        input.localTips[id].insert(branchName(branch.number));
        if (branch.number == 0) input.main = CommitGraph::MainHistory{"main", id, fastForwards};
    }
    // Reversed into log order, newest first.
    input.commits.assign(std::make_move_iterator(created.rbegin()),
                         std::make_move_iterator(created.rend()));
    return input;
}
