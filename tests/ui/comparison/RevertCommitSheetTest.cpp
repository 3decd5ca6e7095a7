/*
 * Tests RevertCommitSheet opened over a bare 400 by 300 window, driving it with clicks and keys
 * and checking it against what git itself reports on the fixture repository. The fixture's open()
 * builds each sheet with a revert callback that only records the preview the sheet asked for and
 * keeps its finished callback, so each test decides when the revert ends and whether it fails.
 * Tests that replace Operations can hold a preview or patch read behind a Gate or make it throw,
 * which shows how the sheet treats late, stale and failed reads. TearDown deletes the window and
 * then waits until no background job is left, so nothing started by one test runs into the next.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Commits.h"
#include "support/Gate.h"
#include "support/RevertFixtures.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/comparison/RevertCommitSheet.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/StatePane.h"

using namespace ResolverTesting;
using RevertFixtures::History;

namespace {

class RevertCommitSheetTest : public testing::Test {
protected:
    // Resetting the window deletes the sheet, its child, first; settle() then waits for any read
    // still running, which would otherwise finish during a later test.
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(settle());
    }

    // With wait false it returns as soon as the sheet opens, before its reads finish, so a test
    // can see the reading states or hold a read behind a Gate.
    RevertCommitSheet& open(const FixtureRepository& fixture, const std::string& commit,
                            RevertCommitSheet::Operations operations = {}, bool wait = true) {
        parkPointer();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        CommitGraph::Commit shown = commitAt(fixture, commit);
        shown.subject = fixture.git({"log", "-1", "--format=%s", commit});
        shown.subject.pop_back();  // the line feed
        // The revert callback runs no git: it records the preview in performed and keeps finished,
        // which the test calls later with success or failure.
        sheet = new RevertCommitSheet(
            fixture.repository(), shown,
            [this](const Git::RevertPreview& preview, auto finished) {
                performed.push_back(preview);
                finishRevert = std::move(finished);
            },
            window.get(), std::move(operations));
        sheet->open();
        if (wait) {
            EXPECT_TRUE(settle());
        }
        return *sheet;
    }

    QString label(const char* name) const { return shownText(sheet, name); }
    QPushButton* button(const char* name) const { return named<QPushButton>(sheet, name); }
    // Each row as "path status", for example "a Modified" or "b Deleted".
    QStringList rows() const {
        QStringList paths;
        auto* model = sheet->fileList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            paths << model->index(row, 0).data(FileChangeRow::PathRole).toString() + " " +
                         model->index(row, 0).data(FileChangeRow::StatusRole).toString();
        return paths;
    }
    Sheet::ScopedVisibleArea area{{1440, 900}};
    std::unique_ptr<QWidget> window;
    // QPointer turns null once resetting the window deletes the sheet, so a stale sheet pointer is
    // not used by mistake.
    QPointer<RevertCommitSheet> sheet;
    std::vector<Git::RevertPreview> performed;
    // Empty until the sheet asks for a revert; calling it ends the recorded revert with the given
    // result.
    std::function<void(Result<std::monostate>)> finishRevert;
};

}  // namespace

// The first file is selected with its patch, git's diff from the tip to the
// previewed tree; choosing another row shows that file's patch.
TEST_F(RevertCommitSheetTest, ListsTheRevertedFilesWithTheirPatches) {
    const History history;
    const auto& fixture = history.fixture;
    auto& view = open(fixture, history.change);

    EXPECT_EQ(label("subject"), QStringLiteral("Change"));
    EXPECT_EQ(label("branchLine"),
              QStringLiteral("Create a new commit on main with the changes shown below."));
    EXPECT_EQ(label("mainlineNote"), QString());
    EXPECT_EQ(rows(), (QStringList{"a Modified", "b Deleted"}));
    ASSERT_TRUE(view.preview());
    const auto& tree = view.preview()->tree;
    EXPECT_EQ(view.path(), "a");
    // The expected patch comes from git's diff between the branch tip and the previewed tree; the
    // next check shows that it restores "2" over "changed".
    EXPECT_EQ(view.patch(), fixture.git({"diff", history.tip, tree, "--", "a"}));
    EXPECT_THAT(*view.patch(), testing::HasSubstr("-changed\n+2\n"));
    EXPECT_TRUE(named<QWidget>(sheet, "patch")->isVisible());
    EXPECT_TRUE(view.revertButton()->isEnabled());
    EXPECT_TRUE(view.revertButton()->isDefault());

    // clickFileRow waits for the new patch read, so the patch is in place when path() is checked.
    clickFileRow(sheet->fileList(), "b");
    EXPECT_EQ(view.path(), "b");
    EXPECT_EQ(view.patch(), fixture.git({"diff", history.tip, tree, "--", "b"}));

    // Clearing the selection empties the pane.
    view.fileList()->selectionModel()->clear();
    EXPECT_EQ(view.path(), std::nullopt);
    EXPECT_EQ(named<StatePane>(sheet, "patchPane")->state(), StatePane::State::unavailable);
    // Choosing rows and clearing the selection never reaches the revert callback.
    EXPECT_TRUE(performed.empty());
}

// Control characters in a path show as escapes, on one line, in the file
// list and in the tooltip of a path cut to the list's width.
TEST_F(RevertCommitSheetTest, ControlCharactersInPathsShowAsEscapes) {
    // The folder makes the last path wider than the list, so its row is cut short and gets a
    // tooltip with the full escaped path.
    const std::string folder = "a/folder/with/a/name/long/enough/not/to/fit/in/the/list/";
    const std::vector<std::pair<std::string, QString>> names{
        {"new\nline.txt", "new\\nline.txt"},
        {"tab\there.txt", "tab\\there.txt"},
        {folder + "esc\x1B[0m.txt", QString::fromStdString(folder) + "esc\\x1B[0m.txt"},
    };
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("base", "base\n", "Root");
    for (const auto& [path, shown] : names) fixture.write(path, "new\n");
    fixture.git({"add", "-A"});
    const std::string added = fixture.commit("Add");
    open(fixture, added);

    QListView* list = sheet->fileList();
    const auto* delegate = dynamic_cast<const ItemTooltipSource*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStringList shownRows;
    QString longTooltip;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        shownRows << index.data(CommitFilesModel::ShownPathRole).toString();
        const auto tooltips = delegate->itemTooltips(*list, index, list->visualRect(index));
        // Keeps the last non-empty tooltip; the check after the loop expects it to be the long
        // path's.
        if (!tooltips.empty() && !tooltips.back().content.text.isEmpty())
            longTooltip = tooltips.back().content.text;
    }
    QStringList expected;
    for (const auto& [path, shown] : names) expected << shown;
    // The list's order need not match the order of names, so both sides are sorted before the
    // compare.
    shownRows.sort();
    expected.sort();
    EXPECT_EQ(shownRows, expected);
    EXPECT_EQ(longTooltip, names.back().second);
}

// A merge is reverted against its first parent, and says so; a commit whose
// changes are undone already has nothing to revert.
TEST_F(RevertCommitSheetTest, MergeNoteAndNothingToRevert) {
    {
        const auto fixture = FixtureRepository::create();
        auto& view = open(fixture, RevertFixtures::mergeCommit(fixture));
        EXPECT_EQ(label("mainlineNote"),
                  QStringLiteral("This merge is reverted relative to its first parent."));
        EXPECT_EQ(rows(), QStringList{"side file Deleted"});
        EXPECT_TRUE(view.revertButton()->isEnabled());
        saveScreenshot(sheet, QStringLiteral("revert-merge"));
        // The first sheet and its reads are gone before the second fixture opens its own.
        window.reset();
        ASSERT_TRUE(settle());
    }
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a", "1\n", "Root");
    const auto change = fixture.commitFile("a", "2\n", "Change");
    // The file is back at "1", so reverting the change would leave the tree as it is, and the
    // sheet shows its nothing-to-revert pane with no file list.
    fixture.commitFile("a", "1\n", "Undo by hand");
    auto& view = open(fixture, change);
    EXPECT_TRUE(named<QWidget>(sheet, "nothingToRevert")->isVisible());
    EXPECT_EQ(named<QLabel>(named<QWidget>(sheet, "nothingToRevert"), "title")->text(),
              QStringLiteral("Nothing to revert"));
    EXPECT_EQ(view.fileList(), nullptr);
    EXPECT_EQ(view.path(), std::nullopt);
    EXPECT_FALSE(view.revertButton()->isEnabled());
}

// A patch read for a row no longer selected never shows; a failed patch
// shows its message and disables the revert for good.
TEST_F(RevertCommitSheetTest, OnlyTheSelectedFilesPatchLands) {
    const History history;
    auto gate = std::make_shared<Gate>();
    RevertCommitSheet::Operations operations;
    operations.revertPatch = [gate](const Git::RevertPreview& preview,
                                    const Git::CommitDetails::File& file) -> std::string {
        // The patch of "a" waits until the gate opens; asking for any other path throws
        // Git::Failure.
        if (file.path == "a") {
            gate->wait();
            return Git::revertPatch(preview, file);
        }
        throw Git::Failure{"No patch for " + file.path};
    };
    // Not waiting here, because settle() waits for every job to end and the held patch read of "a"
    // cannot end before the gate opens.
    auto& view = open(history.fixture, history.change, operations, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.path() == "a"; }, 20000));
    EXPECT_EQ(named<StatePane>(sheet, "patchPane")->state(), StatePane::State::reading);

    // held for the same reason: the read of "a" is still blocked at this point.
    clickFileRow(sheet->fileList(), "b", true);
    EXPECT_EQ(named<StatePane>(sheet, "patchPane")->state(), StatePane::State::reading);
    // The patch of "a" now arrives after "b" was chosen, so it must not show; the failure of "b"
    // is what the pane ends with.
    gate->open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.path(), "b");
    EXPECT_EQ(view.patch(), std::nullopt);
    EXPECT_EQ(label("error"), QStringLiteral("No patch for b"));
    EXPECT_FALSE(view.revertButton()->isEnabled());
}

// While the revert runs the sheet reads "Reverting…" and cannot be left;
// a failure keeps it open with the message and the revert off; a success
// closes it. Return presses the revert.
TEST_F(RevertCommitSheetTest, RevertOutcomes) {
    const History history;
    // A fresh sheet for each outcome, closed at the end of the loop, so performed is cleared
    // first.
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "succeeds" : "fails");
        performed.clear();
        auto& view = open(history.fixture, history.change);
        const auto preview = *view.preview();
        // Return reaches the revert button, which is the sheet's default.
        QTest::keyClick(sheet, Qt::Key_Return);
        ASSERT_EQ(performed.size(), 1u);
        EXPECT_EQ(performed.front(), preview);
        EXPECT_TRUE(view.saving());
        EXPECT_EQ(view.revertButton()->text(), QStringLiteral("Reverting…"));
        EXPECT_FALSE(view.revertButton()->isEnabled());
        EXPECT_FALSE(button("cancel")->isEnabled());
        // While saving, neither Escape nor a second revert() has any effect: the sheet stays open
        // and performed still holds one preview.
        QTest::keyClick(sheet, Qt::Key_Escape);
        view.revert();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(performed.size(), 1u);

        if (succeeds) {
            finishRevert(Result<std::monostate>::success({}));
            EXPECT_FALSE(sheet->isVisible());
        } else {
            finishRevert(Result<std::monostate>::failure(
                "Commit or stash your tracked changes before creating the revert commit."));
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(label("error"), QStringLiteral("Commit or stash your tracked changes before "
                                                     "creating the revert commit."));
            EXPECT_EQ(view.revertButton()->text(), QStringLiteral("Create revert commit"));
            EXPECT_FALSE(view.revertButton()->isEnabled());
            EXPECT_TRUE(button("cancel")->isEnabled());
            EXPECT_EQ(view.path(), "a");
            EXPECT_TRUE(view.patch());
            // After the failure cancel is enabled again, so Escape now closes the sheet.
            QTest::keyClick(sheet, Qt::Key_Escape);
            EXPECT_FALSE(sheet->isVisible());
        }
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// git's message shows as git's messages do wherever the sheet shows one, and
// the commit's subject in the heading: their controls as escapes.
TEST_F(RevertCommitSheetTest, GitsMessagesAndTheSubjectShowTheirControlsAsEscapes) {
    const History history;
    // The new subject holds U+202E, a tab and a backslash; the heading check below expects only
    // U+202E to become an escape.
    history.fixture.git({"commit", "-q", "--amend", "-m", "Later \u202Eagain\tC:\\dir"});
    // Takes any arguments, so it can stand in for revertPatch whatever its parameters.
    const auto fail = [](auto&&...) -> std::string { throw Git::Failure{gitMessageWithControls}; };
    const struct {
        const char* where;
        std::function<void(RevertCommitSheet::Operations&)> operations;
        std::function<void()> act;
    } cases[] = {
        {"the preview",
         [](auto& operations) {
             operations.previewRevert = [](const std::string&,
                                           const Repository&) -> Git::RevertPreview {
                 throw Git::Failure{gitMessageWithControls};
             };
         },
         [] {}},
        {"a file's patch", [&](auto& operations) { operations.revertPatch = fail; }, [] {}},
        {"the revert", [](auto&) {},
         [&] {
             // The revert is asked for directly and then ended with git's failure, so the message
             // comes through the revert's result.
             sheet->revert();
             finishRevert(Result<std::monostate>::failure(gitMessageWithControls));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        RevertCommitSheet::Operations operations;
        c.operations(operations);
        // Each case opens a fresh sheet on HEAD, the amended commit.
        open(history.fixture, "HEAD", operations);
        EXPECT_EQ(label("subject"), QStringLiteral("Later \\u202Eagain\tC:\\dir"));
        c.act();
        EXPECT_EQ(label("error").toStdString(), shownGitMessage.toStdString());
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A preview that fails shows only its message, and one that ends after the
// sheet has closed changes nothing.
TEST_F(RevertCommitSheetTest, FailedOrLatePreview) {
    const History history;
    // A detached HEAD makes the preview refuse, with no file list and the revert disabled.
    history.fixture.git({"checkout", "-q", "--detach"});
    auto& failed = open(history.fixture, history.change);
    EXPECT_EQ(label("error"), QStringLiteral("Check out a branch before reverting a commit."));
    EXPECT_NE(named<StatePane>(sheet, "previewBlock")->state(), StatePane::State::reading);
    EXPECT_EQ(named<QWidget>(sheet, "preview"), nullptr);
    EXPECT_FALSE(failed.revertButton()->isEnabled());
    // One line takes one line's height.
    QCoreApplication::processEvents();  // the layout after the message wrapped
    auto* errorArea = named<WrappedText>(sheet, "error");
    // The height follows the text's height at the current width, which stays under two font lines
    // for this one-line message.
    EXPECT_EQ(errorArea->height(), errorArea->textHeight(errorArea->width()));
    EXPECT_LT(errorArea->height(), 2 * errorArea->fontMetrics().height());
    window.reset();
    ASSERT_TRUE(settle());

    // A long list of conflicting paths scrolls within its area.
    RevertCommitSheet::Operations conflicts;
    conflicts.previewRevert = [](const std::string&, const Repository&) -> Git::RevertPreview {
        std::string message = "This revert would conflict with later changes in:";
        // Forty paths on separate lines make a message taller than the error area may grow.
        for (int path = 0; path < 40; ++path) message += "\nsrc/file" + std::to_string(path);
        throw Git::Failure{message};
    };
    open(history.fixture, history.change, conflicts);
    QCoreApplication::processEvents();
    errorArea = named<WrappedText>(sheet, "error");
    // As many whole lines as 120 pixels hold.
    EXPECT_EQ(errorArea->height(), errorArea->maximumTextHeight());
    EXPECT_LE(errorArea->height(), 120);
    // The area holds as many whole lines as fit in 120 pixels: adding one more line would pass
    // 120, and the rest scrolls.
    EXPECT_GT(errorArea->height() + errorArea->fontMetrics().height(), 120);
    EXPECT_GT(errorArea->verticalScrollBar()->maximum(), 0);
    window.reset();
    ASSERT_TRUE(settle());

    auto gate = std::make_shared<Gate>();
    RevertCommitSheet::Operations operations;
    operations.previewRevert = [gate](const std::string& commit, const Repository& repository) {
        gate->wait();
        return Git::previewRevert(commit, repository);
    };
    // Back on a branch, so the held preview below can succeed once the gate opens.
    history.fixture.checkout("main");
    // Not waiting, because the preview is held and settle() would time out.
    auto& late = open(history.fixture, history.change, operations, false);
    EXPECT_EQ(named<StatePane>(sheet, "previewBlock")->text(), QStringLiteral("Calculating revert…"));
    // Escape closes the sheet while the preview is still being calculated.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(late.isVisible());
    gate->open();
    ASSERT_TRUE(settle());
    // The preview that ends after the close is dropped: the closed sheet has no preview and no
    // chosen file.
    EXPECT_EQ(late.preview(), std::nullopt);
    EXPECT_EQ(late.path(), std::nullopt);
}
