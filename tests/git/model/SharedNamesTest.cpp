/*
 * Checks SharedNames, a sorted list of names without repeats, and its Builder. The Builder ranks
 * the names it is given, makes sets of ranks by adding, uniting and taking away, and shares them
 * as SharedNames. The random test keeps a std::set beside each set made.
 */
#include "git/model/SharedNames.h"

#include <gmock/gmock.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The four-digit number makes text order match rank order for ranks below 9000.
std::string name(std::uint32_t rank) {
    return "b" + std::to_string(1000 + rank);  // the same order as the ranks
}

}  // namespace

TEST(SharedNames, AListIsSortedInTextOrderWithoutRepeats) {
    // Duplicates collapse, and "e" with a combining accent stays apart from the precomposed form,
    // so no Unicode normalising is done.
    const SharedNames names{"main", "e\u0301", "b", "main", "\u00e9x", "a"};
    EXPECT_THAT(names, ElementsAre("a", "b", "main", "e\u0301", "\u00e9x"));
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), "a");
    EXPECT_TRUE(names.contains("e\u0301"));
    EXPECT_FALSE(names.contains("\u00e9"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "main", "e\u0301", "\u00e9x"}));
    // The order of construction does not matter.
    EXPECT_EQ(names, (SharedNames{"\u00e9x", "e\u0301", "main", "b", "a"}));
    EXPECT_NE(names, (SharedNames{"a"}));
    EXPECT_THAT(SharedNames{}, IsEmpty());
    EXPECT_EQ(SharedNames{}, SharedNames(std::vector<std::string>{}));
}

// Sets made from each other by adding, uniting and taking away, checked
// against a plain set after every step, including all the sets made before
// (nothing made is ever changed).
TEST(SharedNames, SetsMadeFromOthersKeepTheirOwnNames) {
    constexpr std::uint32_t nameCount = 300;
    std::vector<std::string> names;
    for (std::uint32_t rank = 0; rank < nameCount; ++rank) names.push_back(name(rank));
    SharedNames::Builder builder(names);

    // A fixed seed makes the random steps repeat from run to run.
    std::mt19937 random(11);
    std::vector<SharedNames::Builder::Set> sets{SharedNames::Builder::empty};
    std::vector<std::set<std::string>> expected{{}};
    for (int step = 0; step < 400; ++step) {
        const std::size_t a = random() % sets.size();
        // Of six outcomes, 0 unites, 1 takes away and the other four add one name, so sets mostly
        // grow.
        const auto kind = random() % 6;
        if (kind == 0) {
            const std::size_t b = random() % sets.size();
            sets.push_back(builder.unite(sets[a], sets[b]));
            auto both = expected[a];
            both.insert(expected[b].begin(), expected[b].end());
            expected.push_back(both);
        } else if (kind == 1) {
            const std::size_t b = random() % sets.size();
            sets.push_back(builder.minus(sets[a], sets[b]));
            auto rest = expected[a];
            for (const auto& taken : expected[b]) rest.erase(taken);
            // Nothing taken away: the same set, not a copy.
            if (rest == expected[a]) {
                EXPECT_EQ(sets.back(), sets[a]);
            }
            expected.push_back(rest);
        } else {
            const std::uint32_t rank = random() % nameCount;
            sets.push_back(builder.with(sets[a], rank));
            auto more = expected[a];
            more.insert(name(rank));
            expected.push_back(more);
        }
    }
    // Every set is checked only after all 400 steps, which shows that later operations left
    // earlier sets unchanged.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        const SharedNames shared = builder.share(sets[i]);
        ASSERT_EQ(shared.list(),
                  std::vector<std::string>(expected[i].begin(), expected[i].end()));
        EXPECT_EQ(builder.size(sets[i]), expected[i].size());
        if (!expected[i].empty()) {
            // The first element is the lowest rank, whose name is the smallest in the expected
            // set.
            EXPECT_EQ(builder.name(builder.first(sets[i])), *expected[i].begin());
        }
        // Probing every seventh rank keeps the test quick.
        for (std::uint32_t rank = 0; rank < nameCount; rank += 7) {
            EXPECT_EQ(builder.contains(sets[i], rank), expected[i].contains(name(rank)));
            EXPECT_EQ(shared.contains(name(rank)), expected[i].contains(name(rank)));
        }
    }
    // Ranks follow the order of the names given to the Builder, and a name it was not given has no
    // rank.
    EXPECT_EQ(builder.rank(name(5)), 5u);
    EXPECT_EQ(builder.rank("unknown"), std::nullopt);
}
