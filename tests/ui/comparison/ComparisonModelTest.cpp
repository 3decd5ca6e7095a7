/*
 * Checks ComparisonModel and ComparisonMetrics against comparisons built by numberedComparison.
 * The model tests cover which change a range of visible rows follows, how the change starts handed
 * over by the file are filtered into runs of rows, which rows a selection keeps and may select,
 * and what each column shows. The metrics tests pin the gutter, badge and column widths derived
 * from row counts, change counts and the drawn width of lines. Each test builds its own model, so
 * no state passes between them.
 */
#include <gtest/gtest.h>

#include <QItemSelection>
#include <algorithm>
#include <optional>

#include "ui/comparison/ComparisonMetrics.h"
#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/ComparisonFixtures.h"

namespace {

// 60 rows; changes start at rows 10 (rows 10 and 11) and 30.
ComparisonModel twoChanges() {
    // Rows 10 and 11 are adjacent replacements, so they form one change and row 30 forms the
    // second; true makes a model that allows staging, which the flags test contrasts with false.
    return ComparisonModel(numberedComparison(60, {10, 11, 30}), true);
}

// One visible range of rows, first to last inclusive, whether the view sits at its bottom, and the
// index of the change expected to be followed, or none.
struct Following {
    const char* name;
    std::size_t first;
    std::size_t last;
    bool atBottom;
    std::optional<std::size_t> expected;
};

class FollowedChangeTest : public testing::TestWithParam<Following> {};

TEST_P(FollowedChangeTest, PicksTheChangeTheReaderIsAt) {
    const auto model = twoChanges();
    const auto& step = GetParam();
    EXPECT_EQ(model.followedChange(step.first, step.last, step.atBottom), step.expected);
}

// With changes at rows 10 and 30: rows 0 to 8 reach no change and rows 0 to 19 bring row 10 into
// view; tops at rows 8 and 9 keep change 0 although row 30 is shown, but a top at 25, past rows 10
// and 11, follows change 1; views below both changes, and a last row of 90 past the 60 rows, still
// give change 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, FollowedChangeTest,
    testing::Values(
        Following{"AboveTheFirstChange", 0, 8, false, std::nullopt},
        Following{"FirstChangeComesIntoView", 0, 19, false, 0},
        Following{"AnchorInsideTheFirstChange", 9, 28, false, 0},
        Following{"AnchorInChangedRowsKeepsItsChange", 8, 35, false, 0},
        Following{"NextChangeInViewOnceTheAnchorLeftTheRun", 25, 44, false, 1},
        Following{"LastRowShownButNotAtTheBottom", 35, 59, false, 1},
        Following{"ScrolledToTheBottom", 40, 59, true, 1},
        Following{"RowsPastTheEndAreClamped", 55, 90, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Of 10, 5, 30, 60 and 1000, 5 is smaller than the start before it and 60 and 1000 are not below
// the 60 rows, so only 10 and 30 remain; change 0 covers rows 10 up to, not including, 12, and
// change 2, which no longer exists, gives the pair 0 to 0.
TEST(ComparisonModelTest, IgnoresChangeStartsPastTheRowsOrOutOfOrder) {
    auto file = numberedComparison(60, {10, 11, 30});
    file->changeStarts = {10, 5, 30, 60, 1000};
    const ComparisonModel model(file, true);

    EXPECT_EQ(model.changeStarts(), (std::vector<std::size_t>{10, 30}));
    EXPECT_EQ(model.changeRows(0), (std::pair<std::size_t, std::size_t>{10, 12}));
    EXPECT_EQ(model.changeRows(2), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(model.followedChange(40, 59, true), 1u);
}

TEST(ComparisonModelTest, AChangeRunningToTheEndOfTheFileEndsThere) {
    // Five rows with rows 3 and 4 replaced: the run reaches the last row, so its end is the row
    // count 5.
    const ComparisonModel model(numberedComparison(5, {3, 4}), true);
    EXPECT_EQ(model.changeRows(0), (std::pair<std::size_t, std::size_t>{3, 5}));
}

TEST(ComparisonModelTest, SelectionsKeepOnlyChangedRows) {
    const auto model = twoChanges();
    QItemSelection selection;
    // Rows 8 to 31 take in unchanged rows around both changes and rows 58 to 59 hold none, so only
    // 10, 11 and 30 are kept.
    selection.select(model.index(8, 0), model.index(31, 1));
    selection.select(model.index(58, 0), model.index(59, 1));
    EXPECT_EQ(model.changedRows(selection), (std::set<std::size_t>{10, 11, 30}));
}

TEST(ComparisonModelTest, OnlyChangedRowsOfAStagingComparisonAreSelectable) {
    const auto staging = twoChanges();
    const ComparisonModel readOnly(numberedComparison(60, {10, 11, 30}), false);
    // Row 9 is unchanged and row 10 changed: in the staging model only row 10 is selectable, in
    // either column, while the model built with false makes no row selectable.
    for (int row : {9, 10}) {
        for (int column : {0, 1}) {
            const bool changed = row == 10;
            EXPECT_EQ(staging.flags(staging.index(row, column)).testFlag(Qt::ItemIsSelectable),
                      changed);
            EXPECT_FALSE(
                readOnly.flags(readOnly.index(row, column)).testFlag(Qt::ItemIsSelectable));
        }
    }
}

TEST(ComparisonModelTest, EachColumnShowsItsSideOfTheRow) {
    // Line 2 is replaced; a line is added after line 3.
    const ComparisonModel model(numberedComparison(4, {1}, {2}), true);
    const auto text = [&](int row, int column) {
        return model.index(row, column).data().toString().toStdString();
    };
    EXPECT_EQ(text(1, ComparisonModel::before), "line 2");
    EXPECT_EQ(text(1, ComparisonModel::after), "line 2 changed");
    EXPECT_EQ(text(3, ComparisonModel::before), "");
    EXPECT_EQ(text(3, ComparisonModel::after), "added after 3");
    EXPECT_FALSE(model.line(3, ComparisonModel::before));
}

struct Widths {
    std::size_t rows;
    std::size_t changes;
    int gutter;
    int badge;
};

TEST(ComparisonMetricsTest, GutterAndBadgeFitTheLargestNumbers) {
    // The gutter fits the row count's digits: 7 and 999 rows give 30, 1000 gives 38 and 12345
    // gives 46, 8 more per digit past three; the badge fits the change count: 1 and 9 give 22, 10
    // gives 30 and 100 gives 38.
    for (const auto& [rows, changes, gutter, badge] : {
             Widths{7, 1, 30, 22},
             Widths{12345, 10, 46, 30},
             Widths{999, 9, 30, 22},
             Widths{1000, 100, 38, 38},
         }) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(ComparisonMetrics::gutterWidthFor(rows), gutter);
        EXPECT_EQ(ComparisonMetrics::badgeWidthFor(changes), badge);
    }
}

TEST(ComparisonMetricsTest, TheColumnFitsTheWidestLineOfEitherSideAndNeverLessThan100) {
    // One character on each side still gets the minimum column of 100.
    EXPECT_EQ(ComparisonMetrics::make(FileComparison("a\n", "b\n"), 1, false).columnWidth, 100);

    // The longest line in bytes is not the widest one drawn.
    const std::string ascii = "0123456789";
    const std::string wide = "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"
                             "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc";  // twelve ü, 24 bytes
    const std::string tabbed = "\t\t\tx";
    const FileComparison mixed(ascii + "\n" + tabbed + "\n", ascii + "\n" + wide + "\n");
    const QFont font = ComparisonMetrics::make(mixed, 1, false).font;
    // Measures one line by putting it on both sides, so widestLine of the mixed file must equal
    // the largest of the three lone widths.
    const auto alone = [&](const std::string& line) {
        return ComparisonMetrics::widestLine(FileComparison(line + "\n", line + "\n"), font);
    };
    const double widest = std::max({alone(ascii), alone(wide), alone(tabbed)});
    EXPECT_DOUBLE_EQ(ComparisonMetrics::widestLine(mixed, font), widest);
    // Three tabs and one character draw wider than four characters, so tabs count at their
    // expanded width.
    EXPECT_GT(alone(tabbed), alone("xxxx"));

    // For the same lines, turning staging on widens the column by exactly 22.
    EXPECT_EQ(ComparisonMetrics::make(mixed, 1, true).columnWidth -
                  ComparisonMetrics::make(mixed, 1, false).columnWidth,
              38 - 16);
}

}  // namespace
