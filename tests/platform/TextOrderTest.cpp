#include "platform/TextOrder.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

TEST(TextOrder, ComparesComposedScalars) {
    struct Case {
        std::string a;
        std::string b;
        bool precedes;
    };
    const std::vector<Case> cases{
        {"alpha", "beta", true},
        {"beta", "alpha", false},
        {"Zeta", "alpha", true},           // capitals first: plain scalar order
        {"main", "main", false},
        {"main", "main2", true},
        {"f", "e\u0301", true},            // decomposed é sorts as U+00E9, after "f"
        {"e\u0301", "f", false},
        {"\u00E9", "f", false},
        {"\u00E9", "e\u0301", false},      // equivalent: ordered by bytes, "e" first
        {"e\u0301", "\u00E9", true},
        {"\u00E9clair", "\u00E9t\u00E9", true},
        {"z", "\u00E9", true},             // U+00E9 lies above every ASCII scalar
        {"\U0001F600", "\uFFFD", false},   // a four-byte scalar above a three-byte one
    };
    for (const auto& c : cases) EXPECT_EQ(Text::precedes(c.a, c.b), c.precedes) << c.a << " < " << c.b;
}

TEST(TextOrder, SortsByComposedForm) {
    std::vector<std::string> names{"f", "e\u0301clair", "Zeta", "\u00E9t\u00E9", "alpha"};
    Text::sortAscending(names);
    EXPECT_THAT(names, ElementsAre("Zeta", "alpha", "f", "e\u0301clair", "\u00E9t\u00E9"));
    std::vector<std::string> plain{"main", "develop", "feature/b", "feature/a"};
    Text::sortAscending(plain);
    EXPECT_THAT(plain, ElementsAre("develop", "feature/a", "feature/b", "main"));
}

TEST(TextOrder, ComposesAndRepairs) {
    EXPECT_EQ(Text::composed("e\u0301t\u00E9"), "\u00E9t\u00E9");
    EXPECT_EQ(Text::composed("plain"), "plain");
    EXPECT_EQ(Text::composed("a\xFF" "e\u0301"), "a\uFFFD\u00E9");
}
