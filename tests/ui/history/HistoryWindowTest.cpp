// The history window over fixture repositories, reading with git, compared
// with what git itself lists; and the window as the main window presents it.
#include "ui/history/HistorySearchView.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <sstream>

#include "app/Preferences.h"
#include "support/FixtureRepository.h"
#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/DiffView.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/history/FileHistoryView.h"
#include "ui/history/HistoryMatchList.h"
#include "ui/history/HistoryPatchView.h"
#include "ui/history/SearchFieldPicker.h"
#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappedText.h"
#include "ui/workspace/RepositoryHeader.h"
#include "ui/workspace/WorkspaceViewFixture.h"

using Git::HistoryField;
using testing::ElementsAreArray;
using testing::Not;
using testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> split;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) split.push_back(line);
    return split;
}

bool settled() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

class HistoryWindowTest : public testing::Test {
protected:
    HistorySearchView& open(const Repository& repository, std::optional<std::string> path = std::nullopt,
                            std::string revision = "HEAD",
                            std::map<std::string, std::string> branchNames = {}) {
        parkPointer();
        view = std::make_unique<HistorySearchView>(
            HistoryRequest(repository, std::move(path), std::move(revision)), std::move(branchNames),
            [](const std::string&) {}, preferences, HistorySearchView::Options{.clock = clock});
        view->open();
        return *view;
    }

    void search(HistoryField field, const std::string& query) {
        view->picker()->choose(field);
        view->searchField()->setText(QString::fromStdString(query));
        clock->advance(220ms);
        EXPECT_TRUE(settled());
        EXPECT_FALSE(view->loading());
    }

    std::vector<std::string> shownIDs() const {
        std::vector<std::string> ids;
        for (int row = 0; row < view->list()->model()->rowCount(); ++row)
            ids.push_back(view->list()->model()->index(row, 0).data(HistoryMatchModel::IDRole).toString().toStdString());
        return ids;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::unique_ptr<HistorySearchView> view;
};

TEST_F(HistoryWindowTest, EachFieldFindsWhatGitFindsInAllReferences) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("src/Parser.cpp", "1\n", "Add the parser");
    fixture.commitFile("docs/guide.md", "1\n", "Fix the guide's wording");
    fixture.write("src/parser_test.cpp", "1\n");
    fixture.git({"add", "-A"});
    fixture.git({"commit", "-q", "--author=Jo Side <jo@example.com>", "-m", "fix: parser test\n\nMentions the README"});
    fixture.switchToNewBranch("side");
    fixture.write("side/notes.txt", "1\n");
    fixture.git({"add", "-A"});
    fixture.git({"commit", "-q", "--author=Jo Side <jo@example.com>", "-m", "Only on side: FIX more"});
    fixture.checkout("main");
    fixture.commitFile("README", "1\n", "Readme");

    const std::vector<std::string> log{"log", "--all", "--topo-order", "--format=%H"};
    const auto gitFinds = [&](std::vector<std::string> option) {
        auto arguments = log;
        arguments.insert(arguments.end(), option.begin(), option.end());
        return lines(fixture.git(arguments));
    };
    const std::string sideID = fixture.revParse("side");
    std::string upper = sideID.substr(0, 7);
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::vector<std::string> withPrefix;
    for (const auto& id : gitFinds({}))
        if (id.starts_with(sideID.substr(0, 7))) withPrefix.push_back(id);

    struct Case {
        HistoryField field;
        std::string query;
        std::vector<std::string> git;
    };
    const std::vector<Case> cases{
        {HistoryField::message, "fix", gitFinds({"-i", "-F", "--grep=fix"})},
        {HistoryField::message, "readme", gitFinds({"-i", "-F", "--grep=readme"})},
        {HistoryField::author, "side", gitFinds({"-i", "-F", "--author=side"})},
        {HistoryField::path, "PARSER", gitFinds({"--", ":(icase)*PARSER*"})},
        {HistoryField::hash, upper, withPrefix},
    };
    open(fixture.repository());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Git::rawValue(c.field)) + " " + c.query);
        ASSERT_THAT(c.git, Not(IsEmpty()));
        search(c.field, c.query);
        EXPECT_THAT(shownIDs(), ElementsAreArray(c.git));
        EXPECT_EQ(view->selection(), c.git.front());
    }

    search(HistoryField::message, "no such words");
    EXPECT_EQ(view->content()->text(), QStringLiteral("No matching commits"));
    search(HistoryField::hash, "abc");
    EXPECT_EQ(view->content()->text(), QStringLiteral("No matching commits"));
}

// a.txt is added and changed, renamed to b.txt, and b.txt changed; another
// file changes in between.
struct RenamedFile {
    FixtureRepository fixture = FixtureRepository::create();
    std::string added = fixture.commitFile("a.txt", "one\ntwo\nthree\n", "Add a");
    std::string changed = fixture.commitFile("a.txt", "one\n2\nthree\n", "Change a");
    std::string other = fixture.commitFile("other.txt", "x\n", "Other file");
    std::string renamed = [this] {
        fixture.git({"mv", "a.txt", "b.txt"});
        return fixture.commit("Rename a to b");
    }();
    std::string latest = fixture.commitFile("b.txt", "one\n2\nthree\nfour\n", "Change b");
};

TEST_F(HistoryWindowTest, FileHistoryAcrossARenameListsWhatGitFollowsAndShowsBothViews) {
    const RenamedFile file;
    open(file.fixture.repository(), "b.txt", "HEAD", {{file.latest, "main"}});
    ASSERT_TRUE(settled());

    const auto followed = lines(file.fixture.git({"log", "--follow", "--format=%H", "--", "b.txt"}));
    EXPECT_THAT(shownIDs(), ElementsAreArray(followed));
    EXPECT_THAT(followed, ElementsAreArray({file.latest, file.renamed, file.changed, file.added}));
    // The rename and the older name are marked; the branch name shows on its row.
    const auto* model = view->list()->model();
    const auto fileLine = [&](int row) {
        return model->index(row, 0).data(HistoryMatchModel::FileLineRole).toString();
    };
    EXPECT_EQ(fileLine(0), QString());
    EXPECT_EQ(fileLine(1), QStringLiteral("a.txt → b.txt"));
    EXPECT_EQ(fileLine(2), QStringLiteral("a.txt"));
    EXPECT_EQ(model->index(0, 0).data(HistoryMatchModel::BranchRole).toString(), QStringLiteral("main"));
    EXPECT_FALSE(model->index(1, 0).data(HistoryMatchModel::BranchRole).isValid());

    // The selected commit's patch, as git shows that change.
    view->select(file.changed);
    auto* fileHistory = view->fileHistory();
    auto* patch = qobject_cast<HistoryPatchView*>(fileHistory->change());
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->pane()->text(), QStringLiteral("Reading changes…"));
    ASSERT_TRUE(settled());
    auto* diff = patch->findChild<DiffView*>();
    ASSERT_NE(diff, nullptr);
    const auto changedLines = [](const std::string& text) {
        std::vector<std::string> kept;
        for (const auto& line : lines(text))
            if ((line[0] == '+' || line[0] == '-') && !line.starts_with("+++") && !line.starts_with("---"))
                kept.push_back(line);
        return kept;
    };
    EXPECT_THAT(changedLines(diff->diff()),
                ElementsAreArray(changedLines(file.fixture.git({"show", "--format=", file.changed, "--", "a.txt"}))));
    EXPECT_THAT(changedLines(diff->diff()), ElementsAreArray({"-two", "+2"}));
    EXPECT_FALSE(diff->stagesHunks());

    // Side by side, read-only: the two versions around that commit.
    fileHistory->viewPicker()->segment(1)->click();
    auto* comparison = qobject_cast<FileComparisonView*>(fileHistory->change());
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(comparison->result() && comparison->result()->hasValue());
    const auto& rows = comparison->result()->value()->rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1].changed);
    EXPECT_EQ(rows[1].before->text, "two");
    EXPECT_EQ(rows[1].after->text, "2");
    EXPECT_FALSE(comparison->result()->value()->allowsLineStaging);
    for (auto* button : comparison->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isVisibleTo(comparison) && button->text().startsWith(QStringLiteral("Stage")))
            << button->text().toStdString();

    // The choice stays while another commit is selected; back to the patch reads again.
    view->select(file.renamed);
    EXPECT_NE(qobject_cast<FileComparisonView*>(fileHistory->change()), nullptr);
    EXPECT_NE(fileHistory->change(), comparison);
    fileHistory->viewPicker()->segment(0)->click();
    ASSERT_NE(qobject_cast<HistoryPatchView*>(fileHistory->change()), nullptr);
    ASSERT_TRUE(settled());
    EXPECT_THAT(qobject_cast<HistoryPatchView*>(fileHistory->change())->patch().value_or(""),
                testing::HasSubstr("rename from a.txt"));

    // Nothing selected.
    view->list()->clearSelection();
    EXPECT_EQ(view->selection(), std::nullopt);
    EXPECT_EQ(qobject_cast<QLabel*>(fileHistory->change())->text(), QStringLiteral("Select a commit"));
    EXPECT_FALSE(view->showButton()->isEnabled());
}

// Control characters in the path show as escapes, on one line, in the
// window's path line and in the rows' file lines.
TEST_F(HistoryWindowTest, FileHistoryShowsControlCharactersInPathsAsEscapes) {
    const auto fixture = FixtureRepository::create();
    const std::string older = fixture.commitFile("old\tname.txt", "one\ntwo\n", "Add");
    fixture.git({"mv", "old\tname.txt", "new\nline.txt"});
    const std::string renamed = fixture.commit("Rename");
    open(fixture.repository(), "new\nline.txt");
    ASSERT_TRUE(settled());

    ASSERT_THAT(shownIDs(), ElementsAreArray({renamed, older}));
    const auto* model = view->list()->model();
    const struct {
        const char* what;
        QString shown;
        QString expected;
    } cases[] = {
        {"path line", shownText(view.get(), "path"),
         QStringLiteral("new\\nline.txt")},
        {"renaming row", model->index(0, 0).data(HistoryMatchModel::FileLineRole).toString(),
         QStringLiteral("old\\tname.txt → new\\nline.txt")},
        {"older row", model->index(1, 0).data(HistoryMatchModel::FileLineRole).toString(),
         QStringLiteral("old\\tname.txt")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected) << c.what;
}

TEST_F(HistoryWindowTest, FileHistoryStartsAtTheRequestedRevision) {
    const RenamedFile file;
    open(file.fixture.repository(), "a.txt", file.changed);
    ASSERT_TRUE(settled());
    EXPECT_THAT(shownIDs(), ElementsAreArray({file.changed, file.added}));
}

TEST_F(HistoryWindowTest, AnEmptyPatchSaysSo) {
    HistoryPatchView patch([] { return std::string(); });
    patch.show();
    ASSERT_TRUE(settled());
    EXPECT_EQ(patch.patch(), "No textual differences");
    ASSERT_NE(patch.findChild<DiffView*>(), nullptr);
    EXPECT_EQ(patch.findChild<DiffView*>()->diff(), "No textual differences");
}

// git's message fills the pane in red: wrapped inside a token longer than a
// line, selectable, and scrolling when it is taller than the pane.
TEST_F(HistoryWindowTest, AFailedPatchShowsGitsMessageWrappedAndSelectable) {
    std::string manyLines = "error: could not read these objects:";
    for (int line = 0; line < 60; ++line) manyLines += "\n  " + std::string(40, 'a' + line % 26);
    const struct {
        const char* what;
        std::string message;
        bool scrolls;
    } cases[] = {
        {"one line", "fatal: bad object 4b825dc642cb6eb9a060e54bf8d69288fbee4904", false},
        {"a long token", "fatal: ambiguous argument '" + std::string(400, 'n') + "': unknown revision", false},
        {"more lines than the pane holds", manyLines, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryPatchView patch([&]() -> std::string { throw Git::Failure{c.message}; });
        patch.resize(320, 240);
        patch.show();
        ASSERT_TRUE(settled());
        QCoreApplication::processEvents();
        EXPECT_EQ(patch.error(), c.message);
        auto* error = patch.findChild<WrappedText*>(QStringLiteral("patchError"));
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text().toStdString(), c.message);
        EXPECT_TRUE(error->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(error->palette().color(QPalette::Active, QPalette::Text), Style::red(error->palette()));
        EXPECT_LE(error->document()->idealWidth(), error->viewport()->width());
        EXPECT_LE(error->geometry().bottom(), patch.height());
        EXPECT_EQ(error->verticalScrollBar()->isVisible(), c.scrolls);
        if (!c.scrolls) {
            EXPECT_GE(error->height(), error->textHeight(error->viewport()->width()));
        }
        saveScreenshot(&patch, QStringLiteral("history-patch-error-%1").arg(&c - cases));
    }

    // Its lines kept, its other controls as escapes.
    HistoryPatchView patch([]() -> std::string { throw Git::Failure{gitMessageWithControls}; });
    patch.show();
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownText(&patch, "patchError").toStdString(), shownGitMessage.toStdString());
}

// A message is searched as it is; its subject shows with its controls as
// escapes in the results and in a file's history, where "bidi" U+202E "evil"
// would read "bidilive".
TEST_F(HistoryWindowTest, MessagesAreSearchedAsTheyAreAndShowTheirControlsAsEscapes) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "1\n", "Plain");
    const std::string merged = fixture.commitFile("a.txt", "2\n", "Merge branch 'bidi\u202Eevil'");
    const QString shown = QStringLiteral("Merge branch 'bidi\\u202Eevil'");

    open(fixture.repository());
    search(HistoryField::message, "bidi\u202Eevil");
    ASSERT_THAT(shownIDs(), ElementsAreArray({merged}));
    EXPECT_EQ(view->list()->model()->index(0, 0).data().toString(), shown);
    search(HistoryField::message, "u202E");
    EXPECT_THAT(shownIDs(), IsEmpty());

    open(fixture.repository(), "a.txt");
    ASSERT_TRUE(settled());
    ASSERT_EQ(shownIDs().front(), merged);
    EXPECT_EQ(view->list()->model()->index(0, 0).data().toString(), shown);
}

TEST(FileHistoryColumns, TheListColumnStaysBetween160PointsAnd40PerCent) {
    struct Case {
        double stored;
        double area;
        double column;
    };
    const std::vector<Case> cases{
        {270, 300, 160},    // 40 per cent of 300 is less than 160
        {1000, 1280, 512},  // a stored width that no longer fits is shown clamped
        {270, 1280, 270},
        {100, 1280, 160},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileHistoryView::listColumnWidth(c.stored, c.area), c.column)
            << c.stored << " in " << c.area;
}

TEST_F(HistoryWindowTest, DraggingTheDividerStoresTheListWidthUpToTheMaximum) {
    const RenamedFile file;
    preferences->setValue(FileHistoryView::listWidthKey, 1000.0);
    open(file.fixture.repository(), "b.txt");
    ASSERT_TRUE(settled());
    auto* split = view->fileHistory();
    const double maximum = FileHistoryView::maximumListWidth(split->width());
    EXPECT_EQ(split->listColumn()->width(), static_cast<int>(maximum));
    // Shown clamped, kept as stored until the divider moves.
    EXPECT_EQ(preferences->value(FileHistoryView::listWidthKey).toDouble(), 1000.0);

    auto* handle = split->handle();
    const QPoint start = handle->rect().center();
    const auto drag = [&](int distance) {
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + QPoint(distance, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(distance, 0));
    };
    drag(-100);
    EXPECT_EQ(preferences->value(FileHistoryView::listWidthKey).toDouble(), maximum - 100);
    EXPECT_EQ(split->listColumn()->width(), static_cast<int>(maximum - 100));
    drag(5000);
    EXPECT_EQ(preferences->value(FileHistoryView::listWidthKey).toDouble(), maximum);
    drag(-5000);
    EXPECT_EQ(split->listColumn()->width(), 160);

    preferences->remove(FileHistoryView::listWidthKey);
    open(file.fixture.repository(), "b.txt");
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->fileHistory()->listColumn()->width(), 270);
}

// ----- in the main window

class HistoryWindowInWorkspaceTest : public WorkspaceViewTest {
protected:
    HistorySearchView* window() const {
        for (auto* shown : view->findChildren<HistorySearchView*>())
            if (shown->isVisible()) return shown;
        return nullptr;
    }
};

TEST_F(HistoryWindowInWorkspaceTest, ChoosingAMatchRevealsItsCommitInTheGraph) {
    const auto fixture = FixtureRepository::create();
    const std::string first = fixture.commitFile("a.txt", "1\n", "Fix the first thing");
    fixture.commitFile("a.txt", "2\n", "Unrelated");
    fixture.commitFile("a.txt", "3\n", "Fix the last thing");
    open({fixture.repository()}, fixture.repository());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(view->historyRequest());
    EXPECT_EQ(view->historyRequest()->path, std::nullopt);
    HistorySearchView* history = window();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->request().id(), view->historyRequest()->id());
    // The offscreen platform activates a sheet only when asked.
    history->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->isActiveWindow(); }, 2000));
    EXPECT_TRUE(history->searchField()->hasFocus());

    QTest::keyClicks(history->searchField(), QStringLiteral("fix"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history->loading() && !history->matches().empty(); }, 5000));
    ASSERT_EQ(history->matches().size(), 2u);
    saveScreenshot(history, QStringLiteral("history-search-results"));

    QSignalSpy requests(view.get(), &WorkspaceView::revealTipChanged);
    const QRect row = history->list()->visualRect(history->list()->model()->index(1, 0));
    QTest::mouseClick(history->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(history->selection(), first);
    history->showButton()->click();

    // The graph meets the request at once (the commit is loaded) and clears it.
    EXPECT_GE(requests.count(), 1);
    EXPECT_EQ(view->revealTip(), std::nullopt);
    ASSERT_TRUE(view->selectedCommit());
    EXPECT_EQ(view->selectedCommit()->id, first);
    EXPECT_EQ(view->historyRequest(), std::nullopt);
    EXPECT_TRUE(settled());
    EXPECT_EQ(window(), nullptr);
}

TEST_F(HistoryWindowInWorkspaceTest, EachRequestGetsAWindowOfItsOwn) {
    const RenamedFile file;
    open({file.fixture.repository()}, file.fixture.repository());
    view->showWorkingFileHistory(Change{.path = "b.txt"});
    HistorySearchView* first = window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isFileHistory());
    ASSERT_TRUE(settled());
    EXPECT_EQ(first->matches().size(), 4u);
    saveScreenshot(first, QStringLiteral("history-file-history"));
    first->fileHistory()->viewPicker()->segment(1)->click();
    ASSERT_TRUE(settled());
    saveScreenshot(first, QStringLiteral("history-file-history-side-by-side"));

    // A new request for the same file is a new window with a fresh state.
    QPointer<HistorySearchView> old = first;
    view->showWorkingFileHistory(Change{.path = "b.txt"});
    HistorySearchView* second = window();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->fileHistory()->sideBySide());
    EXPECT_EQ(second->request().id(), view->historyRequest()->id());
    EXPECT_TRUE(!old || !old->isVisible());

    second->closeButton()->click();
    EXPECT_EQ(view->historyRequest(), std::nullopt);
}

}  // namespace
