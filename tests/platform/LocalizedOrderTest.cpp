/*
 * Checks Text::localizedStandardLess and Text::localizedStandardOrder, which compare names without
 * regard to case and read digit runs as numbers of any length. The strict predicate breaks ties of
 * case or leading zeros by bytes, so sorting is total and repeatable. The three-way order reports
 * such pairs as equivalent.
 */
#include "platform/LocalizedOrder.h"

#include <algorithm>
#include <compare>
#include <tuple>

#include <gmock/gmock.h>

TEST(LocalizedOrder, IgnoresCaseAndComparesNumbersByValue) {
    const std::vector<std::pair<std::string, std::string>> ordered{
        {"octo/Repo2", "octo/Repo10"},
        {"a9b", "a10a"},
        {"abc", "ABD"},
        {"Repo", "repo"},      // equal but for case: bytes decide
        {"a01", "a1"},         // equal numbers: bytes decide
        {"a", "a0"},
        {"ä", "Äb"},
        {"x99999999999999999999", "x100000000000000000000"},  // beyond any integer type
    };
    for (const auto& [less, greater] : ordered) {
        // Each pair is checked both ways and against itself, so the predicate must be irreflexive
        // and asymmetric as std::sort requires.
        EXPECT_TRUE(Text::localizedStandardLess(less, greater)) << less << " < " << greater;
        EXPECT_FALSE(Text::localizedStandardLess(greater, less)) << greater << " < " << less;
        EXPECT_FALSE(Text::localizedStandardLess(less, less)) << less;
    }
}

TEST(LocalizedOrder, NamesDifferingInCaseSortTogether) {
    std::vector<std::string> names{"octo/repo10", "octo/b", "octo/Repo2", "octo/A", "octo/repo2", "octo/a"};
    std::sort(names.begin(), names.end(), Text::localizedStandardLess);
    // "octo/A" and "octo/a" stay adjacent because case only breaks ties, and there the uppercase
    // byte comes first.
    EXPECT_THAT(names, ::testing::ElementsAre("octo/A", "octo/a", "octo/b", "octo/Repo2", "octo/repo2",
                                              "octo/repo10"));
}

TEST(LocalizedOrder, ThreeWayOrderLeavesCaseAndLeadingZerosTied) {
    const std::vector<std::tuple<std::string, std::string, std::weak_ordering>> cases{
        {"Repo", "repo", std::weak_ordering::equivalent},
        {"a01", "a1", std::weak_ordering::equivalent},
        {"Billing-API", "billing-api", std::weak_ordering::equivalent},
        {"Repo2", "repo10", std::weak_ordering::less},
        {"repo10", "Repo2", std::weak_ordering::greater},
        {"app", "app2", std::weak_ordering::less},
    };
    for (const auto& [a, b, expected] : cases)
        EXPECT_TRUE(Text::localizedStandardOrder(a, b) == expected) << a << " <=> " << b;
}
