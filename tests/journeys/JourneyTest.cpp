#include <QPushButton>

#include "journeys/Journey.h"

namespace {

// A person cannot click what the window does not show: the middle of a
// button that lies past its parent's edge.
TEST_F(Journey, ClickRefusesAButtonOutsideTheVisiblePartOfItsWindow) {
    QWidget window;
    window.resize(300, 200);
    auto* row = new QWidget(&window);
    row->setGeometry(0, 0, 200, 40);
    auto* cut = new QPushButton(QStringLiteral("Pop"), row);
    cut->setGeometry(170, 5, 80, 30);
    auto* whole = new QPushButton(QStringLiteral("Stash"), row);
    whole->setGeometry(10, 5, 80, 30);
    int clicks = 0;
    QObject::connect(cut, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(whole, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto refused = click(cut);
    EXPECT_FALSE(refused);
    EXPECT_THAT(refused.message(), testing::HasSubstr("outside the visible part of its window"));
    EXPECT_EQ(clicks, 0);
    cut->move(110, 5);
    EXPECT_TRUE(click(cut)) << "its middle shows now";
    EXPECT_TRUE(click(whole));
    EXPECT_EQ(clicks, 2);
}

}  // namespace
