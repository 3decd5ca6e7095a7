/*
 * Drives ColumnResizeHandle through an Owner that feeds every reported width straight back into
 * the handle, as a real owner would. This lets the tests show that a drag measures from the width
 * it had when pressed, not from widths set during the drag. The tests cover drag direction, the
 * minimum width, repeated drags, the accessibility actions and value text, and the size and cursor
 * of the grab area.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "ui/kit/ColumnResizeHandle.h"

namespace {

// A column owner that stores every reported width and feeds it back, as a
// preference-backed owner does.
class Owner {
public:
    // Every reported width is both recorded and set back on the handle at once. Options pass
    // through unchanged; the tests use them for direction and fullHeight.
    explicit Owner(double width, double minimum = 150, ColumnResizeHandle::Options options = {})
        : handle(QStringLiteral("Path column"), width, minimum,
                 [this](double reported) {
                     reports.push_back(reported);
                     handle.setColumnWidth(reported);
                 },
                 options) {
        handle.show();
    }

    // One drag through the given horizontal distances from the press point.
    void drag(const std::vector<int>& distances) {
        // Presses at the handle's centre, moves to each distance measured from that press point,
        // and releases at the last one. `distances` must not be empty, since back() is read.
        const QPoint start = handle.rect().center();
        QTest::mousePress(&handle, Qt::LeftButton, {}, start);
        for (int distance : distances) QTest::mouseMove(&handle, start + QPoint(distance, 0));
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, start + QPoint(distances.back(), 0));
    }

    void accessibilityAction(const QString& action) {
        QAccessible::queryAccessibleInterface(&handle)->actionInterface()->doAction(action);
    }

    std::vector<double> reports;
    ColumnResizeHandle handle;
};

struct DragCase {
    const char* name;
    double direction;
    std::vector<int> distances;
    std::vector<double> expected;
};

class ColumnResizeDrag : public testing::TestWithParam<DragCase> {};

// Every case starts at width 200 with a minimum of 150 and compares the full list of reports in
// order.
TEST_P(ColumnResizeDrag, ReportsFromTheWidthAtTheStartOfTheDrag) {
    const DragCase& c = GetParam();
    Owner owner(200, 150, {.direction = c.direction});
    owner.drag(c.distances);

    EXPECT_EQ(owner.reports, c.expected);
}

// Worked cases: SeveralMoves reports 210 and then 230, not 240, because 30 is measured from the
// press. Direction -1 turns +30 into 170. In PastTheMinimum, -80 gives 120, which clamps to 150;
// -90 also clamps to 150; -20 gives 180. A drag that never moves reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ColumnResizeDrag,
    testing::Values(DragCase{"Right", 1, {30}, {230}},
                    DragCase{"RightWidensLeftward", -1, {30}, {170}},
                    // Widths fed back during the drag do not compound.
                    DragCase{"SeveralMoves", 1, {10, 30}, {210, 230}},
                    DragCase{"PastTheMinimumAndBack", 1, {-80, -90, -20}, {150, 150, 180}},
                    DragCase{"NoMovement", 1, {0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second drag starts from the 230 fed back by the first, so -10 gives 220.
TEST(ColumnResizeHandle, EachDragStartsFromTheWidthWhenItBegins) {
    Owner owner(200);
    owner.drag({30});
    owner.drag({-10});
    EXPECT_EQ(owner.reports, (std::vector<double>{230, 220}));
}

TEST(ColumnResizeHandle, AccessibilityStepsByEightAndReadsWholePoints) {
    Owner owner(200, 150, {.direction = -1});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&owner.handle);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Path column"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("200 points"));

    // An increment widens the column whatever the drag direction.
    owner.accessibilityAction(QAccessibleActionInterface::increaseAction());
    owner.handle.setColumnWidth(155);
    owner.accessibilityAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(owner.reports, (std::vector<double>{208, 150}));

    owner.handle.setColumnWidth(190.7);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("190 points"));
}

// A default handle is a fixed 8×25 with a horizontal-resize cursor. A fullHeight handle in a
// margin-free layout takes the container's whole 300 height.
TEST(ColumnResizeHandle, GrabAreaIsEightByTwentyFiveUnlessFullHeight) {
    Owner fixed(200);
    EXPECT_EQ(fixed.handle.size(), QSize(8, 25));
    EXPECT_EQ(fixed.handle.cursor().shape(), Qt::SizeHorCursor);

    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* full = new ColumnResizeHandle(QStringLiteral("Column"), 200, 150, [](double) {},
                                        {.fullHeight = true});
    layout->addWidget(full);
    container.resize(100, 300);
    container.show();
    EXPECT_EQ(full->size(), QSize(8, 300));
}

}  // namespace
