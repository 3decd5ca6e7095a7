/*
 * Checks ElidingComboBox in both its closed and open states. Closed, the current choice is elided
 * to the box's width and declares its whole text as a tooltip only when it was cut. Opened, the
 * list widens to its longest choice as far as the screen allows, and only a row that is still cut
 * gets a tooltip. The list's tooltips run on a ManualClock, so advancing it by 450ms shows them
 * without waiting.
 */
#include "ui/kit/ElidingComboBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QScreen>
#include <QTest>

#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TooltipContainer.h"

using namespace std::chrono_literals;

namespace {

// A remote's name cut in the box shows with an ellipsis and whole in the
// box's tooltip; one that fits shows as it is, with no tooltip.
TEST(ElidingComboBox, ACutChoiceShowsWholeInItsTooltip) {
    const QString longName = QStringLiteral("upstream-remote-with-a-very-long-name-for-the-settlement-platform-team");
    QWidget window;
    window.resize(300, 80);
    auto* box = new ElidingComboBox(&window);
    box->addItems({longName, QStringLiteral("origin")});
    box->setGeometry(10, 10, 160, box->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(box->currentText(), longName);
    EXPECT_TRUE(box->shownText().contains(QStringLiteral("…"))) << box->shownText().toStdString();
    // The elided text's advance fits within the 160-wide box.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->shownText()), box->width());
    ASSERT_TRUE(declaredTooltip(box));
    EXPECT_EQ(declaredTooltip(box)->text, longName);

    // Switching to the short "origin" shows it unchanged and withdraws the tooltip.
    box->setCurrentIndex(1);
    EXPECT_EQ(box->shownText(), QStringLiteral("origin"));
    EXPECT_FALSE(declaredTooltip(box));
}

// The opened list is as wide as its longest choice as far as the screen
// allows; a choice wider than the screen shows whole in its row's tooltip.
TEST(ElidingComboBox, TheListShowsAChoiceWiderThanTheScreenInItsTooltip) {
    parkPointer();
    QWidget window;
    window.setGeometry(20, 20, 300, 80);
    auto* box = new ElidingComboBox(&window);
    const int screenWidth = window.screen()->availableGeometry().width();
    QString endless = QStringLiteral("upstream");
    while (box->fontMetrics().horizontalAdvance(endless) < screenWidth + 100) endless += QStringLiteral("-remote");
    const QString wide = QStringLiteral("upstream-remote-with-a-very-long-name-for-the-settlement-platform-team");
    box->addItems({QStringLiteral("origin"), wide, endless});
    box->setGeometry(10, 10, 160, box->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    auto clock = std::make_shared<ManualClock>();
    // The popup's view must already have a tooltip container; giving it the test clock lets
    // advance() stand in for a real wait.
    ASSERT_TRUE(TooltipContainer::of(list));
    TooltipContainer::of(list)->setClock(clock);
    EXPECT_GE(list->width(), box->fontMetrics().horizontalAdvance(wide));
    saveScreenshot(list->window(), QStringLiteral("eliding-choice-list"));

    struct Case {
        int row;
        QString tooltip;
    };
    // Rows 0 and 1 fit the widened list, so no tooltip is expected. Only row 2 shows its whole
    // text. The strings are compared as std::string so a failure prints readable values.
    for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{2, endless}}) {
        SCOPED_TRACE(c.row);
        const QRect rect = list->visualRect(list->model()->index(c.row, 0));
        movePointer(list->viewport(), rect.center());
        clock->advance(450ms);
        const auto shown = TooltipContainer::of(list)->shown();
        EXPECT_EQ((shown ? shown->content.text : QString()).toStdString(), c.tooltip.toStdString());
    }
    box->hidePopup();
}

}  // namespace
