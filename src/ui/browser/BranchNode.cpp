#include "ui/browser/BranchNode.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <utility>

#include "platform/Text.h"
#include "platform/TextOrder.h"

namespace {

using Branch = RepositoryBranches::Branch;

// A branch and the components of its name not placed yet, viewing its name.
struct Member {
    const Branch* branch;
    std::span<const std::string_view> path;
};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<BranchNode> build(const std::vector<Member>& members, const std::string& prefix) {
    struct Group {
        std::string_view key;
        std::string composed;  // the sort key; ASCII is composed already
        std::vector<Member> members;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string_view, std::size_t> byKey;
    for (const Member& member : members) {
        if (member.path.empty()) continue;
        const std::string_view key = member.path.front();
        auto [found, inserted] = byKey.try_emplace(key, groups.size());
        if (inserted)
            groups.push_back({key, isAscii(key) ? std::string() : Text::composed(key), {}});
        groups[found->second].members.push_back(member);
    }
    const auto sortKey = [](const Group& group) -> std::string_view {
        return group.composed.empty() ? group.key : std::string_view(group.composed);
    };
    std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        const std::string_view keyA = sortKey(a), keyB = sortKey(b);
        // UTF-8 byte order is scalar order.
        if (keyA != keyB) return keyA < keyB;
        return a.key < b.key;
    });

    std::vector<BranchNode> nodes;
    nodes.reserve(groups.size());
    for (Group& group : groups) {
        BranchNode node{.id = prefix + std::string(group.key), .name = std::string(group.key)};
        const Member& first = group.members.front();
        if (first.path.size() == 1) {
            node.branch = *first.branch;
        } else {
            for (Member& member : group.members) member.path = member.path.subspan(1);
            node.children = build(group.members, node.id + "/");
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace

std::string_view BranchNode::symbol() const {
    if (children) return "folder";
    if (branch && branch->isCurrent) return "checkmark";
    return "arrow.triangle.branch";
}

std::vector<BranchNode> BranchNode::tree(const std::vector<Branch>& branches) {
    // Every path views its branch's name and lives until the tree is built.
    std::vector<std::vector<std::string_view>> paths;
    paths.reserve(branches.size());
    for (const Branch& branch : branches) paths.push_back(Text::split(branch.name, '/'));
    std::vector<Member> members;
    members.reserve(branches.size());
    for (std::size_t i = 0; i < branches.size(); ++i) members.push_back({&branches[i], paths[i]});
    return build(members, "");
}
