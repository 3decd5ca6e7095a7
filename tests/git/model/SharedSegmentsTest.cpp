#include "git/model/SharedSegments.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;
using Segments = std::vector<LaneSegment>;

TEST(SharedSegments, AListOfItsOwnReadsLikeAVector) {
    const SharedSegments lines{{2, 5}, {0, 1}};
    EXPECT_THAT(lines, ElementsAre(LaneSegment{2, 5}, LaneSegment{0, 1}));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (LaneSegment{0, 1}));
    EXPECT_EQ(lines, (Segments{{2, 5}, {0, 1}}));
    EXPECT_NE(lines, (SharedSegments{{2, 5}}));
    EXPECT_THAT(SharedSegments{}, IsEmpty());
    EXPECT_EQ(SharedSegments{}, SharedSegments(Segments{}));
}

TEST(SharedSegments, AddingToARowsListLeavesTheRowAlone) {
    SharedSegments::Builder builder(1, 2);
    builder.add({}, {{0, 3}, {1, 4}});
    SharedSegments parents = builder.parents(0);
    parents.push_back({2, 5});
    EXPECT_EQ(parents, (Segments{{0, 3}, {1, 4}, {2, 5}}));
    EXPECT_EQ(builder.parents(0), (Segments{{0, 3}, {1, 4}}));
}

// Rows whose lines end and start at random, some in lanes far to the right,
// some put in a lane whose line passes (as the main lane can be taken over);
// every row's passing lines, read in any order, are the lines left open above
// it, found by following the rows one by one.
TEST(SharedSegments, PassingLinesAreThoseTheRowsAboveLeftOpen) {
    std::mt19937 random(3);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    constexpr std::uint32_t rowCount = 3000;
    SharedSegments::Builder builder(rowCount, 0);
    std::map<int, int> open;  // lane to colour
    std::vector<Segments> expected;
    for (std::uint32_t row = 0; row < rowCount; ++row) {
        Segments incoming, passing, parents;
        for (const auto& [lane, color] : open) {
            (below(4) == 0 ? incoming : passing).push_back({lane, color});
        }
        for (const auto& line : incoming) open.erase(line.lane);
        const int width = row < 1500 ? 20 : 400;
        for (int p = below(3); p > 0; --p) {
            const LaneSegment line{below(width), below(16)};
            const bool sameRow = std::any_of(parents.begin(), parents.end(),
                                             [&](const auto& l) { return l.lane == line.lane; });
            if (sameRow || (open.contains(line.lane) && line.lane != 0)) continue;
            parents.push_back(line);
            open[line.lane] = line.color;
        }
        builder.add(incoming, parents);
        expected.push_back(passing);
    }

    std::vector<std::uint32_t> order(rowCount);
    for (std::uint32_t row = 0; row < rowCount; ++row) order[row] = row;
    std::shuffle(order.begin(), order.end(), random);
    for (const std::uint32_t row : order) {
        SCOPED_TRACE(row);
        ASSERT_EQ(builder.passing(row), expected[row]);
    }
}
