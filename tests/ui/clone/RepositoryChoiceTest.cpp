/*
 * Checks the list of repositories offered for cloning: given full names, RepositoryChoice::choices
 * must yield entries with a short name and a shown label, sorted by short name, where short names
 * that differ only in letter case fall back to the full name.
 */
#include <gtest/gtest.h>

#include "ui/clone/RepositoryChoice.h"

TEST(RepositoryChoice, NamesakesShowTheirFullNamesAndEntriesSortByShortName) {
    const auto entries = RepositoryChoice::choices({
        "octo/zeta", "team/tools", "team/Tools", "octo/tools", "octo/App", "Octo/app", "team/repo10",
        "team/repo9", "trailing/slash/", "noslash",
    });
    // Each expected entry holds the full name, the short name after the last slash with any
    // trailing slash dropped, and the label shown; repo9 sorts before repo10, so digits compare by
    // number.
    const std::vector<RepositoryChoice> expected{
        // Short names equal apart from letter case: each shown by its full
        // name, and ordered by it.
        {"Octo/app", "app", "Octo/app"},
        {"octo/App", "App", "octo/App"},
        {"noslash", "noslash", "noslash"},
        {"team/repo9", "repo9", "repo9"},
        {"team/repo10", "repo10", "repo10"},
        {"trailing/slash/", "slash", "slash"},
        {"octo/tools", "tools", "octo/tools"},
        {"team/Tools", "Tools", "team/Tools"},
        {"team/tools", "tools", "team/tools"},
        {"octo/zeta", "zeta", "zeta"},
    };
    EXPECT_EQ(entries, expected);
}
