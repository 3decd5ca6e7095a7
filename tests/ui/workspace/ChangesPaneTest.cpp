/*
 * Drives the changes pane of a workspace window against real fixture repositories, checking what
 * its two lists show and what their row buttons, context menus and "stage all" do to git's index.
 * ChangesPaneWindow reads rows through the list model's roles and acts through mouse events on
 * each list's viewport; tests call settle() after each action before checking its result. The
 * backend's hold and take let a test stop a reading, a staging or a commit midway and release it
 * later. StillStyle turns off the row button's slide so the button bar can be checked in place;
 * any test that installs it resets the view's style before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "git/operations/StashConflict.h"
#include "support/Changes.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "support/ScopeExit.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/kit/RowActions.h"
#include "ui/workspace/CommitForm.h"
#include "ui/workspace/WorkspaceViewFixture.h"
#include "ui/workspace/WorkingChangesModel.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

// A merge stopped on a conflict in shared.txt, and around it every other
// kind of entry:
//   unstaged  both.txt (edited again after staging), edited.txt, shared.txt
//             (conflict), untracked.txt (untracked)
//   staged    both.txt, feature.txt (added by the merge), old.txt → new.txt
void everyKindOfChange(const FixtureRepository& fixture) {
    fixture.write("both.txt", "1\n");
    fixture.write("edited.txt", "1\n");
    fixture.write("old.txt", "old\n");
    mergeStoppedOnConflict(fixture, "shared.txt");
    // git mv puts the rename into the index, which is why old.txt → new.txt shows under the staged
    // header.
    fixture.git({"mv", "old.txt", "new.txt"});
    // Staging "2" and then writing "3" leaves both.txt differing both in the index and in the
    // working tree, so it has a row in each list.
    fixture.write("both.txt", "2\n");
    fixture.git({"add", "both.txt"});
    fixture.write("both.txt", "3\n");
    fixture.write("edited.txt", "2\n");
    // Written and never added, so it shows as untracked.
    fixture.write("untracked.txt", "new\n");
}

// A style that has widget animations switched off.
class StillStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // A zero duration is what the tests need to see the row button bar appear and move at
        // once; every other hint goes to the base style.
        if (hint == SH_Widget_Animation_Duration) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Helpers shared by the pane's tests; staged picks the staged list when true and the unstaged list
// when false.
class ChangesPaneWindow : public WorkspaceViewTest {
protected:
    ChangesPane* pane() const { return visible<ChangesPane>("changesPane"); }
    WorkingFileList& list(bool staged) const {
        return staged ? pane()->stagedList() : pane()->unstagedList();
    }

    // Each row as "<status word> <label>", the selected one marked "*".
    static QStringList rows(const WorkingFileList& list) {
        QStringList shownRows;
        const auto& model = list.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            // For example, the selected row for both.txt reads "*Modified both.txt" and an
            // unselected one "Modified both.txt".
            shownRows << (index.data(FileChangeRow::SelectedRole).toBool() ? "*" : "") +
                             index.data(FileChangeRow::StatusRole).toString() + " " +
                             index.data().toString();
        }
        return shownRows;
    }

    QString header(bool staged) const {
        // The title carries the entry count, as in "Unstaged · 4".
        return list(staged).findChild<QLabel*>("listTitle")->text();
    }
    // Only the unstaged list has this button; the staged list has no way to unstage everything.
    QPushButton* stageAll() const { return list(false).findChild<QPushButton*>("stageAll"); }

    // Ids take the form "<kind>:<path>", such as "unstaged:b.txt" or "untracked:new.txt", with the
    // raw path rather than its escaped form.
    int rowOf(bool staged, const std::string& id) const {
        const auto& entries = list(staged).model().rows();
        for (std::size_t row = 0; row < entries.size(); ++row)
            if (entries[row].id() == id) return static_cast<int>(row);
        // A nonfatal failure, so the test goes on; the -1 then gives an invalid index to whatever
        // uses it.
        ADD_FAILURE() << "no row " << id;
        return -1;
    }

    // Moves the pointer onto a row; returns its rectangle in the viewport.
    QRect hover(bool staged, int row) const {
        QListView* view = list(staged).view();
        // Scrolling first keeps the row's rectangle inside the viewport, so the pointer lands on
        // the row itself.
        view->scrollTo(view->model()->index(row, 0));
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // The point sits a quarter of the row's width left of its centre, away from the trailing
        // end where the action bar appears.
        QTest::mouseMove(view->viewport(), rect.center() - QPoint(rect.width() / 4, 0));
        return rect;
    }

    void click(bool staged, int row) const {
        QListView* view = list(staged).view();
        // Unlike hover this does not scroll, so the row must already be in view.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Opens the row's context menu and returns its actions by title.
    std::map<QString, QAction*> menuOf(bool staged, int row) const {
        QMenu* menu = list(staged).contextMenu(row);
        std::map<QString, QAction*> actions;
        // Actions are keyed by their text; if two actions shared a title, only the last would be
        // kept.
        for (QAction* action : menu->actions()) actions[action->text()] = action;
        return actions;
    }

    std::string stagedPaths(const FixtureRepository& fixture) const {
        // git lists the paths sorted, one per line with a newline after each, as in
        // "b.txt\nnew.txt\n", and prints nothing when the index matches HEAD.
        return fixture.git({"diff", "--cached", "--name-only"});
    }
};

TEST_F(ChangesPaneWindow, ShowsWhileReadingFailedAndClean) {
    const auto clean = FixtureRepository::create("main", "clean");
    clean.commitFile("a.txt", "a\n", "First");
    // A plain folder beside the repository, so reading its changes fails.
    const Repository notARepository{(clean.path().parent_path() / "plain").string()};
    std::filesystem::create_directories(notARepository.path);

    // Holding the reading keeps the pane in its loading state long enough to check it.
    backend->hold("workingChanges");
    open({clean.repository(), notARepository}, clean.repository(), false);
    EXPECT_EQ(labels("changesPane"),
              (QStringList{QStringLiteral("Uncommitted Changes"), QStringLiteral("Reading changes…")}));
    // Releases only the clean repository's reading; the one for the plain folder is taken later,
    // once it is selected.
    backend->take("workingChanges", clean.repository())->proceed();
    ASSERT_TRUE(settle());
    EXPECT_EQ(labels("changesPane"), (QStringList{QStringLiteral("Uncommitted Changes"),
                                    QStringLiteral("Working tree is clean")}));

    workspace->select(notARepository);
    // The hold still applies, so this reading also waits until it is taken.
    backend->take("workingChanges", notARepository)->proceed();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->statusError());
    EXPECT_EQ(labels("changesPane"), (QStringList{QStringLiteral("Uncommitted Changes"),
                                    QStringLiteral("Couldn’t read changes"),
                                    QString::fromStdString(*workspace->statusError())}));
    // A failed reading leaves the pane without its commit footer.
    EXPECT_EQ(visible("commitFooter"), nullptr);
}

TEST_F(ChangesPaneWindow, ListsEveryKindOfChangeUnderItsHeader) {
    const auto fixture = FixtureRepository::create();
    everyKindOfChange(fixture);
    open({fixture.repository()}, fixture.repository());

    // Four unstaged entries, the conflicted file counted among them, against three staged ones.
    EXPECT_EQ(header(false), QStringLiteral("Unstaged · 4"));
    EXPECT_EQ(rows(list(false)),
              (QStringList{"Modified both.txt", "Modified edited.txt", "Conflict shared.txt",
                           "Added untracked.txt"}));
    EXPECT_EQ(header(true), QStringLiteral("Staged · 3"));
    EXPECT_EQ(rows(list(true)), (QStringList{"Modified both.txt", "Added feature.txt",
                                              "Renamed old.txt → new.txt"}));
    EXPECT_TRUE(stageAll()->isEnabled());
    EXPECT_EQ(list(false).actionTitle(), QStringLiteral("Stage File"));
    EXPECT_EQ(list(true).actionTitle(), QStringLiteral("Unstage"));
    // Nothing here unstages everything.
    EXPECT_EQ(list(true).findChild<QPushButton*>("stageAll"), nullptr);
}

// A name's control characters show as escapes in its row, the row's
// tooltip and the diff pane's header, so that no two names look alike.
TEST_F(ChangesPaneWindow, ControlCharactersInNamesShowAsEscapes) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("base.txt", "base\n", "First");
    const std::string folder =
        "a/folder/with/a/name/long/enough/not/to/fit/beside/its/badge/in/the/list/of/unstaged/"
        "changes/at/any/of/the/window/sizes/";
    // Each pair is the path written to disk and the label its row must show.
    const std::vector<std::pair<std::string, QString>> names{
        {"newline.txt", "newline.txt"},
        {"new\nline.txt", "new\\nline.txt"},
        {"tab\there.txt", "tab\\there.txt"},
        {"bell\a\x1B[0m\x7F.txt", "bell\\a\\x1B[0m\\x7F.txt"},
        {"back\\nslash.txt", "back\\\\nslash.txt"},
        {folder + "cr\r.txt", QString::fromStdString(folder) + "cr\\r.txt"},
    };
    QStringList expected;
    for (const auto& [path, shown] : names) {
        fixture.write(path, "new\n");
        expected << "Added " + shown;
    }
    open({fixture.repository()}, fixture.repository());

    QStringList shownRows = rows(list(false));
    // Both lists are sorted because only the set of labels is checked here, not the order of rows.
    shownRows.sort();
    expected.sort();
    EXPECT_EQ(shownRows, expected);
    saveScreenshot(view.get(), QStringLiteral("working-changes-control-characters"));

    // The long one is cut, and its tooltip tells the whole name.
    QListView* rowsView = list(false).view();
    // Ids use the raw path, control characters and all.
    const int longRow = rowOf(false, "untracked:" + folder + "cr\r.txt");
    const QModelIndex index = rowsView->model()->index(longRow, 0);
    const auto* delegate = dynamic_cast<const ItemTooltipSource*>(rowsView->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The last tooltip the delegate offers for the row is the one checked to hold the whole
    // escaped name.
    const auto tooltips = delegate->itemTooltips(*rowsView, index, rowsView->visualRect(index));
    ASSERT_FALSE(tooltips.empty());
    EXPECT_EQ(tooltips.back().content.text, names.back().second);

    click(false, rowOf(false, "untracked:new\nline.txt"));
    ASSERT_TRUE(settle());
    // The diff header shows the escaped name of the clicked entry, not the raw one.
    EXPECT_EQ(labels("diffHeader"), QStringList{QStringLiteral("new\\nline.txt")});
}

// Each case states whether everything is staged, both list titles, whether "stage all" is enabled
// and the commit form's status line.
struct OneSidedCase {
    const char* name;
    bool stageEverything;
    const char* unstagedHeader;
    const char* stagedHeader;
    bool stageAllEnabled;
    const char* status;
};

// Prints only the case name, so a failing case is named in the test output.
void PrintTo(const OneSidedCase& c, std::ostream* out) { *out << c.name; }

class ChangesPaneOneSided : public ChangesPaneWindow,
                            public testing::WithParamInterface<OneSidedCase> {};

TEST_P(ChangesPaneOneSided, ShowsTheEmptyListWithItsCount) {
    const OneSidedCase& c = GetParam();
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "First");
    fixture.write("a.txt", "b\n");
    fixture.write("new.txt", "new\n");
    // add -A stages the edit and the new file alike, leaving two staged entries and none unstaged.
    if (c.stageEverything) fixture.git({"add", "-A"});
    open({fixture.repository()}, fixture.repository());

    EXPECT_EQ(header(false), QString::fromUtf8(c.unstagedHeader));
    EXPECT_EQ(header(true), QString::fromUtf8(c.stagedHeader));
    EXPECT_EQ(stageAll()->isEnabled(), c.stageAllEnabled);
    EXPECT_EQ(view->findChild<CommitForm*>()->findChild<QLabel*>("commitStatus")->text(),
              QString::fromUtf8(c.status));
}

// The name generator uses each case's name, so names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ChangesPaneOneSided,
                         testing::Values(OneSidedCase{"AllStaged", true, "Unstaged · 0",
                                                      "Staged · 2", false, "2 staged"},
                                         OneSidedCase{"AllUnstaged", false, "Unstaged · 2",
                                                      "Staged · 0", true,
                                                      "Stage files to commit"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangesPaneWindow, RowButtonsAndStageAllChangeGitsIndex) {
    const auto fixture = FixtureRepository::create();
    fixture.write("a.txt", "a\n");
    fixture.write("b.txt", "b\n");
    fixture.commit("Base");
    fixture.write("a.txt", "edited\n");
    fixture.write("b.txt", "edited\n");
    fixture.write("new.txt", "new\n");
    open({fixture.repository()}, fixture.repository());

    // The row button appears only for the row under the pointer, so b.txt is hovered first.
    hover(false, rowOf(false, "unstaged:b.txt"));
    QAbstractButton* button = list(false).rowAction().button();
    // shown() reaches 1 once the button has fully slid in; clicking before then could miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(false).rowAction().shown() == 1; }));
    EXPECT_EQ(button->text(), QStringLiteral("Stage File"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(settle());
    // Only the hovered row's file went into the index.
    EXPECT_EQ(stagedPaths(fixture), "b.txt\n");
    EXPECT_EQ(header(true), QStringLiteral("Staged · 1"));

    // The untracked file through the row's menu.
    menuOf(false, rowOf(false, "untracked:new.txt"))[QStringLiteral("Stage File")]->trigger();
    ASSERT_TRUE(settle());
    EXPECT_EQ(stagedPaths(fixture), "b.txt\nnew.txt\n");

    hover(true, rowOf(true, "staged:b.txt"));
    QAbstractButton* unstage = list(true).rowAction().button();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(true).rowAction().shown() == 1; }));
    EXPECT_EQ(unstage->text(), QStringLiteral("Unstage"));
    QTest::mouseClick(unstage, Qt::LeftButton);
    ASSERT_TRUE(settle());
    // Unstaging b.txt leaves only the untracked file in the index.
    EXPECT_EQ(stagedPaths(fixture), "new.txt\n");

    QTest::mouseClick(stageAll(), Qt::LeftButton);
    ASSERT_TRUE(settle());
    // "stage all" takes in the last unstaged edit; with nothing left unstaged the button is
    // disabled.
    EXPECT_EQ(stagedPaths(fixture), "a.txt\nb.txt\nnew.txt\n");
    EXPECT_EQ(header(false), QStringLiteral("Unstaged · 0"));
    EXPECT_FALSE(stageAll()->isEnabled());
}

// A reading that ends between the press on a row's button and its release
// brings another row under the resting pointer, and the bar with its pressed
// button along (in place where animations are off): the release acts on the
// row the button was pressed on, or on none once that row is gone.
struct PressedRowCase {
    const char* name;
    // restored is the file reset after the press, and staged is the index listing expected once
    // the button is released.
    const char* restored;  // the file whose edit goes before the release
    const char* staged;
};

class RowButtonPressedRow : public ChangesPaneWindow,
                            public testing::WithParamInterface<PressedRowCase> {};

TEST_P(RowButtonPressedRow, TheReleaseActsOnTheRowThePressWasOn) {
    const auto& c = GetParam();
    const auto fixture = FixtureRepository::create();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fixture.write(name, "1\n");
    fixture.commit("Base");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fixture.write(name, "2\n");
    open({fixture.repository()}, fixture.repository());
    RowActions& action = list(false).rowAction();
    // With animations off the bar follows the row under the pointer at once, which the check on
    // button->isVisible() below relies on.
    StillStyle still;
    list(false).view()->setStyle(&still);
    // The view keeps a pointer to the style, so it is reset before still, a local, is destroyed,
    // even when an assertion returns early.
    const ScopeExit restyle([&] { list(false).view()->setStyle(nullptr); });
    const auto pathUnderBar = [&] {
        // Gives an empty path when the bar is on no row.
        return action.row().isValid() ? list(false).model().change(action.row()).path : "";
    };

    hover(false, rowOf(false, "unstaged:b.txt"));
    ASSERT_EQ(pathUnderBar(), "b.txt");
    QAbstractButton* button = action.button();
    QTest::mousePress(button, Qt::LeftButton);
    // Checking the file out drops its row from the unstaged list, so c.txt moves up under the
    // resting pointer.
    fixture.git({"checkout", "--", c.restored});
    workspace->refresh();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pathUnderBar() == "c.txt"; })) << pathUnderBar();
    // The button must still be held down and shown, so the release below lands on the same button.
    ASSERT_TRUE(button->isDown() && button->isVisible());
    QTest::mouseRelease(button, Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stagedPaths(fixture), c.staged);
}

// With a.txt gone, the release still stages b.txt, the row it was pressed on; with b.txt itself
// gone, it stages nothing.
INSTANTIATE_TEST_SUITE_P(Cases, RowButtonPressedRow,
                         testing::Values(PressedRowCase{"ARowAboveWent", "a.txt", "b.txt\n"},
                                         PressedRowCase{"ThePressedRowWent", "b.txt", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangesPaneWindow, AClickShowsThatEntrysDiffAndTheHighlightFollowsItWhenStaged) {
    const auto fixture = FixtureRepository::create();
    everyKindOfChange(fixture);
    open({fixture.repository()}, fixture.repository());

    click(false, rowOf(false, "unstaged:both.txt"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->selectedChange(), changeWithId(fixture, "unstaged:both.txt"));
    // both.txt is the first row in both lists, so only the clicked list's row may be marked.
    EXPECT_TRUE(rows(list(false)).at(0).startsWith('*'));
    EXPECT_FALSE(rows(list(true)).at(0).startsWith('*'));
    EXPECT_NE(visible("diffPane"), nullptr);

    // Staged whole, the file's entry in the staged list is the one shown.
    menuOf(false, rowOf(false, "unstaged:both.txt"))[QStringLiteral("Stage File")]->trigger();
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->selectedChange(), changeWithId(fixture, "staged:both.txt"));
    EXPECT_EQ(rows(list(true)).filter("*").join(""), QStringLiteral("*Modified both.txt"));
    EXPECT_TRUE(rows(list(false)).filter("*").isEmpty());
}

TEST_F(ChangesPaneWindow, ANewReadingKeepsTheRowsSelectionAndScrollPosition) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("README", "read me\n", "Base");
    // Eighty untracked files, file100.txt to file179.txt, so the list scrolls.
    for (int n = 0; n < 80; ++n) fixture.write("file" + std::to_string(100 + n) + ".txt", "new\n");
    open({fixture.repository()}, fixture.repository());
    QListView* rowsView = list(false).view();
    const int selectedRow = rowOf(false, "untracked:file140.txt");
    // Scrolling the row to the top ensures a non-zero scroll position to compare against later.
    rowsView->scrollTo(rowsView->model()->index(selectedRow, 0), QAbstractItemView::PositionAtTop);
    click(false, selectedRow);
    ASSERT_TRUE(settle());
    const int scrolled = rowsView->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // A persistent index follows the row through later model changes, showing whether it moved.
    const QPersistentModelIndex selected(rowsView->model()->index(selectedRow, 0));
    // Counting resets shows whether a new reading rebuilds the model or changes it row by row.
    QSignalSpy resets(rowsView->model(), &QAbstractItemModel::modelReset);

    // Staging a file further down reads the changes again.
    workspace->updateIndex(Git::Stage{changeWithId(fixture, "untracked:file175.txt")});
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowsView->verticalScrollBar()->value(), scrolled);
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(selected.row(), selectedRow);
    EXPECT_TRUE(selected.data(FileChangeRow::SelectedRole).toBool());

    // A refresh with a new file at the end.
    fixture.write("file999.txt", "new\n");
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowsView->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(selected.row(), selectedRow);
    // No reset throughout, since a reset would lose the persistent index and the scroll position.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ChangesPaneWindow, WhileStagingRunsOnlyTheFileHistoryWorks) {
    const auto fixture = FixtureRepository::create();
    everyKindOfChange(fixture);
    open({fixture.repository()}, fixture.repository());
    // Holding the index update keeps "stage all" running while the checks below are made.
    backend->hold("updateIndex");
    workspace->updateIndex(Git::StageAll{});

    hover(false, 0);
    RowActions& action = list(false).rowAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return action.shown() == 1; }));
    EXPECT_TRUE(action.button()->isVisible());
    // The button still shows on hover but cannot be pressed while the staging runs.
    EXPECT_FALSE(action.button()->isEnabled());
    EXPECT_FALSE(stageAll()->isEnabled());
    auto menu = menuOf(false, 0);
    EXPECT_FALSE(menu[QStringLiteral("Stage File")]->isEnabled());
    ASSERT_TRUE(menu[QStringLiteral("Show File History…")]->isEnabled());
    menu[QStringLiteral("Show File History…")]->trigger();
    // Row 0 is both.txt, so the history request names it.
    ASSERT_TRUE(view->historyRequest());
    EXPECT_EQ(view->historyRequest()->path, "both.txt");

    backend->take("updateIndex", fixture.repository())->proceed();
    ASSERT_TRUE(settle());
    // Once the held update is released, the row button is enabled again.
    EXPECT_TRUE(action.button()->isEnabled());
}

TEST_F(ChangesPaneWindow, FileHistoryOfARenamedFileStartsFromItsOldName) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("old.txt", "old\n", "Base");
    // The rename is staged and the later edit is not, so new.txt has an entry in each list.
    fixture.git({"mv", "old.txt", "new.txt"});
    fixture.write("new.txt", "edited\n");
    open({fixture.repository()}, fixture.repository());

    for (const bool staged : {true, false}) {
        // Cleared on each pass, so each iteration checks a request made by its own menu.
        view->setHistoryRequest(std::nullopt);
        menuOf(staged, rowOf(staged, staged ? "staged:new.txt" : "unstaged:new.txt"))
            [QStringLiteral("Show File History…")]->trigger();
        ASSERT_TRUE(view->historyRequest()) << staged;
        // Both entries ask for the history under the name the file has at HEAD.
        EXPECT_EQ(view->historyRequest()->path, "old.txt") << staged;
        EXPECT_EQ(view->historyRequest()->revision, "HEAD");
        EXPECT_EQ(view->historyRequest()->repository(), fixture.repository());
    }
}

TEST_F(ChangesPaneWindow, ResolveStashConflictsOnlyWithTheSavedRecord) {
    const auto conflict = stashRestoreConflict();
    const auto& record = std::get<Git::StashConflict>(conflict.context);
    const auto repository = conflict.fixture.repository();
    const auto other = FixtureRepository::create("main", "other");
    everyKindOfChange(other);
    // Saves the stash restore's record under this repository's key; the other repository has a
    // merge conflict and no saved record.
    preferences->setValue(Workspace::stashConflictKey(repository),
                          QByteArray::fromStdString(Git::encodeStashConflict(record)));
    // A conflict without a saved restore is a merge's: no button.
    open({repository, other.repository()}, other.repository());
    EXPECT_EQ(visible<QPushButton>("resolveStashConflicts"), nullptr);

    // The stash conflict's repository carries the saved record, so its pane offers the stash
    // resolver.
    workspace->select(repository);
    ASSERT_TRUE(settle());
    QPushButton* resolve = visible<QPushButton>("resolveStashConflicts");
    ASSERT_NE(resolve, nullptr);
    QTest::mouseClick(resolve, Qt::LeftButton);
    // The click hands the saved record to the workspace's stash resolver.
    EXPECT_EQ(workspace->stashResolver(), record);
}

// A merge under way shows above the changes whether conflicts are left or
// not, and its button opens the merge's resolver; a stash restore in conflict
// is no merge.
TEST_F(ChangesPaneWindow, AMergeUnderWayOffersItsResolverWithOrWithoutConflicts) {
    const struct {
        const char* name;
        std::function<FixtureRepository()> make;
        QString button;  // empty: no merge line
        QStringList unresolved;
    } cases[] = {
        {"conflicts left",
         [] {
             auto fixture = FixtureRepository::create();
             mergeStoppedOnConflict(fixture, "shared.txt");
             return fixture;
         },
         QStringLiteral("Resolve conflicts…"), {QStringLiteral("shared.txt")}},
        {"no conflict left",
         [] {
             auto fixture = FixtureRepository::create();
             mergeStoppedBeforeCommit(fixture);
             return fixture;
         },
         QStringLiteral("Finish merge…"), {}},
        {"stash restore", [] { return stashRestoreConflict().fixture; }, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fixture = c.make();
        open({fixture.repository()}, fixture.repository());
        // Looked up before the branch, so the case with no merge line can check that the button is
        // absent.
        auto* button = visible<QPushButton>("resolvePendingMerge");
        if (c.button.isEmpty()) {
            EXPECT_EQ(visible("pendingMerge"), nullptr);
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(labels("pendingMerge"), QStringList{QStringLiteral("Merging feature into main")});
        EXPECT_EQ(button->text(), c.button);

        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(settle());
        auto* resolver = view->findChild<MergeResolutionView*>();
        ASSERT_NE(resolver, nullptr);
        EXPECT_TRUE(resolver->isVisible());
        QStringList unresolved;
        for (const auto& path : resolver->paths()) unresolved << QString::fromStdString(path);
        // A merge with nothing left in conflict opens the resolver with no unresolved paths.
        EXPECT_EQ(unresolved, c.unresolved);
        // Each case leaves the resolver and settles before the next case opens its own repository.
        resolver->continueLater();
        ASSERT_TRUE(settle());
    }
}

TEST_F(ChangesPaneWindow, TheRowButtonSlidesInUnlessAnimationsAreOff) {
    const auto fixture = FixtureRepository::create();
    everyKindOfChange(fixture);
    open({fixture.repository()}, fixture.repository());
    RowActions& action = list(false).rowAction();
    // With the default style the row button animates, which this test's first half needs.
    ASSERT_TRUE(RowActions::animates(list(false).view()));

    const QRect row = hover(false, 1);
    // Right after the hover the button is only partly in; it reaches 1 only after the slide.
    EXPECT_LT(action.shown(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return action.shown() == 1; }));
    // In place at the row's trailing end, the row's content giving up the room.
    EXPECT_LE(action.bar()->geometry().right(), row.right());
    // The bar lies in the row's right half and ends within the row.
    EXPECT_GT(action.bar()->geometry().left(), row.center().x());
    // Only the hovered row reserves room, a little wider than the bar itself; every other row
    // reserves none.
    EXPECT_GT(action.reservedWidth(list(false).model().index(1)), action.bar()->width());
    EXPECT_EQ(action.reservedWidth(list(false).model().index(0)), 0);

    StillStyle still;
    list(false).view()->setStyle(&still);
    hover(false, 0);
    // With the still style the button is fully shown as soon as the pointer arrives.
    EXPECT_EQ(action.shown(), 1);
    EXPECT_EQ(action.row().row(), 0);
    // Moving the pointer off the rows hides the bar at once, with no slide out.
    QTest::mouseMove(view.get(), QPoint(1, 1));
    EXPECT_EQ(action.shown(), 0);
    EXPECT_FALSE(action.bar()->isVisible());
    // Reset before still goes out of scope, since the view keeps a pointer to it.
    list(false).view()->setStyle(nullptr);
}

}  // namespace
