/*
 * Checks how InteractiveHover works out a control's tint and brightness from four states:
 * selected, prominent, enabled and hovered. It also checks that the pointing hand shows only while
 * the control is enabled, and that ItemViewHover does the same cursor work over the rows of a list
 * view. The fixture builds a window holding a container with a PlainButton inside it. The tests
 * disable the container and move the real pointer onto or off the button, then read appearance()
 * and the cursor.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QStringListModel>
#include <QTest>

#include "support/qt/Pointer.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"

// Found by gtest next to the type it prints.
void PrintTo(const HoverAppearance& look, std::ostream* out) {
    *out << "tint " << look.tint << ", brightness " << look.brightness;
}

namespace {

// A plain button (it carries the hover highlight) inside a container that can
// be disabled, beside an empty area.
class InteractiveHoverTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 200);
        container->setGeometry(0, 0, 200, 200);
        // The button covers x 20–119 and y 20–49 inside the 200x200 container, so the off point
        // (250, 150) used by hover() lies in the window but outside both.
        control->setGeometry(20, 20, 100, 30);
        // This runs before show(), so the window is exposed only after the pointer has been
        // placed.
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void hover(bool inside) {
        if (inside)
            movePointer(control);
        else
            movePointerInWindow(&window, {250, 150});
    }

    QWidget window;
    // Both widgets are parented to the window and are deleted with it. Disabling the container
    // also disables the button inside it.
    QWidget* container = new QWidget(&window);
    PlainButton* control = new PlainButton(QStringLiteral("Fetch"), {}, container);
};

TEST_F(InteractiveHoverTest, FollowsTheAppearanceTable) {
    struct Row {
        bool selected, prominent, enabled, hovered;
        HoverAppearance look;
    };
    // Hovering alone tints 0.12, being selected tints 0.18, and both together tint 0.26.
    // Brightness 0.1 appears only when the control is prominent, hovered and enabled. When
    // disabled, the selection tint stays but every hover effect drops.
    const Row table[] = {
        {false, false, true, false, {0, 0}},     {false, false, true, true, {0.12, 0}},
        {false, true, true, false, {0, 0}},      {false, true, true, true, {0, 0.1}},
        {true, false, true, false, {0.18, 0}},   {true, true, true, false, {0.18, 0}},
        {true, false, true, true, {0.26, 0}},    {true, true, true, true, {0.26, 0.1}},
        {true, false, false, false, {0.18, 0}},  {true, true, false, true, {0.18, 0}},
        {false, false, false, true, {0, 0}},     {false, true, false, true, {0, 0}},
    };
    // One hover object serves the whole loop, so each row is reached from the state of the row
    // before, not from a fresh control.
    auto* hover = InteractiveHover::attach(control);
    for (const auto& row : table) {
        hover->setSelected(row.selected);
        hover->setProminent(row.prominent);
        container->setEnabled(row.enabled);
        this->hover(row.hovered);
        // The four flags are printed so that a failure names its row.
        const std::string name = testing::PrintToString(std::vector<bool>{row.selected, row.prominent, row.enabled, row.hovered});
        EXPECT_EQ(hover->appearance(), row.look) << "selected, prominent, enabled, hovered: " << name;
        // The pointing hand belongs to enabled controls only.
        EXPECT_EQ(control->cursor().shape(), row.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor) << name;
    }
}

TEST_F(InteractiveHoverTest, AControlEnabledUnderARestingPointerShowsItsTintAtOnce) {
    auto* hover = InteractiveHover::attach(control);
    container->setEnabled(false);
    this->hover(true);
    EXPECT_EQ(hover->appearance().tint, 0);

    // The pointer has not moved, so enabling alone must bring back the hovered tint. 0.12 is the
    // table's value for hovered, unselected and not prominent.
    container->setEnabled(true);
    EXPECT_EQ(hover->appearance().tint, 0.12);
    EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);

    this->hover(false);
    EXPECT_EQ(hover->appearance().tint, 0);
}

TEST(InteractiveHoverRows, DelegatesReadEnabledAndHoveredFromTheOption) {
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    // A hovered row stays well lighter than a selected one.
    EXPECT_EQ(hoverAppearance(option, false), (HoverAppearance{0.07, 0}));
    EXPECT_EQ(hoverAppearance(option, true, true), (HoverAppearance{0.26, 0.1}));
    // Without State_Enabled the hover is ignored, and the selected row keeps only 0.18.
    option.state = QStyle::State_MouseOver;
    EXPECT_EQ(hoverAppearance(option, true), (HoverAppearance{0.18, 0}));
}

// ----- item views

class ItemViewHoverTest : public testing::Test {
protected:
    void SetUp() override {
        view.resize(200, 200);
        view.setModel(&model);
        // The helper is attached before show(), and it turns on WA_Hover for the viewport.
        ItemViewHover::attach(&view);
        parkPointer();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void hoverRow(int row) {
        movePointer(view.viewport(), view.visualRect(model.index(row)).center());
    }

    Qt::CursorShape cursor() const { return view.viewport()->cursor().shape(); }

    QStringListModel model{{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}};
    QListView view;
};

TEST_F(ItemViewHoverTest, PointingHandOverAnEnabledRowOfAnEnabledView) {
    hoverRow(1);
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
    EXPECT_TRUE(view.viewport()->testAttribute(Qt::WA_Hover));

    view.setEnabled(false);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
    view.setEnabled(true);
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);

    // The three rows fill only the top of the 200-high viewport, so y 190 is over no row.
    movePointer(view.viewport(), QPoint(100, 190));  // below the rows
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(ItemViewHoverTest, RemovingTheHoveredRowRestoresTheArrow) {
    hoverRow(2);
    EXPECT_EQ(cursor(), Qt::PointingHandCursor);
    // The row under the resting pointer disappears, and the cursor must follow with no pointer
    // movement. Emptying the whole model must do the same.
    model.removeRows(2, 1);
    EXPECT_EQ(cursor(), Qt::ArrowCursor);

    hoverRow(0);
    model.setStringList({});
    EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

}  // namespace
