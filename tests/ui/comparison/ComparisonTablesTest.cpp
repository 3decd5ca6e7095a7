/*
 * Drives ComparisonTables, a pair of before and after panes, with Qt test events and checks shared
 * scrolling, change following, jump requests, selection, stage buttons, tooltips and the drawing
 * of very long lines. Every test builds the tables through the fixture's make, which sizes them to
 * 700 by 300, records each staged set of rows and each selectionChanged, tooltipChanged and
 * scrollSelection emission, and by default shows the window and waits for it to become active so
 * the panes are laid out. Tooltip delays run on a ManualClock the tests advance by hand, so timing
 * is exact instead of waited for.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "support/qt/ManualClock.h"
#include "ui/comparison/ComparisonFixtures.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"

using namespace std::chrono_literals;

namespace {

// The two side numbers serve both as pane numbers and as model columns.
constexpr int before = ComparisonModel::before;
constexpr int after = ComparisonModel::after;

// 200 rows; changes start at rows 10 (rows 10 and 11), 100, 193 and 196.
// Near the end the scroll range keeps row 193 from the top.
// Line 4, unchanged, is long enough to scroll sideways to when `longLine`.
std::shared_ptr<FileComparison> fourChanges(bool longLine = false) {
    std::map<std::size_t, std::string> texts;
    if (longLine) texts[3] = std::string(400, 'x');
    // Rows 10 and 11 are adjacent and make a single change, leaving four changes numbered 0 to 3.
    return numberedComparison(200, {10, 11, 100, 193, 196}, {}, true, texts);
}

class ComparisonTablesTest : public testing::Test {
protected:
    ComparisonTables& make(std::shared_ptr<const FileComparison> file, bool staging = true,
                           bool show = true) {
        ComparisonTables::Stage stage;
        // A default Stage stays empty for a read-only comparison; with staging each call records
        // the rows it was handed.
        if (staging) stage = [this](const std::set<std::size_t>& rows) { staged.push_back(rows); };
        // The tables hold the fixture's clock; tables is declared after clock, so it is destroyed
        // first.
        tables = std::make_unique<ComparisonTables>(std::move(file), stage, clock);
        // A fixed size keeps the visible row count, and so the scroll maximum and which changes
        // are in view, the same on every run.
        tables->resize(700, 300);
        QObject::connect(tables.get(), &ComparisonTables::selectionChanged,
                         [this](const std::set<std::size_t>& rows) { selections.push_back(rows); });
        QObject::connect(tables.get(), &ComparisonTables::tooltipChanged,
                         [this](const std::optional<QRect>& rect) { tooltips.push_back(rect); });
        QObject::connect(
            tables.get(), &ComparisonTables::scrollSelection,
            [this](const std::optional<std::size_t>& change) { followed.push_back(change); });
        // Tests of deferred requests pass false here and call show later themselves.
        if (show) this->show();
        return *tables;
    }

    void show() {
        tables->show();
        tables->activateWindow();
        // ASSERT inside a void helper returns only from the helper; the failure is recorded but
        // the test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(tables.get()));
    }

    ComparisonPane* pane(int column) const { return tables->pane(column); }
    QScrollBar* vertical(int column) const { return pane(column)->verticalScrollBar(); }
    QScrollBar* horizontal(int column) const { return pane(column)->horizontalScrollBar(); }

    // A point on the row's text, or on its stage button.
    QPoint onText(int column, std::size_t row) const {
        const QRect cell = pane(column)->cellRect(row);
        // Ten pixels past where the code text starts, on the row's vertical centre, so the press
        // lands on text rather than the gutter or button.
        return {cell.x() + tables->metrics().codeX() + 10, cell.center().y()};
    }
    QPoint onButton(int column, std::size_t row) const {
        // Twelve pixels into the cell, inside the button that the tooltip test places from x + 2
        // to x + 22.
        const QRect cell = pane(column)->cellRect(row);
        return {cell.x() + 12, cell.center().y()};
    }

    void click(int column, std::size_t row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(pane(column)->viewport(), Qt::LeftButton, modifiers, onText(column, row));
    }
    void hover(int column, QPoint point) { QTest::mouseMove(pane(column)->viewport(), point); }

    bool shownSelected(int column, std::size_t row) const {
        // Reads the pane's own selection model, so the check covers what each pane shows and not
        // only what the tables report.
        const QModelIndex index = pane(column)->model()->index(static_cast<int>(row), column);
        return pane(column)->selectionModel()->isSelected(index);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ComparisonTables> tables;
    // One entry per callback or signal, in order, so tests check both the values and how many
    // times each fired.
    std::vector<std::set<std::size_t>> staged;
    std::vector<std::set<std::size_t>> selections;
    std::vector<std::optional<QRect>> tooltips;
    std::vector<std::optional<std::size_t>> followed;
};

// ----- scrolling

class ScrollSyncTest : public ComparisonTablesTest, public testing::WithParamInterface<int> {};

TEST_P(ScrollSyncTest, ScrollingOnePaneScrollsTheOtherBothWays) {
    const int source = GetParam();
    const int other = source == before ? after : before;
    make(fourChanges(true));
    ASSERT_GT(horizontal(source)->maximum(), 80);

    // Both scroll positions set on one pane must reach the other without pushing the source back;
    // the long line provides a horizontal range above 80.
    vertical(source)->setValue(500);
    horizontal(source)->setValue(80);

    EXPECT_EQ(vertical(other)->value(), 500);
    EXPECT_EQ(horizontal(other)->value(), 80);
    EXPECT_EQ(vertical(source)->value(), 500);
    EXPECT_EQ(horizontal(source)->value(), 80);
}

INSTANTIATE_TEST_SUITE_P(Panes, ScrollSyncTest, testing::Values(before, after),
                         [](const auto& info) {
                             return info.param == before ? "Before" : "After";
                         });

TEST_F(ComparisonTablesTest, ScrollingMakesTheChangeInViewActiveOnce) {
    make(fourChanges());
    EXPECT_EQ(tables->activeChange(), std::nullopt);

    // Rows from 95 on are shown: the change at row 100 is in view.
    vertical(after)->setValue(95 * tables->metrics().rowHeight);
    EXPECT_EQ(tables->activeChange(), 1u);
    // One row further, change 1 is still in view and followed holds a single entry, so
    // scrollSelection does not fire again for the same change.
    vertical(after)->setValue(96 * tables->metrics().rowHeight);
    EXPECT_EQ(followed, (std::vector<std::optional<std::size_t>>{1u}));

    vertical(before)->setValue(0);
    EXPECT_EQ(tables->activeChange(), 0u);
    // At the bottom the last change, 3, is followed.
    vertical(before)->setValue(vertical(before)->maximum());
    EXPECT_EQ(tables->activeChange(), 3u);
    // One emission for each time the active change moved: to 1, to 0 and to 3.
    EXPECT_EQ(followed, (std::vector<std::optional<std::size_t>>{1u, 0u, 3u}));
}

TEST_F(ComparisonTablesTest, AJumpOpensTheChangeTwoRowsBelowTheTopAndKeepsItActive) {
    make(fourChanges());
    const int rowHeight = tables->metrics().rowHeight;

    // Change 1 starts at row 100, so the top of both panes becomes row 98: (100 - 2) times the row
    // height.
    tables->setRequest(ChangeJump(1));
    EXPECT_EQ(vertical(before)->value(), 98 * rowHeight);
    EXPECT_EQ(vertical(after)->value(), 98 * rowHeight);
    EXPECT_EQ(tables->activeChange(), 1u);

    // Near the end the scroll range stops the jump; following would pick the
    // last change there, but the jumped-to one stays.
    tables->setRequest(ChangeJump(2));
    EXPECT_EQ(vertical(before)->value(), vertical(before)->maximum());
    EXPECT_EQ(tables->activeChange(), 2u);

    // Change 0 starts at row 10, so the top becomes row 8; none of the jumps emitted
    // scrollSelection, so a jump sets the active change without reporting it as followed.
    tables->setRequest(ChangeJump(0));
    EXPECT_EQ(vertical(before)->value(), 8 * rowHeight);
    EXPECT_TRUE(followed.empty());
}

TEST_F(ComparisonTablesTest, AJumpNearTheTopStopsAtTheTop) {
    make(numberedComparison(200, {1, 150}));
    vertical(after)->setValue(40 * tables->metrics().rowHeight);
    // Change 0 at row 1 would put the top at row -1, so the jump stops at 0 from row 40.
    tables->setRequest(ChangeJump(0));
    EXPECT_EQ(vertical(after)->value(), 0);
    EXPECT_EQ(tables->activeChange(), 0u);
}

TEST_F(ComparisonTablesTest, ARequestBeforeThePanesHaveASizeRunsOnceShownAndOnlyTheLatest) {
    make(fourChanges(), true, false);
    // The tables are still hidden, so neither request runs and no change becomes active.
    tables->setRequest(ChangeJump(1));
    tables->setRequest(ChangeJump(3));
    EXPECT_EQ(tables->activeChange(), std::nullopt);

    // On show only the later request runs: change 3 at row 196 would want top row 194, past the
    // range, so the view ends at the maximum.
    show();
    EXPECT_EQ(tables->activeChange(), 3u);
    EXPECT_EQ(vertical(after)->value(), vertical(after)->maximum());
}

TEST_F(ComparisonTablesTest, EachRequestScrollsOnceAndOutOfRangeRequestsAreIgnored) {
    make(fourChanges());
    const ChangeJump request(1);
    tables->setRequest(request);
    vertical(before)->setValue(0);

    // The same request object set again after a manual scroll to 0 leaves the view there.
    tables->setRequest(request);
    EXPECT_EQ(vertical(before)->value(), 0);

    // Only changes 0 to 3 exist, so 4 and 1000 are ignored; at scroll 0 following keeps change 0
    // active.
    tables->setRequest(ChangeJump(4));
    tables->setRequest(ChangeJump(1000));
    EXPECT_EQ(vertical(before)->value(), 0);
    EXPECT_EQ(tables->activeChange(), 0u);

    // A newly built ChangeJump(1) scrolls again, to row 98.
    tables->setRequest(ChangeJump(1));
    EXPECT_EQ(vertical(before)->value(), 98 * tables->metrics().rowHeight);
}

// ----- selection

TEST_F(ComparisonTablesTest, SelectionTakesOnlyChangedRowsAndShowsInBothPanes) {
    make(fourChanges());

    // A click on unchanged row 5 selects nothing, and selections shows nothing was emitted for it.
    click(before, 5);
    EXPECT_TRUE(tables->selectedRows().empty());

    // Selecting row 10 in one pane and shift-clicking in the other extends one shared selection,
    // which keeps only the changed rows of the range.
    click(before, 10);
    click(after, 100, Qt::ShiftModifier);  // across unchanged rows 12 to 99
    EXPECT_EQ(tables->selectedRows(), (std::set<std::size_t>{10, 11, 100}));
    for (int column : {before, after}) {
        EXPECT_TRUE(shownSelected(column, 11));
        EXPECT_TRUE(shownSelected(column, 100));
        EXPECT_FALSE(shownSelected(column, 50));
    }

    // A control-click removes row 11; the three changes to the selection emitted once each.
    click(after, 11, Qt::ControlModifier);
    EXPECT_EQ(tables->selectedRows(), (std::set<std::size_t>{10, 100}));
    EXPECT_EQ(selections, (std::vector<std::set<std::size_t>>{
                              {10}, {10, 11, 100}, {10, 100}}));

    // A plain click on an unchanged row clears the selection.
    click(after, 50);
    EXPECT_TRUE(tables->selectedRows().empty());
}

TEST_F(ComparisonTablesTest, DraggingAcrossRowsSelectsTheChangedOnes) {
    make(fourChanges());
    QWidget* viewport = pane(after)->viewport();
    // The drag starts and ends on unchanged rows 9 and 13; only the changed rows it crosses, 10
    // and 11, are kept.
    QTest::mousePress(viewport, Qt::LeftButton, {}, onText(after, 9));
    QTest::mouseMove(viewport, onText(after, 11));
    QTest::mouseMove(viewport, onText(after, 13));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onText(after, 13));
    EXPECT_EQ(tables->selectedRows(), (std::set<std::size_t>{10, 11}));
}

TEST_F(ComparisonTablesTest, KeysMoveThroughTheRowsWithoutScrollingSideways) {
    make(fourChanges(true));
    // The sideways position of 200 must survive a row step and a jump to the end, in both panes.
    horizontal(after)->setValue(200);
    click(after, 10);
    QTest::keyClick(pane(after), Qt::Key_Down);
    EXPECT_EQ(tables->selectedRows(), (std::set<std::size_t>{11}));
    QTest::keyClick(pane(after), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(vertical(after)->value(), vertical(after)->maximum());
    EXPECT_EQ(horizontal(after)->value(), 200);
    EXPECT_EQ(horizontal(before)->value(), 200);
}

TEST_F(ComparisonTablesTest, AReadOnlyComparisonSelectsNothing) {
    // Without a Stage callback neither a click nor a shift-click selects, and selectionChanged
    // never fires.
    make(fourChanges(), false);
    click(before, 10);
    click(after, 100, Qt::ShiftModifier);
    EXPECT_TRUE(tables->selectedRows().empty());
    EXPECT_TRUE(selections.empty());
}

TEST_F(ComparisonTablesTest, AReadOnlyLineOpensForCopyingItsText) {
    make(numberedComparison(12, {2}), false);
    // A press, then the double click as the window system reports it.
    QWidget* viewport = pane(after)->viewport();
    const QPoint point = onText(after, 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QMouseEvent twice(QEvent::MouseButtonDblClick, point, viewport->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    // The opened field is a QLineEdit child of the pane, read-only and holding row 2's after text.
    auto* field = pane(after)->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->text(), "line 3 changed");
}

// ----- stage buttons

struct StageClick {
    const char* name;
    bool staging;
    bool busy;
    int column;
    std::size_t row;
    std::vector<std::set<std::size_t>> expected;
};

class StageButtonTest : public ComparisonTablesTest,
                        public testing::WithParamInterface<StageClick> {};

// Line 3 is replaced and a line is added after line 6 (row 6).
TEST_P(StageButtonTest, ReportsTheRowOfTheClickedLine) {
    const auto& click = GetParam();
    // Each case hovers the button and clicks it; only a changed side of a staging comparison that
    // is not busy reports its row, and a staged click leaves the selection empty.
    make(numberedComparison(12, {2}, {5}), click.staging);
    tables->setStagingBusy(click.busy);

    hover(click.column, onButton(click.column, click.row));
    QTest::mouseClick(pane(click.column)->viewport(), Qt::LeftButton, {},
                      onButton(click.column, click.row));
    EXPECT_EQ(staged, click.expected);
    if (!click.expected.empty()) {
        EXPECT_TRUE(tables->selectedRows().empty());
    }
}

// Row 2 is replaced, so both sides have a button; row 6 is the added line, whose empty before side
// has none; row 4 is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Clicks, StageButtonTest,
    testing::Values(StageClick{"ReplacedLineBefore", true, false, before, 2, {{2}}},
                    StageClick{"ReplacedLineAfter", true, false, after, 2, {{2}}},
                    StageClick{"AddedLineAfter", true, false, after, 6, {{6}}},
                    StageClick{"AddedLineHasNoBeforeButton", true, false, before, 6, {}},
                    StageClick{"UnchangedLine", true, false, after, 4, {}},
                    StageClick{"WhileStagingIsBusy", true, true, after, 2, {}},
                    StageClick{"ReadOnly", false, false, after, 2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second press of a double click neither stages again nor opens the line.
TEST_F(ComparisonTablesTest, ADoubleClickOnAStageButtonStagesItsLineOnce) {
    make(numberedComparison(12, {2}));
    QWidget* viewport = pane(after)->viewport();
    const QPoint point = onButton(after, 2);
    hover(after, point);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    // The first click stages row 2; mouseDClick then sends the double-click event, after which
    // there must still be one staged set, no selection and no line edit.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(staged, (std::vector<std::set<std::size_t>>{{2}}));
    EXPECT_TRUE(tables->selectedRows().empty());
    EXPECT_EQ(pane(after)->findChild<QLineEdit*>(), nullptr);
}

TEST_F(ComparisonTablesTest, TheStageTooltipWaitsForThePointerToRest) {
    make(numberedComparison(40, {2, 30}));
    const QPoint button = onButton(after, 2);
    hover(after, button);
    // One millisecond short of the 450 ms wait that the later tests advance by.
    clock->advance(449ms);
    EXPECT_TRUE(tooltips.empty());
    hover(after, button + QPoint(1, 1));  // within the same button: the wait goes on
    clock->advance(1ms);
    // The wait counts from entering the button, not from the last move inside it, so 450 ms after
    // entry one tooltip is emitted.
    ASSERT_EQ(tooltips.size(), 1u);
    const QRect cell = pane(after)->cellRect(2);
    const QPoint topLeft = pane(after)->viewport()->mapTo(tables.get(), cell.topLeft());
    // The rectangle is the button in the tables' coordinates: 2 pixels into the cell, 20 wide and
    // as tall as the row.
    EXPECT_EQ(tooltips[0], QRect(topLeft.x() + 2, topLeft.y(), 20, cell.height()));

    // Leaving the button for the text emits nullopt to take the tooltip back.
    hover(after, onText(after, 2));
    EXPECT_EQ(tooltips.size(), 2u);
    EXPECT_EQ(tooltips.back(), std::nullopt);
}

TEST_F(ComparisonTablesTest, ScrollingAClickOrLeavingTakesTheTooltipBack) {
    make(numberedComparison(40, {2, 30}));
    using Take = std::function<void()>;
    // Scrolling a pane, pressing on the text and hiding the window must each take a shown tooltip
    // back.
    const std::vector<std::pair<const char*, Take>> ways{
        {"scroll", [&] { vertical(before)->setValue(3); }},
        {"click", [&] { QTest::mousePress(pane(after)->viewport(), Qt::LeftButton, {},
                                          onText(after, 2)); }},
        {"hide", [&] { tables->hide(); }},
    };
    for (const auto& [name, take] : ways) {
        SCOPED_TRACE(name);
        // Each round starts shown and at the top, hovering text first so the pointer then enters
        // the button afresh; clearing the entries lets the counts start at zero.
        if (!tables->isVisible()) show();
        vertical(before)->setValue(0);
        hover(after, onText(after, 2));
        tooltips.clear();
        hover(after, onButton(after, 2));
        clock->advance(450ms);
        ASSERT_EQ(tooltips.size(), 1u);
        take();
        EXPECT_EQ(tooltips.size(), 2u);
        EXPECT_EQ(tooltips.back(), std::nullopt);
        // Ends the press left by the click round before the next round begins.
        QTest::mouseRelease(pane(after)->viewport(), Qt::LeftButton);
    }
}

TEST_F(ComparisonTablesTest, MovingAwayBeforeTheDelayShowsNoTooltip) {
    make(numberedComparison(40, {2, 30}));
    // 300 ms on the button, then 300 ms on text: 600 ms pass, but the rest on the button never
    // reaches 450 ms, so any emission must be nullopt.
    hover(after, onButton(after, 2));
    clock->advance(300ms);
    hover(after, onText(after, 2));
    clock->advance(300ms);
    for (const auto& shown : tooltips) EXPECT_EQ(shown, std::nullopt);
}

// ----- a long line is drawn piece by piece

// The colour most often seen in `row`'s band of the pane that the `known`
// colours do not include, and how often.
std::pair<QRgb, int> newColour(ComparisonPane* pane, std::size_t row, const std::set<QRgb>& known,
                               std::set<QRgb>* seen = nullptr) {
    // Grabs what the viewport draws, clips the row's cell to the image and skips its two top and
    // two bottom pixel rows; of the colours not in known it returns the most frequent with its
    // count, or {0, 0} when all are known.
    const QImage image = pane->viewport()->grab().toImage();
    const QRect band = pane->cellRect(row).intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = band.top() + 2; y < band.bottom() - 1; ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (seen) seen->insert(colour);
            if (!known.contains(colour)) ++counts[colour];
        }
    std::pair<QRgb, int> most{0, 0};
    for (const auto& [colour, count] : counts)
        if (count > most.second) most = {colour, count};
    return most;
}

TEST_F(ComparisonTablesTest, ALongLinesChangedWordIsHighlightedWhereItStands) {
    // One line of 20,000 characters whose word at 15,000 changes: far past
    // one piece, so only the pieces in view are laid out.
    const std::string head(15000, 'a');
    const std::string tail(5000, 'a');
    auto file = std::make_shared<FileComparison>("x\n" + head + " old " + tail + "\n",
                                                 "x\n" + head + " new " + tail + "\n", true);
    make(file);
    ComparisonPane* afterPane = pane(after);
    const std::size_t row = 1;
    // Row 1 is the long line; its after side must carry highlights for the test to mean anything.
    ASSERT_TRUE(file->rows[row].after && !file->rows[row].after->highlights.empty());

    // The columns are as wide as the long line.
    const double advance = QFontMetricsF(tables->metrics().font).horizontalAdvance(QLatin1Char('a'));
    // 15000 characters and a space put the new word at column 15001, so its x is codeX plus 15001
    // advances of one character.
    const int wordX = tables->metrics().codeX() + static_cast<int>(15001 * advance);
    ASSERT_GE(horizontal(after)->maximum(), wordX - 100);

    std::set<QRgb> atStart;
    // The colours drawn at scroll 0 are taken as the ordinary ones.
    newColour(afterPane, row, {}, &atStart);
    horizontal(after)->setValue(wordX - 100);
    // The word's highlight: one colour over the word's cell, not seen at the start.
    const int highlight = newColour(afterPane, row, atStart).second;
    // More than 40 pixels of one unseen colour show the highlight drawn where the word stands.
    EXPECT_GT(highlight, 40);

    // Away from the word only the glyphs' edges may differ from the start.
    horizontal(after)->setValue(wordX - 2000);
    // 2000 pixels left of the word, unseen colours must cover fewer than half as many pixels.
    EXPECT_LT(newColour(afterPane, row, atStart).second * 2, highlight);
}

TEST_F(ComparisonTablesTest, ALineWiderThanAHeaderSectionScrollsAsFarAsTheSectionGoes) {
    // 300,000 characters: wider than a header's section can be (a wider size
    // was ignored, leaving the column 100 pixels wide).
    const std::string line(300000, 'a');
    // The sides end in different letters, so the long row is a change.
    make(std::make_shared<FileComparison>("x\n" + line + "b\n", "x\n" + line + "c\n", true));
    for (const int side : {before, after}) {
        // Both columns are capped at widestColumn, and the horizontal range still reaches within
        // 2000 pixels of it.
        EXPECT_EQ(pane(side)->columnWidth(side), ComparisonMetrics::widestColumn);
        EXPECT_GT(horizontal(side)->maximum(), ComparisonMetrics::widestColumn - 2000);
    }
}

// ----- what the model hands over may be out of range

TEST_F(ComparisonTablesTest, DrawsStartsPastTheEndWithoutReadingThem) {
    auto file = numberedComparison(30, {2, 20});
    // Starts of 30, equal to the row count, and of the largest size_t lie past the 30 rows.
    file->changeStarts.push_back(30);
    file->changeStarts.push_back(std::size_t(-1));
    make(file);

    // Jumps to changes 2 and 3, which would name those starts, leave no change active, while
    // change 1 at row 20 still jumps.
    tables->setRequest(ChangeJump(2));
    tables->setRequest(ChangeJump(3));
    EXPECT_EQ(tables->activeChange(), std::nullopt);
    tables->setRequest(ChangeJump(1));
    EXPECT_EQ(tables->activeChange(), 1u);
    // Scrolling to both ends and grabbing the whole widget draws every row, and the grab must
    // yield an image.
    vertical(before)->setValue(vertical(before)->maximum());
    vertical(before)->setValue(0);
    EXPECT_FALSE(tables->grab().isNull());
}

}  // namespace
