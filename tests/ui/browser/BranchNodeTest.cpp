/*
 * Tests BranchNode::tree, which splits branch names at slashes into folders and leaves. named()
 * builds branches from names, and outline() prints a tree as one line so that each case compares
 * with a single string. The cases fix the order within each level, the dropping of empty path
 * components, which branch wins when two claim one place, and the omission of names that have no
 * component at all. A second test checks that ids are the nodes' paths, that leaves keep their
 * branch and that symbol() depends on the node's kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/browser/BranchNode.h"

namespace {

using Branch = RepositoryBranches::Branch;

std::vector<Branch> named(const std::vector<std::string>& names) {
    std::vector<Branch> branches;
    // The tip is derived from the name, so a leaf's branch equals its own input and no other.
    for (const auto& name : names) branches.push_back({.tip = "t-" + name, .name = name});
    return branches;
}

// "folder{children}" and leaves by name, a leaf followed by "=<branch name>"
// where the branch it shows is spelled otherwise than its path.
std::string outline(const std::vector<BranchNode>& nodes) {
    std::string text;
    for (const auto& node : nodes) {
        if (!text.empty()) text += " ";
        text += node.name;
        if (node.children) text += "{" + outline(*node.children) + "}";
        // An id joins only the non-empty components, so "a//b" gets id "a/b", which differs from
        // its name and prints "=a//b".
        if (node.branch && node.branch->name != node.id) text += "=" + node.branch->name;
    }
    return text;
}

TEST(BranchNodeTree, NestsFoldersAndOrdersEachLevelByComposedText) {
    const std::string nfc = "\xC3\xA9";   // é
    const std::string nfd = "e\xCC\x81";  // e and a combining acute accent
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string tree;
    };
    // The first claim to a place wins: in {"a/b","a","a/c"} the folder a is made first, branch "a"
    // is dropped and "a/c" joins it, giving "a{b c}"; in {"a","a/b"} the leaf a comes first and
    // "a/b" is dropped. Where composed forms are equal, bytes decide: "e" is below 0xC3, so the
    // decomposed folder comes first.
    const std::vector<Case> cases{
        {"empty list", {}, ""},
        {"folders and leaves in one order",
         {"main", "feature/login", "bugfix-12", "feature/api/orders", "Release"},
         "Release bugfix-12 feature{api{orders} login} main"},
        {"a folder for one branch", {"feature/x"}, "feature{x}"},
        {"letter case apart, capitals first", {"main", "Main"}, "Main main"},
        {"ASCII in byte order", {"alpha", "Zeta", "1x", "-x", ".x"}, "-x .x 1x Zeta alpha"},
        {"empty components add no level", {"a//b"}, "a{b=a//b}"},
        {"a trailing slash", {"a/"}, "a=a/"},
        {"a leading slash", {"/a"}, "a=/a"},
        {"the first of one leaf place", {"a//b", "a/b"}, "a{b=a//b}"},
        {"no name at all", {"", "//", "main"}, "main"},
        {"a branch before the folder it names", {"a", "a/b"}, "a"},
        {"the folder before the branch of its name", {"a/b", "a", "a/c"}, "a{b c}"},
        // Composed, "é" follows "f"; by raw bytes the decomposed one would
        // stand between "e" and "f".
        {"decomposed names sort as composed", {"f", nfd + "b", nfc + "a", "e"},
         "e f " + nfc + "a " + nfd + "b"},
        // Alike to the eye but different branches: both stay, by their bytes.
        {"equivalent spellings stay apart", {nfc + "/x", nfd + "/y"},
         nfd + "{y} " + nfc + "{x}"},
        {"non-ASCII after ASCII", {"\xC3\xBC" "ber", "zebra", "Zulu"}, "Zulu zebra \xC3\xBC" "ber"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outline(BranchNode::tree(named(c.names))), c.tree) << c.what;
}

TEST(BranchNodeTree, IdsAreTheNodesPathsAndLeavesKeepTheirBranch) {
    auto branches = named({"feature/api/orders", "feature/login", "main"});
    // This marks main as current, which the last check sees as its "checkmark" symbol.
    branches[2].isCurrent = true;
    const auto tree = BranchNode::tree(branches);
    // Only the folder feature and the leaf main are at the top, in that order by bytes.
    ASSERT_EQ(tree.size(), 2u);
    const BranchNode& feature = tree[0];
    EXPECT_EQ(feature.id, "feature");
    EXPECT_FALSE(feature.branch);
    EXPECT_EQ(feature.symbol(), "folder");
    const BranchNode& api = (*feature.children)[0];
    EXPECT_EQ(api.id, "feature/api");
    const BranchNode& orders = (*api.children)[0];
    EXPECT_EQ(orders.id, "feature/api/orders");
    EXPECT_EQ(orders.name, "orders");
    // Comparing with the whole input branch checks that the leaf keeps its tip and flags too.
    EXPECT_EQ(orders.branch, branches[0]);
    EXPECT_FALSE(orders.children);
    EXPECT_EQ(orders.symbol(), "arrow.triangle.branch");
    EXPECT_EQ((*feature.children)[1].id, "feature/login");
    EXPECT_EQ(tree[1].symbol(), "checkmark");
}

}  // namespace
