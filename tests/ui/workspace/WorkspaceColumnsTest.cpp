#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <cmath>
#include <limits>

#include "app/Preferences.h"
#include "ui/kit/DividerGrip.h"
#include "ui/workspace/WorkspaceColumns.h"

namespace {

using Widths = WorkspaceColumns::Widths;

void expectWidths(const Widths& actual, const Widths& expected) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "column " << i;
}

struct WidthCase {
    const char* name;
    Widths preferred;
    double total;
    Widths expected;
};

class ColumnWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidths, ShrinkTogetherWhileTheHistoryColumnKeeps340) {
    const WidthCase& c = GetParam();
    const Widths shown = WorkspaceColumns::widths(c.preferred, c.total);
    expectWidths(shown, c.expected);
    const double history = c.total - 3 - shown[0] - shown[1] - shown[2];
    if (c.total >= 858) {
        EXPECT_GE(history, 340 - 1e-9);
    }
}

constexpr double r900 = 42.0 / 605.0;

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnWidths,
    testing::Values(
        // History column 477.
        WidthCase{"Defaults1600", WorkspaceColumns::defaults, 1600, {190, 390, 540}},
        WidthCase{"Defaults1160_5", WorkspaceColumns::defaults, 1160.5, {172.5, 270, 375}},
        WidthCase{"Defaults900",
                  WorkspaceColumns::defaults,
                  900,
                  {155 + 35 * r900, 150 + 240 * r900, 210 + 330 * r900}},
        // History column 282, less than 340.
        WidthCase{"Defaults800", WorkspaceColumns::defaults, 800, {155, 150, 210}},
        WidthCase{"ExactlyFitting", WorkspaceColumns::defaults, 1463, {190, 390, 540}},
        WidthCase{"NoSurplusShownAsStored", {100, 150, 210}, 600, {100, 150, 210}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResizeCase {
    const char* name;
    int divider;
    double change;
    Widths snapshot;
    double available;
    Widths expected;
};

class DividerMove : public testing::TestWithParam<ResizeCase> {};

TEST_P(DividerMove, KeepsEveryColumnWithinItsLimits) {
    const ResizeCase& c = GetParam();
    expectWidths(WorkspaceColumns::resized(c.divider, c.change, c.snapshot, c.available),
                 c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DividerMove,
    testing::Values(
        ResizeCase{"RepositoryRight", 0, 40, {190, 390, 540}, 1600, {230, 350, 540}},
        ResizeCase{"RepositoryFarRightStopsAtBrowserMinimum",
                   0, 1000, {190, 390, 540}, 1600, {430, 150, 540}},
        ResizeCase{"RepositoryFarLeftStopsAtItsMinimum",
                   0, -1000, {190, 390, 540}, 1600, {155, 425, 540}},
        ResizeCase{"BrowserRightIntoRoom", 1, 40, {190, 390, 540}, 1600, {190, 430, 540}},
        ResizeCase{"BrowserRightWithoutRoom", 1, 40, {190, 390, 540}, 1463, {190, 390, 540}},
        ResizeCase{"BrowserFarLeftStopsAtItsMinimum",
                   1, -1000, {190, 390, 540}, 1600, {190, 150, 540}},
        ResizeCase{"DetailsRightNarrowsToItsMinimum",
                   2, 1000, {190, 390, 540}, 1600, {190, 390, 210}},
        ResizeCase{"DetailsLeftWidensOnlyIntoRoom",
                   2, -1000, {190, 390, 540}, 1600, {190, 390, 677}},
        // Squeezed widths below their minimum grow back first.
        ResizeCase{"SnapshotBelowMinimum", 0, -5, {100, 390, 540}, 1600, {155, 335, 540}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoredCase {
    const char* name;
    QVariant stored;
    double expected;  // for the repository column
};

class StoredWidth : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredWidth, IsShownClamped) {
    EXPECT_EQ(WorkspaceColumns::preferredWidth(GetParam().stored, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredWidth,
    testing::Values(StoredCase{"Missing", QVariant(), 190}, StoredCase{"Number", 250.5, 250.5},
                    StoredCase{"Text", QStringLiteral("230"), 230},
                    StoredCase{"BelowMinimumKept", 100.0, 100},
                    StoredCase{"Negative", -50.0, 155},
                    StoredCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), 155},
                    StoredCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 190},
                    StoredCase{"NotANumber", QStringLiteral("wide"), 190},
                    StoredCase{"Huge", 1e308, WorkspaceColumns::largestStoredWidth},
                    StoredCase{"Infinity", std::numeric_limits<double>::infinity(),
                               WorkspaceColumns::largestStoredWidth}),
    [](const auto& info) { return std::string(info.param.name); });

class WorkspaceColumnsWidget : public testing::Test {
protected:
    WorkspaceColumns& make(int width) {
        for (auto*& column : contents) column = new QWidget;
        columns = std::make_unique<WorkspaceColumns>(preferences, contents[0], contents[1],
                                                     contents[2], contents[3]);
        columns->resize(width, 600);
        columns->show();
        return *columns;
    }

    Widths stored() const {
        Widths widths{};
        for (std::size_t i = 0; i < 3; ++i) {
            const QVariant value =
                preferences->value(QString::fromUtf8(WorkspaceColumns::preferenceKeys[i]));
            widths[i] = value.isValid() ? value.toDouble() : std::nan("");
        }
        return widths;
    }

    // Drags divider `index` by the given screen distances in one gesture; the
    // divider follows the column edge meanwhile.
    void drag(int index, std::initializer_list<int> distances) {
        DividerGrip* grip = columns->divider(index);
        const QPoint start = grip->mapToGlobal(grip->rect().center());
        const auto at = [&](int distance) { return grip->mapFromGlobal(start + QPoint(distance, 0)); };
        QTest::mousePress(grip, Qt::LeftButton, {}, at(0));
        for (int distance : distances) QTest::mouseMove(grip, at(distance));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at(*std::rbegin(distances)));
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::array<QWidget*, 4> contents{};
    std::unique_ptr<WorkspaceColumns> columns;
};

TEST_F(WorkspaceColumnsWidget, LaysOutTheDefaultWidthsWithSeparatorsAndDividers) {
    make(1600);

    EXPECT_EQ(contents[0]->geometry(), QRect(0, 0, 190, 600));
    EXPECT_EQ(contents[1]->geometry(), QRect(191, 0, 390, 600));
    EXPECT_EQ(contents[2]->geometry(), QRect(582, 0, 477, 600));
    EXPECT_EQ(contents[3]->geometry(), QRect(1060, 0, 540, 600));
    // Each 8-point divider is centred on its separator.
    EXPECT_EQ(columns->divider(0)->geometry(), QRect(187, 0, 8, 600));
    EXPECT_EQ(columns->divider(1)->geometry(), QRect(578, 0, 8, 600));
    EXPECT_EQ(columns->divider(2)->geometry(), QRect(1056, 0, 8, 600));
    EXPECT_EQ(columns->divider(1)->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(WorkspaceColumnsWidget, DragStoresTheSnapshotPlusTheWholeMovement) {
    make(1600);

    drag(1, {20, 40});

    expectWidths(stored(), {190, 430, 540});
    EXPECT_EQ(contents[1]->width(), 430);
    EXPECT_EQ(contents[2]->width(), 437);
}

TEST_F(WorkspaceColumnsWidget, StoredWidthsOutsideTheirRangeAreShownClamped) {
    preferences->setValue("columns.repositories", -80.0);
    preferences->setValue("columns.branches", std::numeric_limits<double>::quiet_NaN());
    preferences->setValue("columns.inspector", 1e308);
    make(1600);

    // The repository column at its minimum; the huge inspector takes what
    // the history column leaves above 340 and squeezes the browser.
    EXPECT_EQ(contents[0]->width(), 155);
    EXPECT_NEAR(contents[1]->width(), 152, 1);
    EXPECT_NEAR(contents[2]->width(), 340, 1);
    EXPECT_NEAR(contents[3]->width(), 950, 1);
}

TEST_F(WorkspaceColumnsWidget, FirstDragInASqueezedWindowStoresTheShownWidths) {
    make(1160);
    const Widths shown = columns->widths();
    ASSERT_LT(shown[1], 390);

    drag(0, {10});

    expectWidths(stored(), {shown[0] + 10, shown[1] - 10, shown[2]});
}

TEST_F(WorkspaceColumnsWidget, PressWithoutMovementStoresNothing) {
    make(1600);

    drag(0, {0});

    EXPECT_TRUE(preferences->values().empty());
}

TEST_F(WorkspaceColumnsWidget, AccessibilityStepsMoveDividersByTen) {
    make(1600);
    const auto step = [&](int index, const QString& action) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(columns->divider(index));
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(action);
    };

    EXPECT_EQ(QAccessible::queryAccessibleInterface(columns->divider(2))->text(QAccessible::Name),
              QStringLiteral("Details divider"));
    step(2, QAccessibleActionInterface::increaseAction());
    expectWidths(stored(), {190, 390, 530});
    step(0, QAccessibleActionInterface::increaseAction());
    expectWidths(stored(), {200, 380, 530});
    step(0, QAccessibleActionInterface::decreaseAction());
    expectWidths(stored(), {190, 390, 530});
}

}  // namespace
