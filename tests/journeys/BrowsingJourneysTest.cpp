/*
 * Checks that browsing a repository (opening it, looking at a commit's details, diff and
 * side-by-side view) shows the right things and changes nothing. Each test snapshots "git show-ref
 * --head" before launching and compares it, plus an empty status, after settled(). project()
 * builds a two-commit repository shared by both tests, and sideLines reads one side of the
 * side-by-side comparison as text.
 */
#include "journeys/Journey.h"

#include <QListView>

#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/DiffView.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/kit/StatePane.h"
#include "ui/workspace/DiffPane.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Matches when the argument contains the given UTF-8 text, so graph rows may carry more than the
// subject.
MATCHER_P(Says, text, "") { return arg.contains(QString::fromUtf8(text)); }

using BrowsingJourney = Journey;

// A project with a source folder and two commits on main.
FixtureRepository project() {
    // The second commit's file list is expected to hold src/util.cpp, written just before it,
    // beside src/main.cpp; README.md goes with the first commit the same way.
    auto fixture = FixtureRepository::create("main", "project");
    fixture.write("README.md", "# Project\n");
    fixture.commitFile("src/main.cpp", "int main() {}\n", "Start the project");
    fixture.write("src/util.cpp", "// helpers\n");
    fixture.commitFile("src/main.cpp", "int main() { return 0; }\n", "Return from main");
    return fixture;
}

// Opening a repository reads it and changes nothing in it.
TEST_F(BrowsingJourney, OpenAnExistingRepositoryFromTheFileMenu) {
    const auto repository = project();
    // Snapshot of every ref and HEAD, compared after the test to prove nothing was written.
    const std::string references = git(repository, {"show-ref", "--head"});
    launch();
    // With no repository open, the window shows this empty state.
    auto* empty = shown<EmptyState>("noRepository");
    ASSERT_NE(empty, nullptr) << "the window asks for a repository";
    EXPECT_EQ(textOf(empty, "title"), "Open a Git repository");
    EXPECT_TRUE(repositoryRows().isEmpty());
    picture(QStringLiteral("1-empty-window"));

    // A folder inside the working tree stands for the whole repository.
    chooser->choices.push_back(FolderChoice{(repository.path() / "src").string(), {}});
    ASSERT_TRUE(chooseCommand(QStringLiteral("&File"), QStringLiteral("Open Repository…")));

    EXPECT_TRUE(shows([&] { return repositoryRows(); }, QStringList{"project *"}));
    EXPECT_TRUE(shows([&] { return headerName(); }, QString("project")));
    EXPECT_TRUE(shows([&] { return headerBranch(); }, QString("main")));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 2));
    // Newest commit first.
    EXPECT_THAT(graphRows(), ElementsAre(Says("Return from main"), Says("Start the project")));
    EXPECT_EQ(shown<EmptyState>("noRepository"), nullptr);
    picture(QStringLiteral("1-opened"));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"show-ref", "--head"}), references);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

// One side of a side-by-side comparison, line by line as its pane shows it.
QStringList sideLines(const FileComparisonView* view, int side) {
    QStringList lines;
    // Empty when there is no view or no tables yet, so waits can call it early.
    if (!view || !view->tables()) return lines;
    const QAbstractItemModel* model = view->tables()->pane(side)->model();
    // The side value is used as the column, so each side reads its own column of its pane's model.
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, side).data().toString();
    return lines;
}

// A commit's details, one of its files as a diff and side by side, and back
// to the uncommitted changes; looking changes nothing.
TEST_F(BrowsingJourney, LookAtACommitAndOneOfItsFiles) {
    const auto repository = project();
    const std::string references = git(repository, {"show-ref", "--head"});
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 2));

    ASSERT_TRUE(clickGraphRow(QStringLiteral("Return from main")));
    auto details = [&] { return shown<CommitDetailView>("commitDetails"); };
    ASSERT_TRUE(waitUntil("the commit's details", [&] { return details() != nullptr; }));
    EXPECT_EQ(textOf(details(), "title"), "Commit details");
    EXPECT_EQ(textOf(details(), "subject"), "Return from main");
    EXPECT_EQ(textOf(details(), "commitID").toStdString(), repository.head());
    EXPECT_TRUE(graph()->isSelected(graphRow(QStringLiteral("Return from main"))));
    auto files = [&] { return details() ? rowTexts(details()->fileList()) : QStringList(); };
    ASSERT_TRUE(shows(files, QStringList{"src/main.cpp", "src/util.cpp"}));
    picture(QStringLiteral("2-commit-details"));

    ASSERT_TRUE(clickRow(details()->fileList(),
                         rowWithText(details()->fileList(), QStringLiteral("src/main.cpp"))));
    auto pane = [&] { return shown<DiffPane>("diffPane"); };
    ASSERT_TRUE(waitUntil("the file's diff", [&] { return pane() && pane()->diffView(); }));
    // The diff replaces the graph while a file is shown.
    EXPECT_EQ(graph(), nullptr) << "the diff takes the graph's place";
    EXPECT_EQ(textOf(pane(), "diffPath"), "src/main.cpp");
    EXPECT_TRUE(rowWithText(details()->fileList(), QStringLiteral("src/main.cpp"))
                    .data(FileChangeRow::SelectedRole)
                    .toBool());
    const std::string diff = pane()->diffView()->diff();
    EXPECT_THAT(diff, HasSubstr("-int main() {}\n+int main() { return 0; }\n"));
    // A committed file's diff offers no hunk staging.
    EXPECT_FALSE(pane()->diffView()->stagesHunks()) << "a committed file stages nothing";
    picture(QStringLiteral("2-commit-file-diff"));

    auto* picker = shown<SegmentedPicker>("fileView");
    ASSERT_NE(picker, nullptr);
    // Segment 1 switches to side by side, segment 0 back to the diff.
    ASSERT_TRUE(click(picker->segment(1)));
    auto sideBySide = [&] { return shown<FileComparisonView>(); };
    ASSERT_TRUE(waitUntil("the side-by-side comparison",
                          [&] { return sideBySide() && sideBySide()->tables(); }));
    // Each file has one line, so each side shows a single line: old and new.
    EXPECT_EQ(sideLines(sideBySide(), ComparisonModel::before), QStringList{"int main() {}"});
    EXPECT_EQ(sideLines(sideBySide(), ComparisonModel::after), QStringList{"int main() { return 0; }"});
    EXPECT_EQ(pane()->diffView(), nullptr);
    picture(QStringLiteral("2-commit-file-side-by-side"));

    ASSERT_TRUE(click(shown<SegmentedPicker>("fileView")->segment(0)));
    ASSERT_TRUE(waitUntil("the diff again", [&] { return pane() && pane()->diffView(); }));
    // The diff comes back identical after the round trip.
    EXPECT_EQ(pane()->diffView()->diff(), diff);
    EXPECT_EQ(sideBySide(), nullptr);

    ASSERT_TRUE(click(details()->findChild<PlainButton*>(QStringLiteral("close"))));
    ASSERT_TRUE(waitUntil("the uncommitted changes", [&] { return shown("changesPane") != nullptr; }));
    EXPECT_EQ(details(), nullptr);
    EXPECT_EQ(pane(), nullptr);
    ASSERT_NE(graph(), nullptr) << "the graph comes back";
    // Closing the details also clears the graph selection.
    EXPECT_FALSE(graph()->isSelected(graphRow(QStringLiteral("Return from main"))));
    auto* states = shown("changesPane")->findChild<StatePane*>();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->text(), "Working tree is clean");

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"show-ref", "--head"}), references);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

}  // namespace
