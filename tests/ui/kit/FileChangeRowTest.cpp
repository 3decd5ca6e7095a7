/*
 * Covers FileChangeRow labels, FileStatusView's status symbols and widths, and a QListView drawn
 * by FileChangeDelegate with ItemViewTooltips and ItemViewHover attached. The fixture fills a
 * model with three rows whose roles carry the path, the original path and the status, and shows
 * them 260 wide. Every tooltip check moves the pointer, advances the ManualClock by 450ms, and
 * reads what the window's tooltip container shows.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/TooltipContainer.h"

using namespace std::chrono_literals;

namespace {

// A rename or copy label reads "original → path"; without an original it is just the path. Control
// characters in either name become escapes, such as a tab shown as \t.
TEST(FileChangeRow, RenameOrCopyReadsSourceArrowPath) {
    EXPECT_EQ((FileChangeRow{QStringLiteral("src/new.cpp"), QStringLiteral("src/old.cpp"), QStringLiteral("Renamed")}
                   .labelText()),
              QStringLiteral("src/old.cpp → src/new.cpp"));
    EXPECT_EQ((FileChangeRow{QStringLiteral("README.md"), std::nullopt, QStringLiteral("Modified")}.labelText()),
              QStringLiteral("README.md"));
    // Control characters in either name show as escapes.
    EXPECT_EQ((FileChangeRow{QStringLiteral("new\tname"), QStringLiteral("old\nname"), QStringLiteral("Renamed")}
                   .labelText()),
              QStringLiteral("old\\nname → new\\tname"));
}

// Only the exact words "Added" and "Modified" map to symbols; every other status, lowercase
// "added" included, has none and is drawn as its word. The two symbols have equal widths. A word
// status has a positive width, and an empty status has width 0.
TEST(FileStatusView, OnlyAddedAndModifiedAreSymbolsOfEqualWidth) {
    const QFont font;
    struct Case {
        const char* status;
        std::optional<std::string_view> symbol;
    };
    const Case cases[] = {
        {"Added", "plus.circle"}, {"Modified", "pencil"},  {"Deleted", std::nullopt},
        {"Renamed", std::nullopt}, {"Conflict", std::nullopt}, {"Type changed", std::nullopt},
        {"added", std::nullopt},  // compared exactly
    };
    for (const auto& c : cases) {
        const auto symbol = FileStatusView::symbol(QString::fromUtf8(c.status));
        EXPECT_EQ(symbol ? std::optional(symbol->name) : std::nullopt, c.symbol) << c.status;
    }
    EXPECT_TRUE(FileStatusView::symbol(QStringLiteral("Added"))->green);
    EXPECT_EQ(FileStatusView::width(QStringLiteral("Added"), font),
              FileStatusView::width(QStringLiteral("Modified"), font));
    EXPECT_GT(FileStatusView::width(QStringLiteral("Deleted"), font), 0);
    EXPECT_EQ(FileStatusView::width(QString(), font), 0);
}

// A list of changed files drawn by the delegate, with tooltips on a test clock.
class FileChangeListTest : public testing::Test {
protected:
    void SetUp() override {
        add(QStringLiteral("a.txt"), std::nullopt, QStringLiteral("Added"));
        add(QStringLiteral("docs/a/very/long/path/that/does/not/fit/into/the/narrow/list/notes.md"),
            QStringLiteral("docs/old/notes.md"), QStringLiteral("Renamed"));
        add(QStringLiteral("b.txt"), std::nullopt, QStringLiteral("Deleted"));
        view->setModel(&model);
        view->setItemDelegate(new FileChangeDelegate(view));
        ItemViewTooltips::attach(view);
        ItemViewHover::attach(view);
        window.resize(260, 300);
        view->setGeometry(0, 0, 260, 300);
        // Tooltips are shown by a container on the window, driven by the test clock, which is kept
        // for the shown() checks.
        container = tooltipContainer(&window, clock);
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Builds each row as the delegate expects: the label as display text plus path and status
    // roles. OriginalPathRole is set only when an original exists.
    void add(const QString& path, std::optional<QString> original, const QString& status) {
        auto* item = new QStandardItem(FileChangeRow{path, original, status}.labelText());
        item->setData(path, FileChangeRow::PathRole);
        if (original) item->setData(*original, FileChangeRow::OriginalPathRole);
        item->setData(status, FileChangeRow::StatusRole);
        model.appendRow(item);
    }

    QRect rowRect(int row) const { return view->visualRect(model.index(row, 0)); }

    void point(QPoint at) { movePointer(view->viewport(), at); }

    QString shownText() const {
        const auto shown = container->shown();
        return shown ? shown->content.text : QString();
    }

    QWidget window;
    QListView* view = new QListView(&window);
    QStandardItemModel model;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    TooltipContainer* container = nullptr;
};

// The badge rectangle comes from FileChangeRow::layout for the "Added" row. Resting on the badge
// shows the word. The short row beside it fits and gets no tooltip. "Deleted" is drawn as text, so
// its badge area gets none either.
TEST_F(FileChangeListTest, SymbolBadgeIsTooltippedWithItsWord) {
    const auto badge = FileChangeRow::layout(rowRect(0), QStringLiteral("Added"), view->font()).badge;
    point(badge.center());
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("Added"));

    // Beside the badge the row fits: no tooltip.
    point(QPoint(rowRect(0).right() - 10, rowRect(0).center().y()));
    clock->advance(450ms);
    EXPECT_EQ(container->shown(), std::nullopt);

    // A word drawn as text has none either.
    point(FileChangeRow::layout(rowRect(2), QStringLiteral("Deleted"), view->font()).badge.center());
    clock->advance(450ms);
    EXPECT_EQ(container->shown(), std::nullopt);
}

// Row 1's rename label cannot fit 260 wide, so resting on it shows the whole "original → path"
// label.
TEST_F(FileChangeListTest, ClippedRowShowsItsWholeLabelAndLosesItWhenTheRowGoes) {
    point(rowRect(1).center());
    clock->advance(450ms);
    EXPECT_EQ(shownText(), QStringLiteral("docs/old/notes.md → docs/a/very/long/path/that/does/not/fit/into/"
                                          "the/narrow/list/notes.md"));
    // The tooltip's rect is the row's rect, mapped from the viewport into window coordinates.
    EXPECT_EQ(container->shown()->rect, QRect(view->viewport()->mapTo(&window, rowRect(1).topLeft()), rowRect(1).size()));

    // Removing rows 1 and 2 under the pointer withdraws the tooltip and returns the viewport's
    // cursor to an arrow.
    model.removeRows(1, 2);
    EXPECT_EQ(container->shown(), std::nullopt);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
