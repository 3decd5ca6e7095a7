/*
 * Tests for the side-by-side file comparison widget: the header's labels and buttons for each load
 * state, how the header lays out at real and narrow widths, stepping between changes, staging
 * selected lines, the hover bubble, and which load result lands. HeldLoads blocks each background
 * load until the test releases it by call number, so a test controls the order in which results
 * arrive. The fixture's make() gives every view the same ManualClock, so hover delays pass only
 * when a test advances it. It can also wait for the first result. TearDown releases any held loads
 * before the view goes, then waits until no background job is left.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "app/Background.h"
#include "git/model/Failure.h"
#include "git/command/IndexUpdate.h"
#include "git/command/WorkingComparison.h"
#include "support/Changes.h"
#include "support/FixtureRepository.h"
#include "support/qt/ManualClock.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "support/ui/LayoutCheck.h"
#include "ui/comparison/ComparisonFixtures.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/kit/AppTooltipBubble.h"
#include "ui/workspace/WorkspaceColumns.h"

using namespace std::chrono_literals;

namespace {

// Column index of the right-hand pane; every click, cell lookup and scroll check in these tests
// goes through that pane.
constexpr int after = ComparisonModel::after;

// Loads that wait until the test releases them; call i returns outcome i.
class HeldLoads : public std::enable_shared_from_this<HeldLoads> {
public:
    // Outcome i is what the i-th call of run() returns or throws, counted in the order the calls
    // start.
    explicit HeldLoads(std::vector<std::function<FileComparison()>> outcomes)
        : outcomes_(std::move(outcomes)) {}

    // The loader holds a shared_ptr to this object, so a load still running on a background thread
    // keeps it alive after the view or the test has let go. The object must already be owned by a
    // shared_ptr, or shared_from_this throws.
    FileComparisonView::Load loader() {
        return [self = shared_from_this()] { return self->run(); };
    }
    // Call numbers may be released before that call has started; run() checks the set, so the
    // release is not lost. notify_all wakes every waiter, and each goes back to waiting unless its
    // own number is now in the set.
    void release(std::size_t call) {
        std::lock_guard lock(mutex_);
        released_.insert(call);
        changed_.notify_all();
    }
    // Releases only the numbers that have an outcome; a call numbered past the outcomes would fail
    // in outcomes_.at.
    void releaseAll() {
        for (std::size_t call = 0; call < outcomes_.size(); ++call) release(call);
    }
    // Read under the lock because background threads increment it in run().
    std::size_t started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    // Takes the next call number under the lock, then blocks until that number is released. The
    // lock is dropped before the outcome runs, so an outcome that throws (as Git::Failure cases
    // do) leaves the mutex free and the exception goes to the caller.
    FileComparison run() {
        std::unique_lock lock(mutex_);
        const std::size_t call = started_++;
        // The predicate makes spurious wakeups and wakeups meant for other calls wait again.
        changed_.wait(lock, [&] { return released_.contains(call); });
        lock.unlock();
        return outcomes_.at(call)();
    }

    std::vector<std::function<FileComparison()>> outcomes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Call numbers the test has let through; never cleared, so a released call stays released.
    std::set<std::size_t> released_;
    std::size_t started_ = 0;
};

class FileComparisonViewTest : public testing::Test {
protected:
    // Held loads go first: a load still blocked would keep a background job alive and settle()
    // would time out after 20 s. Then the view is destroyed and any job still finishing must end
    // before the next test.
    void TearDown() override {
        if (held) held->releaseAll();
        view.reset();
        EXPECT_TRUE(settle());
    }

    static bool settle() {
        return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
    }

    // The shared ManualClock replaces any clock in the options. The window is activated and
    // awaited so clicks and key focus reach it. wait=false is for held loads, whose result cannot
    // arrive until the test releases them.
    FileComparisonView& make(FileComparisonView::Load load,
                             FileComparisonView::Options options = {}, bool wait = true) {
        options.clock = clock;
        view = std::make_unique<FileComparisonView>(std::move(load), std::move(options));
        view->resize(760, 340);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        if (wait) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->result().has_value(); }, 20000));
        }
        return *view;
    }

    // The load copies the shared file on each call, so the view may load it more than once and a
    // test can still compare against the original.
    FileComparisonView& show(std::shared_ptr<const FileComparison> file,
                             FileComparisonView::Options options = {}) {
        return make([file] { return *file; }, std::move(options));
    }

    // Only labels visible within the view and with text, in findChildren order; tests compare the
    // whole list, so order and hidden labels both matter.
    QStringList labels() const {
        QStringList texts;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty()) texts << label->text();
        return texts;
    }
    // Matched by accessible name, not by shown text, so icon-only buttons are found too; nullptr
    // if none matches.
    QAbstractButton* button(const char* title) const {
        for (auto* button : view->findChildren<QAbstractButton*>())
            if (button->accessibleName() == QString::fromUtf8(title)) return button;
        return nullptr;
    }
    QPushButton* stageSelected() const {
        return view->findChild<QPushButton*>(QStringLiteral("stageSelected"));
    }
    QLabel* labelNamed(const QString& text) const {
        for (auto* label : view->findChildren<QLabel*>())
            if (label->text() == text) return label;
        return nullptr;
    }
    // An empty string means the counter label is hidden, not that it has empty text.
    QString counter() const {
        auto* label = view->findChild<QLabel*>(QStringLiteral("changeCounter"));
        return label->isVisibleTo(view.get()) ? label->text() : QString();
    }
    ComparisonPane* pane(int column) const { return view->tables()->pane(column); }
    // Clicks codeX() + 10 pixels into the right pane's cell, on the code text rather than the
    // gutter; pass Ctrl to add a row to the selection.
    void click(std::size_t row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = pane(after)->cellRect(row);
        QTest::mouseClick(pane(after)->viewport(), Qt::LeftButton, modifiers,
                          QPoint(cell.x() + view->tables()->metrics().codeX() + 10,
                                 cell.center().y()));
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<HeldLoads> held;
    std::unique_ptr<FileComparisonView> view;
};

// ----- the header and the states

struct HeaderCase {
    // Used as the test name suffix in the instantiation below.
    const char* name;
    // None: the load is still running.
    std::function<FileComparison()> load;
    // The expected visible labels, in the order labels() returns them.
    QStringList labels;
    bool navigation;  // the change buttons are there
    bool previous;
    bool next;
    bool tables;
};

FileComparison threeChanges() {
    return *numberedComparison(120, {5, 60, 110});
}

class HeaderTest : public FileComparisonViewTest, public testing::WithParamInterface<HeaderCase> {};

// A case with no load uses a held load that is never released during the test, so the view stays
// in its reading state; TearDown releases it.
TEST_P(HeaderTest, ShowsTheControlsAndTheStateOfTheLoad) {
    const auto& state = GetParam();
    if (state.load) {
        make(state.load);
    } else {
        held = std::make_shared<HeldLoads>(std::vector<std::function<FileComparison()>>{
            [] { return threeChanges(); }});
        make(held->loader(), {}, false);
    }
    EXPECT_EQ(labels(), state.labels);
    EXPECT_EQ(button("Previous change")->isVisibleTo(view.get()), state.navigation);
    EXPECT_EQ(button("Next change")->isVisibleTo(view.get()), state.navigation);
    EXPECT_EQ(button("Previous change")->isEnabled(), state.previous);
    EXPECT_EQ(button("Next change")->isEnabled(), state.next);
    EXPECT_FALSE(stageSelected()->isVisibleTo(view.get()));
    EXPECT_EQ(view->tables() != nullptr, state.tables);
}

INSTANTIATE_TEST_SUITE_P(
    States, HeaderTest,
    testing::Values(
        HeaderCase{"Reading", {}, {"Before", "After", "Reading file…"}, false, false, false, false},
        HeaderCase{"Failed",
                   [] () -> FileComparison {
                       // The failure's message is expected as its own label under "File preview
                       // unavailable".
                       throw Git::Failure{
                           "Side-by-side preview is available for UTF-8 text files."};
                   },
                   {"Before", "After", "File preview unavailable",
                    "Side-by-side preview is available for UTF-8 text files."},
                   false, false, false, false},
        // git's message: its lines kept, its other controls as escapes.
        HeaderCase{"FailedWithGitsMessage",
                   [] () -> FileComparison { throw Git::Failure{gitMessageWithControls}; },
                   {"Before", "After", "File preview unavailable", shownGitMessage},
                   false, false, false, false},
        HeaderCase{"Empty", [] { return FileComparison("", ""); },
                   {"Before", "After", "File is empty"}, true, false, false, false},
        HeaderCase{"WithoutChanges", [] { return FileComparison("a\nb\n", "a\nb\n"); },
                   {"Before", "After"}, true, false, false, true},
        HeaderCase{"OneChange", [] { return *numberedComparison(3, {1}); },
                   {"Before", "After", "1 of 1"}, true, false, false, true},
        HeaderCase{"ThreeChanges", threeChanges, {"Before", "After", "1 of 3"}, true, false, true,
                   true},
        HeaderCase{"ChangeStartsPastTheEndAreNotCounted",
                   [] {
                       // A start at 120 equals the line count of 120 and 100000 is far past it;
                       // neither is counted, so the counter still reads "1 of 3".
                       auto file = threeChanges();
                       file.changeStarts.push_back(120);
                       file.changeStarts.push_back(100000);
                       return file;
                   },
                   {"Before", "After", "1 of 3"}, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// In the history column at the default widths of the window sizes people
// use, the header shows the stage button's count and the counter whole.
TEST_F(FileComparisonViewTest, TheHeaderNeverCutsACountAtTheDefaultWidths) {
    std::set<std::size_t> nineteen;
    for (std::size_t line = 2; line < 40 * 19; line += 40) nineteen.insert(line);
    for (const int window : {1280, 1440, 1920}) {
        SCOPED_TRACE(window);
        // The history column gets what the window leaves after the three outer columns and their
        // separators.
        const auto outer = WorkspaceColumns::widths(WorkspaceColumns::defaults, window);
        const int history = window - static_cast<int>(outer[0] + outer[1] + outer[2] +
                                                      WorkspaceColumns::separators);
        show(numberedComparison(40 * 19, nineteen), {.stageLines = [](auto&, auto&) {}});
        view->resize(history, 500);
        const auto& starts = view->result()->value()->changeStarts;
        // Selects the first two changes, then Previous moves back to the first, giving the header
        // "Stage selected (2)" and "1 of 19" at once.
        click(starts[0]);
        click(starts[1], Qt::ControlModifier);
        QTest::mouseClick(button("Previous change"), Qt::LeftButton);
        // Lets the resize and the new texts reach the layout before sizes are measured.
        QCoreApplication::processEvents();

        ASSERT_EQ(stageSelected()->text(), "Stage selected (2)");
        EXPECT_GE(stageSelected()->width(), stageSelected()->sizeHint().width());
        auto* count = view->findChild<QLabel*>(QStringLiteral("changeCounter"));
        ASSERT_EQ(count->text(), "1 of 19");
        EXPECT_GE(count->width(), count->fontMetrics().horizontalAdvance(count->text()));
        // Each control's rectangle, mapped into view coordinates, must lie wholly inside the view.
        for (QWidget* part : {static_cast<QWidget*>(stageSelected()), static_cast<QWidget*>(count),
                              static_cast<QWidget*>(button("Next change"))}) {
            const QRect inView(part->mapTo(view.get(), QPoint()), part->size());
            EXPECT_TRUE(view->rect().contains(inView)) << part->objectName().toStdString();
        }
        // Each title over its own pane.
        auto* before = labelNamed(QStringLiteral("Before"));
        EXPECT_GE(before->width(), before->fontMetrics().horizontalAdvance(before->text()));
        const int rightPane = pane(after)->mapTo(view.get(), QPoint()).x();
        EXPECT_LT(before->mapTo(view.get(), QPoint(before->width(), 0)).x(), rightPane);
        EXPECT_GE(labelNamed(QStringLiteral("After"))->mapTo(view.get(), QPoint()).x(), rightPane);
        saveScreenshot(view.get(), QStringLiteral("comparison-header-%1").arg(window));
        // Each window width starts from a new view.
        view.reset();
    }
}

// In a pane at its narrowest, with counts of three digits, each title stays
// over its own pane and every control shows whole: what the halves cannot
// hold goes to a line of its own. Scrolling and selecting move no control.
TEST_F(FileComparisonViewTest, AtItsNarrowestEachTitleStaysOverItsPaneAndTheControlsStayPut) {
    // Every third line from 1 to 358: 120 changes, so both counts need three digits.
    std::set<std::size_t> changed;
    for (std::size_t line = 1; line < 3 * 120; line += 3) changed.insert(line);
    show(numberedComparison(3 * 120, changed), {.stageLines = [](auto&, auto&) {}});
    view->resize(340, 500);
    QCoreApplication::processEvents();
    auto* count = view->findChild<QLabel*>(QStringLiteral("changeCounter"));
    QAbstractButton* next = button("Next change");
    const auto place = [&](QWidget* part) { return QRect(part->mapTo(view.get(), QPoint()), part->size()); };
    // Recorded before any count grows, to show the controls do not shift when the texts get
    // longer.
    const QRect nextAtFirst = place(next);

    pane(after)->selectAll();
    // navigate takes a zero-based index, so 99 is the change shown as "100 of 120".
    view->navigate(99);
    QCoreApplication::processEvents();
    ASSERT_EQ(stageSelected()->text(), "Stage selected (120)");
    ASSERT_EQ(count->text(), "100 of 120");
    EXPECT_EQ(place(next), nextAtFirst);
    EXPECT_TRUE(LayoutCheck::isWhole(view.get()));
    auto* before = labelNamed(QStringLiteral("Before"));
    const int rightPane = pane(after)->mapTo(view.get(), QPoint()).x();
    EXPECT_LT(before->mapTo(view.get(), QPoint(before->width(), 0)).x(), rightPane);
    EXPECT_GE(labelNamed(QStringLiteral("After"))->mapTo(view.get(), QPoint()).x(), rightPane);
    for (QWidget* part : {static_cast<QWidget*>(stageSelected()), static_cast<QWidget*>(count), static_cast<QWidget*>(next)}) {
        EXPECT_GE(part->width(), part->sizeHint().width()) << part->objectName().toStdString();
        EXPECT_TRUE(view->rect().contains(place(part))) << part->objectName().toStdString();
    }
    saveScreenshot(view.get(), QStringLiteral("comparison-header-340"));
}

// ----- navigation

TEST_F(FileComparisonViewTest, StepsThroughThreeChangesAndFollowsTheScrolling) {
    show(std::make_shared<FileComparison>(threeChanges()));
    auto* previous = button("Previous change");
    auto* next = button("Next change");
    QScrollBar* scroll = pane(after)->verticalScrollBar();
    const int rowHeight = view->tables()->metrics().rowHeight;
    const int firstChange = 3 * rowHeight;  // two rows above row 5
    EXPECT_EQ(scroll->value(), firstChange);

    struct Step {
        QAbstractButton* click;
        QString counter;
        bool previous;
        bool next;
    };
    // Next twice, then Previous twice; Previous is disabled only at the first change and Next only
    // at the last.
    for (const auto& step : {Step{next, "2 of 3", true, true}, Step{next, "3 of 3", true, false},
                             Step{previous, "2 of 3", true, true},
                             Step{previous, "1 of 3", false, true}}) {
        SCOPED_TRACE(step.counter.toStdString());
        QTest::mouseClick(step.click, Qt::LeftButton);
        EXPECT_EQ(counter(), step.counter);
        EXPECT_EQ(previous->isEnabled(), step.previous);
        EXPECT_EQ(next->isEnabled(), step.next);
        EXPECT_EQ(view->tables()->activeChange(), view->selectedChange());
    }
    // Back at the first change, which the opening jump named too.
    EXPECT_EQ(scroll->value(), firstChange);

    // Scrolled on to the second change, Next goes to the third.
    scroll->setValue(55 * rowHeight);
    EXPECT_EQ(counter(), "2 of 3");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(counter(), "3 of 3");
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

// ----- staging

struct StagingCase {
    const char* name;
    // Whether the shown file itself allows staging single lines.
    bool allowsLineStaging;
    // Whether the caller passes a stageLines callback.
    bool stageLines;
    // The expected outcome: rows can be selected only when both of the above hold.
    bool selectable;
};

class StageSelectedTest : public FileComparisonViewTest,
                          public testing::WithParamInterface<StagingCase> {};

TEST_P(StageSelectedTest, OffersTheButtonOnlyWhereLinesCanBeStaged) {
    const auto& staging = GetParam();
    std::vector<std::set<std::size_t>> reported;
    auto file = numberedComparison(12, {1, 2, 8}, {}, staging.allowsLineStaging);
    FileComparisonView::Options options;
    if (staging.stageLines) {
        // The callback must receive the very comparison that was shown, with the selected row
        // numbers.
        options.stageLines = [&](const FileComparison& shown, const std::set<std::size_t>& rows) {
            EXPECT_EQ(shown, *file);
            reported.push_back(rows);
        };
    }
    show(file, std::move(options));

    click(1);
    click(2, Qt::ControlModifier);
    // Row 5 is unchanged, so this Ctrl-click adds nothing: three rows are selected, not four.
    click(5, Qt::ControlModifier);  // unchanged
    click(8, Qt::ControlModifier);
    if (!staging.selectable) {
        EXPECT_TRUE(view->selectedRows().empty());
        EXPECT_FALSE(stageSelected()->isVisibleTo(view.get()));
        return;
    }
    ASSERT_TRUE(stageSelected()->isVisibleTo(view.get()));
    EXPECT_EQ(stageSelected()->text(), "Stage selected (3)");

    view->setStagingBusy(true);
    EXPECT_FALSE(stageSelected()->isEnabled());
    view->setStagingBusy(false);
    QTest::mouseClick(stageSelected(), Qt::LeftButton);
    EXPECT_EQ(reported, (std::vector<std::set<std::size_t>>{{1, 2, 8}}));
    // The selection stays after staging.
    EXPECT_EQ(view->selectedRows(), (std::set<std::size_t>{1, 2, 8}));
}

INSTANTIATE_TEST_SUITE_P(Callers, StageSelectedTest,
                         testing::Values(StagingCase{"WorkingChange", true, true, true},
                                         StagingCase{"ReadOnlyCaller", true, false, false},
                                         StagingCase{"NoLineStaging", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileComparisonViewTest, StageSelectedPutsExactlyTheSelectedLinesIntoTheIndex) {
    const auto fixture = FixtureRepository::create();
    const std::string base = numberedLines(40);
    const std::string edited = numberedLines(40, {3, 20, 37});
    const std::string expected = numberedLines(40, {3, 37});
    fixture.commitFile("notes.txt", base, "Add notes");
    fixture.write("notes.txt", edited);
    const auto change = changeWithId(fixture, "unstaged:notes.txt");
    const auto repository = fixture.repository();

    make([change, repository] { return Git::comparison(change, repository); },
         {.stageLines = [&](const FileComparison& file, const std::set<std::size_t>& rows) {
             Git::updateIndex(Git::StageLines{change, file, rows}, repository);
         }});
    const auto& starts = view->result()->value()->changeStarts;
    ASSERT_EQ(starts.size(), 3u);
    click(starts[0]);
    // Next moves the active change to the third without changing the selection, which still holds
    // only the first change's row until the Ctrl-click below.
    QTest::mouseClick(button("Next change"), Qt::LeftButton);
    QTest::mouseClick(button("Next change"), Qt::LeftButton);
    click(starts[2], Qt::ControlModifier);
    ASSERT_EQ(stageSelected()->text(), "Stage selected (2)");
    QTest::mouseClick(stageSelected(), Qt::LeftButton);

    EXPECT_EQ(fixture.git({"show", ":notes.txt"}), expected);
    EXPECT_EQ(fixture.git({"diff", "--cached", "--numstat"}), "2\t2\tnotes.txt\n");
    EXPECT_EQ(fixture.read("notes.txt"), edited);
}

TEST_F(FileComparisonViewTest, TheStageBubbleOpensAwayFromTheNearerEdge) {
    show(numberedComparison(12, {1, 10}), {.stageLines = [](auto&, auto&) {}});
    auto* bubble = view->findChild<AppTooltipBubble*>();
    ASSERT_NE(bubble, nullptr);
    // Row 1 is near the top edge, so its bubble opens below the row; row 10 is near the bottom, so
    // its bubble opens above.
    for (const auto& [row, below] : {std::pair{std::size_t{1}, true}, {std::size_t{10}, false}}) {
        SCOPED_TRACE(row);
        const QRect cell = pane(after)->cellRect(row);
        QTest::mouseMove(pane(after)->viewport(), QPoint(cell.x() + 8, cell.center().y()));
        // Hover delays run on the manual clock; 450 ms is enough for the stage tooltip to appear.
        clock->advance(450ms);
        ASSERT_TRUE(view->stageTooltip().has_value());
        const auto placement = bubble->placement();
        ASSERT_TRUE(placement.has_value());
        if (below) {
            EXPECT_GT(placement->box.top(), view->stageTooltip()->bottom());
        } else {
            EXPECT_LT(placement->box.bottom(), view->stageTooltip()->top());
        }
    }
    // A point off any changed row hides both the tooltip and the bubble.
    QTest::mouseMove(pane(after)->viewport(), QPoint(300, 5));
    EXPECT_FALSE(view->stageTooltip().has_value());
    EXPECT_FALSE(bubble->placement().has_value());
}

TEST_F(FileComparisonViewTest, ShowsOneActiveChangeBesideTwoSelectedRows) {
    // A replaced line, an added line and a removed line, all on one screen.
    std::string old;
    std::string edited;
    for (int line = 1; line <= 14; ++line) {
        const std::string text = "    total = combine(total, item" + std::to_string(line) + ");\n";
        old += text;
        if (line == 3) {
            edited += "    total = combine(total, item3) + delta;\n";
        } else if (line == 7) {
            edited += text + "    log(total);\n";
        } else if (line != 11) {
            edited += text;
        }
    }
    const auto file = std::make_shared<FileComparison>(old, edited, true);
    show(file, {.stageLines = [](auto&, auto&) {}});
    const auto& starts = file->changeStarts;
    ASSERT_EQ(starts.size(), 3u);

    // The active change becomes the second while the selection is the first and third, so both
    // show at once.
    QTest::mouseClick(button("Next change"), Qt::LeftButton);
    click(starts[0]);
    click(starts[2], Qt::ControlModifier);
    const QRect cell = pane(after)->cellRect(starts[0]);
    QTest::mouseMove(pane(after)->viewport(), QPoint(cell.x() + 10, cell.center().y()));
    clock->advance(450ms);

    EXPECT_EQ(counter(), "2 of 3");
    EXPECT_EQ(view->tables()->activeChange(), 1u);
    EXPECT_EQ(stageSelected()->text(), "Stage selected (2)");
    EXPECT_TRUE(view->stageTooltip().has_value());
    saveScreenshot(view.get(), QStringLiteral("side-by-side-comparison"));
}

// ----- loading

TEST_F(FileComparisonViewTest, OnlyTheLoadOfTheLatestShowingLands) {
    // Call 0 yields one change and call 1 yields two, so the counter tells which result landed.
    held = std::make_shared<HeldLoads>(std::vector<std::function<FileComparison()>>{
        [] { return *numberedComparison(10, {1}); },
        [] { return *numberedComparison(10, {1, 5}); }});
    make(held->loader(), {}, false);
    // Calls are numbered as they start: the first showing's load must be call 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started() == 1; }, 20000));
    // Hiding and showing again starts a second load while the first is still blocked.
    view->hide();
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started() == 2; }, 20000));

    // The later load ends first and lands; the earlier one, released afterwards, must be dropped,
    // leaving "1 of 2".
    held->release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->result().has_value(); }, 20000));
    held->release(0);
    EXPECT_TRUE(settle());
    EXPECT_EQ(counter(), "1 of 2");
}

TEST_F(FileComparisonViewTest, ALoadEndingAfterTheViewWentAwayIsDropped) {
    held = std::make_shared<HeldLoads>(std::vector<std::function<FileComparison()>>{
        [] { return threeChanges(); }});
    make(held->loader(), {}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started() == 1; }, 20000));
    view->hide();
    // The load ends while the view is hidden and its result is not taken.
    held->release(0);
    EXPECT_TRUE(settle());
    EXPECT_FALSE(view->result().has_value());

    view.reset();  // and one that ends after the view is destroyed
    held = std::make_shared<HeldLoads>(std::vector<std::function<FileComparison()>>{
        [] { return threeChanges(); }});
    make(held->loader(), {}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started() == 1; }, 20000));
    // The view is destroyed while its load is blocked; the loader's shared_ptr keeps HeldLoads
    // alive, and settle() waits for the job to finish without a view.
    view.reset();
    held->release(0);
    EXPECT_TRUE(settle());
}

}  // namespace
