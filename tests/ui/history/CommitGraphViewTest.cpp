#include "ui/history/CommitGraphView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "GraphTesting.h"
#include "git/history/HistoryLoading.h"
#include "support/FixtureRepository.h"
#include "support/GeneratedHistory.h"
#include "support/qt/ManualClock.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "support/ui/LayoutCheck.h"
#include "ui/kit/TooltipContainer.h"
#include "ui/history/CommitLaneDrawing.h"
#include "ui/history/GraphDate.h"
#include "ui/history/GraphHeader.h"
#include "ui/kit/ColumnResizeHandle.h"

namespace {

using namespace GraphTesting;

// The view with the window's state and actions played by the test: the
// selection and the request it writes, and the calls it makes. Like the
// Workspace, a further page sets the loading flag at once.
class CommitGraphViewTest : public testing::Test {
protected:
    CommitGraphView& make(const CommitGraph& graph, QSize size = {900, 400}) {
        view = std::make_unique<CommitGraphView>(
            preferences,
            CommitGraphView::Bindings{
                .selectedCommit = [this]() -> const std::optional<CommitGraph::Commit>& {
                    return selected;
                },
                .setSelectedCommit = [this](auto commit) { selected = std::move(commit); },
                .revealTip = [this]() -> const std::optional<BranchTipRequest>& { return request; },
                .setRevealTip = [this](auto value) { request = std::move(value); },
            },
            CommitGraphView::Actions{
                .loadMore =
                    [this](const std::optional<std::string>& revealing) {
                        loads.push_back(revealing.value_or("button"));
                        view->setLoadingState(true, std::nullopt);
                    },
                .requestRevert = [this](const auto& commit) { reverts.push_back(commit.id); },
                .requestTag = [this](const auto& commit) { tagged.push_back(commit.id); },
            });
        view->setGraph(&graph);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // A further page arrives, as the Workspace publishes it: the graph, then the flag.
    void arrive(const CommitGraph& graph, std::optional<std::string> error = std::nullopt) {
        view->setGraph(&graph);
        view->setLoadingState(false, std::move(error));
    }

    void ask(const std::string& commitID) {
        request = BranchTipRequest(commitID);
        view->revealTipChanged();
    }

    void click(int row, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at = view->rowRect(row).center();
        QTest::mouseClick(view->viewport(), button, {}, at);
    }

    // The row's vertical centre against the viewport's middle.
    int offCentre(int row) const {
        return view->rowRect(row).center().y() - view->viewport()->height() / 2;
    }

    // The view in a window of its own that shows the tooltips' bubbles, which
    // come on `clock`; `prepare` runs before the window shows.
    TooltipContainer* showInWindow(const CommitGraph& graph, QSize windowSize, QSize viewSize,
                                   const std::function<void()>& prepare = {}) {
        window = std::make_unique<QWidget>();
        window->resize(windowSize);
        TooltipContainer* container = tooltipContainer(window.get(), clock);
        make(graph, viewSize);
        view->setParent(window.get());
        if (prepare) prepare();
        window->show();
        view->show();
        return container;
    }

    // The view is the test's own, whichever way the test ends.
    ~CommitGraphViewTest() override {
        if (view && window) view->setParent(nullptr);
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<QWidget> window;
    std::optional<CommitGraph::Commit> selected;
    std::optional<BranchTipRequest> request;
    std::vector<std::string> loads, reverts, tagged;
    std::unique_ptr<CommitGraphView> view;
};

// ----- a real history

struct SmallHistory {
    FixtureRepository fixture = FixtureRepository::create();
    CommitGraph graph;

    SmallHistory() : graph(build()) {}

    CommitGraph build() {
        fixture.commit("Base");
        fixture.switchToNewBranch("topic");
        fixture.commit("Topic work");
        fixture.checkout("main");
        fixture.commit("Main work");
        fixture.merge("topic", "Merge branch 'topic'");
        fixture.git({"tag", "-a", "-m", "First release", "v1"});
        fixture.write("notes.txt", "draft\n");
        fixture.git({"stash", "push", "-q", "--include-untracked", "-m", "Keep"});
        auto read = Git::commitGraph(fixture.repository(), 300);
        // As the stash list marks its commits.
        for (auto& row : read.rows)
            if (row.id() == fixture.revParse("refs/stash")) row.commit.isStash = true;
        return read;
    }

    int rowOf(const std::string& revision) const {
        const std::string id = fixture.revParse(revision);
        for (std::size_t i = 0; i < graph.rows.size(); ++i)
            if (graph.rows[i].id() == id) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(CommitGraphViewTest, AClickSelectsTheRowsCommitAndDropsAPendingReveal) {
    const SmallHistory history;
    make(history.graph);
    ask(std::string(40, 'f'));  // not in the history: stays pending
    ASSERT_TRUE(request);

    const int row = history.rowOf("HEAD~1");
    click(row);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, history.fixture.revParse("HEAD~1"));
    EXPECT_EQ(selected->subject, "Main work");
    EXPECT_FALSE(request);

    // The pointer leaving the row on the way up selects nothing.
    selected.reset();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->rowRect(row).center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->rowRect(row + 1).center());
    EXPECT_FALSE(selected);
}

TEST_F(CommitGraphViewTest, ContextMenuOffersATagForEveryRowAndARevertExceptForAStash) {
    const SmallHistory history;
    make(history.graph, {900, 600});
    struct Case {
        std::string revision;
        QStringList items;
    };
    const Case cases[] = {
        {"HEAD", {QStringLiteral("Create Tag…"), QStringLiteral("Revert Commit…")}},
        {"refs/stash", {QStringLiteral("Create Tag…")}},
    };
    for (const auto& c : cases) {
        const int row = history.rowOf(c.revision);
        ASSERT_GE(row, 0) << c.revision;
        QContextMenuEvent event(QContextMenuEvent::Mouse, view->rowRect(row).center(),
                                view->viewport()->mapToGlobal(view->rowRect(row).center()));
        QApplication::sendEvent(view->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.revision;
        QStringList items;
        for (auto* action : menu->actions()) items << action->text();
        EXPECT_EQ(items, c.items) << c.revision;
        for (auto* action : menu->actions()) EXPECT_FALSE(action->icon().isNull()) << c.revision;
        menu->actions().back()->trigger();
        menu->close();
    }
    const std::string head = history.fixture.revParse("HEAD");
    EXPECT_EQ(reverts, std::vector<std::string>{head});
    EXPECT_EQ(tagged, std::vector<std::string>{history.fixture.revParse("refs/stash")});
}

// ----- reveal

TEST_F(CommitGraphViewTest, ARevealOfALoadedCommitSelectsItAndCentresIt) {
    const auto graph = straight(200);
    // Asked while the view is shown, and pending when it is first shown.
    for (const bool pendingAtFirst : {false, true}) {
        view.reset();
        selected.reset();
        if (pendingAtFirst) request = BranchTipRequest("c150");
        make(graph);
        if (!pendingAtFirst) ask("c150");

        ASSERT_TRUE(selected) << pendingAtFirst;
        EXPECT_EQ(selected->id, "c150");
        EXPECT_FALSE(request);
        EXPECT_LE(std::abs(offCentre(150)), 1) << pendingAtFirst;
        EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
        EXPECT_TRUE(loads.empty());
    }

    // A row near the top cannot come to the middle; it is selected all the same.
    ask("c1");
    EXPECT_EQ(selected->id, "c1");
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

TEST_F(CommitGraphViewTest, ARevealBeyondTheLoadedRowsReadsFurtherUntilFoundExhaustedOrFailed) {
    const auto firstPage = straight(300, true);
    const auto found = straight(900, true);
    const auto exhausted = straight(420, false);
    const auto stillMore = straight(600, true);
    struct Case {
        const char* name;
        const CommitGraph* page;
        std::optional<std::string> error;
        bool revealed;
    };
    const Case cases[] = {
        {"found", &found, std::nullopt, true},
        {"exhausted", &exhausted, std::nullopt, false},
        {"failed", &firstPage, "fatal: out of memory", false},
    };
    for (const auto& c : cases) {
        view.reset();
        loads.clear();
        selected.reset();
        request.reset();
        make(firstPage);
        EXPECT_FALSE(view->revealProgress()->isVisible());
        ask("c650");
        // One reading for the whole way, naming the commit it is for.
        EXPECT_EQ(loads, std::vector<std::string>{"c650"}) << c.name;
        EXPECT_TRUE(view->revealProgress()->isVisible()) << c.name;
        view->revealTipChanged();  // tried again while the page is read
        EXPECT_EQ(loads.size(), 1u) << c.name;

        arrive(*c.page, c.error);
        EXPECT_FALSE(view->revealProgress()->isVisible()) << c.name;
        EXPECT_EQ(request.has_value(), !c.revealed) << c.name;
        EXPECT_EQ(selected.has_value(), c.revealed) << c.name;
        if (c.revealed) {
            EXPECT_LE(std::abs(offCentre(650)), 1) << c.name;
        }
        EXPECT_EQ(loads.size(), 1u) << c.name;
    }

    // While more history exists and nothing failed, each finished page asks for the next.
    view.reset();
    loads.clear();
    make(firstPage);
    ask("c650");
    arrive(stillMore);
    EXPECT_EQ(loads, (std::vector<std::string>{"c650", "c650"}));
    arrive(found);
    EXPECT_EQ(selected->id, "c650");
}

// The reading shows over the rows, and a click on a row still drops the
// request, the reading going on unseen.
TEST_F(CommitGraphViewTest, AReadingRevealShowsItsProgressUntilARowIsClicked) {
    const auto firstPage = straight(300, true);
    make(firstPage);
    ask("c650");
    QWidget* progress = view->revealProgress();
    ASSERT_TRUE(progress->isVisible());
    auto* text = progress->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Reading commit history…"));
    EXPECT_TRUE(view->viewport()->rect().contains(progress->geometry()));
    saveScreenshot(view.get(), QStringLiteral("graph-reveal-reading"));

    // Under the panel as anywhere else.
    const QPoint under = progress->geometry().center();
    const int row = view->rowAt(under);
    ASSERT_GE(row, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, under);
    EXPECT_FALSE(request);
    EXPECT_EQ(selected->id, "c" + std::to_string(row));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(loads.size(), 1u);
}

// ----- footer

TEST_F(CommitGraphViewTest, LoadMoreFooterFollowsTheHistoryAndTheLoading) {
    const auto more = straight(3, true);
    make(more);
    QWidget* footer = view->footer();
    QPushButton* button = view->loadMoreButton();
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Load More Commits"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(view->loadErrorLabel()->isVisible());
    // Right under the last row.
    EXPECT_EQ(footer->y(), view->rowRect(2).bottom() + 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(loads, std::vector<std::string>{"button"});
    EXPECT_FALSE(button->isEnabled());

    // A failed page: the message under the button, which may be tried again.
    view->setLoadingState(false, "fatal: out of memory");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(view->loadErrorLabel()->isVisible());
    EXPECT_EQ(view->loadErrorLabel()->text(), QStringLiteral("fatal: out of memory"));
    EXPECT_EQ(view->loadErrorLabel()->textFormat(), Qt::PlainText);
    // git's message: its lines kept, its other controls as escapes.
    view->setLoadingState(false, gitMessageWithControls);
    EXPECT_EQ(view->loadErrorLabel()->text().toStdString(), shownGitMessage.toStdString());

    // No more history: no footer, whatever the error.
    const auto complete = straight(3, false);
    view->setGraph(&complete);
    EXPECT_FALSE(footer->isVisible());
}

// A failure under the button the user just clicked comes into view whole,
// wrapped to the view's width; with the footer out of sight nothing moves.
TEST_F(CommitGraphViewTest, ALoadFailureComesIntoViewWhole) {
    const auto more = straight(30, true);
    const std::string error =
        "error: RPC failed; curl 92 HTTP/2 stream 5 was not closed cleanly: CANCEL (err 8)\n"
        "error: 2771 bytes of body are still expected\n"
        "fetch-pack: unexpected disconnect while reading sideband packet\n"
        "fatal: early EOF\n"
        "fatal: fetch-pack: invalid index-pack output for "
        "/home/someone/projects/customer-billing-service-backend/.git/objects/pack/tmp_pack_XXXXXX";
    make(more, {500, 400});
    QScrollBar* rows = view->verticalScrollBar();
    rows->setValue(rows->maximum());
    QTest::mouseClick(view->loadMoreButton(), Qt::LeftButton);
    view->setLoadingState(false, error);
    QLabel* message = view->loadErrorLabel();
    const QRect shown(message->mapTo(view->viewport(), QPoint(0, 0)), message->size());
    EXPECT_TRUE(view->viewport()->rect().contains(shown))
        << shown.y() << " " << shown.height() << " " << view->viewport()->height();
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_EQ(rows->value(), rows->maximum());
    saveScreenshot(view.get(), QStringLiteral("graph-load-failure"));

    // Scrolled to the top, a later failure leaves the rows where they are.
    rows->setValue(0);
    view->setLoadingState(true, std::nullopt);
    view->setLoadingState(false, "fatal: the remote end hung up unexpectedly");
    EXPECT_EQ(rows->value(), 0);
}

// ----- rows and columns

TEST_F(CommitGraphViewTest, NotesChangeTheRowHeightAndTheDotStaysLevelWithTheText) {
    auto rows = straight(3);
    rows.rows[1].branchCreations = creations(3);
    rows.rows[1].color = 5;
    make(rows);
    const auto dotAt = [&](int row) {
        const QImage image = view->viewport()->grab().toImage();
        const QRect rect = view->rowRect(row);
        const double x = view->columns().graphX() + CommitLaneDrawing::point(0, 0).x();
        return image.pixelColor(static_cast<int>(x), rect.top() + GraphRowLayout::commitHeight / 2 +
                                                         view->rowLayout().extra(row));
    };
    const QColor lane5 = CommitLaneDrawing::color(5, view->palette());

    EXPECT_EQ(view->rowRect(1).height(), 66);
    EXPECT_EQ(view->rowRect(2).top(), view->rowRect(1).bottom() + 1);
    EXPECT_EQ(dotAt(1), lane5);  // 47 points from the row's top
    view->setShowCreationNotes(false);
    EXPECT_EQ(view->rowRect(1).height(), 38);
    EXPECT_EQ(dotAt(1), lane5);  // 19 points from the top
}

TEST_F(CommitGraphViewTest, DividersStoreTheirWidthsWithinTheirLimits) {
    auto wide = straight(3);
    for (auto& each : wide.rows) each.passingLanes = {{29, 1}};
    wide.laneCount = 30;  // 402 points of lanes
    make(wide, {900, 300});
    const auto drag = [&](GraphHeader::Column column, int distance) {
        // The divider moves with the column edge: positions are the screen's.
        ColumnResizeHandle* divider = view->header()->divider(column);
        const QPoint start = divider->mapToGlobal(divider->rect().center());
        const auto at = [&](int x) { return divider->mapFromGlobal(start + QPoint(x, 0)); };
        QTest::mousePress(divider, Qt::LeftButton, {}, at(0));
        QTest::mouseMove(divider, at(distance / 2));
        QTest::mouseMove(divider, at(distance));
        QTest::mouseRelease(divider, Qt::LeftButton, {}, at(distance));
    };
    const auto stored = [&](const QString& key) { return preferences->value(key).toDouble(); };
    // Never dragged: a third of the view.
    EXPECT_EQ(view->graphWidth(), 300);
    EXPECT_FALSE(preferences->value(GraphColumns::lanesKey).isValid());

    struct Case {
        GraphHeader::Column column;
        int distance;
        QString key;
        double width;
    };
    const Case cases[] = {
        {GraphHeader::Column::branch, 40, GraphColumns::branchKey, 198},
        {GraphHeader::Column::branch, -400, GraphColumns::branchKey, 60},
        {GraphHeader::Column::graph, 50, GraphColumns::lanesKey, 350},  // from 300
        {GraphHeader::Column::graph, -400, GraphColumns::lanesKey, 25},  // one lane
        {GraphHeader::Column::graph, 1000, GraphColumns::lanesKey, 402},  // all lanes
        // The Date divider widens its column leftwards.
        {GraphHeader::Column::date, -20, GraphColumns::dateKey, 132},
        {GraphHeader::Column::date, 100, GraphColumns::dateKey, 105},
    };
    for (const auto& c : cases) {
        drag(c.column, c.distance);
        EXPECT_EQ(stored(c.key), c.width) << c.key.toStdString() << " " << c.distance;
    }
    // The rows follow the header: the dividers sit in the gaps between the cells.
    const GraphColumns columns = view->columns();
    EXPECT_EQ(columns.branch, 60);
    EXPECT_EQ(view->header()->divider(GraphHeader::Column::branch)->x(), 60);
    EXPECT_EQ(view->header()->divider(GraphHeader::Column::graph)->x(), 60 + 8 + 402);

    // The dragged width holds in a wider graph, and a narrower one draws all
    // its lanes without rewriting the preference.
    preferences->setValue(GraphColumns::lanesKey, 200.0);
    auto wider = straight(3);
    wider.laneCount = 90;
    view->setGraph(&wider);
    EXPECT_EQ(view->header()->divider(GraphHeader::Column::graph)->x(), 60 + 8 + 200);
    auto narrower = straight(3);
    narrower.laneCount = 5;
    view->setGraph(&narrower);
    EXPECT_EQ(view->header()->divider(GraphHeader::Column::graph)->x(), 60 + 8 + 77);
    EXPECT_EQ(stored(GraphColumns::lanesKey), 200);
}

// Lanes beyond the Graph column stop at its edge, fading out over its last
// points; the title keeps its place after the column.
TEST_F(CommitGraphViewTest, LanesBeyondTheGraphColumnFadeOutAtItsEdge) {
    auto rows = straight(3);
    for (auto& each : rows.rows)
        for (int lane = 1; lane < 90; ++lane) each.passingLanes.push_back({lane, 0});
    rows.laneCount = 90;
    make(rows, {900, 300});
    const double edge = view->columns().graphX() + view->graphWidth();
    const QImage image = view->viewport()->grab().toImage();
    const int y = view->rowRect(1).top() + 2;
    const auto laneAt = [&](double x) {
        // The lane nearest x.
        const int lane = static_cast<int>(std::lround((x - view->columns().graphX()) / 13.0)) - 1;
        return std::pair{lane, image.pixelColor(
                                   static_cast<int>(view->columns().graphX() + 13 + 13 * lane), y)};
    };
    // Every lane lies at the same fraction of a pixel as lane 0; the
    // antialiasing may still differ by a shade.
    const QColor lane = laneAt(view->columns().graphX() + 13).second;
    const QColor background = image.pixelColor(static_cast<int>(edge) + 4, y);
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               8;
    };
    ASSERT_FALSE(near(lane, background));

    const auto [inside, insideColor] = laneAt(edge - 40);
    EXPECT_TRUE(near(insideColor, lane)) << inside;
    const auto [fading, fadingColor] = laneAt(edge - 6);
    EXPECT_FALSE(near(fadingColor, lane)) << fading;
    EXPECT_FALSE(near(fadingColor, background)) << fading;
    const auto [beyond, beyondColor] = laneAt(edge + 20);
    EXPECT_EQ(beyondColor, background) << beyond;
    saveScreenshot(view.get(), QStringLiteral("graph-cut-lanes"));
}

// Sixty branches merged one after another: a narrow Graph column cuts the
// lanes of most rows, and every row still shows its commit in the row's
// colour, in its lane or marked at the column's edge.
TEST_F(CommitGraphViewTest, EveryRowShowsItsCommitInANarrowGraphColumn) {
    const auto fixture = parallelBranches(60);
    const auto wide = Git::commitGraph(fixture.repository(), 300);
    ASSERT_GE(wide.laneCount, 60);
    const struct {
        const char* name;
        double dragged;  // 0: never dragged
        QSize size;
    } cases[] = {
        {"dragged to four lanes", GraphColumns::laneWidth(4), {900, 400}},
        {"fitted within a third of the view", 0, {600, 400}},
    };
    for (const auto& c : cases) {
        if (c.dragged > 0)
            preferences->setValue(GraphColumns::lanesKey, c.dragged);
        else
            preferences->remove(GraphColumns::lanesKey);
        auto clock = std::make_shared<ManualClock>();
        make(wide, c.size);
        view->setClock(clock);
        QScrollBar* bar = view->verticalScrollBar();
        std::set<int> seen;
        int cutOff = 0;
        // Half a page at a time, so that every mark is seen whole.
        for (int top = 0;; top += bar->pageStep() / 2) {
            bar->setValue(top);
            clock->advance(std::chrono::seconds(1));  // the column fits the rows in view
            const QImage image = view->viewport()->grab().toImage();
            const auto [first, last] = view->rowsInView();
            for (int index = first; index < last; ++index) {
                const QRect rect = view->rowRect(index);
                const int centerY = GraphRowLayout::commitHeight / 2 + view->rowLayout().extra(index);
                // The mark wholly in view (the row may be taller than the view).
                if (rect.top() + centerY - 6 < 0 || rect.top() + centerY + 6 >= image.height()) continue;
                if (!seen.insert(index).second) continue;
                const auto& row = wide.rows[static_cast<std::size_t>(index)];
                const auto mark = CommitLaneDrawing::commitMark(row, view->graphWidth(), centerY);
                EXPECT_LE(mark.center.x() + mark.radius, view->graphWidth()) << c.name << " " << index;
                const QPointF origin(view->columns().graphX(), rect.top());
                const QColor color = CommitLaneDrawing::color(row.color, view->palette());
                EXPECT_EQ(image.pixelColor((origin + mark.center).toPoint()).name(), color.name())
                    << c.name << " row " << index;
                if (mark.isCutOff()) {
                    ++cutOff;
                    // The first pixel wholly inside the arrow, level with the dot.
                    const double arrowX = origin.x() + mark.arrow.boundingRect().left();
                    const QPoint arrow(static_cast<int>(std::ceil(arrowX)),
                                       static_cast<int>(origin.y() + mark.center.y()));
                    EXPECT_EQ(image.pixelColor(arrow).name(), color.name())
                        << c.name << " arrow of row " << index;
                }
            }
            if (top >= bar->maximum()) break;
        }
        EXPECT_EQ(seen.size(), wide.rows.size()) << c.name;
        EXPECT_GT(cutOff, static_cast<int>(wide.rows.size()) / 3) << c.name;
        bar->setValue(bar->maximum() / 2);
        clock->advance(std::chrono::seconds(1));
        saveScreenshot(view.get(), QStringLiteral("graph-marks-%1").arg(c.size.width()));
    }
}

// A commit marked at the column's edge is its row's like any other: the
// row's tooltip tells its history and a click there selects it.
TEST_F(CommitGraphViewTest, ACommitMarkedAtTheEdgeKeepsItsRowsTooltipAndClick) {
    using namespace std::chrono_literals;
    auto rows = straight(3);
    rows.rows[1].lane = 20;
    rows.rows[1].color = 3;
    rows.rows[1].incomingLanes = {{20, 3}};
    rows.rows[1].passingLanes = {{0, 0}};
    rows.rows[1].branchNames = {"topic"};
    rows.laneCount = 21;
    preferences->setValue(GraphColumns::lanesKey, GraphColumns::laneWidth(4));
    TooltipContainer* container = showInWindow(rows, {900, 300}, {900, 300});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const auto mark = CommitLaneDrawing::commitMark(rows.rows[1], view->graphWidth(), 19);
    ASSERT_TRUE(mark.isCutOff());
    const QPointF origin(view->columns().graphX(), view->rowRect(1).top());
    const QPoint at = (origin + mark.center).toPoint();
    QTest::mouseMove(view->viewport(), at);
    clock->advance(450ms);
    const auto bubble = container->shown();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->content.sections,
              (QList<TooltipSection>{{QStringLiteral("First-parent history"), {QStringLiteral("topic")}}}));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, "c1");
}

// Until dragged, the Graph column fits the lanes of the rows in view, not the
// widest row loaded: at once when the graph or the view's size changes or a
// reveal jumps, and after scrolling only once it rests, so that the subjects
// do not slide sideways while the rows go by.
TEST_F(CommitGraphViewTest, TheGraphColumnFitsTheLanesOfTheRowsInView) {
    using namespace std::chrono_literals;
    auto rows = straight(60);
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        rows.rows[i].passingLanes = {{i < 20 ? 2 : 29, 1}};
    rows.laneCount = 30;
    make(rows, {900, 300});
    view->setClock(clock);
    const double narrow = GraphColumns::laneWidth(3);
    const auto wide = [&] {
        return std::min(GraphColumns::laneWidth(30),
                        GraphColumns::automaticGraphCap(view->viewport()->width()));
    };
    const auto dividerX = [&] { return view->header()->divider(GraphHeader::Column::graph)->x(); };
    ASSERT_LT(narrow, wide());
    EXPECT_EQ(view->graphWidth(), narrow);
    EXPECT_EQ(dividerX(), static_cast<int>(view->columns().graphX() + narrow));

    // Steps closer together than the rest keep the width.
    for (const int row : {15, 30, 40}) {
        view->verticalScrollBar()->setValue(38 * row);
        clock->advance(200ms);
        EXPECT_EQ(view->graphWidth(), narrow) << row;
    }
    clock->advance(100ms);
    EXPECT_EQ(view->graphWidth(), wide());
    EXPECT_EQ(dividerX(), static_cast<int>(view->columns().graphX() + wide()));
    view->verticalScrollBar()->setValue(0);
    clock->advance(300ms);
    EXPECT_EQ(view->graphWidth(), narrow);

    // A reveal refits with its jump.
    ask("c45");
    EXPECT_EQ(view->graphWidth(), wide());
    view->verticalScrollBar()->setValue(0);
    clock->advance(300ms);
    ASSERT_EQ(view->graphWidth(), narrow);

    // A taller view brings wider rows in at once.
    view->resize(900, 1000);
    EXPECT_EQ(view->graphWidth(), wide());
    view->resize(900, 300);
    EXPECT_EQ(view->graphWidth(), narrow);

    // So does a new graph.
    auto wider = rows;
    for (auto& each : wider.rows) each.passingLanes = {{29, 1}};
    view->setGraph(&wider);
    EXPECT_EQ(view->graphWidth(), wide());
}

// A note longer than the Commit column ends with an ellipsis at its edge,
// clear of the Date column, and shows whole in its tooltip.
TEST_F(CommitGraphViewTest, ALongNoteEndsAtTheCommitColumnAndShowsWholeInItsTooltip) {
    const std::string name = "feature/" + std::string(120, 'n');
    auto rows = straight(3);
    rows.rows[1].branchCreations = {{.name = name, .startingPoint = "HEAD"}};
    make(rows, {700, 300});
    const GraphColumns columns = view->columns();
    const double dateX = columns.dateX(columns.contentWidth(view->viewport()->width(), view->graphWidth()));
    const int lineY = view->rowRect(1).top();  // the middle of the first note line

    const QImage image = view->viewport()->grab().toImage();
    const QColor background = image.pixelColor(image.width() - 2, lineY);
    for (int x = static_cast<int>(dateX) - static_cast<int>(GraphColumns::gap); x < image.width(); ++x)
        for (int y = lineY - 5; y <= lineY + 5; ++y)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;

    const auto targets = view->tooltipsAt(QPoint(static_cast<int>(dateX) - 14, lineY));
    ASSERT_FALSE(targets.empty());
    EXPECT_LE(targets.front().rect.right(), dateX - GraphColumns::gap);
    EXPECT_EQ(targets.front().content.text,
              QString::fromStdString(name) + QStringLiteral(" created\nCreated · Date unavailable"));
    saveScreenshot(view.get(), QStringLiteral("graph-long-note"));
}

TEST_F(CommitGraphViewTest, ANewGraphKeepsTheScrollPositionAndTheSelection) {
    const auto first = straight(300, true);
    make(first);
    click(5);
    view->verticalScrollBar()->setValue(38 * 100);
    const auto longer = straight(600, true);
    arrive(longer);
    EXPECT_EQ(view->verticalScrollBar()->value(), 38 * 100);
    EXPECT_EQ(view->rowAt(QPoint(300, 1)), 100);
    EXPECT_EQ(selected->id, "c5");
}

// ----- assistive technologies

TEST_F(CommitGraphViewTest, RowsInViewAreAListOfNamedSelectableItems) {
    auto rows = straight(50);
    rows.rows[0].localTips = {"main", "topic"};
    rows.rows[0].branchLabel = "main";
    make(rows, {900, 200});
    view->setTagsByCommit({{"c0", {{.name = "v1"}}}});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->viewport());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const auto [first, last] = view->rowsInView();
    EXPECT_EQ(list->childCount(), last - first);
    EXPECT_LT(list->childCount(), 10);  // the rows in view, not all 50

    QAccessibleInterface* top = list->child(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->role(), QAccessible::ListItem);
    EXPECT_EQ(top->text(QAccessible::Name),
              QStringLiteral("main, topic, Tags: v1, Commit 0, ") +
                  graphDate(rows.rows[0].commit.committedAt));
    EXPECT_FALSE(top->state().selected);

    // Pressing an item selects its commit, as a click does.
    top->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, "c0");
    EXPECT_TRUE(top->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
}

// ----- tooltips

// In a view narrower than its columns need, the Commit column at its least
// holds a fork point's label beside a tag chip and a title: the chip's name
// and the title each show at least as an ellipsis, whole in a tooltip.
TEST_F(CommitGraphViewTest, ACrampedTaggedForkRowShowsItsTagAndItsTitle) {
    const std::string subject = "Describe the scheduler for the regional settlement teams";
    std::vector<CommitGraph::Row> rows;
    for (const char* id : {"one", "two"}) {
        rows.push_back(row(id, subject));
        rows.back().incomingLanes = {{0, 0}, {1, 1}};
    }
    const auto shown = graph(std::move(rows), 2);
    showInWindow(shown, {400, 300}, {300, 200}, [&] {
        view->setTagsByCommit({
            {"one", {{.name = "release/settlement-scheduler-for-every-region"}}},
            {"two", {{.name = "release/settlement-scheduler-for-every-region"},
                     {.annotation = "As the regional teams tried it", .name = "settlement-scheduler-trial"}}},
        });
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_LT(view->viewport()->width(), view->columns().contentWidth(0, view->graphWidth()));
    EXPECT_TRUE(LayoutCheck::isWhole(window.get()));
}

TEST_F(CommitGraphViewTest, CellsAndRowsShowTheirTooltipsAfterTheDelay) {
    using namespace std::chrono_literals;
    const std::string longName = "feature/a-branch-name-far-too-long-for-the-branch-column";
    const std::string longSubject(300, 'x');
    std::vector<CommitGraph::Row> rows;
    rows.push_back(row("c0", "Named"));
    rows.back().localTips = {longName, "zeta"};
    rows.back().branchLabel = longName;
    rows.push_back(row("c1", "Tagged"));
    rows.push_back(row("c2", "Created"));
    rows.back().branchCreations = creations(1);
    rows.push_back(row("c3", longSubject));
    rows.back().branchNames = {"main"};
    rows.push_back(row("c4", "Forked"));
    rows.back().incomingLanes = {{0, 0}, {1, 1}};
    rows.push_back(row("c5", "Plain"));
    const auto shown = graph(std::move(rows), 2);

    TooltipContainer* container = showInWindow(shown, {1000, 500}, {1000, 500}, [&] {
        view->setTagsByCommit({{"c1", {{.name = "v1"}, {.name = "v2"}}}});
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const GraphColumns columns = view->columns();
    const double titleX = columns.titleX(view->graphWidth());
    const double dateX = columns.dateX(columns.contentWidth(view->viewport()->width(), view->graphWidth()));
    const auto middle = [&](int r) { return view->rowRect(r).center().y(); };
    struct Case {
        const char* name;
        QPoint at;
        std::optional<TooltipContent> bubble;
    };
    const Case cases[] = {
        {"clipped branch name and the other tips", QPoint(30, middle(0)),
         TooltipContent{QString::fromStdString(longName),
                        {{QStringLiteral("Also points here"), {QStringLiteral("zeta")}}}}},
        {"two tags", QPoint(static_cast<int>(titleX) + 8, middle(1)),
         TooltipContent{QStringLiteral("v1\n\nv2"), {}}},
        {"note line", QPoint(static_cast<int>(titleX) - 35, view->rowRect(2).top() + 2),
         TooltipContent{QStringLiteral("b0 created\nCreated · Date unavailable"), {}}},
        {"clipped title and the row's history", QPoint(static_cast<int>(titleX) + 100, middle(3)),
         TooltipContent{QString::fromStdString(longSubject),
                        {{QStringLiteral("First-parent history"), {QStringLiteral("main")}}}}},
        {"fork point", QPoint(static_cast<int>(dateX) - 8 - 4, middle(4)),
         TooltipContent{GraphRowCells::forkPointTooltip, {}}},
        {"nothing to tell", QPoint(static_cast<int>(titleX) + 20, middle(5)), std::nullopt},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(view->viewport(), c.at);
        clock->advance(449ms);
        EXPECT_FALSE(container->shown()) << c.name;
        clock->advance(1ms);
        const auto bubble = container->shown();
        EXPECT_EQ(bubble.has_value(), c.bubble.has_value()) << c.name;
        if (bubble && c.bubble) {
            EXPECT_EQ(bubble->content.text.toStdString(), c.bubble->text.toStdString()) << c.name;
            EXPECT_EQ(bubble->content.sections, c.bubble->sections) << c.name;
        }
    }
    // Leaving the rows takes the bubble away at once.
    QTest::mouseMove(view->viewport(), QPoint(30, view->rowRect(5).bottom() + 20));
    EXPECT_FALSE(container->shown());
}

// Scrolled sideways, a row's bubble points at the part of the row in view,
// not at the middle of the whole row far to the left.
TEST_F(CommitGraphViewTest, ARowsTooltipPointsAtTheRowsVisiblePart) {
    using namespace std::chrono_literals;
    auto rows = straight(3);
    rows.rows[1].branchNames = {"main"};
    rows.laneCount = 40;
    preferences->setValue(GraphColumns::lanesKey, 500.0);
    TooltipContainer* container = showInWindow(rows, {900, 300}, {400, 300}, [&] { view->move(450, 0); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    ASSERT_GT(view->horizontalScrollBar()->value(), 300);

    QTest::mouseMove(view->viewport(), QPoint(200, view->rowRect(1).center().y()));
    clock->advance(450ms);
    const auto bubble = container->shown();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->content.sections.size(), 1);
    const QRect viewport(view->viewport()->mapTo(window.get(), QPoint(0, 0)), view->viewport()->size());
    EXPECT_TRUE(viewport.contains(bubble->rect)) << bubble->rect.x() << " " << bubble->rect.width();
}

// The viewport hears nothing of the pointer while it is on "Load More
// Commits": the last row's bubble goes when the pointer reaches the button,
// and once the page has arrived the bubble is the new row's now under it.
TEST_F(CommitGraphViewTest, ARowsBubbleFollowsThePointerOntoLoadMoreAndThroughTheNewPage) {
    using namespace std::chrono_literals;
    const auto named = [](CommitGraph rows) {
        for (auto& each : rows.rows) each.branchNames = {"main"};
        return rows;
    };
    const auto first = named(straight(3, true));
    const auto longer = named(straight(12, false));
    TooltipContainer* container = showInWindow(first, {900, 500}, {900, 500});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto rowInRoot = [&](int row) {
        const QRect rect = view->rowRect(row);
        return QRect(view->viewport()->mapTo(window.get(), rect.topLeft()), rect.size());
    };

    QTest::mouseMove(view->viewport(), view->rowRect(2).center());
    clock->advance(450ms);
    ASSERT_TRUE(container->shown());
    EXPECT_EQ(container->shown()->rect.top(), rowInRoot(2).top());

    QPushButton* button = view->loadMoreButton();
    QTest::mouseMove(button, button->rect().center());
    clock->advance(450ms);
    EXPECT_FALSE(container->shown());

    QTest::mouseClick(button, Qt::LeftButton);
    arrive(longer);
    clock->advance(450ms);
    const QPoint pointer = view->viewport()->mapFromGlobal(QCursor::pos());
    const auto bubble = container->shown();
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(bubble->rect.contains(view->viewport()->mapTo(window.get(), pointer)));
    EXPECT_GT(bubble->rect.top(), rowInRoot(2).top());
    saveScreenshot(window.get(), QStringLiteral("graph-bubble-after-load-more"));
}

// Home and End go to the first and the last loaded row, from anywhere.
TEST_F(CommitGraphViewTest, HomeAndEndGoToTheFirstAndTheLastLoadedRow) {
    const auto rows = straight(60, true);
    make(rows, {600, 300});
    view->setFocus();
    QScrollBar* bar = view->verticalScrollBar();
    const QRect viewport = view->viewport()->rect();
    const struct {
        const char* name;
        Qt::Key key;
        int value;
        int shownRow;
    } cases[] = {
        {"end", Qt::Key_End, bar->maximum(), 59},
        {"home", Qt::Key_Home, 0, 0},
    };
    for (const auto& c : cases) {
        bar->setValue(bar->maximum() / 2);
        QTest::keyClick(view.get(), c.key);
        EXPECT_EQ(bar->value(), c.value) << c.name;
        EXPECT_TRUE(viewport.contains(view->rowRect(c.shownRow))) << c.name;
        saveScreenshot(view.get(), QStringLiteral("graph-key-%1").arg(c.name));
    }
}

// A column narrower than its title cuts it with an ellipsis and shows it
// whole in the title's tooltip; a whole title has none.
TEST_F(CommitGraphViewTest, AColumnTitleCutShortShowsWholeInItsTooltip) {
    using namespace std::chrono_literals;
    auto rows = straight(3);
    rows.laneCount = 10;
    preferences->setValue(GraphColumns::lanesKey, GraphColumns::laneWidth(1));
    TooltipContainer* container = showInWindow(rows, {900, 300}, {900, 300});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GraphHeader* header = view->header();
    const GraphColumns columns = view->columns();
    const int middle = GraphHeader::height / 2;
    const struct {
        const char* what;
        int x;
        std::optional<QString> shown;
    } cases[] = {
        {"Graph, one lane wide", static_cast<int>(columns.graphX()) + 4, QStringLiteral("Graph")},
        {"Commit, whole", static_cast<int>(columns.titleX(view->graphWidth())) + 10, std::nullopt},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(header, QPoint(c.x, middle));
        clock->advance(450ms);
        const auto bubble = container->shown();
        EXPECT_EQ(bubble ? std::optional(bubble->content.text) : std::nullopt, c.shown) << c.what;
        QTest::mouseMove(window.get(), QPoint(5, 295));
        clock->advance(450ms);
    }
}

}  // namespace
