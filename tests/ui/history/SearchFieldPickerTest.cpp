#include "ui/history/SearchFieldPicker.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/Preferences.h"
#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/Screenshot.h"
#include "ui/history/HistorySearchTesting.h"
#include "ui/history/HistorySearchView.h"

using Git::HistoryField;

namespace {

using namespace std::chrono_literals;

// The picker in a history window that shows results, so that the window's
// default button ("Show in graph") is enabled and would take Return.
class SearchFieldPickerTest : public testing::Test {
protected:
    void SetUp() override {
        parkPointer();
        search.respond([](const HistoryQuery&) { return someMatches(2); });
        view = std::make_unique<HistorySearchView>(
            HistoryRequest(Repository{"/repository"}, std::nullopt), std::map<std::string, std::string>{},
            [this](const std::string& id) { revealed.push_back(id); },
            std::make_shared<MemoryPreferences>(),
            HistorySearchView::Options{.clock = clock, .search = search.function()});
        view->open();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->searchField()->setText(QStringLiteral("commit"));
        clock->advance(220ms);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->loading(); }, 5000));
        ASSERT_TRUE(view->showButton()->isEnabled());
        picker()->setFocus();
        ASSERT_TRUE(picker()->hasFocus());
    }

    SearchFieldPicker* picker() const { return view->picker(); }

    // Presses `key` where the keyboard is, as a person would.
    static void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    HeldSearch search;
    std::vector<std::string> revealed;
    std::unique_ptr<HistorySearchView> view;
};

TEST_F(SearchFieldPickerTest, KeyboardOpensMovesChoosesAndCloses) {
    struct Case {
        const char* name;
        HistoryField current;  // the field before the keys
        std::vector<int> keys;
        bool open;
        HistoryField highlighted;
        HistoryField field;
        bool searchFieldFocused;
    };
    const auto message = HistoryField::message, author = HistoryField::author,
               hash = HistoryField::hash, path = HistoryField::path;
    const std::vector<Case> cases{
        {"Up with the list closed is not handled", message, {Qt::Key_Up}, false, message, message, false},
        {"Down opens on the current field", author, {Qt::Key_Down}, true, author, author, false},
        {"Up on the first entry stays", message, {Qt::Key_Down, Qt::Key_Up}, true, message, message, false},
        {"Down moves to the last entry and stays",
         message, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, true, path, message, false},
        {"Return chooses and hands the keyboard on",
         message, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, false, author, author, true},
        {"Enter chooses too", path, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, false, hash, hash, true},
        {"Escape closes without choosing", message, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}, false,
         author, message, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker()->choose(c.current);
        picker()->setFocus();
        for (const int key : c.keys) press(key);
        EXPECT_EQ(picker()->isChoosing(), c.open);
        EXPECT_EQ(picker()->layer()->isVisible(), c.open);
        EXPECT_EQ(picker()->highlighted(), c.highlighted);
        EXPECT_EQ(picker()->field(), c.field);
        EXPECT_EQ(view->searchField()->hasFocus(), c.searchFieldFocused);
        // Return and Escape were the list's: the window's buttons never saw them.
        EXPECT_TRUE(view->isVisible());
        EXPECT_TRUE(revealed.empty());
        if (picker()->isChoosing()) press(Qt::Key_Escape);
    }
}

TEST_F(SearchFieldPickerTest, WithTheListClosedReturnIsTheWindows) {
    press(Qt::Key_Return);
    EXPECT_EQ(revealed, std::vector<std::string>{"c0"});
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->result(), QDialog::Accepted);
}

TEST_F(SearchFieldPickerTest, WithTheListClosedEscapeIsTheWindows) {
    press(Qt::Key_Escape);
    EXPECT_TRUE(revealed.empty());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->result(), QDialog::Rejected);
}

TEST_F(SearchFieldPickerTest, PointerHighlightsAndClicksChooseOrClose) {
    view->move(0, 0);
    picker()->click();
    ASSERT_TRUE(picker()->isChoosing());
    // The list hangs under the button, its left edge on the button's, as wide as it.
    const QRect button(picker()->mapTo(view.get(), QPoint(0, 0)), picker()->size());
    const QWidget* list = picker()->option(HistoryField::message)->parentWidget();
    EXPECT_EQ(list->geometry().topLeft(), button.bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(list->width(), button.width());
    saveScreenshot(view.get(), QStringLiteral("history-search-field-picker"));

    movePointer(picker()->option(HistoryField::author));
    EXPECT_EQ(picker()->highlighted(), HistoryField::author);
    press(Qt::Key_Down);
    EXPECT_EQ(picker()->highlighted(), HistoryField::hash);

    // A click outside the list closes it and reaches nothing under it.
    // Clicks go to the window, which hands them to whatever lies on top there.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                      view->searchField()->mapTo(view.get(), view->searchField()->rect().center()));
    EXPECT_FALSE(picker()->isChoosing());
    EXPECT_FALSE(view->searchField()->hasFocus());
    EXPECT_EQ(picker()->field(), HistoryField::message);

    // A click on the button while open reaches the layer above it and closes.
    picker()->click();
    ASSERT_TRUE(picker()->isChoosing());
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, button.center());
    EXPECT_FALSE(picker()->isChoosing());

    picker()->click();
    QTest::mouseClick(picker()->option(HistoryField::path), Qt::LeftButton);
    EXPECT_EQ(picker()->field(), HistoryField::path);
    EXPECT_FALSE(picker()->isChoosing());
    EXPECT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(view->searchField()->placeholderText(), QStringLiteral("Search file path"));
}

TEST_F(SearchFieldPickerTest, TheListClosesWhenTheButtonLosesTheKeyboard) {
    press(Qt::Key_Down);
    ASSERT_TRUE(picker()->isChoosing());
    view->closeButton()->setFocus();
    EXPECT_FALSE(picker()->isChoosing());
    EXPECT_FALSE(picker()->layer()->isVisible());
}

}  // namespace
