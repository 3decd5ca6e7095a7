#include "ui/history/StashChoices.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "ui/kit/TooltipContainer.h"

using namespace std::chrono_literals;

namespace {

const std::string longBranch = "feature/an-extremely-long-branch-name-that-keeps-going-past-the-popover";

Git::Stash stash(int number, std::string message, std::optional<std::string> branch) {
    Git::Stash made{.selector = "stash@{" + std::to_string(number) + "}",
                    .message = std::move(message),
                    .branch = std::move(branch),
                    .date = "01-Jan-26 12:00",
                    .commit = {}};
    made.commit.id = std::string(39, 'a') + std::to_string(number);
    return made;
}

// The popover under a Pop button, on a test clock for its tooltips.
class StashChoicesTest : public testing::Test {
protected:
    void open(std::vector<Git::Stash> stashes) {
        parkPointer();
        window.setGeometry(40, 40, 200, 60);
        button->setGeometry(10, 10, 60, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        choices = new StashChoices(std::move(stashes), &window);
        tooltipContainer(choices, clock);
        choices->popUp(button);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(choices));
    }
    void TearDown() override {
        if (choices) choices->close();
    }

    // The tooltip shown after resting on the caption line (or the message) of `row`.
    QString tooltipOver(int row, bool caption) {
        QListView* list = choices->list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const int bottom = rect.bottom() - 12;
        movePointer(list->viewport(), QPoint(rect.center().x(), caption ? bottom : rect.top() + 8));
        clock->advance(450ms);
        const auto shown = TooltipContainer::of(list)->shown();
        return shown ? shown->content.text : QString();
    }

    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Pop"), &window);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QPointer<StashChoices> choices;
};

// A branch too long for the row gives way in its middle: the selector and
// the date stay, and resting on the line shows it whole. What fits shows no
// tooltip.
TEST_F(StashChoicesTest, ALongBranchGivesWayToTheDateAndShowsWholeInTheTooltip) {
    const QString message = QStringLiteral("Holidays of every region before the scheduler learns of them, "
                                           "to be checked with the regional teams in every time zone");
    open({stash(0, message.toStdString(), longBranch), stash(1, "Weekends", "main")});

    const QString whole = QStringLiteral("stash@{0} · ") + QString::fromStdString(longBranch) +
                          QStringLiteral(" · 01-Jan-26 12:00");
    ASSERT_EQ(StashChoices::caption(stash(0, {}, longBranch)), whole);
    const QString shown = choices->shownCaption(0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("stash@{0} · feature/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" · 01-Jan-26 12:00"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_EQ(tooltipOver(0, true), whole);
    // The message past its two lines shows whole over them too.
    EXPECT_EQ(tooltipOver(0, false), message);

    EXPECT_EQ(choices->shownCaption(1), QStringLiteral("stash@{1} · main · 01-Jan-26 12:00"));
    EXPECT_EQ(tooltipOver(1, true), QString());
}

// A stash's message shows as git's messages do: its controls as escapes
// ("bidi" U+202E "evil" would read "bidilive"), its backslashes as they are;
// the branch as the lists show it.
TEST_F(StashChoicesTest, AMessageShowsItsControlsAsEscapes) {
    open({stash(0, "C:\\dir bidi\u202Eevil", "nel\u0085line")});
    const QModelIndex row = choices->list()->model()->index(0, 0);
    EXPECT_EQ(row.data().toString(), QStringLiteral("C:\\dir bidi\\u202Eevil"));
    EXPECT_EQ(choices->shownCaption(0), QStringLiteral("stash@{0} · nel\\u0085line · 01-Jan-26 12:00"));
}

}  // namespace
