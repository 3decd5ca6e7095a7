#include "ui/history/GraphLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GraphTesting.h"
#include "app/Preferences.h"

namespace {

using namespace GraphTesting;

TEST(GraphColumns, DefaultsAndTheWidthOfAllLanes) {
    MemoryPreferences preferences;
    const auto columns = GraphColumns::stored(preferences);
    EXPECT_EQ(columns.branch, 158);
    EXPECT_EQ(columns.date, 112);
    const std::pair<int, double> lanes[] = {{0, 25}, {1, 25}, {2, 38}, {10, 142}, {20, 272}};
    for (const auto& [count, width] : lanes) EXPECT_EQ(GraphColumns::laneWidth(count), width) << count;
    // 158 + 142 + 112 + 180: wider views stretch the Commit column.
    EXPECT_EQ(columns.contentWidth(800, 142), 800);
    EXPECT_EQ(columns.contentWidth(500, 142), 592);
}

// Until dragged, the Graph column follows the lanes of the rows in view up to
// the larger of 142 and a third of the view; a dragged width holds between one
// lane and all lanes, whatever is in view.
TEST(GraphColumns, TheGraphColumnFollowsTheLanesInViewUpToACapAndADraggedWidthHolds) {
    struct Case {
        double dragged;  // 0: never dragged
        int lanes;
        int inView;
        double view;
        double width;
    };
    const Case cases[] = {
        {0, 1, 1, 900, 25},
        {0, 10, 10, 900, 142},
        {0, 20, 20, 900, 272},     // under a third of the view
        {0, 90, 90, 900, 300},     // a third of the view
        {0, 90, 90, 300, 142},     // a narrow view keeps the ten lanes' width
        {0, 90, 90, 1500, 500},
        {0, 90, 9, 900, 129},      // the rows in view, not the widest row loaded
        {0, 90, 1, 900, 25},
        {200, 90, 9, 900, 200},    // narrower than the cap
        {400, 90, 90, 900, 400},   // wider than the cap
        {200, 10, 10, 900, 142},   // never wider than all lanes
        {200, 20, 1, 300, 200},
        {10, 20, 20, 900, 25},     // one lane at least
    };
    for (const auto& c : cases) {
        MemoryPreferences preferences;
        if (c.dragged > 0) preferences.setValue(GraphColumns::lanesKey, c.dragged);
        const auto columns = GraphColumns::stored(preferences);
        EXPECT_EQ(columns.graphWidth(c.lanes, c.inView, c.view), c.width)
            << c.dragged << " " << c.lanes << " " << c.inView << " " << c.view;
    }
}

TEST(GraphColumns, StoredWidthsAreClampedToTheirColumns) {
    struct Case {
        QVariant stored;
        double branch, graph, date;  // read as each column's width (20 lanes in a 900-point view)
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {200.0, 200, 200, 200},
        {30.0, 60, 30, 105},  // under the minimums
        {-5.0, 60, 272, 105},
        {nan, 158, 272, 112},
        {QStringLiteral("wide"), 158, 272, 112},
        {1e12, 100000, 272, 100000},
    };
    for (const auto& c : cases) {
        MemoryPreferences preferences;
        for (const auto& key : {GraphColumns::branchKey, GraphColumns::lanesKey, GraphColumns::dateKey})
            preferences.setValue(key, c.stored);
        const auto columns = GraphColumns::stored(preferences);
        EXPECT_EQ(columns.branch, c.branch) << c.stored.toString().toStdString();
        EXPECT_EQ(columns.graphWidth(20, 20, 900), c.graph) << c.stored.toString().toStdString();
        EXPECT_EQ(columns.date, c.date) << c.stored.toString().toStdString();
    }
    // Reading never rewrites the preference.
    MemoryPreferences preferences;
    preferences.setValue(GraphColumns::lanesKey, 200.0);
    EXPECT_EQ(GraphColumns::stored(preferences).graphWidth(10, 10, 900), 142);
    EXPECT_EQ(preferences.value(GraphColumns::lanesKey).toDouble(), 200);
}

TEST(GraphRowLayout, NotesChangeTheRowHeightsOnlyWhileShown) {
    auto withNotes = [](const std::string& id, int notes) {
        auto r = row(id);
        r.branchCreations = creations(notes);
        return r;
    };
    const auto rows = graph({withNotes("a", 0), withNotes("b", 3), withNotes("c", 1), withNotes("d", 2)});

    const GraphRowLayout shown(rows, true);
    ASSERT_EQ(shown.count(), 4);
    EXPECT_EQ((std::vector<int>{shown.top(0), shown.top(1), shown.top(2), shown.top(3), shown.bottom()}),
              (std::vector<int>{0, 38, 104, 142, 194}));
    EXPECT_EQ(shown.extra(1), 28);
    EXPECT_EQ(shown.extra(2), 0);

    const GraphRowLayout hidden(rows, false);
    EXPECT_EQ(hidden.bottom(), 4 * 38);
    EXPECT_EQ(hidden.extra(1), 0);
}

TEST(GraphRowLayout, AFirstRowWithNotesHasRoomAboveIt) {
    auto first = row("a");
    first.branchCreations = creations(1);
    EXPECT_EQ(GraphRowLayout(graph({first}), true).top(0), 7);
    EXPECT_EQ(GraphRowLayout(graph({first}), false).top(0), 0);

    auto renamed = row("a");
    renamed.branchRenames = {{.previous = "x", .current = "y"}};
    EXPECT_EQ(GraphRowLayout(graph({renamed}), true).top(0), 7);
    auto forked = row("a");
    forked.forkEvents = {{.kind = CommitGraph::ForkEvent::Kind::branch, .name = "f"}};
    EXPECT_EQ(GraphRowLayout(graph({forked}), true).top(0), 7);
    // A merge event is listed in the tooltip, not as a note.
    auto merged = row("a");
    merged.forkEvents = {{.kind = CommitGraph::ForkEvent::Kind::merge, .name = "f", .source = "g"}};
    EXPECT_EQ(GraphRowLayout(graph({merged}), true).top(0), 0);
}

TEST(GraphRowLayout, FindsRowsByBinarySearch) {
    auto rows = straight(5);
    rows.rows[0].branchCreations = creations(1);  // starts at 7
    rows.rows[2].branchCreations = creations(2);  // 52 high
    const GraphRowLayout layout(rows, true);
    // Tops 7, 45, 83, 135, 173; bottom 211.
    const std::pair<int, int> hits[] = {{0, -1}, {6, -1}, {7, 0}, {44, 0}, {45, 1},
                                        {134, 2}, {135, 3}, {210, 4}, {211, -1}};
    for (const auto& [y, expected] : hits) EXPECT_EQ(layout.rowAt(y), expected) << y;

    struct Band {
        int top, bottom;
        std::pair<int, int> rows;
    };
    const Band bands[] = {
        {0, 7, {0, 0}},      // above the first row
        {0, 8, {0, 1}},
        {44, 46, {0, 2}},
        {45, 83, {1, 2}},
        {100, 400, {2, 5}},
        {211, 300, {5, 5}},  // below the last
    };
    for (const auto& band : bands)
        EXPECT_EQ(layout.rowsIn(band.top, band.bottom), band.rows) << band.top << "-" << band.bottom;

    const GraphRowLayout empty(graph({}), true);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.rowAt(0), -1);
    EXPECT_EQ(empty.rowsIn(0, 100), (std::pair<int, int>{0, 0}));
}

}  // namespace
