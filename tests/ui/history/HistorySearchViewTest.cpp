/*
 * Drives HistorySearchView end to end, with a ManualClock and a HeldSearch, so the test decides
 * when the typing pause ends and when each background search returns. The fixture's open builds a
 * view over a fixed repository, optionally for one file, and wires the reveal callback into
 * `revealed`. type replaces the field text in one edit, and pass advances the clock and then waits
 * for all background jobs to drain. The tests cover the pause, paging, dropping of superseded
 * results, stopping of superseded searches, errors, field changes, keeping the selection, and the
 * show or close outcomes.
 */
#include "ui/history/HistorySearchView.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/Preferences.h"
#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/ShownText.h"
#include "ui/history/HistorySearchTesting.h"
#include "ui/history/SearchFieldPicker.h"
#include "ui/kit/StatePane.h"

using Git::HistoryField;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

class HistorySearchViewTest : public testing::Test {
protected:
    HistorySearchView& open(std::optional<std::string> path = std::nullopt) {
        parkPointer();
        // A second call replaces the earlier view, which is how a test reopens in another mode.
        view = std::make_unique<HistorySearchView>(
            HistoryRequest(Repository{"/repository"}, std::move(path)), std::map<std::string, std::string>{},
            [this](const std::string& id) { revealed.push_back(id); }, preferences,
            HistorySearchView::Options{.clock = clock, .search = search->function()});
        view->open();
        view->activateWindow();
        // Keystroke cases such as Return and Escape need the window focused, so opening waits
        // until it is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return *view;
    }

    // Types `text` in place of the search text, as one edit.
    void type(const QString& text) { view->searchField()->setText(text); }

    // Lets the pause pass and waits until the searches it started have ended.
    void pass(std::chrono::milliseconds time) {
        // Only advancing the manual clock lets the pause end. Waiting for zero jobs in flight then
        // ensures that every search it started has returned.
        clock->advance(time);
        EXPECT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 5000));
    }

    std::vector<std::string> shownIDs() const {
        std::vector<std::string> ids;
        for (const auto& match : view->matches()) ids.push_back(match.id);
        return ids;
    }

    // Visibility is judged relative to the view, so the answer does not depend on the window being
    // mapped on screen.
    bool listShown() const { return view->list()->isVisibleTo(view.get()); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::vector<std::string> revealed;
    // Held by pointer so each case can swap in a fresh HeldSearch, whose destructor releases any
    // blocked worker and waits for all jobs to end.
    std::unique_ptr<HeldSearch> search = std::make_unique<HeldSearch>();
    std::unique_ptr<HistorySearchView> view;
};

// Answers every search with three matches named after its term.
HeldSearch::Outcome matchesNamedAfterTerm(const HistoryQuery& query) {
    // For the term "fix" this gives the IDs fix-0, fix-1 and fix-2, so the first shown ID reveals
    // which term was searched.
    return someMatches(3, query.term + "-");
}

TEST_F(HistorySearchViewTest, ASearchRunsOnceTheTextHasRestedFor220Milliseconds) {
    struct Step {
        std::optional<QString> typed;
        std::chrono::milliseconds then;
        std::vector<std::string> searched;  // every term searched so far
        bool loading;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Each keystroke restarts the pause. In the first case, 100, 100 and 219 ms never reach 220
    // after a keystroke. The final 1 ms completes 220 ms after "abc", so only "abc" is searched.
    // "fix " trims to the term already searched, so it starts nothing.
    const std::vector<Case> cases{
        {"quick typing searches the final text",
         {{"a", 100ms, {}, true}, {"ab", 100ms, {}, true}, {"abc", 219ms, {}, true},
          {std::nullopt, 1ms, {"abc"}, false}}},
        {"each rest searches",
         {{"fix", 220ms, {"fix"}, false}, {"fi", 220ms, {"fix", "fi"}, false}}},
        {"spaces around the word are not searched", {{"  fix \n", 220ms, {"fix"}, false}}},
        {"a space after the word starts nothing new",
         {{"fix", 220ms, {"fix"}, false}, {"fix ", 220ms, {"fix"}, false}}},
        {"blank text searches nothing", {{"   ", 220ms, {}, false}}},
        {"text removed while waiting searches nothing",
         {{"fix", 100ms, {}, true}, {"", 220ms, {}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh HeldSearch and view for each case keep terms from earlier cases out of terms().
        search = std::make_unique<HeldSearch>();
        search->respond(matchesNamedAfterTerm);
        open();
        for (const auto& step : c.steps) {
            if (step.typed) type(*step.typed);
            pass(step.then);
            EXPECT_THAT(search->terms(), ElementsAreArray(step.searched));
            // loading is true from the first keystroke while the pause runs, not only while git is
            // searching.
            EXPECT_EQ(view->loading(), step.loading);
        }
        // What the last search found is shown, and nothing when none ran.
        if (c.steps.back().searched.empty()) {
            EXPECT_THAT(view->matches(), IsEmpty());
            // With no search run, the pane stays in its content state with the list hidden, rather
            // than saying nothing matched.
            EXPECT_EQ(view->content()->state(), StatePane::State::content);
            EXPECT_FALSE(listShown());
        } else {
            EXPECT_EQ(shownIDs().front(), c.steps.back().searched.back() + "-0");
            EXPECT_TRUE(listShown());
        }
        // Show is enabled only after a search ran and produced rows.
        EXPECT_EQ(view->showButton()->isEnabled(), !c.steps.back().searched.empty());
        view.reset();
    }
}

TEST_F(HistorySearchViewTest, ReadingIsShownFromTheFirstKeystrokeInPlaceOfTheList) {
    search->respond(matchesNamedAfterTerm);
    open();
    type(QStringLiteral("fix"));
    pass(220ms);
    ASSERT_TRUE(listShown());
    type(QStringLiteral("fixe"));
    // Editing the text swaps the list for the reading state at once, before the pause ends, so
    // results for the old text are never shown beside the new text.
    EXPECT_EQ(view->content()->state(), StatePane::State::reading);
    EXPECT_EQ(view->content()->text(), QStringLiteral("Reading history…"));
    EXPECT_FALSE(view->showButton()->isEnabled());
    pass(220ms);
    EXPECT_TRUE(listShown());
}

// No responder is set here, so each search blocks its worker until the test answers it.
TEST_F(HistorySearchViewTest, OnlyTheNewestSearchIsShownWhicheverEndsFirst) {
    struct Case {
        const char* name;
        bool olderEndsFirst;
        bool olderFails;
    };
    const std::vector<Case> cases{{"older ends first", true, false},
                                  {"newer ends first", false, false},
                                  {"older fails first", true, true},
                                  {"older fails last", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        search = std::make_unique<HeldSearch>();
        open();
        type(QStringLiteral("old"));
        // The clock is advanced without pass because pass waits for jobs to finish, and these jobs
        // stay blocked until answered.
        clock->advance(220ms);
        ASSERT_TRUE(search->waitForCalls(1));
        type(QStringLiteral("new"));
        clock->advance(220ms);
        ASSERT_TRUE(search->waitForCalls(2));
        // The superseded search's git is told to stop; the newer one runs on.
        EXPECT_TRUE(search->stopped(0));
        EXPECT_FALSE(search->stopped(1));

        const HeldSearch::Outcome older =
            c.olderFails ? HeldSearch::Outcome(std::string("fatal: old")) : someMatches(2, "old");
        if (c.olderEndsFirst) {
            search->answer(0, older);
            // The older outcome has been handed over (and dropped) before these checks.
            ASSERT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 1; }, 5000));
            EXPECT_TRUE(view->loading());
            EXPECT_THAT(view->matches(), IsEmpty());
            search->answer(1, someMatches(1, "new"));
        } else {
            search->answer(1, someMatches(1, "new"));
            // The newer result is shown before the older one arrives, so the late older outcome,
            // even a failure, must not replace it or set an error.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !view->loading(); }, 5000));
            search->answer(0, older);
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 5000));
        EXPECT_THAT(shownIDs(), ElementsAre("new0"));
        EXPECT_EQ(view->error(), std::nullopt);
        EXPECT_FALSE(view->loading());
        view.reset();
    }
}

TEST_F(HistorySearchViewTest, ClosingTheWindowStopsItsSearch) {
    open();
    type(QStringLiteral("fix"));
    clock->advance(220ms);
    ASSERT_TRUE(search->waitForCalls(1));
    view->closeButton()->click();
    // Destroying the view after closing must leave the pending call's stop token requested. The
    // HeldSearch destructor later releases the still-blocked worker.
    view.reset();
    EXPECT_TRUE(search->stopped(0));
}

TEST_F(HistorySearchViewTest, ResultsComeInPagesOf100) {
    struct Case {
        std::size_t found;
        std::vector<std::size_t> rowsPerPage;  // after the first search, then each "Load more commits"
    };
    // Each page asks for one more than it shows, and that extra row tells the view that more
    // exist. For 250 found, the limits are 101, 201 and 301 and the rows are 100, 200 and 250, so
    // Load more shows twice. For exactly 100, the one query gets 100 and the button stays hidden.
    const std::vector<Case> cases{{0, {0}}, {100, {100}}, {101, {100, 101}}, {250, {100, 200, 250}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        search = std::make_unique<HeldSearch>();
        search->respond([&](const HistoryQuery& query) {
            // The responder never returns more than the query's limit, like git with a count cap.
            return someMatches(std::min(c.found, query.limit));
        });
        open();
        type(QStringLiteral("commit"));
        pass(220ms);
        for (std::size_t page = 0; page < c.rowsPerPage.size(); ++page) {
            const std::size_t rows = c.rowsPerPage[page];
            const bool last = page + 1 == c.rowsPerPage.size();
            EXPECT_EQ(view->list()->model()->rowCount(), static_cast<int>(rows));
            EXPECT_EQ(search->query(search->calls() - 1).limit, (page + 1) * 100 + 1);
            EXPECT_EQ(view->loadMoreButton()->isVisibleTo(view.get()), !last);
            if (rows == 0) {
                // An empty result switches the pane to its unavailable state with a message,
                // unlike blank text, which leaves it in content.
                EXPECT_EQ(view->content()->state(), StatePane::State::unavailable);
                EXPECT_EQ(view->content()->text(), QStringLiteral("No matching commits"));
            }
            if (!last) {
                view->loadMoreButton()->click();
                EXPECT_TRUE(view->loading());
                pass(220ms);
            }
        }
        view.reset();
    }
}

TEST_F(HistorySearchViewTest, TheSelectionStaysWhileItsCommitIsFoundAgain) {
    search->respond([](const HistoryQuery& query) {
        // At most 250 matches exist. Searching "other" switches the ID prefix, so the old selected
        // ID cannot be found among the new rows.
        return someMatches(std::min<std::size_t>(250, query.limit), query.term == "other" ? "o" : "c");
    });
    open();
    type(QStringLiteral("commit"));
    pass(220ms);
    // The first row is selected as soon as results arrive.
    EXPECT_EQ(view->selection(), "c0");
    view->list()->setCurrentIndex(view->list()->model()->index(2, 0));
    EXPECT_EQ(view->selection(), "c2");
    QScrollBar* scroll = view->list()->verticalScrollBar();
    // Half the maximum scroll gives a nonzero position that must survive the next page.
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 0);

    // A further page extends the list in place: the selection and the place stay.
    view->loadMoreButton()->click();
    pass(220ms);
    EXPECT_EQ(view->list()->model()->rowCount(), 200);
    EXPECT_EQ(view->selection(), "c2");
    EXPECT_EQ(view->list()->currentIndex().row(), 2);
    EXPECT_TRUE(view->list()->selectionModel()->isSelected(view->list()->model()->index(2, 0)));
    EXPECT_EQ(scroll->value(), scrolled);

    type(QStringLiteral("other"));
    pass(220ms);
    // A new term resets the view to one page and selects the first new row.
    EXPECT_EQ(view->limit(), 100u);
    EXPECT_EQ(view->selection(), "o0");
}

TEST_F(HistorySearchViewTest, AFailedSearchShowsItsMessageInRedUntilTheTextChanges) {
    search->respond([](const HistoryQuery& query) -> HeldSearch::Outcome {
        if (query.term == "bad") return std::string("fatal: bad revision");
        if (query.term == "controls") return gitMessageWithControls;
        return someMatches(1);
    });
    open();
    type(QStringLiteral("bad"));
    pass(220ms);
    EXPECT_EQ(view->error(), "fatal: bad revision");
    EXPECT_TRUE(view->errorLabel()->isVisibleTo(view.get()));
    EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("fatal: bad revision"));
    // Plain text format keeps git's message from being read as rich-text markup.
    EXPECT_EQ(view->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(listShown());
    EXPECT_FALSE(view->showButton()->isEnabled());

    type(QStringLiteral("good"));
    pass(220ms);
    EXPECT_EQ(view->error(), std::nullopt);
    EXPECT_TRUE(listShown());
    EXPECT_TRUE(view->showButton()->isEnabled());

    // git's message: its lines kept, its other controls as escapes.
    type(QStringLiteral("controls"));
    pass(220ms);
    // The field's text is compared as a std::string so a mismatch prints readably.
    EXPECT_EQ(view->errorLabel()->text().toStdString(), shownGitMessage.toStdString());
}

TEST_F(HistorySearchViewTest, ChangingTheFieldSearchesTheSameTextAgainFromTheFirstPage) {
    // With 150 matches available, a second page exists to be dropped when the field changes.
    search->respond([](const HistoryQuery& query) { return someMatches(std::min<std::size_t>(150, query.limit)); });
    open();
    EXPECT_EQ(view->searchField()->placeholderText(), QStringLiteral("Search message"));
    type(QStringLiteral("ann"));
    pass(220ms);
    view->loadMoreButton()->click();
    pass(220ms);
    ASSERT_EQ(view->limit(), 200u);
    const int calls = search->calls();

    view->picker()->choose(HistoryField::author);
    // Choosing a field resets the limit to one page immediately, before the pause passes.
    EXPECT_EQ(view->limit(), 100u);
    EXPECT_EQ(view->searchField()->placeholderText(), QStringLiteral("Search author"));
    pass(220ms);
    ASSERT_EQ(search->calls(), calls + 1);
    EXPECT_EQ(search->query(calls).field, HistoryField::author);
    EXPECT_EQ(search->query(calls).term, "ann");
    // The new query repeats the text with a first-page limit of 101.
    EXPECT_EQ(search->query(calls).limit, 101u);

    // The field already chosen starts nothing.
    view->picker()->choose(HistoryField::author);
    // Even after a full pause, re-choosing the current field adds no call.
    pass(220ms);
    EXPECT_EQ(search->calls(), calls + 1);

    const std::vector<std::pair<HistoryField, QString>> placeholders{
        {HistoryField::message, QStringLiteral("Search message")},
        {HistoryField::author, QStringLiteral("Search author")},
        {HistoryField::hash, QStringLiteral("Commit ID (at least 4 characters)")},
        {HistoryField::path, QStringLiteral("Search file path")}};
    for (const auto& [field, text] : placeholders) {
        view->picker()->choose(field);
        EXPECT_EQ(view->searchField()->placeholderText(), text);
    }
}

TEST_F(HistorySearchViewTest, ShowInGraphRevealsTheSelectedCommitAndCloses) {
    struct Case {
        const char* name;
        std::function<void(HistorySearchView&)> act;
        std::vector<std::string> revealed;
        int result;
    };
    // The accept paths reveal the selected commit. The reject paths reveal nothing. Every path
    // hides the dialog.
    const std::vector<Case> cases{
        {"button", [](HistorySearchView& v) { v.showButton()->click(); }, {"c1"}, QDialog::Accepted},
        {"Return", [](HistorySearchView& v) { QTest::keyClick(v.searchField(), Qt::Key_Return); },
         {"c1"}, QDialog::Accepted},
        {"Close", [](HistorySearchView& v) { v.closeButton()->click(); }, {}, QDialog::Rejected},
        {"Escape", [](HistorySearchView& v) { QTest::keyClick(v.searchField(), Qt::Key_Escape); }, {},
         QDialog::Rejected},
    };
    search->respond([](const HistoryQuery&) { return someMatches(3); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        revealed.clear();
        open();
        type(QStringLiteral("commit"));
        pass(220ms);
        // Selecting "c1" rather than the automatic first row checks that the current selection is
        // what gets revealed.
        view->select("c1");
        c.act(*view);
        EXPECT_EQ(revealed, c.revealed);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->result(), c.result);
        view.reset();
    }
}

TEST_F(HistorySearchViewTest, FileHistoryReadsAtOnceWithoutTheSearchRow) {
    open("src/a.txt");
    // No clock advance is needed: in file mode the search starts when the view opens.
    ASSERT_TRUE(search->waitForCalls(1));
    const auto query = search->query(0);
    EXPECT_EQ(query.file, "src/a.txt");
    EXPECT_EQ(query.revision, "HEAD");
    EXPECT_EQ(query.limit, 101u);
    // File mode has no search row, so searchField returns null, and a title and path label show
    // instead.
    EXPECT_EQ(view->searchField(), nullptr);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("File history"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("path"))->text(), QStringLiteral("src/a.txt"));
    search->answer(0, std::vector<Git::HistoryMatch>{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->loading(); }, 5000));
    EXPECT_EQ(view->content()->text(), QStringLiteral("No matching commits"));
}

TEST_F(HistorySearchViewTest, WindowSizeFollowsTheModeAndTheVisibleArea) {
    // Fixing the visible area at 1000 by 800 makes the expected sizes independent of the test
    // screen.
    const Sheet::ScopedVisibleArea area({1000, 800});
    open();
    EXPECT_EQ(view->size(), QSize(880, 650));
    // Reopening in file mode replaces the view and is expected to give a larger window.
    open("a.txt");
    EXPECT_EQ(view->size(), QSize(936, 704));
}

}  // namespace
