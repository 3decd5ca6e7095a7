/*
 * Tests of the main window over the WorkspaceViewTest fixture. Each test builds the window with
 * make or open over real repositories made on disk, waits with settle until the background jobs
 * have ended, and then checks the shown widgets through visible and labels, or the state of the
 * Workspace and the view. Some tests make the fake backend fail one git call with a message, or
 * hold one call and release it later, to see how the window behaves while that work is failing or
 * still running. Two suites are parameterized: one over the three error alerts and one over the
 * ways a reveal can end. The last two tests call static helpers of WorkspaceView without any
 * window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "git/history/LaneLayout.h"
#include "support/FixtureRepository.h"
#include "support/GeneratedHistory.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/GraphHeader.h"
#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/AppTooltipBubble.h"
#include "ui/kit/InspectorBackground.h"
#include "ui/kit/TooltipContainer.h"
#include "ui/kit/WrappedText.h"
#include "ui/workspace/CommitForm.h"
#include "ui/workspace/WorkspaceColumns.h"
#include "ui/workspace/WorkspaceView.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

TEST_F(WorkspaceViewTest, WithoutARepositoryShowsTheListBesideTheEmptyState) {
    make({});

    EXPECT_EQ(labels("noRepository"), (QStringList{
                            QStringLiteral("Open a Git repository"),
                            QStringLiteral("Choose a working folder to see its branch and "
                                           "uncommitted changes."),
                        }));
    // findChild returns the first QPushButton it meets, and the test expects the open button to be
    // that one. OpeningTheFirstRepositoryShowsTheColumns clicks the button found the same way.
    auto* button = view->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Open Repository…"));
    QWidget* list = visible("repositories");
    ASSERT_NE(list, nullptr);
    // The list may be dragged between 155 and 320 pixels wide and starts at 190.
    EXPECT_EQ(list->minimumWidth(), 155);
    EXPECT_EQ(list->maximumWidth(), 320);
    EXPECT_EQ(list->width(), 190);
    // No column layout is built until a repository is active.
    EXPECT_EQ(view->findChild<WorkspaceColumns*>(), nullptr);
}

TEST_F(WorkspaceViewTest, GraphAreaShowsReadingThenTheHistory) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});

    // This check runs before any wait, while the first reading that make started is still in
    // flight. Only the notice fills the slot at that point.
    EXPECT_EQ(labels("historySlot"), QStringList{QStringLiteral("Reading commit history…")});
    ASSERT_TRUE(settle());
    // The commit graph takes the place; no notice is left.
    EXPECT_EQ(labels("historySlot"), QStringList{});
    auto* columns = view->findChild<WorkspaceColumns*>();
    ASSERT_NE(columns, nullptr);
    EXPECT_NE(visible("branchesPane"), nullptr);
    EXPECT_NE(visible("changesPane"), nullptr);
}

TEST_F(WorkspaceViewTest, GraphAreaShowsAnEmptyHistoryAndAFailure) {
    const auto empty = FixtureRepository::create("main", "empty");
    // A path beside the empty repository that is never created, so reading its history fails with
    // git's own message.
    const Repository missing{(empty.path().parent_path() / "missing").string()};
    make({empty.repository(), missing});
    ASSERT_TRUE(settle());
    // This check expects the empty repository to be the one shown at first, before `missing` is
    // selected.
    EXPECT_EQ(labels("historySlot"), QStringList{QStringLiteral("No commits yet")});

    workspace->select(missing);
    ASSERT_TRUE(settle());
    const QStringList shown = labels("historySlot");
    // The failure shows a heading and then git's error text. That text must equal what the
    // workspace holds as the graph's error.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Couldn’t read commit history"));
    ASSERT_TRUE(workspace->graph() && !workspace->graph()->hasValue());
    EXPECT_EQ(shown[1].toStdString(), workspace->graph()->error());
    // git's message whole within the history column at its narrowest.
    view->resize(1440, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QWidget* slot = visible("historySlot");
    // Each visible label must lie wholly inside the slot. A word-wrapped label must also be at
    // least as tall as its text needs at its width, so that no line of the message is cut off.
    for (auto* label : slot->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(slot)) continue;
        const QRect inSlot(label->mapTo(slot, QPoint(0, 0)), label->size());
        EXPECT_TRUE(slot->rect().contains(inSlot)) << label->text().toStdString();
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
    }
    saveScreenshot(view.get(), QStringLiteral("history-failed-1440"));
}

// git's message shows as git's messages do in every pane that shows one: its
// lines kept, its other controls as escapes.
TEST_F(WorkspaceViewTest, GitsMessagesShowTheirControlsAsEscapesInThePanes) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    fixture.write("b.txt", "b\n");
    fixture.git({"add", "b.txt"});
    // Each case names the backend call to fail and a way to read back what the pane then shows.
    // QStringList::value returns an empty string when there is no label at that index, so a
    // missing label makes the comparison fail instead of crashing.
    const struct {
        const char* where;
        const char* failing;  // the git call that fails with the message
        std::function<QString()> shown;
    } cases[] = {
        {"the changes", "workingChanges", [this] { return labels("changesPane").value(2); }},
        {"the history", "commitGraph", [this] { return labels("historySlot").value(1); }},
        {"a commit", "commitStaged",
         [this] {
             // The commit case only fails once a commit is tried. It types a message, presses
             // Commit, and waits for the failed answer to reach the form's error text.
             auto* form = view->findChild<CommitForm*>();
             QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("commitMessage")),
                              QStringLiteral("Add b"));
             QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("commitButton")),
                               Qt::LeftButton);
             EXPECT_TRUE(settle());
             return form->findChild<WrappedText*>(QStringLiteral("commitError"))->text();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case needs a fresh backend because each one fails a different call. It is assigned
        // before open, so the new Workspace is built over it. useGit lets every other call go to
        // real git.
        backend = std::make_shared<FakeWorkspaceBackend>();
        backend->useGit();
        backend->respond(c.failing, FakeWorkspaceBackend::failing(gitMessageWithControls));
        open({fixture.repository()}, fixture.repository());
        EXPECT_EQ(c.shown().toStdString(), shownGitMessage.toStdString());
        // The window and workspace of one case are destroyed, and their jobs allowed to finish,
        // before the next case builds its own.
        view.reset();
        workspace.reset();
        ASSERT_TRUE(settle());
    }
}

TEST_F(WorkspaceViewTest, CommitFormPlaceStandsUnderTheInspectorOnlyWithChanges) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    EXPECT_EQ(visible("commitFooter"), nullptr);

    fixture.write("a.txt", "b\n");
    workspace->refresh();
    // Right after refresh the footer still follows the last reading, which had no changes. It
    // appears only once the new reading has ended.
    EXPECT_EQ(visible("commitFooter"), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_NE(visible("commitFooter"), nullptr);

    // Under the commit details too.
    view->setSelectedCommit(workspace->graph()->value().rows.at(0).commit);
    EXPECT_NE(visible("commitDetails"), nullptr);
    EXPECT_EQ(visible("changesPane"), nullptr);
    EXPECT_NE(visible("commitFooter"), nullptr);
    view->closeCommitDetails();
    EXPECT_NE(visible("changesPane"), nullptr);
}

TEST_F(WorkspaceViewTest, OpeningTheFirstRepositoryShowsTheColumns) {
    const auto fixture = FixtureRepository::create();
    make({});
    ASSERT_EQ(view->findChild<WorkspaceColumns*>(), nullptr);
    // The fake chooser answers the next folder request with this queued choice and records each
    // request in openings.
    chooser->choices.push_back(FolderChoice{.folder = fixture.path().string()});

    QTest::mouseClick(view->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(settle());

    ASSERT_EQ(chooser->openings.size(), 1u);
    // The request came from the open button, so it asks to open an existing folder and not to
    // create one.
    EXPECT_FALSE(chooser->openings[0].create);
    EXPECT_EQ(workspace->activeRepository(), fixture.repository());
    EXPECT_NE(view->findChild<WorkspaceColumns*>(), nullptr);
    EXPECT_EQ(view->findChild<QSplitter*>(QStringLiteral("emptyLayout")), nullptr);
}

TEST_F(WorkspaceViewTest, TooltipBubblesStayAboveRebuiltPanesAndTheInspectorHasItsBackground) {
    const auto fixture = FixtureRepository::create();
    make({});
    // The container is looked up before any repository is opened, so the column layout is built
    // after it.
    TooltipContainer* container = TooltipContainer::of(view.get());
    ASSERT_NE(container, nullptr);
    chooser->choices.push_back(FolderChoice{.folder = fixture.path().string()});
    workspace->openRepository();
    ASSERT_TRUE(settle());

    // The column layout came after the container; the bubble is still on top.
    QWidget* topmost = nullptr;
    // children() lists sibling widgets in stacking order, with the last one on top. The loop
    // therefore keeps the widget drawn above all the others.
    for (QObject* child : view->children())
        if (child->isWidgetType()) topmost = static_cast<QWidget*>(child);
    EXPECT_EQ(topmost, container->bubble());
    // Panes inside the new columns find the same container, so their tooltips use the one bubble
    // that stays on top.
    EXPECT_EQ(TooltipContainer::of(visible("changesPane")), container);
    EXPECT_NE(qobject_cast<InspectorBackground*>(visible("inspectorColumn")), nullptr);
    saveScreenshot(view.get(), QStringLiteral("workspace-columns"));
}

// One row of the alert table: the test's name suffix, the alert's expected title, and pointers to
// the Workspace setter and getter for that one error.
struct AlertCase {
    const char* name;
    const char* title;
    void (Workspace::*set)(std::optional<std::string>);
    const std::optional<std::string>& (Workspace::*get)() const;
};

class WorkspaceViewAlert : public WorkspaceViewTest,
                           public testing::WithParamInterface<AlertCase> {
protected:
    // Returns the first visible message box among the view's children, or null when none is
    // showing.
    QMessageBox* alert() const {
        for (auto* box : view->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
};

TEST_P(WorkspaceViewAlert, ShowsTheMessageAndOKClearsIt) {
    const AlertCase& c = GetParam();
    // No refresh is started, so no reading can set an error while the test drives one by hand.
    make({}, false);

    (workspace.get()->*c.set)("<b>main</b> went wrong.");
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(box->informativeText(), QStringLiteral("<b>main</b> went wrong."));
    // Shown as it is, not as markup.
    auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("OK"));

    QTest::mouseClick(box->buttons()[0], Qt::LeftButton);
    // Pressing OK clears the error held by the model, and the box closes.
    EXPECT_EQ((workspace.get()->*c.get)(), std::nullopt);
    EXPECT_EQ(alert(), nullptr);

    // A message the model drops itself closes the alert.
    (workspace.get()->*c.set)("Again.");
    ASSERT_NE(alert(), nullptr);
    // git's message: its lines kept, its other controls as escapes.
    (workspace.get()->*c.set)(gitMessageWithControls);
    EXPECT_EQ(alert()->informativeText().toStdString(), shownGitMessage.toStdString());
    (workspace.get()->*c.set)(std::nullopt);
    EXPECT_EQ(alert(), nullptr);
}

// The name lambda makes the test names end in Switch, Staging and Open.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceViewAlert,
    testing::Values(AlertCase{"Switch", "Couldn’t switch branch", &Workspace::setSwitchError,
                              &Workspace::switchError},
                    AlertCase{"Staging", "Couldn’t update staged files",
                              &Workspace::setStagingError, &Workspace::stagingError},
                    AlertCase{"Open", "Couldn’t add repository", &Workspace::setOpenError,
                              &Workspace::openError}),
    [](const auto& info) { return std::string(info.param.name); });

// The graph in the window: a commit 700 deep is revealed with one further
// reading, selected, and its details take the inspector.
TEST_F(WorkspaceViewTest, RevealingADeepCommitReadsUpToItAndSelectsIt) {
    const auto fixture = generatedHistory();
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    auto* graph = view->findChild<CommitGraphView*>(QStringLiteral("commitGraph"));
    ASSERT_NE(graph, nullptr);
    // Only a first page of 300 rows is read at first.
    ASSERT_EQ(graph->rowLayout().count(), 300);

    // git's own order of the whole history.
    const auto order = fixture.git({"rev-list", "--all", "--topo-order"});
    // rev-list prints one 40-character id per line, and each line ends in a newline, so line k
    // starts at k*41. For row 700 that is offset 28700.
    const std::string deep = order.substr(700 * 41, 40);
    view->selectTip(deep);
    // The commit is past the first page, so selecting it starts a further reading, and the graph
    // shows its reveal progress while that reading runs.
    EXPECT_TRUE(workspace->isLoadingMoreHistory());
    EXPECT_TRUE(graph->revealProgress()->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(graph->revealProgress()->isVisible());

    // One more reading takes the graph from 300 rows to 900, which includes row 700.
    EXPECT_EQ(graph->rowLayout().count(), 900);
    ASSERT_TRUE(view->selectedCommit());
    EXPECT_EQ(view->selectedCommit()->id, deep);
    // A met request is cleared, so later readings do not select the commit again.
    EXPECT_FALSE(view->revealTip());
    EXPECT_NE(visible("commitDetails"), nullptr);
    const QRect row = graph->rowRect(700);
    // The revealed row has also been scrolled into the viewport.
    EXPECT_TRUE(graph->viewport()->rect().contains(row.center()));

    // A click on another row selects it.
    QTest::mouseClick(graph->viewport(), Qt::LeftButton, {}, graph->rowRect(701).center());
    EXPECT_EQ(view->selectedCommit()->id, order.substr(701 * 41, 40));
}

// A reveal that ends before its deep commit is read: how it ends, and what
// is read in the end.
struct EndedReveal {
    // How the reveal is ended. The callback returns the id of the commit expected to be selected
    // afterwards.
    const char* name;
    // Ends the reveal; returns the commit then selected.
    std::function<std::string(WorkspaceView&, CommitGraphView&, FakeWorkspaceBackend&,
                              const Repository&, const std::string& order)>
        end;
    int rows;          // in the graph in the end
    // Counted from the backend's log by calls that begin with "commitGraph ".
    int graphReadings; // the first page's, and the new request's when there is one
};

// Lets gtest print a parameter by its name and not as raw bytes.
void PrintTo(const EndedReveal& c, std::ostream* out) {
    *out << c.name;
}

class WorkspaceViewEndedReveal : public WorkspaceViewTest,
                                 public testing::WithParamInterface<EndedReveal> {};

// The reading of a reveal that ends ends with it. The held reading then meets
// its stop in git, and nothing of it is shown.
TEST_P(WorkspaceViewEndedReveal, StopsItsReading) {
    const EndedReveal& c = GetParam();
    const auto fixture = generatedHistory();
    const std::string order = fixture.git({"rev-list", "--all", "--topo-order"});
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    auto* graph = view->findChild<CommitGraphView*>(QStringLiteral("commitGraph"));
    ASSERT_NE(graph, nullptr);
    // The hold is set before the reveal starts, so the historyPosition call it makes waits until
    // the test takes it and lets it go on.
    backend->hold("historyPosition");
    view->selectTip(order.substr(700 * 41, 40));
    const auto reading = backend->take("historyPosition", fixture.repository());
    ASSERT_TRUE(reading);
    ASSERT_TRUE(graph->revealProgress()->isVisible());

    const std::string selected = c.end(*view, *graph, *backend, fixture.repository(), order);
    // Ending the reveal must ask the held call to stop before it is allowed to run on.
    EXPECT_TRUE(reading->stop.stop_requested());
    // The released call now runs into its stop, and the settled graph must show none of its
    // result.
    reading->proceed();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(graph->revealProgress()->isVisible());
    EXPECT_EQ(graph->rowLayout().count(), c.rows);
    ASSERT_TRUE(view->selectedCommit());
    EXPECT_EQ(view->selectedCommit()->id, selected);
    EXPECT_FALSE(view->revealTip());
    const auto log = backend->log();
    const auto isGraphReading = [](const std::string& call) {
        return call.starts_with("commitGraph ");
    };
    EXPECT_EQ(std::count_if(log.begin(), log.end(), isGraphReading), c.graphReadings);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceViewEndedReveal,
    testing::Values(
        EndedReveal{"ClickOnARow",
                    [](WorkspaceView&, CommitGraphView& graph, FakeWorkspaceBackend&,
                       const Repository&, const std::string& order) {
                        // A click on row 5, inside the first page, ends the reveal and selects
                        // that row. The graph stays at 300 rows with only the first page's
                        // reading.
                        QTest::mouseClick(graph.viewport(), Qt::LeftButton, {},
                                          graph.rowRect(5).center());
                        return order.substr(5 * 41, 40);
                    },
                    300, 1},
        EndedReveal{"RequestForAnotherCommit",
                    [](WorkspaceView& view, CommitGraphView&, FakeWorkspaceBackend& backend,
                       const Repository& repository, const std::string& order) {
                        // Row 650 is also past the first page, so the new request needs a reading
                        // of its own.
                        const std::string other = order.substr(650 * 41, 40);
                        view.selectTip(other);
                        // Read at once, not after the dropped reading.
                        const auto reading = backend.take("historyPosition", repository);
                        EXPECT_TRUE(reading);
                        if (reading) reading->proceed();
                        return other;
                    },
                    900, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Sixty lanes at once: the Graph column stops at a third of the history
// column, so that the subjects of the first screen are in sight, until the
// user drags it out to every lane.
TEST_F(WorkspaceViewTest, AWideHistoryKeepsTheSubjectsInSightUntilTheGraphIsDraggedWider) {
    // A history whose graph needs at least 60 lanes side by side.
    const auto fixture = parallelBranches(60);
    open({fixture.repository()}, fixture.repository());
    // Screenshots at two common window sizes; the measured checks below run at 1920 by 1080.
    for (const QSize size : {QSize(1280, 800), QSize(1440, 900)}) {
        view->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        saveScreenshot(view.get(), QStringLiteral("graph-sixty-lanes-%1").arg(size.width()));
    }
    view->resize(1920, 1080);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* graph = visible<CommitGraphView>("commitGraph");
    ASSERT_NE(graph, nullptr);
    const int lanes = workspace->graph()->value().laneCount;
    ASSERT_GE(lanes, 60);

    const GraphColumns columns = graph->columns();
    const double titleX = columns.titleX(graph->graphWidth());
    const double dateX = columns.dateX(columns.contentWidth(graph->viewport()->width(), graph->graphWidth()));
    // There must be at least 200 pixels between where subjects begin and where the date column
    // begins, less the gap. Because the graph column is capped, there is nothing to scroll
    // sideways.
    EXPECT_GE(dateX - GraphColumns::gap - titleX, 200);
    EXPECT_EQ(graph->horizontalScrollBar()->maximum(), 0);
    // Each subject in view is drawn: dark text at the start of its title.
    const QImage image = graph->viewport()->grab().toImage();
    const auto [first, last] = graph->rowsInView();
    ASSERT_GT(last - first, 10);
    for (int row = first; row < last; ++row) {
        const int middle = graph->rowRect(row).center().y();
        bool inked = false;
        for (int x = static_cast<int>(titleX); x < titleX + 40 && !inked; ++x)
            for (int y = middle - 5; y <= middle + 5 && !inked; ++y)
                if (image.rect().contains(x, y)) inked = image.pixelColor(x, y).lightness() < 100;
        EXPECT_TRUE(inked) << row;
    }
    // The scroll area hides a bar once its range has settled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !graph->horizontalScrollBar()->isVisible(); }, 1000));
    graph->verticalScrollBar()->setValue(graph->verticalScrollBar()->maximum());
    saveScreenshot(view.get(), QStringLiteral("graph-sixty-lanes-1920"));

    // Dragged as far as it goes: every lane, stored as the Graph width.
    ColumnResizeHandle* divider = graph->header()->divider(GraphHeader::Column::graph);
    const QPoint start = divider->mapToGlobal(divider->rect().center());
    const auto at = [&](int x) { return divider->mapFromGlobal(start + QPoint(x, 0)); };
    QTest::mousePress(divider, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(divider, at(1000));
    QTest::mouseMove(divider, at(2000));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, at(2000));
    EXPECT_EQ(graph->graphWidth(), GraphColumns::laneWidth(lanes));
    EXPECT_EQ(preferences->value(GraphColumns::lanesKey).toDouble(), GraphColumns::laneWidth(lanes));
    EXPECT_GT(graph->horizontalScrollBar()->maximum(), 0);
}

// A request made before the history arrives is met when the graph is first
// shown, its row in the middle once the window has laid the graph out.
TEST_F(WorkspaceViewTest, ARequestPendingBeforeTheGraphIsShownIsMetThen) {
    const auto fixture = generatedHistory();
    // No reading is started yet, so the request below is made while there is no history at all.
    make({fixture.repository()}, false);
    const std::string row250 = fixture.git({"rev-list", "--all", "--topo-order"}).substr(250 * 41, 40);
    view->selectTip(row250);
    workspace->refresh();
    ASSERT_TRUE(settle());

    auto* graph = view->findChild<CommitGraphView*>(QStringLiteral("commitGraph"));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(view->selectedCommit());
    EXPECT_EQ(view->selectedCommit()->id, row250);
    // The request is met when the graph first appears, and then cleared.
    EXPECT_FALSE(view->revealTip());
    // Once the window's layout has settled, the row stands in the middle.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::abs(graph->rowRect(250).center().y() - graph->viewport()->height() / 2) <= 2;
        },
        5000));
}

TEST_F(WorkspaceViewTest, RevealRequestsAreNewEachTimeAndAStashPreviewDropsThem) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});
    ASSERT_TRUE(settle());

    // Not in the history: the graph leaves the request pending.
    const std::string elsewhere(40, 'f');
    view->selectTip(elsewhere);
    const auto first = view->revealTip();
    view->selectTip(elsewhere);
    ASSERT_TRUE(first && view->revealTip());
    EXPECT_EQ(view->revealTip()->commitID(), elsewhere);
    // Two requests for the same commit are still unequal, so asking again counts as a new request.
    EXPECT_NE(*view->revealTip(), *first);

    const Git::Stash stash{.selector = "stash@{0}", .commit = {.id = "s", .isStash = true}};
    // Previewing a stash drops any pending request and selects the stash's commit.
    view->previewStash(stash);
    EXPECT_EQ(view->revealTip(), std::nullopt);
    EXPECT_EQ(view->selectedCommit(), stash.commit);
}

TEST_F(WorkspaceViewTest, ChangingRepositoryDropsTheSelectionAndTheRevealRequest) {
    const auto first = FixtureRepository::create("main", "first");
    const auto second = FixtureRepository::create("main", "second");
    const auto tip = first.commitFile("a.txt", "a\n", "First");
    make({first.repository(), second.repository()});
    ASSERT_TRUE(settle());
    view->setSelectedCommit(CommitGraph::Commit{.id = tip});
    view->selectTip(std::string(40, 'f'));  // stays pending: not in the history

    // Choosing the active repository again only reads it again.
    workspace->select(first.repository());
    EXPECT_TRUE(view->selectedCommit() && view->revealTip());

    // Switching to another repository clears both, and the changes pane is still shown.
    workspace->select(second.repository());

    EXPECT_EQ(view->selectedCommit(), std::nullopt);
    EXPECT_EQ(view->revealTip(), std::nullopt);
    EXPECT_NE(visible("changesPane"), nullptr);
}

TEST_F(WorkspaceViewTest, StashDetailsCloseOnceTheStashIsGone) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    fixture.write("a.txt", "b\n");
    fixture.git({"stash", "push", "-m", "work"});
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->stashes() && workspace->stashes()->hasValue());
    const Git::Stash stash = workspace->stashes()->value().at(0);

    view->previewStash(stash);
    // While the stash still exists, the preview survives a fresh reading.
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->selectedCommit(), stash.commit);

    // Once git has dropped the stash, the next reading closes its details.
    fixture.git({"stash", "drop"});
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->selectedCommit(), std::nullopt);
}

TEST_F(WorkspaceViewTest, StashResolverFinishesOrClosesAndReadsTheRepositoryAgain) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    make({fixture.repository()});
    ASSERT_TRUE(settle());
    // The conflict carries no files. Only the resolver's opening and closing are under test.
    const Git::StashConflict conflict(fixture.path().string(), "main", "tip", "stash", "work", {});
    const QString key = Workspace::stashConflictKey(fixture.repository());
    // A saved state for this repository's conflict, so the test can see whether finishing removes
    // it.
    preferences->setValue(key, QByteArray("{}"));
    workspace->setStashResolver(conflict);

    view->finishStashResolution();
    // Finishing the resolution deletes that saved state.
    EXPECT_FALSE(preferences->value(key).isValid());
    view->closeStashResolver();

    EXPECT_EQ(workspace->stashResolver(), std::nullopt);
    // Closing the resolver starts a new reading of the repository, so the toolbar state is empty
    // until that reading ends. The final settle keeps that job from outliving the test.
    EXPECT_EQ(workspace->toolbarState(), std::nullopt);  // being read again
    ASSERT_TRUE(settle());
}

TEST_F(WorkspaceViewTest, ACloneIsAddedAndSelected) {
    const auto first = FixtureRepository::create("main", "first");
    const auto clone = FixtureRepository::create("main", "clone");
    make({first.repository()});
    ASSERT_TRUE(settle());

    view->cloned(clone.repository());

    // The clone goes to the end of the list and becomes active.
    EXPECT_EQ(workspace->repositories(),
              (std::vector<Repository>{first.repository(), clone.repository()}));
    EXPECT_EQ(workspace->activeRepository(), clone.repository());
    ASSERT_TRUE(settle());
}

TEST_F(WorkspaceViewTest, RevertAndTagRequestsNeedAnActiveRepository) {
    const CommitGraph::Commit commit{.id = "c1"};
    make({}, false);
    // With no active repository, both requests are ignored and leave no target.
    view->requestRevert(commit);
    view->requestTag(commit);
    EXPECT_FALSE(view->revertTarget().has_value());
    EXPECT_FALSE(view->tagTarget().has_value());

    const auto fixture = FixtureRepository::create();
    // After a repository is selected, the same requests record that repository and the commit.
    workspace->select(fixture.repository());
    view->requestRevert(commit);
    view->requestTag(commit);
    ASSERT_TRUE(view->revertTarget() && view->tagTarget());
    EXPECT_EQ(view->revertTarget()->repository, fixture.repository());
    EXPECT_EQ(view->tagTarget()->commit, commit);
}

TEST_F(WorkspaceViewTest, FileHistoryOfAStashedUntrackedFileStartsAtItsTree) {
    const auto fixture = FixtureRepository::create();
    make({fixture.repository()}, false);
    view->setSelectedCommit(CommitGraph::Commit{.id = "stash", .isStash = true});

    // An added file of a stashed commit that carries untrackedTree has its history start at that
    // tree and not at the stash commit.
    view->showFileHistory({.status = "Added", .path = "new.txt", .untrackedTree = "tree"});
    ASSERT_TRUE(view->historyRequest());
    EXPECT_EQ(view->historyRequest()->revision, "tree");
    EXPECT_EQ(view->historyRequest()->path, "new.txt");

    // A file without untrackedTree starts at the selected stash's own id.
    view->showFileHistory({.status = "Modified", .path = "a.txt"});
    EXPECT_EQ(view->historyRequest()->revision, "stash");
}

TEST(WorkspaceViewValues, TagsByCommitKeepTargetedTagsInListOrder) {
    const std::vector<Git::Tag> tags{
        {.objectID = "1", .name = "b", .target = "c1"},
        {.objectID = "2", .name = "a", .target = "c1"},
        {.objectID = "3", .name = "blob"},
        {.objectID = "4", .name = "c", .target = "c2"},
    };

    const auto byCommit = WorkspaceView::tagsByCommit(Result<std::vector<Git::Tag>>::success(tags));
    // Tags are grouped under their target commit and keep their list order: "b" stays before "a".
    // A tag without a target, here "blob", is left out.
    EXPECT_EQ(byCommit, (std::map<std::string, std::vector<Git::Tag>>{
                            {"c1", {tags[0], tags[1]}}, {"c2", {tags[3]}}}));
    // No tag list at all, or a failed reading of one, gives an empty map.
    EXPECT_TRUE(WorkspaceView::tagsByCommit(std::nullopt).empty());
    EXPECT_TRUE(
        WorkspaceView::tagsByCommit(Result<std::vector<Git::Tag>>::failure("no tags")).empty());
}

TEST(WorkspaceViewValues, HistoryWindowGetsBranchNamesOnlyForAFile) {
    const std::vector<CommitGraph::Commit> commits{{.id = "c2", .parents = {"c1"}}, {.id = "c1"}};
    const CommitGraph graph(commits, {{"c2", {"main"}}}, {{"c2", {"main"}}}, {}, false,
                            std::nullopt);
    const auto loaded = std::optional(Result<CommitGraph>::success(graph));
    const Repository repository{"/r"};

    // For a file's history each commit gets a branch name. c1 has no name of its own in the graph,
    // yet it is named main because c2 on main leads to it.
    EXPECT_EQ(WorkspaceView::historyBranchNames(HistoryRequest(repository, "a.txt"), loaded),
              (std::map<std::string, std::string>{{"c2", "main"}, {"c1", "main"}}));
    // A history request without a path, or a graph that was never read, gives no names.
    EXPECT_TRUE(
        WorkspaceView::historyBranchNames(HistoryRequest(repository, std::nullopt), loaded).empty());
    EXPECT_TRUE(
        WorkspaceView::historyBranchNames(HistoryRequest(repository, "a.txt"), std::nullopt).empty());
}

}  // namespace
