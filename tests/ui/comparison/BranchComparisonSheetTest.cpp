/*
 * Drives BranchComparisonSheet through real git fixture repositories and checks what it shows, how
 * its lists and merge button lay out, and how it reacts to merging, reloading and closing. The
 * fixture opens each sheet inside a fresh window, with merge and resolve callbacks that record the
 * comparisons they get, and keeps the merge's completion handler so a test decides when and how a
 * merge ends. Replaced operations, held by a Gate, keep comparisons and patches pending until the
 * test opens the gate. After each case the window is dropped and settle() must succeed before the
 * next sheet opens.
 */
#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/BranchFixtures.h"
#include "support/Gate.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/kit/ElidingButton.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Tooltip.h"

using namespace ResolverTesting;
using namespace BranchFixtures;

namespace {

class BranchComparisonSheetTest : public testing::Test {
protected:
    // The window owns the sheet, so dropping it first deletes the sheet before settle() waits out
    // any work still pending.
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(settle());
    }

    // With wait false the comparison is still being read when open returns, which lets a test look
    // at the reading state or a gated operation.
    BranchComparisonSheet& open(const Git::BranchComparisonRequest& request,
                                BranchComparisonSheet::Operations operations = {},
                                bool wait = true) {
        parkPointer();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        // The sheet is a child of the window, so resetting the window deletes it and nulls the
        // QPointer.
        sheet = new BranchComparisonSheet(
            request,
            {.merge =
                 [this](const Git::BranchComparison& comparison, auto finished) {
                     merged.push_back(comparison);
                     // The handler is kept rather than called, so the sheet stays merging until
                     // the test calls finishMerge.
                     finishMerge = std::move(finished);
                 },
             .resolve =
                 [this](const Git::BranchComparison& comparison) { resolved.push_back(comparison); }},
            window.get(), std::move(operations));
        sheet->open();
        if (wait) {
            EXPECT_TRUE(settle());
        }
        return *sheet;
    }

    QPushButton* button(const char* name) const { return named<QPushButton>(sheet, name); }
    QString label(const char* name) const { return shownText(sheet, name); }
    StatePane* mainArea() const { return named<StatePane>(sheet, "mainArea"); }
    // Reads the display text of column 0 for every row, which is what the list shows.
    QStringList rows(QListView* list) const {
        QStringList texts;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            texts << list->model()->index(row, 0).data().toString();
        return texts;
    }

    // Lives as long as the fixture, so every sheet a test opens lays out against this one area.
    Sheet::ScopedVisibleArea area{{1440, 900}};
    std::unique_ptr<QWidget> window;
    // Becomes null once the window and the sheet with it are deleted.
    QPointer<BranchComparisonSheet> sheet;
    std::vector<Git::BranchComparison> merged;
    std::vector<Git::BranchComparison> resolved;
    // Takes success(true) when conflicts are left, success(false) when the merge completed, or a
    // failure carrying git's message.
    std::function<void(Result<bool>)> finishMerge;
};

}  // namespace

// What each kind of comparison shows, and whether it can be merged.
TEST_F(BranchComparisonSheetTest, ShowsWhatTheComparisonFinds) {
    const QString mergeTitle = QStringLiteral("Merge feature into main");
    // Each case builds a repository, may alter it before the request is built, then names the pane
    // state, texts, rows and merge button expected.
    const struct {
        const char* what;
        std::function<FixtureRepository()> make;
        std::function<void(const FixtureRepository&)> then;
        StatePane::State state;
        QString stateText;  // the unavailable title
        QString summary;
        QStringList incoming;
        QStringList files;
        QString error;
        QString merge;
        bool mergeEnabled;
    } cases[] = {
        {"clean", cleanlyMergeable, {}, StatePane::State::content, {},
         QStringLiteral("Merging will create a merge commit on main."),
         {QStringLiteral("Change a"), QStringLiteral("Add b")},
         {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, {}, mergeTitle, true},
        {"conflicting", conflicting, {}, StatePane::State::content, {},
         QStringLiteral("Files needing conflict resolution: a.txt, b.txt"),
         {QStringLiteral("Feature edits")}, {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, {},
         QStringLiteral("Resolve conflicts…"), true},
        {"up to date", upToDate, {}, StatePane::State::unavailable,
         QStringLiteral("Already up to date"), {}, {}, {}, {}, mergeTitle, false},
        {"unrelated", unrelated, {}, StatePane::State::unavailable, {}, {}, {}, {},
         QStringLiteral("These branches have no common ancestor."), mergeTitle, false},
        {"another branch checked out", cleanlyMergeable,
         [](const FixtureRepository& fixture) { fixture.checkout("feature"); },
         StatePane::State::unavailable, {}, {}, {}, {},
         QStringLiteral(
             "The checked-out branch changed. Close this comparison and select the branches again."),
         mergeTitle, false},
    };
    // Each case gets its own sheet; the window is reset and settled at the end so the next open
    // starts clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fixture = c.make();
        if (c.then) c.then(fixture);
        auto& view = open(request(fixture));

        EXPECT_EQ(mainArea()->state(), c.state);
        EXPECT_EQ(mainArea()->text(), c.stateText);
        EXPECT_EQ(label("summary"), c.summary);
        // The lists and their headings are checked only for cases with incoming commits; for
        // "clean" the headings read "Incoming commits · 2" and "Changed files · 2".
        if (!c.incoming.isEmpty()) {
            EXPECT_EQ(label("incomingHeading"),
                      QStringLiteral("Incoming commits · %1").arg(c.incoming.size()));
            EXPECT_EQ(rows(view.incomingList()), c.incoming);
            EXPECT_EQ(label("filesHeading"), QStringLiteral("Changed files · %1").arg(c.files.size()));
            EXPECT_EQ(rows(view.fileList()), c.files);
        }
        EXPECT_EQ(label("error"), c.error);
        EXPECT_EQ(button("merge")->text(), c.merge);
        EXPECT_EQ(button("merge")->isEnabled(), c.mergeEnabled);
        EXPECT_TRUE(button("reloadComparison")->isEnabled());
        // Only the up-to-date case is unavailable with a title, and its description names both
        // branches.
        if (c.state == StatePane::State::unavailable && !c.stateText.isEmpty()) {
            EXPECT_EQ(named<QLabel>(mainArea(), "description")->text(),
                      QStringLiteral("All commits from feature are already in main."));
        }
        saveScreenshot(sheet, QStringLiteral("compare-") + QString::fromUtf8(c.what));
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A note appears only when the branch checked out at request time differs from the destination
// main; none and "main" give no note.
TEST_F(BranchComparisonSheetTest, SwitchNoteOnlyWhenAnotherBranchWasCheckedOut) {
    const auto fixture = cleanlyMergeable();
    const struct {
        std::optional<std::string> original;
        QString note;
    } cases[] = {
        {std::nullopt, {}},
        {"main", {}},
        {"feature", QStringLiteral("Tarnwick will switch to main before merging.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original.value_or("(none)"));
        // The label is read without settling, so the note is expected before the comparison has
        // finished.
        open(request(fixture, c.original), {}, false);
        EXPECT_EQ(label("switchNote"), c.note);
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A long incoming name is cut in the middle of the merge button's title,
// whole in its tooltip; Close keeps its place in the row.
TEST_F(BranchComparisonSheetTest, TheMergeButtonCutsALongNameAndCloseStaysInView) {
    const auto fixture = cleanlyMergeable();
    auto longRequest = request(fixture);
    // The source name is 300 characters, far too wide for the button at a 400-pixel-wide window.
    longRequest.source = "feature/" + std::string(292, 'n');
    auto& view = open(longRequest);
    const QString title = QStringLiteral("Merge ") + QString::fromStdString(longRequest.source) +
                          QStringLiteral(" into main");
    auto* merge = named<ElidingButton>(&view, "merge");
    EXPECT_EQ(merge->text(), title);
    // The cut falls in the middle: the shown title keeps its " into main" ending but is shorter
    // than the full title.
    EXPECT_TRUE(merge->shownTitle().endsWith(QStringLiteral(" into main")));
    EXPECT_LT(merge->shownTitle().size(), title.size());
    ASSERT_TRUE(declaredTooltip(merge));
    EXPECT_EQ(declaredTooltip(merge)->text, title);
    for (const QWidget* shown :
         {static_cast<QWidget*>(merge), static_cast<QWidget*>(button("close"))}) {
        // Maps the button's rectangle into sheet coordinates, so a button pushed past the edge
        // fails the containment check.
        const QRect inSheet(shown->mapTo(&view, QPoint()), shown->size());
        EXPECT_TRUE(view.rect().contains(inSheet)) << shown->objectName().toStdString();
    }
    // Close must not be squeezed below its preferred width by the long merge title.
    EXPECT_GE(button("close")->width(), button("close")->sizeHint().width());
    saveScreenshot(&view, QStringLiteral("comparison-long-name"));
}

// The lists share the page by how many rows each holds: a long list of
// commits over one file leaves the file its one row and takes the rest; two
// short lists show all their rows.
TEST_F(BranchComparisonSheetTest, TheListsShareTheHeightByWhatTheyHold) {
    // Thirty commits on feature each edit a.txt, giving 30 incoming commits over a single changed
    // file.
    const auto many = FixtureRepository::create();
    many.commitFile("a.txt", "base\n", "Base");
    many.switchToNewBranch("feature");
    for (int commit = 1; commit <= 30; ++commit)
        many.commitFile("a.txt", std::to_string(commit) + "\n", "Edit " + std::to_string(commit));
    many.checkout("main");
    const struct {
        const char* what;
        const FixtureRepository& fixture;
        int commits;
        int files;
    } cases[] = {{"thirty commits, one file", many, 30, 1},
                 {"two of each", cleanlyMergeable(), 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& view = open(request(c.fixture));
        // Lets pending layout run so the list heights are final before they are measured.
        QCoreApplication::processEvents();
        const int row = view.incomingList()->sizeHintForRow(0);
        ASSERT_EQ(view.incomingList()->model()->rowCount(), c.commits);
        ASSERT_EQ(view.fileList()->model()->rowCount(), c.files);
        // Every file row, and every commit row that fits.
        EXPECT_EQ(view.fileList()->height(), c.files * view.fileList()->sizeHintForRow(0));
        // If every commit row fits, the list is exactly that tall; two commits at row height r
        // give 2r. Otherwise the thirty-commit list must still get more than twelve rows while the
        // file list keeps its one.
        if (c.commits * row <= view.incomingList()->height()) {
            EXPECT_EQ(view.incomingList()->height(), c.commits * row);
        } else {
            EXPECT_GT(view.incomingList()->height(), 12 * row);
        }
        saveScreenshot(&view, QStringLiteral("comparison-lists-%1-%2").arg(c.commits).arg(c.files));
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A file's patch is git's diff from the merge base to the source tip; going
// back shows the lists, and a reload starts again with no file selected.
TEST_F(BranchComparisonSheetTest, ShowsAFilesPatchUntilBackOrReload) {
    const auto fixture = cleanlyMergeable();
    auto& view = open(request(fixture));
    ASSERT_TRUE(view.comparison());

    clickFileRow(sheet->fileList(), "a.txt");
    EXPECT_EQ(view.selectedPath(), "a.txt");
    EXPECT_EQ(label("selectedPath"), QStringLiteral("a.txt"));
    // The patch must equal git's own diff from the merge base to feature, limited to that path.
    EXPECT_EQ(view.patch(), fixture.git({"diff", view.comparison()->base, "feature", "--", "a.txt"}));
    EXPECT_THAT(*view.patch(), testing::HasSubstr("+feature"));
    EXPECT_TRUE(named<QWidget>(sheet, "patch")->isVisible());
    EXPECT_FALSE(view.fileList()->isVisible());
    EXPECT_EQ(label("summary"), QStringLiteral("Merging will create a merge commit on main."));
    saveScreenshot(sheet, QStringLiteral("compare-file"));

    click(named(sheet, "backToComparison"));
    EXPECT_EQ(view.selectedPath(), std::nullopt);
    EXPECT_TRUE(view.fileList()->isVisible());

    // b.txt is selected before the reload so the test can see the reload clear a selection.
    clickFileRow(sheet->fileList(), "b.txt");
    view.reload();
    // Right after reload the main area is back to reading, before settle lets the new comparison
    // land.
    EXPECT_EQ(mainArea()->state(), StatePane::State::reading);
    EXPECT_EQ(mainArea()->text(), QStringLiteral("Comparing branches…"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.selectedPath(), std::nullopt);
    EXPECT_EQ(view.patch(), std::nullopt);
    EXPECT_TRUE(view.fileList()->isVisible());
}

// Going back and choosing another file while the first patch is read never
// shows the first patch beside the second path; a failed patch shows its
// message in place of the diff.
TEST_F(BranchComparisonSheetTest, OnlyTheSelectedFilesPatchLands) {
    const auto fixture = cleanlyMergeable();
    auto gate = std::make_shared<Gate>();
    BranchComparisonSheet::Operations operations;
    // a.txt's patch blocks on the gate; any other path fails at once, so b.txt's failure lands
    // before a.txt's patch.
    operations.comparisonPatch = [gate](const Git::BranchComparison& comparison,
                                        const Git::CommitDetails::File& file) -> std::string {
        if (file.path == "a.txt") {
            gate->wait();
            return Git::comparisonPatch(comparison, file);
        }
        throw Git::Failure{"No patch for " + file.path};
    };
    auto& view = open(request(fixture), operations);

    clickFileRow(sheet->fileList(), "a.txt", true);
    EXPECT_EQ(named<StatePane>(sheet, "patchPane")->state(), StatePane::State::reading);
    QTest::mouseClick(named(sheet, "backToComparison"), Qt::LeftButton);
    clickFileRow(sheet->fileList(), "b.txt", true);
    // Opening the gate lets a.txt's patch finish after b.txt was chosen; it must be dropped rather
    // than shown.
    gate->open();
    ASSERT_TRUE(settle());

    EXPECT_EQ(view.selectedPath(), "b.txt");
    EXPECT_EQ(view.patch(), std::nullopt);
    EXPECT_EQ(view.patchError(), QStringLiteral("No patch for b.txt"));
    EXPECT_EQ(label("patchError"), QStringLiteral("No patch for b.txt"));
    // A patch failure stays in the patch pane: the sheet's error is empty and merging stays
    // enabled.
    EXPECT_EQ(label("error"), QString());
    EXPECT_TRUE(button("merge")->isEnabled());
}

// git's message keeps its lines and tabs, but every other control in it shows
// as an escape: a branch named "bidi" U+202E "evil" does not read "bidilive",
// colour codes do not vanish. The same wherever the sheet shows one of git's messages.
TEST_F(BranchComparisonSheetTest, GitsMessagesShowTheirControlsAsEscapes) {
    const std::string message =
        "fatal: 'bidi\u202Eevil' moved\r\n\x1B[33mhint:\x1B[0m compare\tagain\xC2\x85\n";
    const QString shown = QStringLiteral(
        "fatal: 'bidi\\u202Eevil' moved\n\\x1B[33mhint:\\x1B[0m compare\tagain\\u0085\n");
    // Accepts any arguments and always throws, so it can stand in for the patch operation.
    const auto fail = [&](auto&&...) -> std::string { throw Git::Failure{message}; };
    const auto fixture = cleanlyMergeable();
    const struct {
        const char* where;
        const char* area;
        std::function<void(BranchComparisonSheet::Operations&)> operations;
        std::function<void()> act;
    } cases[] = {
        {"the comparison", "error",
         [&](auto& operations) {
             operations.compareBranches = [&](const auto&) -> Git::BranchComparison {
                 throw Git::Failure{message};
             };
         },
         [] {}},
        {"a file's patch", "patchError",
         [&](auto& operations) { operations.comparisonPatch = fail; },
         [&] {
             clickFileRow(sheet->fileList(), "a.txt", true);
             ASSERT_TRUE(settle());
         }},
        {"the merge", "error", [](auto&) {},
         [&] {
             click(button("merge"));
             finishMerge(Result<bool>::failure(message));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        BranchComparisonSheet::Operations operations;
        c.operations(operations);
        open(request(fixture), operations);
        c.act();
        // Compared as std::string so a mismatch prints the control characters readably.
        EXPECT_EQ(label(c.area).toStdString(), shown.toStdString());
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// An incoming commit's subject shows as git's messages do; copying the rows
// puts the subjects as they are on the clipboard.
TEST_F(BranchComparisonSheetTest, IncomingSubjectsShowTheirControlsAsEscapesAndCopyAsTheyAre) {
    const auto fixture = cleanlyMergeable();
    fixture.checkout("feature");
    // The subject holds a right-to-left override, a tab, a literal backslash and U+0085.
    const std::string subject = "Fix \u202Eit\tC:\\dir nel\u0085";
    fixture.commitFile("d.txt", "d\n", subject);
    fixture.checkout("main");
    auto& view = open(request(fixture));
    ASSERT_TRUE(view.comparison());

    QListView* list = view.incomingList();
    // The commit made last comes first; controls become escapes while the tab and the real
    // backslash show as they are.
    EXPECT_EQ(rows(list).front(), QStringLiteral("Fix \\u202Eit\tC:\\dir nel\\u0085"));
    list->setFocus();
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Ctrl+C on the selected row must copy the raw subject, not its shown form.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), subject);
}

// While the merge runs nothing on the page responds and the sheet stays; a
// failure is shown, and the merge stays off until a reload.
TEST_F(BranchComparisonSheetTest, MergeFailureIsShownAndBlocksMergeUntilReload) {
    const auto fixture = cleanlyMergeable();
    auto& view = open(request(fixture));

    click(button("merge"));
    // Clicking merge calls the merge callback once with the comparison on screen.
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.front().id(), view.comparison()->id());
    EXPECT_TRUE(view.merging());
    EXPECT_FALSE(named<QWidget>(sheet, "content")->isEnabled());
    // Escape, reject() and merge() while merging are all ignored: the sheet stays open and no
    // second merge starts.
    QTest::keyClick(sheet, Qt::Key_Escape);
    view.reject();
    view.merge();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(merged.size(), 1u);

    // A failure ends merging, shows git's message and re-enables the page, but merge stays off.
    finishMerge(Result<bool>::failure("The repository changed or another operation is in progress."));
    EXPECT_FALSE(view.merging());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(label("error"),
              QStringLiteral("The repository changed or another operation is in progress."));
    EXPECT_TRUE(named<QWidget>(sheet, "content")->isEnabled());
    EXPECT_FALSE(button("merge")->isEnabled());
    EXPECT_TRUE(view.fileList()->isVisible());

    // Reloading clears the error and enables merge again; the resolver is never called.
    click(button("reloadComparison"));
    EXPECT_EQ(label("error"), QString());
    EXPECT_TRUE(button("merge")->isEnabled());
    EXPECT_TRUE(resolved.empty());
}

// The merge's outcome: merged closes the sheet; conflicts left hand the
// comparison to the resolver, as does a merge of these branches already under
// way when the comparison loads.
TEST_F(BranchComparisonSheetTest, ClosesOrHandsOverToTheResolver) {
    for (const bool conflicts : {false, true}) {
        SCOPED_TRACE(conflicts ? "conflicts left" : "merged");
        resolved.clear();
        const auto fixture = conflicts ? conflicting() : cleanlyMergeable();
        auto& view = open(request(fixture));
        const auto comparison = *view.comparison();
        click(button("merge"));
        // success(false) closes the sheet with no resolver call; success(true) closes it and hands
        // over the comparison with the same source tip.
        finishMerge(Result<bool>::success(conflicts));
        EXPECT_FALSE(sheet->isVisible());
        ASSERT_EQ(resolved.size(), conflicts ? 1u : 0u);
        if (conflicts) {
            EXPECT_EQ(resolved.front().sourceTip, comparison.sourceTip);
        }
        window.reset();
        ASSERT_TRUE(settle());
    }

    resolved.clear();
    merged.clear();
    const auto fixture = conflicting();
    // git exits with 1 on the conflicting merge, leaving it in progress in the repository.
    ASSERT_EQ(fixture.gitStatus({"merge", "--no-edit", "feature"}), 1);
    open(request(fixture));
    // The sheet closes as soon as the comparison loads and hands the resolver the current tips of
    // both branches without calling merge.
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved.front().sourceTip, fixture.revParse("feature"));
    EXPECT_EQ(resolved.front().destinationTip, fixture.revParse("main"));
    EXPECT_TRUE(merged.empty());
}

// A comparison that ends after the sheet has closed changes nothing on it.
TEST_F(BranchComparisonSheetTest, ClosingWhileComparingDropsTheResult) {
    const auto fixture = cleanlyMergeable();
    auto gate = std::make_shared<Gate>();
    BranchComparisonSheet::Operations operations;
    // The comparison blocks on the gate, so Escape lands while it is still being read.
    operations.compareBranches = [gate](const Git::BranchComparisonRequest& request) {
        gate->wait();
        return Git::compareBranches(request);
    };
    auto& view = open(request(fixture), operations, false);
    EXPECT_EQ(mainArea()->text(), QStringLiteral("Comparing branches…"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Escape only hides the sheet; the window still owns it, so view stays valid for the checks
    // below.
    EXPECT_FALSE(view.isVisible());
    gate->open();
    ASSERT_TRUE(settle());
    // The late result is dropped: no comparison is stored and the pane stays in its reading state.
    EXPECT_EQ(view.comparison(), std::nullopt);
    EXPECT_EQ(mainArea()->state(), StatePane::State::reading);
}
