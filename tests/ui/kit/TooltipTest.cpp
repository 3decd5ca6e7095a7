/*
 * Exercises the tooltip machinery in real windows. appTooltip and truncationTooltip declare
 * content on widgets, and a container made by tooltipContainer watches the pointer over its
 * window, showing one bubble after a delay timed on a ManualClock. Nothing appears until a test
 * advances that clock, so each test moves the pointer, advances by exact amounts and then reads
 * container->shown() and the bubble's placement or painted pixels. Later tests cover nested
 * targets, scrolling, popups over a target, item views, tall content, and TooltipBox and
 * TooltipContent on their own.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <functional>

#include "support/qt/ManualClock.h"
#include "support/qt/PaintedBubbles.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/Alert.h"
#include "ui/kit/AppTooltipBubble.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TooltipContainer.h"
#include "ui/kit/TruncatingLabel.h"

using namespace std::chrono_literals;

namespace {

// A window with a tooltip container on a test clock: two neighbouring buttons,
// and an outer area holding an inner one.
class TooltipTest : public testing::Test {
protected:
    // Fetch and push touch at x 90; outer spans y 150 to 250, the lower half of the 300-high
    // window; inner sits at window point (30, 170) inside outer.
    void SetUp() override {
        window.resize(400, 300);
        fetch->setGeometry(10, 10, 80, 30);
        push->setGeometry(90, 10, 80, 30);
        outer->setGeometry(10, 150, 200, 100);
        inner->setGeometry(20, 20, 60, 30);
        appTooltip(fetch, QStringLiteral("Fetch (Ctrl+F)"));
        appTooltip(push, QStringLiteral("Push"));
        appTooltip(outer, QStringLiteral("Outer"));
        appTooltip(inner, QStringLiteral("Inner"));
        // The container takes the test clock, so its delay only runs when a test calls
        // clock->advance.
        container = tooltipContainer(&window, clock);
        // Both pointer moves happen before any test body, so each starts from a point outside
        // every target with nothing shown.
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        movePointerInWindow(&window, {390, 100});  // over no target
    }

    // An empty string when nothing is shown, so a failed comparison reports text instead of
    // dereferencing an empty optional.
    QString shownText() const {
        const auto shown = container->shown();
        return shown ? shown->content.text : QString();
    }

    QWidget window;
    // Members initialise in declaration order, so window exists before these children are parented
    // to it, and it destroys them with itself.
    QPushButton* fetch = new QPushButton(QStringLiteral("Fetch"), &window);
    QPushButton* push = new QPushButton(QStringLiteral("Push"), &window);
    QWidget* outer = new QWidget(&window);
    QWidget* inner = new QWidget(outer);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    TooltipContainer* container = nullptr;
};

// The delay is 450 ms: at 449 nothing shows and one more millisecond shows the bubble, whose rect
// is the target's geometry in window coordinates.
TEST_F(TooltipTest, ShowsTheBubbleAfterTheDelayAndHidesItOnLeaving) {
    movePointer(fetch);
    clock->advance(449ms);
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_FALSE(container->bubble()->isVisible());

    clock->advance(1ms);
    ASSERT_TRUE(container->shown());
    EXPECT_EQ(shownText(), QStringLiteral("Fetch (Ctrl+F)"));
    EXPECT_EQ(container->shown()->rect, fetch->geometry());
    EXPECT_TRUE(container->bubble()->isVisible());

    // Leaving hides the bubble at once, with no clock advance.
    movePointerInWindow(&window, {390, 100});
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_FALSE(container->bubble()->isVisible());
}

TEST_F(TooltipTest, LeavingBeforeTheDelayShowsNothingAndEveryEntryWaitsAfresh) {
    movePointer(fetch);
    clock->advance(449ms);
    movePointer(push);  // straight onto the neighbour
    // The wait starts over on the neighbour: 898 ms have passed since entering fetch, but only 449
    // since entering push.
    clock->advance(449ms);
    EXPECT_EQ(container->shown(), std::nullopt);
    clock->advance(1ms);
    EXPECT_EQ(shownText(), QStringLiteral("Push"));

    movePointer(fetch);
    EXPECT_EQ(container->shown(), std::nullopt);  // the first bubble went at once
    // A full 450 ms again: seeing a bubble just before does not shorten the next wait.
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("Fetch (Ctrl+F)"));
}

TEST_F(TooltipTest, NestedTargetReplacesItsEncloserAfterTheDelayAndLeavingItShowsTheEncloserAtOnce) {
    // (150, 80) lies in outer but right of and below inner, which spans 20 to 80 across and 20 to
    // 50 down, so only outer is under the pointer.
    movePointer(outer, QPoint(150, 80));
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("Outer"));

    movePointer(inner);
    clock->advance(449ms);
    // Until inner's own delay runs out, outer's bubble stays up.
    EXPECT_EQ(shownText(), QStringLiteral("Outer"));
    clock->advance(1ms);
    EXPECT_EQ(shownText(), QStringLiteral("Inner"));
    // Inner's origin mapped through outer gives (30, 170) in the window, with inner's 60 by 30
    // size.
    EXPECT_EQ(container->shown()->rect, QRect(inner->mapTo(&window, QPoint(0, 0)), inner->size()));

    movePointer(outer, QPoint(150, 80));
    // Returning to the encloser shows its bubble without any advance.
    EXPECT_EQ(shownText(), QStringLiteral("Outer"));
}

TEST_F(TooltipTest, NestedTargetOfTheSameSizeWinsOverItsEncloser) {
    auto* filling = new QWidget(inner);
    filling->setGeometry(inner->rect());
    // Children added to a visible parent stay hidden until shown.
    filling->show();
    appTooltip(filling, QStringLiteral("Filling"));
    movePointer(filling);
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("Filling"));
}

TEST_F(TooltipTest, NewContentUnderARestingPointerWaitsAgain) {
    movePointer(fetch);
    clock->advance(450ms);
    // Declaring new text under a resting pointer hides the bubble and restarts the full wait.
    appTooltip(fetch, QStringLiteral("Fetch from origin"));
    EXPECT_EQ(container->shown(), std::nullopt);
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("Fetch from origin"));

    appTooltip(fetch, QString());  // the tooltip is taken away
    // An empty string removes the declaration altogether rather than declaring empty text.
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_EQ(declaredTooltip(fetch), std::nullopt);
    EXPECT_TRUE(fetch->accessibleDescription().isEmpty());
}

TEST_F(TooltipTest, BubbleSitsUnderATargetInTheUpperHalfAndAboveOneInTheLowerHalf) {
    movePointer(fetch);
    clock->advance(450ms);
    auto placement = container->bubble()->placement();
    ASSERT_TRUE(placement);
    EXPECT_TRUE(container->shown()->below);
    // QRect::bottom is inclusive, so bottom() + 1 is the first row under fetch and the box top is
    // 8 below it.
    EXPECT_DOUBLE_EQ(placement->box.top(), fetch->geometry().bottom() + 1 + 8);

    movePointer(outer, QPoint(150, 80));
    clock->advance(450ms);
    placement = container->bubble()->placement();
    ASSERT_TRUE(placement);
    EXPECT_FALSE(container->shown()->below);
    // Outer lies in the lower half, so the box ends 8 above its top edge.
    EXPECT_DOUBLE_EQ(placement->box.bottom(), outer->geometry().top() - 8);
}

TEST_F(TooltipTest, TheAccessibleDescriptionIsTheTooltipAndAnEmptyOneShowsNothing) {
    EXPECT_EQ(fetch->accessibleDescription(), QStringLiteral("Fetch (Ctrl+F)"));

    appTooltip(push, QString());
    EXPECT_EQ(declaredTooltip(push), std::nullopt);
    // With no clipped label, fallback or sections, truncationTooltip declares content that exists
    // but is empty.
    truncationTooltip(push);  // nothing clipped, no fallback, no sections
    EXPECT_EQ(declaredTooltip(push), TooltipContent{});
    EXPECT_TRUE(push->accessibleDescription().isEmpty());
    movePointer(push);
    clock->advance(1s);
    EXPECT_EQ(container->shown(), std::nullopt);
    // An empty declaration shows nothing even after a second, and leaves no timer pending on the
    // clock.
    EXPECT_EQ(clock->pending(), 0);
}

TEST_F(TooltipTest, TooltipInASeparateWindowWithoutItsOwnContainerShowsNoBubble) {
    QDialog dialog(&window);
    dialog.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setGeometry(10, 10, 80, 30);
    appTooltip(button, QStringLiteral("Close the dialog"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    movePointer(button);
    clock->advance(1s);
    // The dialog is its own top-level window, and the container on window shows nothing for it,
    // while the accessible description is still set.
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Close the dialog"));
}

TEST_F(TooltipTest, BubbleOverAClippedLabelShowsItsWholeText) {
    auto* row = new QWidget(&window);
    row->setGeometry(220, 60, 170, 28);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    auto* label = new TruncatingLabel(QStringLiteral("src/ui/kit/a/rather/long/path/to/TooltipContainer.cpp"));
    layout->addWidget(label);
    truncationTooltip(row);
    row->show();
    // Lets the layout run so the label gets its width before isClipped is asked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(label->isClipped());

    movePointer(fetch);
    clock->advance(450ms);
    saveScreenshot(&window, QStringLiteral("tooltip-over-button"));

    movePointer(label);
    clock->advance(450ms);
    EXPECT_EQ(shownText(), label->text());
    // The rect is the row's, because truncationTooltip was declared on the row rather than on the
    // label.
    EXPECT_EQ(container->shown()->rect, row->geometry());
    // Too wide to centre on the row: the box keeps 4 points from the right edge.
    const auto placement = container->bubble()->placement();
    ASSERT_TRUE(placement);
    EXPECT_LE(placement->box.right(), window.width() - 4);
    saveScreenshot(&window, QStringLiteral("tooltip-over-clipped-label"));
}

TEST_F(TooltipTest, MovingBetweenTargetsLeavesOneBubblePainted) {
    // A list that paints its own background, and in it a row holding a badge:
    // the badge's bubble first, then the row's when the pointer moves on
    // along the row.
    auto* list = new QWidget(&window);
    // The list paints its own background, so a bubble left painted from the badge would show up as
    // a second shape in the window's pixels.
    list->setAutoFillBackground(true);
    list->setGeometry(10, 50, 380, 120);
    auto* row = new QWidget(list);
    row->setGeometry(0, 10, 380, 24);
    auto* badge = new QWidget(row);
    badge->setGeometry(4, 2, 60, 20);
    appTooltip(row, QStringLiteral("A row whose tooltip is long enough to lie elsewhere"));
    appTooltip(badge, QStringLiteral("Also points here"));
    list->show();

    movePointer(badge);
    clock->advance(450ms);
    ASSERT_EQ(shownText(), QStringLiteral("Also points here"));
    // paintedBubbles finds bubble shapes in the window's painted pixels; exactly one must be
    // there.
    ASSERT_EQ(paintedBubbles(paintedPixels(&window)).size(), 1u);

    // (300, 12) is on the row but well right of the badge, which spans 4 to 64 across.
    movePointer(row, QPoint(300, 12));
    // Waits up to a second for the badge to lose underMouse before checking, in case the leave
    // arrives late.
    if (badge->underMouse()) (void)QTest::qWaitFor([&] { return !badge->underMouse(); }, 1000);
    EXPECT_EQ(shownText(), declaredTooltip(row)->text);
    const auto bubbles = paintedBubbles(paintedPixels(&window));
    ASSERT_EQ(bubbles.size(), 1u);
    // The one painted bubble holds the centre of the current placement box, so it is the row's
    // bubble and not a leftover of the badge's.
    EXPECT_TRUE(bubbles.front().contains(container->bubble()->placement()->box.toAlignedRect().center()));

    movePointerInWindow(&window, {390, 290});
    // On a spot with no target no bubble is painted at all.
    EXPECT_TRUE(paintedBubbles(paintedPixels(&window)).empty());
}

TEST_F(TooltipTest, AMenuPopoverSheetOrAlertHidesTheBubbleWhileItIsOpen) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
    };
    // Each opens away from the pointer, as a context menu or sheet may.
    const Case cases[] = {
        {"context menu",
         [&]() -> QWidget* {
             auto* menu = new QMenu(&window);
             menu->addAction(QStringLiteral("Create Tag…"));
             // Opens at (300, 200) in window coordinates, away from the hovered row at (10, 60).
             menu->popup(window.mapToGlobal(QPoint(300, 200)));
             return menu;
         }},
        {"popover",
         [&]() -> QWidget* {
             auto* popover = new QWidget(&window, Qt::Popup);
             popover->setGeometry(QRect(window.mapToGlobal(QPoint(300, 200)), QSize(80, 60)));
             popover->show();
             return popover;
         }},
        {"sheet",
         [&]() -> QWidget* {
             auto* sheet = new Sheet(&window);
             sheet->resize(100, 80);
             sheet->open();
             return sheet;
         }},
        {"alert",
         [&]() -> QWidget* {
             return Alert::present(&window, {.message = QStringLiteral("Delete this stash?"),
                                             .buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")}},
                                   Qt::WindowModal, [](int) {});
         }},
    };
    // A row the window paints itself, whose view tells where the pointer is:
    // no leaving reaches it when something opens above.
    PaintedTooltips row(&window);
    // The hovered row reported through setHovered, with no real pointer movement.
    const QRect rowRect(10, 60, 200, 24);
    for (const auto& c : cases) {
        row.setHovered({{rowRect, {QStringLiteral("src/ui/kit/Tooltip.cpp"), {}}}});
        clock->advance(450ms);
        ASSERT_EQ(shownText(), QStringLiteral("src/ui/kit/Tooltip.cpp")) << c.name;

        QWidget* opened = c.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened)) << c.name;
        // Once the opened window is exposed the bubble is gone, though the pointer never left the
        // row.
        EXPECT_EQ(container->shown(), std::nullopt) << c.name;
        EXPECT_TRUE(paintedBubbles(paintedPixels(&window)).empty()) << c.name;
        // A target that reports again meanwhile stays hidden.
        row.setHovered({{rowRect, {QStringLiteral("src/ui/kit/Tooltip.h"), {}}}});
        // A second, past the 450 ms delay, and the newly reported content still does not show.
        clock->advance(1s);
        EXPECT_EQ(container->shown(), std::nullopt) << c.name;

        opened->close();
        delete opened;
        // Clearing the hovered row makes the next case's report a fresh entry with its own wait.
        row.setHovered({});
    }
    // Closed again, the tooltips come back.
    row.setHovered({{rowRect, {QStringLiteral("src/ui/kit/Tooltip.cpp"), {}}}});
    clock->advance(450ms);
    // With every popup closed, a fresh report shows after the usual delay.
    EXPECT_EQ(shownText(), QStringLiteral("src/ui/kit/Tooltip.cpp"));
}

TEST_F(TooltipTest, ScrollingHidesTheBubbleUntilThePointerRestsAgain) {
    auto* area = new QScrollArea(&window);
    area->setGeometry(220, 60, 170, 80);
    auto* content = new QWidget;
    content->resize(150, 400);
    auto* item = new QWidget(content);
    item->setGeometry(0, 0, 150, 400);
    appTooltip(item, QStringLiteral("A long list"));
    area->setWidget(content);
    area->show();

    movePointer(area->viewport());
    clock->advance(450ms);
    ASSERT_EQ(shownText(), QStringLiteral("A long list"));

    // Scrolling moves the content with no pointer motion, and the bubble hides at once.
    area->verticalScrollBar()->setValue(100);
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_TRUE(paintedBubbles(paintedPixels(&window)).empty());
    clock->advance(450ms);
    // The 400-high item is still under the pointer, so another full delay brings the bubble back.
    EXPECT_EQ(shownText(), QStringLiteral("A long list"));
}

// Keeps the leave events from the object it watches, as a display does whose
// menu grabs the pointer: the list under the menu never hears it left.
class LeaveKeptAway final : public QObject {
public:
    // True swallows every Leave event; all other events pass through.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Leave; }
};

// A row's context menu opens a sheet; by the time the sheet is done the
// pointer is elsewhere and the rows move: no bubble comes up for the row now
// at the old place, and resting on a row again shows that row's.
TEST_F(TooltipTest, AfterAMenuAndItsSheetOnlyTheRowUnderThePointerNowShowsABubble) {
    QStandardItemModel model;
    for (int i = 0; i < 5; ++i) {
        auto* item = new QStandardItem(QStringLiteral("row %1").arg(i));
        // Each row carries TooltipContent under TooltipRole, which ItemViewTooltips reads for the
        // row under the pointer.
        item->setData(QVariant::fromValue(TooltipContent{QStringLiteral("row %1").arg(i), {}}),
                      TooltipRole);
        model.appendRow(item);
    }
    auto* list = new QListView(&window);
    list->setGeometry(220, 60, 170, 200);
    list->setModel(&model);
    ItemViewTooltips::attach(list);
    list->show();
    const auto rowCentre = [&](int row) { return list->visualRect(model.index(row, 0)).center(); };

    movePointer(list->viewport(), rowCentre(1));
    clock->advance(450ms);
    ASSERT_EQ(shownText(), QStringLiteral("row 1"));

    LeaveKeptAway grab;
    // From here on the viewport never hears that the pointer left while the menu and sheet are up.
    list->viewport()->installEventFilter(&grab);
    QMenu menu(list);
    QAction* rename = menu.addAction(QStringLiteral("Rename Branch…"));
    QPointer<Sheet> sheet;
    QObject::connect(rename, &QAction::triggered, [&] {
        sheet = new Sheet(&window);
        sheet->resize(100, 80);
        sheet->open();
    });
    // The menu opens at the cursor, over row 1.
    menu.popup(QCursor::pos());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Clicking the action opens the sheet from within the menu's click handling.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(rename).center());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    sheet->move(window.geometry().right() + 50, 0);  // off its parent, for the pointer
    movePointer(sheet);
    sheet->accept();
    // The filter goes before the rows change; after removing row 0, the row at the pointer's old
    // place holds row 2.
    list->viewport()->removeEventFilter(&grab);
    model.removeRow(0);
    clock->advance(1s);
    // A full second with the pointer off the window: no bubble comes up for the row that moved
    // under the old spot.
    EXPECT_EQ(container->shown(), std::nullopt);

    movePointer(list->viewport(), rowCentre(2));
    clock->advance(450ms);
    // After the removal index 2 holds the item made as row 3.
    EXPECT_EQ(shownText(), QStringLiteral("row 3"));
}

// A root commit of a long history lists thousands of branches: near the top
// of the window or near its foot, and in a window that hangs past the
// screen's foot, the bubble stays where it can be seen, its heading first.
TEST_F(TooltipTest, ABubbleTallerThanItsSideListsWhatFitsAndHowManyMore) {
    QStringList names;
    // 3300 names, far more lines than any screen can show.
    for (int name = 1; name <= 3300; ++name) names << QStringLiteral("topic/branch-%1").arg(name);
    const QList<TooltipSection> sections{{QStringLiteral("Tags"), {QStringLiteral("v2.0")}},
                                         {QStringLiteral("First-parent history"), names}};
    const QRect screen = window.screen()->availableGeometry();
    struct Case {
        const char* what;
        int top;
        QPoint window;
    };
    for (const Case& c : {Case{"near the top", 10, screen.topLeft()}, Case{"near the foot", 260, screen.topLeft()},
                          Case{"past the screen's foot", 10, QPoint(screen.left(), screen.bottom() - 150)}}) {
        SCOPED_TRACE(c.what);
        window.move(c.window);
        auto* target = new QWidget(&window);
        target->setGeometry(250, c.top, 100, 20);
        target->show();
        truncationTooltip(target, {.sections = sections});
        movePointer(target);
        clock->advance(450ms);

        const auto placement = container->bubble()->placement();
        const auto drawn = container->bubble()->drawnContent();
        ASSERT_TRUE(placement && drawn);
        // The part of the window that is on screen, in window coordinates; in the third case the
        // window hangs past the screen's foot, so this is shorter than the window.
        const QRect seen = window.rect() & QRect(window.mapFromGlobal(screen.topLeft()), screen.size());
        EXPECT_GE(placement->box.top(), seen.top() + 4);
        // bottom() + 1 turns the inclusive QRect bottom into an edge, and the box must keep 4
        // points inside it.
        EXPECT_LE(placement->box.bottom(), seen.bottom() + 1 - 4);
        ASSERT_EQ(drawn->sections.size(), 2);
        EXPECT_EQ(drawn->sections[0], sections[0]);
        const TooltipSection& history = drawn->sections[1];
        EXPECT_EQ(history.heading, QStringLiteral("First-parent history"));
        // Every item shown but the last, which counts what was left out.
        const auto kept = history.items.size() - 1;
        ASSERT_GT(kept, 0);
        EXPECT_EQ(history.items.first(kept), names.first(kept));
        // If 20 names fit, the last line reads "and 3280 more".
        EXPECT_EQ(history.items.back(), QStringLiteral("and %1 more").arg(names.size() - kept));
        // The pointer leaves before the target is deleted, so the next case starts with nothing
        // shown.
        movePointerInWindow(&window, {390, 100});
        delete target;
    }
}

TEST(TooltipBox, FittedListsTheFirstItemsThatFitThenHowManyMore) {
    const QFont font;
    const double width = 240;
    QStringList hundred;
    for (int name = 1; name <= 100; ++name) hundred << QStringLiteral("b%1").arg(name);
    // The sections with `kept` of their items in order, each ending with what it left out.
    const auto keeping = [&](qsizetype kept) {
        TooltipContent content{QStringLiteral("Merge branch 'topic'"), {}};
        for (const auto& [heading, items] : {std::pair{QStringLiteral("Tags"), QStringList{QStringLiteral("v1")}},
                                             std::pair{QStringLiteral("First-parent history"), hundred},
                                             std::pair{QStringLiteral("Inferred from merge messages"),
                                                       QStringList{QStringLiteral("m1"), QStringLiteral("m2")}}}) {
            // Kept items are spent in section order, e.g. keeping(6) keeps v1 and b1 to b5, adds
            // "and 95 more", and leaves the merges section with only "and 2 more".
            const qsizetype keep = std::min(kept, items.size());
            kept -= keep;
            QStringList shown = items.first(keep);
            if (keep < items.size()) shown << QStringLiteral("and %1 more").arg(items.size() - keep);
            content.sections << TooltipSection{heading, shown};
        }
        return content;
    };
    const auto heightOf = [&](const TooltipContent& content) { return TooltipBox(content, font).size(width).height(); };
    // 103 is every item: 1 tag, 100 names and 2 merges.
    const TooltipBox whole(keeping(103), font);
    struct Case {
        const char* what;
        double height;
        TooltipContent fitted;
    };
    const Case cases[] = {
        {"all of it fits", heightOf(keeping(103)), keeping(103)},
        {"the tag and five names fit", heightOf(keeping(6)), keeping(6)},
        {"a pixel less: four names", heightOf(keeping(6)) - 1, keeping(5)},
        {"room for the tag and the counts of the rest", heightOf(keeping(1)), keeping(1)},
    };
    for (const auto& c : cases) EXPECT_EQ(whole.fitted(width, c.height), c.fitted) << c.what;

    // A main text too tall even for the headings gives way at its end.
    const QString words = QStringLiteral("word ").repeated(400);
    // Three times the height of every heading with only count lines leaves too little room for the
    // 400 words.
    const double room = 3 * heightOf(keeping(0));
    const TooltipContent shortened =
        TooltipBox({words, {{QStringLiteral("Tags"), {QStringLiteral("v1")}}}}, font).fitted(width, room);
    EXPECT_TRUE(shortened.text.startsWith(QStringLiteral("word word "))) << shortened.text.toStdString();
    EXPECT_TRUE(shortened.text.endsWith(QStringLiteral("…"))) << shortened.text.toStdString();
    // The tag section gives way too, keeping only its count line.
    EXPECT_EQ(shortened.sections, (QList<TooltipSection>{{QStringLiteral("Tags"), {QStringLiteral("and 1 more")}}}));
    EXPECT_LE(heightOf(shortened), room);
}

TEST(TooltipContent, DescriptionJoinsNonEmptyLines) {
    struct Case {
        TooltipContent content;
        QString description;
    };
    const Case cases[] = {
        {{QStringLiteral("Fetch"), {}}, QStringLiteral("Fetch")},
        {{QStringLiteral("main"), {{QStringLiteral("Also points here"), {QStringLiteral("dev"), QStringLiteral("topic")}}}},
         QStringLiteral("main\nAlso points here\ndev\ntopic")},
        {{QString(), {{QString(), {QStringLiteral("a"), QString()}}, {QStringLiteral("B"), {}}}},
         QStringLiteral("a\nB")},
        {{}, QString()},
    };
    // Empty headings, items and text are dropped from the joined lines, and empty content gives an
    // empty description.
    for (const auto& c : cases) EXPECT_EQ(c.content.description(), c.description);
}

TEST(TooltipContent, TruncationTextIsTheClippedTextWithItsDetailElseTheFallback) {
    struct Case {
        std::optional<QString> clipped;
        QString fallback;
        QString detail;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("long/path.txt"), QStringLiteral("Open"), QStringLiteral("Modified"),
         QStringLiteral("long/path.txt\nModified")},
        {QStringLiteral("long/path.txt"), QStringLiteral("Open"), QString(), QStringLiteral("long/path.txt")},
        {std::nullopt, QStringLiteral("Open"), QStringLiteral("Modified"), QStringLiteral("Open")},
        {std::nullopt, QString(), QString(), QString()},
    };
    // A clipped text comes first with the detail on its own line; with none, the fallback alone is
    // used and the detail is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(truncationTooltipText(c.clipped, c.fallback, c.detail), c.text) << c.text.toStdString();
}

TEST(TooltipBox, MainTextIsSemiboldOnlyAboveSectionsAndLeftOutWhenEmpty) {
    using Line = TooltipBox::Line;
    const QFont font;
    struct Case {
        TooltipContent content;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {{QStringLiteral("Fetch"), {}}, {{QStringLiteral("Fetch"), false, false}}},
        {{QStringLiteral("main"), {{QStringLiteral("Also points here"), {QStringLiteral("dev")}}}},
         {{QStringLiteral("main"), true, false},
          {QStringLiteral("Also points here"), true, false},
          {QStringLiteral("•"), false, true},
          {QStringLiteral("dev"), false, false}}},
        // No main line; an empty heading still takes its line.
        {{QString(), {{QString(), {QStringLiteral("x")}}}},
         {{QString(), true, false}, {QStringLiteral("•"), false, true}, {QStringLiteral("x"), false, false}}},
    };
    // The main line is semibold only when sections follow, every heading is semibold, and each
    // item comes after a "•" line with the third flag set.
    for (const auto& c : cases) EXPECT_EQ(TooltipBox(c.content, font).lines(), c.lines);
}

TEST(TooltipBox, WrapsWithinTheOfferedWidth) {
    const TooltipBox box({QStringLiteral("word ").repeated(60), {}}, QFont());
    const QSizeF ideal = box.size(std::nullopt);
    const QSizeF wrapped = box.size(200);
    EXPECT_LE(wrapped.width(), 200);
    // 60 words wrapped at 200 take more than two of the unwrapped line's heights.
    EXPECT_GT(wrapped.height(), 2 * ideal.height());
    EXPECT_EQ(box.size(ideal.width()).height(), ideal.height());  // its own width needs no wrapping
}

// ----- truncation tooltips over TruncatingLabels

class TruncationTooltipTest : public testing::Test {
protected:
    void SetUp() override {
        row.resize(400, 40);
        auto* layout = new QHBoxLayout(&row);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch();
        // Fallback "Open" when no label is clipped, and "Modified" as the detail under a clipped
        // label's text.
        truncationTooltip(&row, {.sections = {}, .fallback = QStringLiteral("Open"),
                                 .detail = QStringLiteral("Modified")});
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    }

    // Fixes a label's width at its full width plus `extra`.
    static void fit(TruncatingLabel* label, int extra) {
        // sizeHint gives the full text width, so a negative extra clips the label.
        label->setFixedWidth(label->sizeHint().width() + extra);
        // Lets the new width reach the layout and the row's declared tooltip before a test reads
        // them.
        QCoreApplication::processEvents();
    }

    // Reads the text declared on the row in SetUp.
    QString tooltip() const { return declaredTooltip(&row)->text; }

    QWidget row;
    TruncatingLabel* first = new TruncatingLabel(QStringLiteral("src/ui/kit/first/file.cpp"));
    TruncatingLabel* second = new TruncatingLabel(QStringLiteral("tests/second/file.cpp"));
};

TEST_F(TruncationTooltipTest, ShowsTheFullTextOnlyWhileTheLabelIsClipped) {
    fit(first, 0);
    fit(second, 0);
    EXPECT_FALSE(first->isClipped());  // fits exactly
    EXPECT_EQ(tooltip(), QStringLiteral("Open"));

    fit(first, -10);
    EXPECT_TRUE(first->isClipped());
    // The clipped label's whole text, then the detail on its own line.
    EXPECT_EQ(tooltip(), QStringLiteral("src/ui/kit/first/file.cpp\nModified"));
    EXPECT_EQ(row.accessibleDescription(), tooltip());

    first->setText(QStringLiteral("src/ui/kit/renamed/file.cpp"));
    // A new text on a label that is still clipped updates the tooltip without refitting.
    EXPECT_EQ(tooltip(), QStringLiteral("src/ui/kit/renamed/file.cpp\nModified"));

    fit(first, 20);
    EXPECT_EQ(tooltip(), QStringLiteral("Open"));
}

TEST_F(TruncationTooltipTest, TheLaterOfTwoClippedLabelsIsShown) {
    fit(first, -10);
    fit(second, -10);
    // With both clipped the second label's text is shown.
    EXPECT_EQ(tooltip(), QStringLiteral("tests/second/file.cpp\nModified"));
}

TEST_F(TruncationTooltipTest, AHiddenLabelIsNotClipped) {
    fit(first, -10);
    first->hide();
    // A hidden label reports itself not clipped, so the fallback comes back.
    EXPECT_FALSE(first->isClipped());
    EXPECT_EQ(tooltip(), QStringLiteral("Open"));
}

}  // namespace
