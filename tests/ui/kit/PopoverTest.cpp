#include "ui/kit/Popover.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt/Pointer.h"
#include "ui/kit/WrappingText.h"

namespace {

// The popover sits against its button with the arrow's tip at the button's
// centre: under it where the screen has room, above it near the bottom.
TEST(Popover, OpensAgainstItsButtonWithTheArrowPointingAtIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint window;  // where the window with the button lies on the screen
        bool under;
    };
    const Case cases[] = {
        {"room below", screen.topLeft() + QPoint(20, 20), true},
        {"at the screen's foot", QPoint(screen.left() + 20, screen.bottom() - 120), false},
        {"at the screen's right edge: the arrow still meets the button", QPoint(screen.right() - 90, 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parkPointer();
        QWidget window;
        window.setGeometry(QRect(c.window, QSize(80, 100)));
        auto* button = new QPushButton(QStringLiteral("Push"), &window);
        button->setGeometry(10, 30, 60, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QPointer<Popover> popover = new Popover(&window);
        auto* stack = new QVBoxLayout(popover->content());
        stack->addWidget(new QLabel(QStringLiteral("Push v1.0 to")));
        stack->addWidget(new QPushButton(QStringLiteral("origin")));
        popover->popUp(button);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));

        const QPoint tip = popover->mapToGlobal(popover->arrowTip());
        const QRect target(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_EQ(popover->pointsUp(), c.under);
        EXPECT_NEAR(tip.x(), target.center().x(), 1);
        if (c.under) {
            EXPECT_GT(tip.y(), target.bottom());
            EXPECT_LE(tip.y(), target.bottom() + 4);
        } else {
            EXPECT_LT(tip.y(), target.top());
            EXPECT_GE(tip.y(), target.top() - 4);
        }
        EXPECT_TRUE(screen.contains(popover->frameGeometry()));
        // The content lies inside the frame, clear of the arrow.
        const QRect content(popover->content()->mapTo(popover, QPoint(0, 0)), popover->content()->size());
        EXPECT_TRUE(popover->mask().contains(content));
        EXPECT_FALSE(content.contains(popover->arrowTip()));

        QTest::keyClick(popover, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
    }
}

// A long title wraps within the width it is allowed, whole, however wide
// the popover is.
TEST(Popover, TakesTheHeightItsWrappedContentNeeds) {
    QWidget window;
    window.setGeometry(20, 20, 200, 100);
    auto* button = new QPushButton(QStringLiteral("Push"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPointer<Popover> popover = new Popover(&window);
    auto* stack = new QVBoxLayout(popover->content());
    auto* title = new WrappingLabel(QStringLiteral("Push release/") + QString(200, QLatin1Char('x')) +
                                    QStringLiteral(" to"));
    title->setMaximumWidth(320);
    stack->addWidget(title);
    // A wider neighbour widens the popover past the title's width.
    stack->addWidget(new QPushButton(QString(80, QLatin1Char('r'))));
    popover->popUp(button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    EXPECT_LE(title->width(), 320);
    EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    EXPECT_GT(title->height(), 3 * title->fontMetrics().height());
    popover->close();
}

}  // namespace
