/*
 * Tests a `TarnwickHelpView` on its own, outside the application, sized to 880×580 and shown
 * before each test. The helpers read the state the user sees: listed and marked topic rows from
 * the view's model, and page headings from the shown page. They drive the view by clicking rows
 * and typing into the search field. The tests cover the opening layout, that every topic page
 * matches the guide, and selection behaviour while the query narrows or empties the list. They
 * also cover the no-results placeholder, scroll position across topics, and pages being rebuilt
 * when a topic is shown again.
 */
#include <gmock/gmock.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include "support/GitTrace.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/help/HelpExampleView.h"
#include "ui/help/HelpStyle.h"
#include "ui/help/HelpTopicList.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/WrappingText.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Three topic titles used across tests. The graph and stash topics are the ones a "stash" query
// returns alongside Start here.
const QString startHere = QStringLiteral("Start here");
const QString graphTopic = QStringLiteral("Read the graph and inspect a commit");
const QString stashTopic = QStringLiteral("Save, apply, pop and delete stashes");

class TarnwickHelpViewTest : public testing::Test {
protected:
    // A shown, exposed view gives the list and page real geometry, which clicks, scrolling and
    // width checks depend on.
    void SetUp() override {
        parkPointer();
        view.resize(880, 580);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The topic titles the list shows, in order.
    QStringList listed() const {
        QStringList titles;
        const auto* model = view.topicModel();
        for (int row = 0; row < model->rowCount(); ++row) titles << model->index(row).data().toString();
        return titles;
    }

    // The rows the list marks as the selected topic.
    QStringList marked() const {
        QStringList titles;
        const auto* model = view.topicModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row).data(HelpTopicListModel::SelectedRole).toBool())
                titles << model->index(row).data().toString();
        return titles;
    }

    // Clicks the centre of the row's visual rectangle in the list viewport, as a mouse would. A
    // title not in the current list fails the test before any click.
    void clickTopic(const QString& title) {
        const auto row = view.topicModel()->row(title);
        ASSERT_TRUE(row) << title.toStdString();
        const QRect rect = view.topicList()->visualRect(view.topicModel()->index(*row));
        QTest::mouseClick(view.topicList()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Replaces the whole query. Characters are sent one at a time, so the view filters after each
    // keystroke, as it does while a user types.
    void type(const QString& query) {
        view.searchField()->clear();
        QTest::keyClicks(view.searchField(), query);
    }

    // The headings of the shown page: the topic's title, then each section's.
    QStringList pageHeadings() const {
        // Headings are returned in the order `findChildren` yields them, which the tests expect to
        // be the page order: topic title first.
        QStringList headings;
        for (const QLabel* label : view.page()->widget()->findChildren<HelpHeadingLabel*>())
            headings << label->text();
        return headings;
    }

    TarnwickHelpView view;
};

}  // namespace

// The guide's 12 topics are all listed, with only Start here marked and shown. The test also
// checks the search field's labelling, the minimum window size, and the topic pane's starting,
// minimum and maximum widths.
TEST_F(TarnwickHelpViewTest, OpensOnStartHereWithItsFourSections) {
    EXPECT_EQ(listed().size(), 12);
    EXPECT_EQ(marked(), QStringList{startHere});
    EXPECT_EQ(view.shownTopic()->title, startHere);
    EXPECT_EQ(pageHeadings(), (QStringList{startHere, QStringLiteral("Find your way around"),
                                           QStringLiteral("Publish your first edit"),
                                           QStringLiteral("Resize the workspace"),
                                           QStringLiteral("Search this guide")}));
    for (HelpHeadingLabel* label : view.page()->widget()->findChildren<HelpHeadingLabel*>()) {
        // Each heading label must expose the Heading role to assistive technology, not just look
        // like a heading.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->role(), QAccessible::Heading);
    }
    EXPECT_EQ(view.searchField()->placeholderText(), QStringLiteral("Search help"));
    EXPECT_EQ(view.searchField()->accessibleName(), QStringLiteral("Search help"));
    EXPECT_GE(view.minimumWidth(), 650);
    EXPECT_GE(view.minimumHeight(), 360);
    const QWidget* topics = view.splitter()->widget(0);
    // The first splitter pane holds the topic list. Its width starts at 245 and may range from 200
    // to 340.
    EXPECT_EQ(topics->width(), 245);
    EXPECT_EQ(topics->minimumWidth(), 200);
    EXPECT_EQ(topics->maximumWidth(), 340);
}

// Every page shows its topic's sections in order, each with its example
// panel where it has one; building them all runs no git.
TEST_F(TarnwickHelpViewTest, EveryTopicPageShowsItsSectionsAndExamples) {
    // Records any git command run while the trace exists, so building every page can be checked to
    // run none.
    GitTrace trace;
    for (const HelpTopic& topic : helpTopics()) {
        SCOPED_TRACE(topic.title.toStdString());
        view.setSelection(topic.id());
        ASSERT_NE(view.page(), nullptr);
        QStringList headings{topic.title};
        int examples = 0;
        for (const HelpSection& section : topic.sections) {
            headings << section.title;
            examples += section.example ? 1 : 0;
            const QWidget* block = view.page()->widget()->findChild<QWidget*>(section.id());
            ASSERT_NE(block, nullptr);
            // Only direct children count, so an example panel must sit immediately in its own
            // section block, at most one per block.
            const auto panels = block->findChildren<HelpExampleView*>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(panels.size(), section.example ? 1 : 0);
            // The block's own labels must be exactly the title then the body. Labels inside the
            // example panel are excluded by the direct-children search.
            const QStringList texts = [&] {
                QStringList all;
                for (const QLabel* label : block->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                    all << label->text();
                return all;
            }();
            EXPECT_THAT(texts, ElementsAre(section.title, section.body));
        }
        EXPECT_EQ(pageHeadings(), headings);
        // A recursive count over the whole page confirms no panel exists beyond those found in the
        // section blocks.
        EXPECT_EQ(view.page()->widget()->findChildren<HelpExampleView*>(Qt::FindChildrenRecursively).size(),
                  examples);
    }
    EXPECT_FALSE(trace.ranAny());
}

// A click changes the selection, the marked row and the page together. Up-arrow then moves to the
// previous row, "Set up first push…", which comes just before the stash topic.
TEST_F(TarnwickHelpViewTest, ChoosingARowShowsItsTopic) {
    clickTopic(stashTopic);
    EXPECT_EQ(view.selection(), stashTopic);
    EXPECT_EQ(marked(), QStringList{stashTopic});
    EXPECT_EQ(pageHeadings().front(), stashTopic);

    // The arrow keys move the selection through the list.
    view.topicList()->setFocus();
    QTest::keyClick(view.topicList(), Qt::Key_Up);
    EXPECT_EQ(view.selection(), QStringLiteral("Set up first push and GitHub access"));
    EXPECT_EQ(pageHeadings().front(), QStringLiteral("Set up first push and GitHub access"));
}

// The selected topic stays selected while it remains among the matches, even when it is no longer
// the first row.
TEST_F(TarnwickHelpViewTest, TypingKeepsASelectedMatchWhereverItMoves) {
    clickTopic(stashTopic);
    type(QStringLiteral("stash"));
    EXPECT_EQ(listed(), (QStringList{startHere, graphTopic, stashTopic}));
    EXPECT_EQ(marked(), QStringList{stashTopic});
    EXPECT_EQ(view.shownTopic()->title, stashTopic);

    // A query that drops it selects the first remaining match.
    type(QStringLiteral("resol"));
    // "resol" still matches the stash topic, so the selection stays even though another topic now
    // heads the list.
    EXPECT_EQ(listed().front(), QStringLiteral("Browse, create and rename branches"));
    EXPECT_EQ(view.selection(), stashTopic);
    // "rename" drops the stash topic from the list, so the first remaining match becomes the
    // selection and its page is shown.
    type(QStringLiteral("rename"));
    EXPECT_EQ(view.selection(), listed().front());
    EXPECT_EQ(pageHeadings().front(), listed().front());

    // Spaces alone list every topic and keep the selection.
    const auto selected = view.selection();
    // A blank query lists every topic without resetting the selection to the first one.
    type(QStringLiteral("   "));
    EXPECT_EQ(listed().size(), 12);
    EXPECT_EQ(view.selection(), selected);
}

// When nothing matches, there is no selection and no page. A no-results widget quotes the query,
// in typographic quotes, in its labels.
TEST_F(TarnwickHelpViewTest, NoMatchShowsThePlaceholderUntilTheQueryIsCleared) {
    clickTopic(graphTopic);
    type(QStringLiteral("zebra"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(view.selection(), std::nullopt);
    EXPECT_EQ(view.page(), nullptr);
    ASSERT_NE(view.noResults(), nullptr);
    QStringList texts;
    for (const QLabel* label : view.noResults()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("“zebra”"))) << texts.join(' ').toStdString();

    // Clearing from the empty state does not restore the graph topic clicked earlier. With no
    // selection, the first listed topic, Start here, is chosen.
    view.searchField()->clear();
    EXPECT_EQ(listed().size(), 12);
    EXPECT_EQ(view.selection(), startHere);
    EXPECT_EQ(marked(), QStringList{startHere});
    EXPECT_EQ(view.noResults(), nullptr);
    EXPECT_EQ(pageHeadings().front(), startHere);
}

// A query longer than the page is wide wraps in the placeholder's title,
// broken inside its one long word, and leaves the topic list its width.
TEST_F(TarnwickHelpViewTest, ALongQueryWrapsInThePlaceholderAndKeepsTheListWidth) {
    // Repeated at two window sizes so the wrapping is checked whether the page is narrow or wide.
    for (const QSize size : {QSize(880, 580), QSize(1440, 900)}) {
        SCOPED_TRACE(size.width());
        view.resize(size);
        // An empty query resets the list to every topic, so `listWidth` is measured before the
        // placeholder appears.
        type({});
        QCoreApplication::processEvents();
        const int listWidth = view.topicList()->width();
        // 160 unbroken letters form one word longer than the page at either size, so the title can
        // only fit by breaking inside that word.
        const QString query = QStringLiteral("stash ") + QString(160, QLatin1Char('q'));
        type(query);
        QCoreApplication::processEvents();
        ASSERT_NE(view.noResults(), nullptr);
        saveScreenshot(&view, QStringLiteral("help-long-query-%1").arg(size.width()));
        // The placeholder must not widen its pane at the expense of the topic list.
        EXPECT_EQ(view.topicList()->width(), listWidth);

        auto* title = view.noResults()->findChild<WrappingLabel*>(QStringLiteral("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("No Results for “%1”").arg(query));
        // The title's rectangle, mapped into view coordinates, must lie wholly within the pane
        // that holds the placeholder.
        const QRect shown(title->mapTo(&view, QPoint(0, 0)), title->size());
        const QWidget* pane = view.noResults()->parentWidget();
        EXPECT_TRUE(QRect(pane->mapTo(&view, QPoint(0, 0)), pane->size()).contains(shown));
        // A height at least the height needed for its width, and above one line, shows the text
        // wrapped over several lines rather than clipped.
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        EXPECT_GT(title->height(), title->fontMetrics().height());  // wrapped, not cut
    }
    // Cleared, the list shows every topic at the width it had.
    type({});
    EXPECT_EQ(listed().size(), 12);
}

// A new topic's page starts at the top; the same topic keeps its place while
// the query changes around it.
TEST_F(TarnwickHelpViewTest, AnotherTopicStartsAtTheTop) {
    clickTopic(graphTopic);
    QScrollBar* bar = view.page()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QScrollArea* scrolled = view.page();

    // "fork" still matches the graph topic, so the same page object stays, scroll position
    // included.
    type(QStringLiteral("fork"));
    EXPECT_EQ(view.page(), scrolled);
    EXPECT_EQ(view.page()->verticalScrollBar()->value(), bar->maximum());

    view.searchField()->clear();
    clickTopic(stashTopic);
    // Another topic gets a new page object starting at the top.
    EXPECT_NE(view.page(), scrolled);
    EXPECT_EQ(view.page()->verticalScrollBar()->value(), 0);
    clickTopic(graphTopic);
    // Returning to the graph topic builds its page again, so the earlier scroll position is gone.
    EXPECT_EQ(view.page()->verticalScrollBar()->value(), 0);
}

// A topic shown again is built afresh: its staging example starts unstaged.
TEST_F(TarnwickHelpViewTest, ReturningToATopicStartsItsExampleAfresh) {
    const QString staging = QStringLiteral("Stage files and commit");
    // The panel is looked up on each call, because a page shown again is a new widget tree and an
    // earlier pointer would refer to the old one.
    const auto stagingPanel = [&] {
        for (HelpExampleView* panel : view.page()->widget()->findChildren<HelpExampleView*>())
            if (panel->stagingButton()) return panel;
        return static_cast<HelpExampleView*>(nullptr);
    };
    clickTopic(staging);
    ASSERT_NE(stagingPanel(), nullptr);
    stagingPanel()->stagingButton()->click();
    EXPECT_TRUE(stagingPanel()->staged());

    clickTopic(startHere);
    clickTopic(staging);
    // The panel was staged before leaving the topic. After coming back it is unstaged, because the
    // example was rebuilt rather than kept.
    EXPECT_FALSE(stagingPanel()->staged());
}
