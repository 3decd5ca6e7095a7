/*
 * Tests the help's graph lessons: the eleven lesson histories, the diagrams drawn from them, the
 * stepper that pages through them, and the history-shape panel that reuses one lesson. Each
 * lesson's graph is turned into a HelpCommitDiagram, and its rows are read back as plain
 * DiagramRow values so they can be compared with the hand-written table below. The drawing tests
 * show and grab each diagram before reading any pixel or geometry, because those exist only once
 * the window has been exposed. The lesson table is matched to GraphLesson::all() by position, so
 * both lists must keep the same order.
 */
#include <gmock/gmock.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include "support/qt/QtPrinters.h"
#include "ui/help/GraphLesson.h"
#include "ui/help/GraphReadingExamples.h"
#include "ui/help/HelpCommitDiagram.h"
#include "ui/history/CommitLaneDrawing.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"

namespace {

using testing::ElementsAreArray;

// One diagram row reduced to plain values (commit id, lane and the text lines in shown order) so
// gmock can compare whole rows with the defaulted equality.
struct DiagramRow {
    std::string id;
    int lane = 0;
    std::vector<std::string> lines;  // notes, subject, tips or "Fork point"

    friend bool operator==(const DiagramRow&, const DiagramRow&) = default;
};

// Lets gtest print rows in failure messages as id@lane followed by the quoted lines, e.g. main@0
// ["Update README" "master" ].
void PrintTo(const DiagramRow& row, std::ostream* out) {
    *out << row.id << "@" << row.lane << " [";
    for (const auto& line : row.lines) *out << '"' << line << "\" ";
    *out << ']';
}

// Expected title, lane count and rows of one lesson, with rows listed top to bottom as the diagram
// shows them.
struct LessonCase {
    std::string title;
    int laneCount = 0;
    std::vector<DiagramRow> rows;
};

// Creation note shared by the lessons whose branch creation names its source.
const std::string featureFromMaster = "feature/search created from master";

// What each lesson's history lays out to, read off the lane layout's rules:
// one lane per line that must stay apart, the notes from recorded or
// inferred creations, "Fork point" where nothing names the fork.
const std::vector<LessonCase> lessons{
    {"Linear history", 1, {{"main", 0, {"Update README", "master"}}, {"base", 0, {"Initial commit"}}}},
    {"New branch at the same commit", 1,
     {{"base", 0, {featureFromMaster, "Initial commit", "feature/search, master"}}}},
    {"Only the feature branch advances", 1,
     {{"feature", 0, {"Add search", "feature/search"}},
      {"base", 0, {featureFromMaster, "Initial commit", "master"}}}},
    {"Both branches advance", 2,
     {{"main", 0, {"Update README", "master"}},
      {"feature", 1, {"Add search", "feature/search"}},
      {"base", 0, {featureFromMaster, "Initial commit"}}}},
    {"Creation with an unknown source", 2,
     {{"main", 0, {"Update README", "master"}},
      {"feature", 1, {"Add search", "feature/search"}},
      {"base", 0, {"feature/search created", "Initial commit"}}}},
    {"Inferred branch creation", 2,
     {{"main", 0, {"Update README", "master"}},
      {"feature", 1, {"Add search", "feature/search"}},
      {"base", 0, {featureFromMaster, "Merge branch 'docs' into master"}},
      {"docs", 1, {"Edit guide"}},
      {"start", 0, {"master created from docs", "Initial commit"}}}},
    {"Fork without a branch name", 2,
     {{"main", 0, {"Update README"}}, {"feature", 1, {"Add search"}},
      {"base", 0, {"Initial commit", "Fork point"}}}},
    {"Feature merged into master", 2,
     {{"merge", 0, {"Merge branch 'feature/search' into master", "master"}},
      {"main", 0, {"Update README"}},
      {"feature", 1, {"Add search", "feature/search"}},
      {"base", 0, {featureFromMaster, "Initial commit"}}}},
    {"Master merged into the feature", 2,
     {{"merge", 0, {"Merge branch 'master' into feature/search", "feature/search"}},
      {"feature", 0, {"Add search"}},
      {"main", 1, {"Update README", "master"}},
      {"base", 0, {featureFromMaster, "Initial commit"}}}},
    {"Fast-forward", 1,
     {{"feature", 0, {"Add search", "feature/search, master"}}, {"base", 0, {"Initial commit"}}}},
    {"Several branches merged together", 3,
     {{"merge", 0, {"Merge search and export into master", "master"}},
      {"main", 0, {"Update README"}},
      {"feature", 1, {"Add search", "feature/search"}},
      {"export", 2, {"Add export", "feature/export"}},
      {"base", 0, {"Initial commit", "Fork point"}}}},
};

// Reads the diagram's rows in display order, taking the id and lane from each row's graph row and
// converting its shown lines to std::string.
std::vector<DiagramRow> shownRows(const HelpCommitDiagram& diagram) {
    std::vector<DiagramRow> rows;
    for (const HelpCommitDiagramRow* row : diagram.rows()) {
        DiagramRow shown{row->row().id(), row->row().lane, {}};
        for (const QString& line : row->lines()) shown.lines.push_back(line.toStdString());
        rows.push_back(shown);
    }
    return rows;
}

// Colours match when every channel differs by less than 24, so antialiasing at the dot's centre is
// tolerated: (100,100,100) matches (123,80,110), but a red of 124 would not.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

}  // namespace

// Lessons are compared by index, so a reordered or added lesson fails on the size or on the title
// first.
TEST(GraphLesson, EachDiagramShowsItsHistoryAsTheLaneLayoutLaysItOut) {
    const auto& all = GraphLesson::all();
    ASSERT_EQ(all.size(), lessons.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(lessons[i].title);
        EXPECT_EQ(all[i].title.toStdString(), lessons[i].title);
        // A lesson graph must be complete, with no further history pending.
        EXPECT_FALSE(all[i].graph.hasMore);
        EXPECT_EQ(all[i].graph.laneCount, lessons[i].laneCount);
        // The diagram is built straight from the lesson's graph, so its rows should follow the
        // lane layout with no extra rows.
        HelpCommitDiagram diagram(all[i].graph);
        EXPECT_THAT(shownRows(diagram), ElementsAreArray(lessons[i].rows));
    }
}

// The lanes are the graph view's own drawing: each dot sits on the row's
// lane, in its colour, and the text keeps clear of the widest lane.
TEST(GraphLesson, DrawsEveryRowWithTheGraphsLaneDrawing) {
    // Each lesson gets its own shown diagram, because pixels can only be grabbed from an exposed
    // window.
    for (const GraphLesson& lesson : GraphLesson::all()) {
        SCOPED_TRACE(lesson.title.toStdString());
        HelpCommitDiagram diagram(lesson.graph);
        // A 420-pixel width with the hinted height gives every row its natural height.
        diagram.resize(420, diagram.sizeHint().height());
        diagram.show();
        // Waits until the window is exposed so that grab() returns painted content.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
        const QImage image = diagram.grab().toImage();
        const int lanes = lesson.graph.laneCount;
        for (const HelpCommitDiagramRow* row : diagram.rows()) {
            // The lanes take 13 pixels each plus 12, and the text margin is 6 pixels more: two
            // lanes give a 38-pixel frame and text starting at 44.
            EXPECT_EQ(row->lanesFrame(), QRectF(0, 0, lanes * 13 + 12, row->height()));
            EXPECT_EQ(row->layout()->contentsMargins().left(), lanes * 13 + 18);
            // The dot's centre is worked out from the same CommitLaneDrawing function the graph
            // view uses, at half the row height, then mapped into the diagram's coordinates to
            // index the grabbed image.
            const QPointF dot = CommitLaneDrawing::point(row->row().lane, row->height() / 2.0);
            const QPoint at = row->mapTo(&diagram, dot.toPoint());
            const QColor expected = CommitLaneDrawing::color(row->row().color, diagram.palette());
            // Streams the row id, so a failing pixel names its commit.
            EXPECT_PRED2(near, image.pixelColor(at), expected) << row->row().id();
        }
    }
}

// A wrapped subject makes its row taller; the lanes grow with it and the
// rows still touch, so the lines stay joined.
TEST(GraphLesson, TallRowsStretchTheirLanes) {
    // The merge lesson is used because at 150 pixels its long merge subject has to wrap.
    const GraphLesson* merged = GraphLesson::illustrating(HistoryShape::merge);
    ASSERT_NE(merged, nullptr);
    HelpCommitDiagram diagram(merged->graph);
    // heightForWidth is what lets the wrapped text make rows taller than the minimum.
    diagram.resize(150, diagram.heightForWidth(150));
    diagram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&diagram));
    const auto& rows = diagram.rows();
    // The first row holds the merge subject, so wrapping must make it taller than the minimum.
    EXPECT_GT(rows.front()->height(), HelpCommitDiagramRow::minimumHeight);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GE(rows[i]->height(), HelpCommitDiagramRow::minimumHeight);
        EXPECT_EQ(rows[i]->lanesFrame().height(), rows[i]->height());
        // QRect::bottom() is top plus height minus one, so bottom()+1 equal to the next row's y
        // means no gap and no overlap.
        if (i + 1 < rows.size()) EXPECT_EQ(rows[i]->geometry().bottom() + 1, rows[i + 1]->y());
    }
}

// Checks that the index, counter, picker, diagram, explanation and button states stay in step
// after each kind of navigation.
TEST(GraphReadingExamples, StepsThroughTheLessonsWithinBounds) {
    GraphReadingExamples stepper;
    const auto& all = GraphLesson::all();
    const auto expectShown = [&](int index, bool previous, bool next) {
        SCOPED_TRACE(index);
        EXPECT_EQ(stepper.index(), index);
        // The counter is 1-based over the eleven lessons in the table above, e.g. index 6 shows "7
        // of 11".
        EXPECT_EQ(stepper.counter()->text(), QStringLiteral("%1 of 11").arg(index + 1));
        EXPECT_EQ(stepper.picker()->currentText(), all[static_cast<std::size_t>(index)].title);
        EXPECT_EQ(&stepper.diagram()->graph(), &all[static_cast<std::size_t>(index)].graph);
        EXPECT_EQ(stepper.explanation()->text(), all[static_cast<std::size_t>(index)].explanation);
        EXPECT_EQ(stepper.previousButton()->isEnabled(), previous);
        EXPECT_EQ(stepper.nextButton()->isEnabled(), next);
    };

    expectShown(0, false, true);
    EXPECT_EQ(stepper.picker()->count(), 11);
    QTest::mouseClick(stepper.nextButton(), Qt::LeftButton);
    expectShown(1, true, true);
    QTest::mouseClick(stepper.previousButton(), Qt::LeftButton);
    expectShown(0, false, true);
    // Choosing from the picker drives the same state as the buttons; index 10 is the last lesson,
    // so Next turns off.
    stepper.picker()->setCurrentIndex(10);
    expectShown(10, true, false);
    // Clicking the disabled Next at the last lesson must leave the index at 10.
    QTest::mouseClick(stepper.nextButton(), Qt::LeftButton);
    expectShown(10, true, false);
    stepper.picker()->setCurrentIndex(6);
    expectShown(6, true, true);

    // Both step buttons show no text, and their tooltip repeats the accessible name.
    for (PlainButton* button : {stepper.previousButton(), stepper.nextButton()}) {
        EXPECT_EQ(declaredTooltip(button)->text, button->accessibleName());
        EXPECT_TRUE(button->text().isEmpty());
    }
    EXPECT_EQ(stepper.previousButton()->accessibleName(), QStringLiteral("Previous example"));
    EXPECT_EQ(stepper.nextButton()->accessibleName(), QStringLiteral("Next example"));
}

// Each history shape reuses one lesson's diagram and explanation but leaves out the lesson's
// title.
TEST(HelpHistoryShape, ShowsTheIllustratingLessonWithoutItsTitle) {
    const std::vector<std::pair<HistoryShape, QString>> shapes{
        {HistoryShape::linear, QStringLiteral("Linear history")},
        {HistoryShape::fork, QStringLiteral("Both branches advance")},
        {HistoryShape::merge, QStringLiteral("Feature merged into master")},
    };
    for (const auto& [shape, title] : shapes) {
        SCOPED_TRACE(title.toStdString());
        const GraphLesson* lesson = GraphLesson::illustrating(shape);
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->title, title);
        HelpHistoryShape view(shape);
        ASSERT_NE(view.diagram(), nullptr);
        // Comparing addresses checks that the panel draws the lesson's own graph object.
        EXPECT_EQ(&view.diagram()->graph(), &lesson->graph);
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(lesson->explanation));
        // No label may show the title, even though the explanation is shown.
        EXPECT_FALSE(texts.contains(title));
    }
}
