/*
 * GoogleTest UI tests that drive the diff pane of a workspace window built on a fixture git
 * repository. Each test opens the window, selects a change by clicking the unstaged list, calling
 * showDiff or picking a commit file, then waits with settle() for the backend work to finish. The
 * fake backend can hold a named call such as "diff" or "updateIndex", hand it to the test with
 * take() and answer it, so the pane's in-between states can be checked before the outcome. Results
 * are checked on the widgets and, for hunk staging, on the real git index and working file through
 * the fixture. Two parameterised suites cover the outcomes of reading a diff and which kinds of
 * change offer hunk staging.
 */
#include <QAbstractButton>
#include <QListView>
#include <QPushButton>

#include "support/Changes.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/ComparisonFixtures.h"
#include "ui/comparison/DiffView.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/DiffPane.h"
#include "ui/workspace/GraphPane.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

// notes.txt of 30 numbered lines, committed, then lines 3 and 20 edited in
// the working tree: its diff has hunk headers at lines 4 and 12.
FixtureRepository twoHunkFixture(const std::string& path = "notes.txt") {
    auto fixture = FixtureRepository::create();
    fixture.commitFile(path, numberedLines(30), "Add notes");
    fixture.write(path, numberedLines(30, {3, 20}));
    return fixture;
}

class DiffPaneTest : public WorkspaceViewTest {
protected:
    // Null when no DiffPane is visible; diffView and stateText check for that, so a test can
    // expect null instead of crashing.
    DiffPane* pane() const { return visible<DiffPane>(); }
    DiffView* diffView() const { return pane() ? pane()->diffView() : nullptr; }
    QString stateText() const {
        // An empty string stands for either no pane or a pane without a state area.
        return pane() && pane()->states() ? pane()->states()->text() : QString();
    }
    // The picker is found by its object name; segment 0 is "Changes" and segment 1 is "Side by
    // Side", as the header test checks.
    SegmentedPicker* picker() const { return visible<SegmentedPicker>("fileView"); }

    // Clicks the first row of the unstaged list, as a person would.
    void clickFirstUnstagedRow() const {
        auto* list = visible("unstagedList");
        // An ASSERT in a void helper returns only from the helper, so the caller's own checks on
        // settle() and pane() are what stop the test.
        ASSERT_NE(list, nullptr);
        auto* rows = list->findChild<QListView*>(QStringLiteral("rows"));
        // The rectangle of model row 0 is in viewport coordinates, and the click goes to the
        // viewport, because a QListView takes its mouse events there.
        const QRect row = rows->visualRect(rows->model()->index(0, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
    }
};

// ----- the header and the states

// A path too long for the header is shortened, and shown in full in its tooltip.
TEST_F(DiffPaneTest, ShowsThePathAndGoesBackToTheGraph) {
    const std::string path = "documentation/guides/installation/on-linux/notes-for-packagers.txt";
    const auto fixture = twoHunkFixture(path);
    open({fixture.repository()}, fixture.repository());
    clickFirstUnstagedRow();
    ASSERT_TRUE(settle());
    ASSERT_NE(pane(), nullptr);
    // The header's labels give the whole path, while the next lines show that the drawn label is
    // clipped.
    EXPECT_EQ(labels("diffHeader"), QStringList{QString::fromStdString(path)});
    auto* label = visible<TruncatingLabel>("diffPath");
    ASSERT_TRUE(label->isClipped());
    EXPECT_EQ(declaredTooltip(label)->text, QString::fromStdString(path));
    // Index 0 ("Changes") is the choice when nothing else has been picked.
    EXPECT_EQ(picker()->current(), 0);
    EXPECT_EQ(picker()->segment(0)->text(), "Changes");
    EXPECT_EQ(picker()->segment(1)->text(), "Side by Side");
    ASSERT_NE(diffView(), nullptr);

    // Going back clears the selected change, which removes the pane and shows the graph again.
    QTest::mouseClick(visible<QPushButton>("backToGraph"), Qt::LeftButton);
    EXPECT_EQ(pane(), nullptr);
    EXPECT_FALSE(workspace->selectedChange().has_value());
    EXPECT_NE(visible<GraphPane>(), nullptr);
}

// One outcome of the held diff read: answer settles the call, and title with description are the
// labels the body is expected to show instead of a diff.
struct StateCase {
    const char* name;
    std::function<void(FakeWorkspaceBackend::Call&)> answer;
    QString title;  // empty: the diff view
    QString description;
};

// GoogleTest calls this to print a parameter in failure messages, so the case's name appears there
// instead of the struct's raw bytes.
void PrintTo(const StateCase& param, std::ostream* out) { *out << param.name; }

class DiffPaneStateTest : public DiffPaneTest, public testing::WithParamInterface<StateCase> {};

TEST_P(DiffPaneStateTest, ShowsTheReadingThenItsOutcome) {
    const auto& param = GetParam();
    const auto fixture = twoHunkFixture();
    open({fixture.repository()}, fixture.repository());
    // Holding the "diff" call keeps the read pending, so the "Reading diff…" state stays on screen
    // long enough to be checked.
    backend->hold("diff");
    workspace->showDiff(changeWithId(fixture, "unstaged:notes.txt"));
    EXPECT_EQ(stateText(), "Reading diff…");
    EXPECT_EQ(labels("unifiedDiff"), QStringList{"Reading diff…"});

    // Null when no diff call was made for this repository, and the ASSERT then stops the test.
    const auto call = backend->take("diff", fixture.repository());
    ASSERT_NE(call, nullptr);
    // proceed lets the real read run, succeed with an empty string gives an empty diff, and fail
    // hands the message to the pane.
    param.answer(*call);
    ASSERT_TRUE(settle());
    if (param.title.isEmpty()) {
        ASSERT_NE(diffView(), nullptr);
        EXPECT_EQ(diffView()->diff(), workspace->diff());
    } else {
        EXPECT_EQ(diffView(), nullptr);
        EXPECT_EQ(pane()->states()->state(), StatePane::State::unavailable);
        QStringList expected{param.title};
        // The description is only added when it is not empty, so the "empty" case expects the
        // title as the single label.
        if (!param.description.isEmpty()) expected << param.description;
        EXPECT_EQ(labels("unifiedDiff"), expected);
    }
    // The header stays usable whatever the body shows.
    EXPECT_TRUE(visible<QPushButton>("backToGraph")->isEnabled());
    EXPECT_TRUE(picker()->isEnabled());
}

// The last argument names each instance after its case, for example
// Outcomes/DiffPaneStateTest.ShowsTheReadingThenItsOutcome/failure.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DiffPaneStateTest,
    testing::Values(
        StateCase{"text", [](auto& call) { call.proceed(); }, {}, {}},
        StateCase{"empty", [](auto& call) { call.succeed(std::string()); },
                  "No textual differences", {}},
        StateCase{"failure", [](auto& call) { call.fail("fatal: bad object"); },
                  "Couldn’t read diff", "fatal: bad object"},
        // git's message: its lines kept, its other controls as escapes.
        StateCase{"failureWithControls", [](auto& call) { call.fail(gitMessageWithControls); },
                  "Couldn’t read diff", shownGitMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- hunk staging

// The second hunk's button stages that hunk alone into git's index; the
// buttons are disabled while the staging runs, and the file's new diff is
// shown afterwards in a new view.
TEST_F(DiffPaneTest, StagesTheHunkOfThePressedHeader) {
    const auto fixture = twoHunkFixture();
    open({fixture.repository()}, fixture.repository());
    clickFirstUnstagedRow();
    ASSERT_TRUE(settle());
    DiffView* view = diffView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->stagesHunks());
    // Stage buttons are looked up by the diff line index of their hunk header, which is 4 and 12
    // for this fixture.
    ASSERT_NE(view->stageButton(4), nullptr);
    QPushButton* second = view->stageButton(12);
    ASSERT_NE(second, nullptr);
    // The diff is kept as it was, to show that a different diff is loaded after staging.
    const std::string shown = view->diff();

    // Holding updateIndex keeps the workspace in its staging state while the buttons are checked.
    backend->hold("updateIndex");
    QTest::mouseClick(second, Qt::LeftButton);
    const auto call = backend->take("updateIndex", fixture.repository());
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(workspace->staging());
    EXPECT_FALSE(second->isEnabled());
    // The button that was not pressed is disabled as well, so a second staging cannot start during
    // the first.
    EXPECT_FALSE(view->stageButton(4)->isEnabled());
    call->proceed();
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->stagingError(), std::nullopt);
    EXPECT_EQ(fixture.git({"show", ":notes.txt"}), numberedLines(30, {20}));
    EXPECT_EQ(fixture.read("notes.txt"), numberedLines(30, {3, 20}));
    DiffView* reloaded = diffView();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->diff(), shown);
    EXPECT_NE(reloaded->stageButton(4), nullptr);
    EXPECT_EQ(reloaded->stageButton(12), nullptr);
    EXPECT_TRUE(reloaded->stageButton(4)->isEnabled());
}

// Hunk after hunk from the same file's diff: each reaches the index and the
// diff shown afterwards stages again, until the whole file is staged and its
// staged entry is shown without buttons.
TEST_F(DiffPaneTest, StagesHunksAgainAndAgainFromTheSameFile) {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("notes.txt", numberedLines(40), "Add notes");
    fixture.write("notes.txt", numberedLines(40, {3, 20, 37}));
    open({fixture.repository()}, fixture.repository());
    clickFirstUnstagedRow();
    ASSERT_TRUE(settle());

    // The nth hunk on screen, and the index after pressing its button.
    const std::vector<std::pair<std::size_t, std::set<int>>> steps{
        {1, {20}}, {0, {3, 20}}, {0, {3, 20, 37}}};
    for (const auto& [hunk, staged] : steps) {
        DiffView* shown = diffView();
        ASSERT_NE(shown, nullptr) << stateText().toStdString();
        std::vector<std::size_t> headers;
        // Header positions are found again on each round because every reload changes the diff's
        // lines.
        for (std::size_t i = 0; i < shown->lines().size(); ++i)
            if (shown->lines().line(i).startsWith(u"@@ ")) headers.push_back(i);
        ASSERT_LT(hunk, headers.size());
        QPushButton* button = shown->stageButton(headers[hunk]);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(settle());
        EXPECT_EQ(workspace->stagingError(), std::nullopt);
        EXPECT_EQ(fixture.git({"show", ":notes.txt"}), numberedLines(40, staged));
    }
    ASSERT_NE(diffView(), nullptr);
    // Once no unstaged change remains, the selection moves to the file's staged entry.
    EXPECT_EQ(workspace->selectedChange()->id(), "staged:notes.txt");
    EXPECT_EQ(diffView()->stageButtonCount(), 0u);
    EXPECT_EQ(fixture.read("notes.txt"), numberedLines(40, {3, 20, 37}));
}

// prepare changes the fixture after its first commit; stagesHunks is whether that change should
// offer hunk buttons.
struct StagingCase {
    const char* name;
    std::function<void(const FixtureRepository&)> prepare;
    std::string change;  // empty: notes.txt of the last commit
    bool stagesHunks;
};

void PrintTo(const StagingCase& param, std::ostream* out) { *out << param.name; }

class DiffPaneHunkStagingTest : public DiffPaneTest,
                                public testing::WithParamInterface<StagingCase> {};

// Only an unstaged modification of a text file offers "Stage hunk"; every
// other diff is shown read-only, its hunk headers without buttons.
TEST_P(DiffPaneHunkStagingTest, OffersHunksOnlyForUnstagedModifications) {
    const auto& param = GetParam();
    auto fixture = FixtureRepository::create();
    fixture.commitFile("notes.txt", numberedLines(10), "Add notes");
    param.prepare(fixture);
    open({fixture.repository()}, fixture.repository());
    if (param.change.empty()) {
        // The committed case picks the graph's first row and opens notes.txt from that commit as a
        // modified file.
        const auto& rows = workspace->graph()->value().rows;
        ASSERT_FALSE(rows.empty());
        view->setSelectedCommit(rows.front().commit);
        view->selectCommitFile({.status = "Modified", .path = "notes.txt"});
    } else {
        workspace->showDiff(changeWithId(fixture, param.change));
    }
    ASSERT_TRUE(settle());

    DiffView* shown = diffView();
    ASSERT_NE(shown, nullptr) << stateText().toStdString();
    bool headers = false;
    for (std::size_t i = 0; i < shown->lines().size(); ++i)
        headers = headers || shown->lines().line(i).startsWith(u"@@");
    EXPECT_TRUE(headers);
    EXPECT_EQ(shown->stagesHunks(), param.stagesHunks);
    // Buttons carry the object name "stageHunk", and they are present exactly when the view stages
    // hunks.
    EXPECT_EQ(shown->findChildren<QPushButton*>(QStringLiteral("stageHunk")).empty(),
              !param.stagesHunks);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DiffPaneHunkStagingTest,
    testing::Values(
        StagingCase{"unstagedModification",
                    [](const auto& fixture) { fixture.write("notes.txt", numberedLines(10, {2})); },
                    "unstaged:notes.txt", true},
        StagingCase{"staged",
                    [](const auto& fixture) {
                        fixture.write("notes.txt", numberedLines(10, {2}));
                        fixture.git({"add", "notes.txt"});
                    },
                    "staged:notes.txt", false},
        StagingCase{"untracked",
                    [](const auto& fixture) { fixture.write("new.txt", numberedLines(3)); },
                    "untracked:new.txt", false},
        StagingCase{"conflicted",
                    [](const auto& fixture) { mergeStoppedOnConflict(fixture, "clash.txt"); },
                    "conflict:clash.txt", false},
        StagingCase{"submodule",
                    [](const auto& fixture) {
                        // The nested repository gets one commit, the superproject records it, and
                        // a second commit in sub then makes git report sub as modified but
                        // unstaged.
                        fixture.git({"init", "-q", "sub"});
                        fixture.git({"-C", "sub", "commit", "-q", "--allow-empty", "-m", "One"});
                        fixture.commit("Add sub");
                        fixture.git({"-C", "sub", "commit", "-q", "--allow-empty", "-m", "Two"});
                    },
                    "unstaged:sub", false},
        StagingCase{"committed",
                    [](const auto& fixture) {
                        fixture.commitFile("notes.txt", numberedLines(10, {2}), "Edit notes");
                    },
                    "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- the choice of view

// "Side by Side" shows the window's comparison of the same file and stays
// chosen for the next file; "Changes" brings the unified diff back.
TEST_F(DiffPaneTest, SwitchesToTheSideBySideComparisonAndBack) {
    const auto fixture = twoHunkFixture();
    // An untracked file, used as the next file to check that the chosen view is kept.
    fixture.write("other.txt", "other\n");
    open({fixture.repository()}, fixture.repository());
    workspace->showDiff(changeWithId(fixture, "unstaged:notes.txt"));
    ASSERT_TRUE(settle());
    ASSERT_NE(diffView(), nullptr);

    QTest::mouseClick(picker()->segment(1), Qt::LeftButton);
    // The window's flag and the removal of the diff view happen at the click itself; the
    // comparison appears only after settle().
    EXPECT_TRUE(view->fileView());
    EXPECT_EQ(diffView(), nullptr);
    ASSERT_TRUE(settle());
    auto* comparison = visible<FileComparisonView>();
    ASSERT_NE(comparison, nullptr);
    ASSERT_TRUE(comparison->result() && comparison->result()->hasValue());
    EXPECT_EQ(comparison->result()->value()->changeStarts.size(), 2u);

    workspace->showDiff(changeWithId(fixture, "untracked:other.txt"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(labels("diffHeader"), QStringList{"other.txt"});
    EXPECT_EQ(picker()->current(), 1);
    EXPECT_NE(visible<FileComparisonView>(), nullptr);

    QTest::mouseClick(picker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(view->fileView());
    EXPECT_EQ(visible<FileComparisonView>(), nullptr);
    ASSERT_NE(diffView(), nullptr);
    // Going back shows exactly the workspace's diff text again.
    EXPECT_EQ(diffView()->diff(), workspace->diff());

    // The window's own choice reaches the pane shown.
    view->setFileView(true);
    // Setting the window's flag moves the picker and swaps the body at once, and the comparison is
    // loaded after settle().
    EXPECT_EQ(picker()->current(), 1);
    EXPECT_EQ(diffView(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_NE(visible<FileComparisonView>(), nullptr);
}

// The window with a working change of two hunks shown, for a look.
TEST_F(DiffPaneTest, WindowWithTwoHunks) {
    const auto fixture = twoHunkFixture();
    open({fixture.repository()}, fixture.repository());
    clickFirstUnstagedRow();
    ASSERT_TRUE(settle());
    ASSERT_NE(diffView(), nullptr);
    // The screenshot waits for the analysis, so both highlights are in the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return diffView()->analysed(); }));
    EXPECT_EQ(diffView()->highlights().size(), 2u);
    saveScreenshot(view.get(), QStringLiteral("diff-pane-two-hunks"));
}

}  // namespace
