#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "journeys/Journey.h"
#include "ui/comparison/ComparisonFixtures.h"
#include "ui/comparison/ComparisonLineDelegate.h"
#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/DiffView.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/history/GraphToolbar.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/workspace/DiffPane.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

using testing::HasSubstr;
using Tool = GraphToolbar::Tool;

MATCHER_P(Says, text, "") { return arg.contains(QString::fromUtf8(text)); }

class CommitJourney : public Journey {
protected:
    ChangesPane* changes() const { return shown<ChangesPane>("changesPane"); }
    WorkingFileList* list(bool staged) const {
        ChangesPane* pane = changes();
        if (!pane) return nullptr;
        WorkingFileList& list = staged ? pane->stagedList() : pane->unstagedList();
        return list.isVisibleTo(pane) ? &list : nullptr;
    }
    // A list's header and rows, as "Unstaged · 2: a.txt, b.txt".
    QString listed(bool staged) const {
        WorkingFileList* shownList = list(staged);
        if (!shownList) return QStringLiteral("(no list)");
        return textOf(shownList, "listTitle") + QStringLiteral(": ") +
               rowTexts(shownList->view()).join(QStringLiteral(", "));
    }

    // Points at the row of `path` until its Stage File button shows.
    Assertion pointAtStageFile(const QString& path) {
        WorkingFileList* unstaged = list(false);
        if (!unstaged) return testing::AssertionFailure() << "no unstaged list";
        RowActions& actions = unstaged->rowAction();
        if (actions.button()->text() != QStringLiteral("Stage File"))
            return testing::AssertionFailure() << "the button says " << actions.button()->text().toStdString();
        return pointAtRowButton(unstaged->view(), rowWithText(unstaged->view(), path), actions,
                                actions.button());
    }
    // The same, then clicks it.
    Assertion stageWithRowButton(const QString& path) {
        if (auto shown = pointAtStageFile(path); !shown) return shown;
        return click(list(false)->rowAction().button());
    }

    DiffPane* diffPane() const { return shown<DiffPane>("diffPane"); }
    // The lines of the shown diff that carry a Stage hunk button.
    std::vector<std::size_t> hunks() const {
        std::vector<std::size_t> headers;
        if (!diffPane() || !diffPane()->diffView()) return headers;
        DiffView* view = diffPane()->diffView();
        for (std::size_t line = 0; line < view->lines().size(); ++line)
            if (view->hasStageButton(line)) headers.push_back(line);
        return headers;
    }
    PlainButton* tool(Tool which) const { return toolbar() ? toolbar()->button(which) : nullptr; }
    bool enabled(Tool which) const { return tool(which) && tool(which)->isEnabled(); }

    Assertion commitWithMessage(const QString& message) {
        auto* field = shown<QLineEdit>("commitMessage");
        if (auto typed = type(field, message); !typed) return typed;
        return click(shown<QPushButton>("commitButton"));
    }
};

// Staging by file, by hunk and by line, then a commit: the commit holds what
// was staged and nothing else, and no working file changes.
TEST_F(CommitJourney, StageAFileAHunkAndALineThenCommit) {
    const auto repository = FixtureRepository::create("main", "notes");
    repository.write("todo.txt", "buy milk\n");
    repository.commitFile("notes.txt", numberedLines(30), "Add notes");
    const std::string todo = "buy milk\nwalk the dog\n";
    const std::string notes = numberedLines(30, {3, 15, 27});
    repository.write("todo.txt", todo);
    repository.write("notes.txt", notes);
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return listed(false); }, QString("Unstaged · 2: notes.txt, todo.txt")));
    EXPECT_EQ(listed(true), "Staged · 0: ");
    EXPECT_EQ(textOf(shown("commitFooter"), "commitStatus"), "Stage files to commit");

    // The whole of todo.txt, from its row.
    ASSERT_TRUE(stageWithRowButton(QStringLiteral("todo.txt")));
    ASSERT_TRUE(shows([&] { return listed(true); }, QString("Staged · 1: todo.txt")));
    EXPECT_EQ(listed(false), "Unstaged · 1: notes.txt");

    // The first of the three hunks of notes.txt, from its diff.
    ASSERT_TRUE(clickRow(list(false)->view(), rowWithText(list(false)->view(), "notes.txt")));
    ASSERT_TRUE(waitUntil("the diff of notes.txt", [&] {
        return diffPane() && diffPane()->diffView() && diffPane()->diffView()->stagesHunks();
    }));
    EXPECT_EQ(textOf(diffPane(), "diffPath"), "notes.txt");
    ASSERT_EQ(hunks().size(), 3u);
    picture(QStringLiteral("3-hunks"));
    ASSERT_TRUE(click(diffPane()->diffView()->stageButton(hunks().front())));
    ASSERT_TRUE(shows([&] { return hunks().size(); }, 2u)) << "two hunks are left";
    EXPECT_TRUE(shows([&] { return listed(true); }, QString("Staged · 2: notes.txt, todo.txt")));
    EXPECT_EQ(listed(false), "Unstaged · 1: notes.txt");
    picture(QStringLiteral("3-hunk-staged"));

    // The line 15 edit alone, from the side-by-side comparison.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(click(shown<SegmentedPicker>("fileView")->segment(1)));
    auto comparison = [&] { return shown<FileComparisonView>(); };
    ASSERT_TRUE(waitUntil("the side-by-side comparison", [&] {
        return comparison() && comparison()->tables();
    }));
    ComparisonTables* tables = comparison()->tables();
    ComparisonPane* after = tables->pane(ComparisonModel::after);
    QStringList changed;
    for (std::size_t row = 0; row < tables->model().rows(); ++row)
        if (tables->model().changed(row))
            changed << tables->model().index(static_cast<int>(row), ComparisonModel::after).data().toString();
    ASSERT_EQ(changed, (QStringList{"line 15 edited", "line 27 edited"}));
    const auto lineRow = [&](const QString& text) {
        for (std::size_t row = 0; row < tables->model().rows(); ++row)
            if (tables->model().index(static_cast<int>(row), ComparisonModel::after).data() == text)
                return row;
        return std::size_t{0};
    };
    const QRect button = after->lineDelegate().stageButton(after->cellRect(lineRow("line 15 edited")));
    QPointer<FileComparisonView> staging = comparison();
    movePointer(after->viewport(), button.center());
    picture(QStringLiteral("3-line-stage-button"));
    QTest::mouseClick(after->viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(waitUntil("the comparison read again", [&] {
        return comparison() && comparison() != staging.data() && comparison()->tables();
    }));
    ASSERT_TRUE(settled());
    QStringList left;
    const ComparisonModel& model = comparison()->tables()->model();
    for (std::size_t row = 0; row < model.rows(); ++row)
        if (model.changed(row))
            left << model.index(static_cast<int>(row), ComparisonModel::after).data().toString();
    EXPECT_EQ(left, QStringList{"line 27 edited"});
    picture(QStringLiteral("3-line-staged"));

    ASSERT_TRUE(shows([&] { return textOf(shown("commitFooter"), "commitStatus"); }, QString("2 staged")));
    ASSERT_TRUE(commitWithMessage(QStringLiteral("Plan the day")));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 2));
    EXPECT_THAT(graphRows().front(), Says("Plan the day"));
    EXPECT_TRUE(shows([&] { return listed(true); }, QString("Staged · 0: ")));
    EXPECT_EQ(listed(false), "Unstaged · 1: notes.txt");
    EXPECT_TRUE(shows([&] { return enabled(Tool::undo); }, true)) << "the new commit can be undone";
    picture(QStringLiteral("3-committed"));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%s%n%b"}), "Plan the day\n");
    EXPECT_EQ(repository.git({"show", "HEAD:todo.txt"}), todo);
    EXPECT_EQ(repository.git({"show", "HEAD:notes.txt"}), numberedLines(30, {3, 15}));
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "");
    EXPECT_EQ(git(repository, {"diff", "--name-only"}), "notes.txt");
    EXPECT_EQ(repository.read("todo.txt"), todo);
    EXPECT_EQ(repository.read("notes.txt"), notes);
}

// A commit undone keeps its changes staged; redone it comes back as it was;
// pushed, the remote holds it.
TEST_F(CommitJourney, UndoRedoAndPushACommit) {
    const auto remote = FixtureRepository::createBare();
    const auto repository = FixtureRepository::publishedClone(remote);
    const std::string published = repository.head();
    repository.write("todo.txt", "water the plants\n");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return listed(false); }, QString("Unstaged · 1: todo.txt")));
    ASSERT_TRUE(click(list(false)->findChild<QPushButton*>("stageAll")));
    ASSERT_TRUE(shows([&] { return listed(true); }, QString("Staged · 1: todo.txt")));
    ASSERT_TRUE(commitWithMessage(QStringLiteral("Add the plants")));
    ASSERT_TRUE(waitUntil("the new commit on top", [&] {
        return !graphRows().isEmpty() && graphRows().front().contains("Add the plants");
    }));
    const std::string commit = repository.head();
    ASSERT_TRUE(shows([&] { return enabled(Tool::undo); }, true));
    EXPECT_FALSE(enabled(Tool::redo));

    ASSERT_TRUE(click(tool(Tool::undo)));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 1));
    EXPECT_THAT(graphRows().front(), Says("First"));
    EXPECT_TRUE(shows([&] { return listed(true); }, QString("Staged · 1: todo.txt")));
    EXPECT_TRUE(shows([&] { return enabled(Tool::redo); }, true));
    EXPECT_FALSE(enabled(Tool::undo)) << "the published commit stays";
    picture(QStringLiteral("4-undone"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.head(), published);
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "todo.txt");

    ASSERT_TRUE(click(tool(Tool::redo)));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 2));
    EXPECT_THAT(graphRows().front(), Says("Add the plants"));
    // The toolbar has read the redone state once Undo works again.
    EXPECT_TRUE(shows([&] { return enabled(Tool::undo); }, true));
    EXPECT_FALSE(enabled(Tool::redo));
    EXPECT_TRUE(waitUntil("no changes left", [&] { return changes() && !list(true) && !list(false); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.head(), commit);

    ASSERT_TRUE(shows([&] { return enabled(Tool::push); }, true));
    ASSERT_TRUE(click(tool(Tool::push)));
    ASSERT_TRUE(waitUntil("the push to end", [&] { return !toolbar()->progress()->isVisible(); }));
    // Once the toolbar has read the pushed state, Branch works again.
    ASSERT_TRUE(shows([&] { return enabled(Tool::branch); }, true));
    EXPECT_FALSE(enabled(Tool::push)) << "nothing left to push";
    picture(QStringLiteral("4-pushed"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(remote.revParse("refs/heads/main"), commit);
    EXPECT_EQ(repository.revParse("refs/remotes/origin/main"), commit);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

// ----- a double-click acts once
//
// Git is quicker here than a double-click: the first click's work, and the
// reading after it, end before the second press, which finds the button
// offered again, or another one that the reading brought under the pointer.

TEST_F(CommitJourney, ADoubleClickOnUndoUndoesOneCommit) {
    const auto repository = FixtureRepository::create();
    repository.commitFile("todo.txt", "1\n", "First");
    const std::string second = repository.commitFile("todo.txt", "2\n", "Second");
    const std::string third = repository.commitFile("todo.txt", "3\n", "Third");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return enabled(Tool::undo); }, true));

    ASSERT_TRUE(doubleClick(tool(Tool::undo), "Undo offered for Second", [&] {
        return graphRows().size() == 2 && enabled(Tool::undo) && enabled(Tool::redo);
    }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.head(), second);
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "todo.txt");
    picture(QStringLiteral("5-undo-double-clicked"));

    ASSERT_TRUE(click(tool(Tool::redo)));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.head(), third);
}

TEST_F(CommitJourney, ADoubleClickOnStageFileStagesThatFileAlone) {
    const auto repository = FixtureRepository::create();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) repository.write(name, "1\n");
    repository.commit("Base");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) repository.write(name, "2\n");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return listed(false); }, QString("Unstaged · 3: a.txt, b.txt, c.txt")));

    ASSERT_TRUE(pointAtStageFile(QStringLiteral("a.txt")));
    RowActions& actions = list(false)->rowAction();
    ASSERT_TRUE(doubleClick(actions.button(), "b.txt's row under the pointer with its button", [&] {
        return listed(true) == "Staged · 1: a.txt" && actions.row().data().toString() == "b.txt" &&
               actions.shown() == 1;
    }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "a.txt");
    EXPECT_EQ(listed(false), "Unstaged · 2: b.txt, c.txt");
    picture(QStringLiteral("5-stage-file-double-clicked"));
}

// A file's menu opens at the pointer, its commands over the rows below: a
// double-click on Stage File there stages that file, and its second press
// opens no file of the rows under the menu that the first click closed.
TEST_F(CommitJourney, ADoubleClickOnAFilesMenuCommandStagesThatFileAlone) {
    const auto repository = FixtureRepository::create();
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    for (const std::string& name : names) repository.write(name, "1\n");
    repository.commit("Base");
    for (const std::string& name : names) repository.write(name, "2\n");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return listed(false); },
                      QString("Unstaged · 5: a.txt, b.txt, c.txt, d.txt, e.txt")));
    QListView* rows = list(false)->view();
    ASSERT_TRUE(bringOntoScreen(rows));

    clickOnScreen(rows->viewport()->mapToGlobal(rows->visualRect(rowWithText(rows, "a.txt")).center()),
                  Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "a.txt's menu is not open";
    QAction* stage = menu->actions().at(1);
    ASSERT_EQ(stage->text(), "Stage File");
    const QPoint command = menu->mapToGlobal(menu->actionGeometry(stage).center());
    ASSERT_TRUE(rows->indexAt(rows->viewport()->mapFromGlobal(command)).isValid())
        << "the command lies over no file";
    doubleClickOnScreen(command);
    ASSERT_TRUE(shows([&] { return listed(true); }, QString("Staged · 1: a.txt")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"diff", "--cached", "--name-only"}), "a.txt");
    EXPECT_EQ(diffPane(), nullptr) << "a file's diff opened";
    EXPECT_NE(graph(), nullptr);
}

TEST_F(CommitJourney, ADoubleClickOnStageHunkStagesOneHunk) {
    const auto repository = FixtureRepository::create();
    repository.commitFile("notes.txt", numberedLines(30), "Add notes");
    repository.write("notes.txt", numberedLines(30, {3, 15, 27}));
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return listed(false); }, QString("Unstaged · 1: notes.txt")));
    ASSERT_TRUE(clickRow(list(false)->view(), rowWithText(list(false)->view(), "notes.txt")));
    ASSERT_TRUE(shows([&] { return hunks().size(); }, 3u));

    ASSERT_TRUE(doubleClick(diffPane()->diffView()->stageButton(hunks().front()),
                            "the diff read again with two hunks", [&] {
                                return hunks().size() == 2 && !diffPane()->diffView()->stagingBusy();
                            }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.git({"show", ":notes.txt"}), numberedLines(30, {3}));
    EXPECT_EQ(hunks().size(), 2u);
    picture(QStringLiteral("5-stage-hunk-double-clicked"));
}

}  // namespace
