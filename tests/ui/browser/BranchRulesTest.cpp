#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qt/QtPrinters.h"
#include "ui/browser/BranchRules.h"

namespace {

using Branch = RepositoryBranches::Branch;

Branch branch(const std::string& name, bool current = false) {
    return {.tip = "tip-" + name, .name = name, .isCurrent = current};
}

// Local feature/login, main (checked out) and topic; origin with
// feature/login and main.
RepositoryBranches sample() {
    return {.local = {branch("feature/login"), branch("main", true), branch("topic")},
            .remotes = {{"origin", {branch("feature/login"), branch("main")}}}};
}

BranchRow local(const std::string& name, bool current = false) {
    return {branch(name, current), std::nullopt};
}

BranchRow remote(const std::string& remoteName, const std::string& name) {
    return {branch(name), remoteName};
}

std::string described(const std::vector<BranchMenuItem>& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += "; ";
        switch (item.action) {
        case BranchMenuItem::Action::divider:
            text += "--";
            continue;
        case BranchMenuItem::Action::submenu:
            text += item.title.toStdString() + " [" + described(item.items) + "]";
            continue;
        case BranchMenuItem::Action::compare: {
            const auto& call = *item.call;
            text += item.title.toStdString() + " -> " + call.source + " " + call.sourceRef + " " +
                    call.destination + (call.direct ? " merge" : " compare");
            continue;
        }
        case BranchMenuItem::Action::rename:
        case BranchMenuItem::Action::remove:
            text += item.title.toStdString() + (item.enabled ? "" : " (disabled)");
            continue;
        }
    }
    return text;
}

TEST(BranchMenu, OffersWhatTheRowAndTheCheckedOutBranchAllow) {
    const RepositoryBranches all = sample();
    RepositoryBranches oneOther = all;
    oneOther.local.erase(oneOther.local.begin());
    RepositoryBranches alone = all;
    alone.local = {branch("main", true)};
    RepositoryBranches detached = all;
    detached.local[1].isCurrent = false;

    struct Case {
        const char* what;
        BranchRow row;
        std::optional<std::string> selection;
        RepositoryBranches branches;
        std::string menu;
    };
    const std::vector<Case> cases{
        {"a local branch", local("feature/login"), std::nullopt, all,
         "Compare with main… -> feature/login refs/heads/feature/login main compare; "
         "Merge into ‘main’… -> feature/login refs/heads/feature/login main merge; "
         "Merge main into ‘feature/login’… -> main refs/heads/main feature/login merge; "
         "Rename Branch…; --; Delete Branch…"},
        {"a remote branch", remote("origin", "feature/login"), std::nullopt, all,
         "Compare with main… -> origin/feature/login refs/remotes/origin/feature/login main "
         "compare; "
         "Merge into ‘main’… -> origin/feature/login refs/remotes/origin/feature/login main merge; "
         "--; Delete Branch…"},
        {"the current branch among others", local("main", true), std::nullopt, all,
         "Merge branch into ‘main’ [feature/login -> feature/login refs/heads/feature/login main "
         "merge; topic -> topic refs/heads/topic main merge]; Rename Branch…; --; "
         "Delete Branch… (disabled)"},
        {"the current branch beside one other", local("main", true), std::nullopt, oneOther,
         "Merge topic… -> topic refs/heads/topic main merge; Rename Branch…; --; "
         "Delete Branch… (disabled)"},
        {"the current branch alone", local("main", true), std::nullopt, alone,
         "Rename Branch…; --; Delete Branch… (disabled)"},
        {"the current branch with another selected", local("main", true),
         "refs/remotes/origin/feature/login", all,
         "Merge origin/feature/login… -> origin/feature/login refs/remotes/origin/feature/login "
         "main merge; Rename Branch…; --; Delete Branch… (disabled)"},
        {"the current branch selected itself", local("main", true), "refs/heads/main", oneOther,
         "Merge topic… -> topic refs/heads/topic main merge; Rename Branch…; --; "
         "Delete Branch… (disabled)"},
        {"a selection no longer listed", local("main", true), "refs/heads/gone", oneOther,
         "Merge topic… -> topic refs/heads/topic main merge; Rename Branch…; --; "
         "Delete Branch… (disabled)"},
        {"a detached head, local row", local("topic"), std::nullopt, detached,
         "Rename Branch…; --; Delete Branch…"},
        {"a detached head, remote row", remote("origin", "main"), std::nullopt, detached,
         "--; Delete Branch…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(BranchRules::menu(c.row, c.selection, c.branches)), c.menu) << c.what;
}

TEST(BranchDrop, TakesOneListedBranchOfTheSameRepositoryOnALocalRow) {
    const RepositoryBranches all = sample();
    RepositoryBranches detached = all;
    detached.local[1].isCurrent = false;
    const auto item = [](const std::string& ref, const std::string& repository = "/r") {
        return BranchDragItem{repository, ref};
    };
    struct Case {
        const char* what;
        BranchRow row;
        std::vector<BranchDragItem> items;
        RepositoryBranches branches;
        std::optional<ComparisonCall> merge;
    };
    const std::vector<Case> cases{
        {"a local branch on the current one",
         local("main", true),
         {item("refs/heads/topic")},
         all,
         ComparisonCall{"topic", "refs/heads/topic", "main", true}},
        {"a remote branch on another local one",
         local("topic"),
         {item("refs/remotes/origin/feature/login")},
         all,
         ComparisonCall{"origin/feature/login", "refs/remotes/origin/feature/login", "topic",
                        true}},
        {"on a remote row",
         remote("origin", "main"),
         {item("refs/heads/topic")},
         all,
         std::nullopt},
        {"with a detached head", local("main"), {item("refs/heads/topic")}, detached, std::nullopt},
        {"no item", local("main", true), {}, all, std::nullopt},
        {"two items",
         local("main", true),
         {item("refs/heads/topic"), item("refs/heads/topic")},
         all,
         std::nullopt},
        {"another repository",
         local("main", true),
         {item("refs/heads/topic", "/other")},
         all,
         std::nullopt},
        {"the same folder spelled otherwise",
         local("main", true),
         {item("refs/heads/topic", "/r/")},
         all,
         std::nullopt},
        {"onto itself", local("topic"), {item("refs/heads/topic")}, all, std::nullopt},
        {"a branch no longer listed",
         local("main", true),
         {item("refs/heads/gone")},
         all,
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BranchRules::drop(c.row, c.items, "/r", c.branches), c.merge) << c.what;
}

TEST(BranchRows, TheCurrentBranchShowsSelectedUntilAnotherIsPicked) {
    const BranchRow main = local("main", true);
    const BranchRow topic = local("topic");
    const BranchRow remoteMain = remote("origin", "main");
    EXPECT_TRUE(BranchRules::isSelected(main, std::nullopt));
    EXPECT_FALSE(BranchRules::isSelected(topic, std::nullopt));
    EXPECT_TRUE(BranchRules::isSelected(remoteMain, "refs/remotes/origin/main"));
    EXPECT_FALSE(BranchRules::isSelected(main, "refs/remotes/origin/main"));
    // A selection of a branch gone since selects nothing, the current branch included.
    EXPECT_FALSE(BranchRules::isSelected(main, "refs/heads/gone"));
}

TEST(BranchBadge, ShowsUnpublishedWorkThatNamesItsComparison) {
    struct Case {
        bool needsPublishing;
        int outgoing;
        std::optional<std::string> comparison;
        bool shown;
        QString notes;
    };
    const std::vector<Case> cases{
        {true, 0, "known remote branches", true,
         QStringLiteral("Local branch awaiting publication")},
        {false, 1, "origin/main", true,
         QStringLiteral("1 outgoing commit compared with origin/main")},
        {true, 2, "known remote branches", true,
         QStringLiteral("Local branch awaiting publication. 2 outgoing commits compared with known "
                        "remote branches")},
        {true, 3, std::nullopt, false, {}},
        {false, 0, "origin/main", false, {}},
    };
    for (const auto& c : cases) {
        Branch shown = branch("x");
        shown.needsPublishing = c.needsPublishing;
        shown.outgoing = c.outgoing;
        shown.comparison = c.comparison;
        EXPECT_EQ(BranchRules::showsBadge(shown), c.shown) << c.outgoing;
        if (c.shown) {
            EXPECT_EQ(BranchRules::badgeNotes(shown), c.notes);
        }
    }
}

TEST(BranchNames, AReferenceNamesTheListedBranchLocalFirst) {
    RepositoryBranches branches = sample();
    // A remote whose name holds a slash, and a local branch that looks like a remote one.
    branches.remotes.push_back({"team/a", {branch("x")}});
    branches.local.push_back(branch("origin/main"));
    EXPECT_EQ(BranchRules::branchName(branches, "refs/heads/origin/main"), "origin/main");
    EXPECT_EQ(BranchRules::branchName(branches, "refs/remotes/origin/main"), "origin/main");
    EXPECT_EQ(BranchRules::branchName(branches, "refs/remotes/team/a/x"), "team/a/x");
    EXPECT_EQ(BranchRules::branchName(branches, "refs/heads/x"), std::nullopt);
    EXPECT_EQ(BranchRules::branchName(branches, "refs/tags/main"), std::nullopt);
}

}  // namespace
