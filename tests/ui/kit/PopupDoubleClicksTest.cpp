#include "ui/kit/PopupDoubleClicks.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Popover.h"

namespace {

// A window with a button that opens a popover of two choices, another that
// opens a menu, and under both a list whose rows have a context menu. The
// popover and the menus open over the list's rows.
class Bench final : public QWidget {
public:
    Bench() {
        setGeometry(20, 20, 360, 480);
        auto* layout = new QVBoxLayout(this);
        choose = new PlainButton(QStringLiteral("Pop"));
        more = new PlainButton(QStringLiteral("More"));
        under = new QListWidget;
        for (int row = 0; row < 40; ++row) under->addItem(QStringLiteral("Commit %1").arg(row));
        under->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(choose);
        buttons->addWidget(more);
        layout->addLayout(buttons);
        layout->addWidget(under);
        menu = new QMenu(this);
        for (const char* item : {"Create Tag…", "Revert Commit…"})
            connect(menu->addAction(QString::fromUtf8(item)), &QAction::triggered, this, [this] { ++triggered; });
        connect(choose, &PlainButton::clicked, this, [this] {
            if (popover) return;
            popover = new Popover(this);
            auto* stack = new QVBoxLayout(popover->content());
            choices = new QListWidget;
            choices->addItems({QStringLiteral("stash@{0}"), QStringLiteral("stash@{1}")});
            stack->addWidget(choices);
            connect(choices, &QListWidget::clicked, popover, [this] {
                popover->close();
                ++chosen;
            });
            popover->popUp(choose);
        });
        connect(more, &PlainButton::clicked, this,
                [this] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
        connect(under, &QWidget::customContextMenuRequested, this,
                [this](QPoint at) { menu->popup(under->viewport()->mapToGlobal(at)); });
        connect(under, &QAbstractItemView::pressed, this, [this](const QModelIndex& row) { pressed << row.row(); });
    }

    QPoint centre(QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }
    QPoint firstChoice() const {
        return choices->viewport()->mapToGlobal(choices->visualRect(choices->model()->index(0, 0)).center());
    }
    QPoint firstMenuItem() const { return menu->mapToGlobal(menu->actionGeometry(menu->actions().front()).center()); }
    QPoint row(int row) const {
        return under->viewport()->mapToGlobal(under->visualRect(under->model()->index(row, 0)).center());
    }
    int rowAt(QPoint global) const { return under->indexAt(under->viewport()->mapFromGlobal(global)).row(); }
    // What is open now: "popover", "menu" or nothing.
    QString open() const {
        const QWidget* popup = QApplication::activePopupWidget();
        return !popup ? QString() : popup == menu ? QStringLiteral("menu") : QStringLiteral("popover");
    }

    PlainButton* choose;
    PlainButton* more;
    QListWidget* under;
    QMenu* menu;
    QPointer<Popover> popover;
    QListWidget* choices = nullptr;
    int chosen = 0;
    int triggered = 0;
    // The rows of the list that a press reached.
    QList<int> pressed;
};

// The first click opens a popup or closes one; the second press of the
// double-click then neither closes the popup just opened nor reaches what lay
// under the one just closed. A click of its own, later or elsewhere, still
// does what a click does.
TEST(PopupDoubleClicks, TheSecondPressOfADoubleClickMissesAPopupThatTheFirstOpenedOrClosed) {
    QObject application;
    PopupDoubleClicks::install(&application);
    enum class Before { nothing, popover, menu };
    struct Case {
        const char* name;
        Before before;
        // Where the first click goes, and the second.
        std::function<QPoint(const Bench&)> first;
        std::function<QPoint(const Bench&, QPoint first)> second;
        int gap;  // milliseconds between the clicks
        Qt::MouseButton button;
        QString open;  // afterwards
        int chosen;
        int triggered;
        // Whether the second press reaches the list under it.
        bool reachesList;
    };
    const auto same = [](const Bench&, QPoint first) { return first; };
    const auto apart = [](const Bench& bench, QPoint first) {
        return bench.row(bench.rowAt(first) + 2);
    };
    const int soon = 80;
    const int late = 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const Case cases[] = {
        {"a popover's choice: one choice, nothing under it pressed", Before::popover,
         &Bench::firstChoice, same, soon, Qt::LeftButton, {}, 1, 0, false},
        {"a menu's item: one command, nothing under it pressed", Before::menu, &Bench::firstMenuItem, same, soon,
         Qt::LeftButton, {}, 0, 1, false},
        {"the button that opens a popover: it stays open", Before::nothing,
         [](const Bench& bench) { return bench.centre(bench.choose); }, same, soon, Qt::LeftButton,
         QStringLiteral("popover"), 0, 0, false},
        {"the button that opens a menu: it stays open", Before::nothing,
         [](const Bench& bench) { return bench.centre(bench.more); }, same, soon, Qt::LeftButton,
         QStringLiteral("menu"), 0, 0, false},
        {"the right button on a row: its context menu stays open", Before::nothing,
         [](const Bench& bench) { return bench.row(6); }, same, soon, Qt::RightButton, QStringLiteral("menu"), 0,
         0, false},
        {"a choice, then a click of its own elsewhere: that one reaches the list", Before::popover,
         &Bench::firstChoice, apart, soon, Qt::LeftButton, {}, 1, 0, true},
        {"a choice, then a later click there: that one reaches the list", Before::popover, &Bench::firstChoice,
         same, late, Qt::LeftButton, {}, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkPointer();
        Bench bench;
        bench.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench));
        if (c.before == Before::popover) clickOnScreen(bench.centre(bench.choose));
        if (c.before == Before::menu) clickOnScreen(bench.row(6), Qt::RightButton);
        ASSERT_EQ(bench.open(), c.before == Before::nothing ? QString()
                                : c.before == Before::popover ? QStringLiteral("popover")
                                                              : QStringLiteral("menu"));
        const QPoint first = c.first(bench);
        const QPoint second = c.second(bench, first);
        const QList<int> pressedBefore = bench.pressed;
        const int rowUnderSecond = bench.rowAt(second);
        if (c.before != Before::nothing) {
            ASSERT_GE(rowUnderSecond, 0) << "the popup lies over no row";
        }

        clickOnScreen(first, c.button);
        clickOnScreenAgain(second, c.gap, c.button);
        EXPECT_EQ(bench.open(), c.open);
        EXPECT_EQ(bench.chosen, c.chosen);
        EXPECT_EQ(bench.triggered, c.triggered);
        // A right click on a row presses that row: that is the click's own.
        QList<int> expected = c.button == Qt::RightButton ? QList<int>{bench.rowAt(first)} : QList<int>{};
        if (c.reachesList) expected << rowUnderSecond;
        EXPECT_EQ(bench.pressed.mid(pressedBefore.size()), expected);

        // Keys still reach the popup that stayed open.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            EXPECT_EQ(bench.open(), QString());
        }
    }
}

// Some platforms hand the press that closed a popup on to the window under
// it, as a copy of that press before its release. That copy is no second
// press: it reaches the list.
TEST(PopupDoubleClicks, APressThatAPlatformReplaysAfterClosingAPopupStillArrives) {
    QObject application;
    PopupDoubleClicks::install(&application);
    parkPointer();
    Bench bench;
    bench.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench));
    clickOnScreen(bench.centre(bench.choose));
    ASSERT_EQ(bench.open(), "popover");
    const QPoint row = bench.row(16);
    ASSERT_FALSE(bench.popover->geometry().contains(row));

    screenMouseEvent(QEvent::MouseButtonPress, row, Qt::LeftButton, 1000);
    ASSERT_EQ(bench.open(), QString());
    QWindow* window = bench.windowHandle();
    const QPointF local = window->mapFromGlobal(QPointF(row));
    QMouseEvent replay(QEvent::MouseButtonPress, local, local, QPointF(row), Qt::LeftButton, Qt::LeftButton, {});
    replay.setTimestamp(QTest::lastMouseTimestamp);
    QSpontaneKeyEvent::setSpontaneous(&replay);
    QCoreApplication::sendEvent(window, &replay);
    screenMouseEvent(QEvent::MouseButtonRelease, row, Qt::LeftButton, 1);
    EXPECT_EQ(bench.pressed, QList<int>{16});
}

}  // namespace
