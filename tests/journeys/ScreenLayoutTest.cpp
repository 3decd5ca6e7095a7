/*
 * A parameterised layout test: each entry of `screens` names a member of ScreenLayout that builds
 * fixture repositories out of the long names below, launches the application and walks to one
 * window, sheet, alert or panel, returning the widget to check. INSTANTIATE_TEST_SUITE_P crosses
 * the entries with three screen sizes. SetUp limits the visible area to that size before any walk.
 * The single test calls the member through its pointer, waits for the layout to settle, then
 * requires the widget to fit the size and LayoutCheck::isWhole to pass. Most walks that run a git
 * command end only once its refusal shows, so error texts are laid out as well. TearDown undoes
 * the process-wide settings that some walks change.
 */
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWebEnginePage>
#include <fstream>

#include "journeys/Journey.h"
#include "github/GitHubHosts.h"
#include "support/GeneratedHistory.h"
#include "support/LoopbackServer.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/TestEnvironment.h"
#include "support/qt/TestBundle.h"
#include "support/ui/LayoutCheck.h"
#include "ui/browser/BranchSheets.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/browser/BrowserListPage.h"
#include "ui/browser/StashList.h"
#include "ui/browser/BrowserTabs.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/browser/TagList.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/RevertCommitSheet.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/history/CommitDetailView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/history/CreateBranchSheet.h"
#include "ui/history/FirstPushSheet.h"
#include "ui/history/GraphToolbar.h"
#include "ui/history/HistorySearchView.h"
#include "ui/history/StashChoices.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/support/AboutSheet.h"
#include "ui/support/contact/ContactForm.h"
#include "ui/support/contact/ContactSheet.h"
#include "ui/workspace/ChangesPane.h"
#include "ui/workspace/DiffPane.h"
#include "ui/workspace/RepositoryFolderDialog.h"
#include "ui/workspace/WorkspaceColumns.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

// Names long enough to crowd every place that shows them.
const std::string longRepository = "quarterly-settlement-reconciliation-service-with-legacy-adapters";
// Holds a slash, so the branch lies in a folder under refs/heads, and the menus, rows and messages
// show the whole of it.
const std::string longBranch =
    "feature/settlement-4821-rework-the-batch-scheduler-for-every-region-and-time-zone-of-the-quarterly-close";
// Six folders deep, so lists, diff headers and git's messages that name the file all carry the
// full path.
const std::string longPath =
    "src/services/settlement/scheduling/adapters/legacy/RegionalSettlementBatchSchedulerAdapter.cpp";
// The folder every repository here lies in, long on purpose: whatever
// shows a path or a parent folder ("Clone into", the list's tooltips, git's
// messages) shows a long one, however short the machine's temporary folder.
const std::string longParent =
    "settlement-engineering-workspaces/quarterly-close-and-regional-reconciliation-projects";
// In the "Name <address>" form that git's --author option takes, so commitAs can pass it as it
// stands.
const std::string longAuthor =
    "Maximiliane Alexandra Featherstonehaugh-Wolfeschlegelsteinhausen "
    "<maximiliane.featherstonehaugh@settlement-engineering.example.com>";

// A commit by the author with the long name.
void commitAs(const FixtureRepository& fixture, const std::string& message) {
    // Stages everything written since the last commit, new files included, so callers only write
    // files before calling. --allow-empty lets the commit go through even when nothing changed.
    fixture.git({"add", "-A"});
    fixture.git({"commit", "-q", "--allow-empty", "--author=" + longAuthor, "-m", message});
}

// The long-named repository: main with two commits, then the long branch,
// checked out, with a commit of its own to the file at the long path.
FixtureRepository longNamed() {
    // Only the first commit holds the file at the long path; README.md comes in the second, and
    // the third, on the long branch, changes the long path again. The file therefore has two
    // commits in its history, which fileHistory counts on.
    auto fixture = FixtureRepository::create("main", longParent + "/" + longRepository);
    fixture.write(longPath, "schedule();\n");
    commitAs(fixture, "Start the settlement scheduler");
    fixture.write("README.md", "# Settlement\n");
    commitAs(fixture, "Describe the scheduler for the regional settlement teams and their on-call rotas");
    // From here on commits go to the long branch. main keeps the first two commits, so the branch
    // ends one commit ahead of it.
    fixture.switchToNewBranch(longBranch);
    fixture.write(longPath, "schedule(region);\n");
    commitAs(fixture, "Schedule each region's settlement batch in its own time zone");
    return fixture;
}

// The long-named repository with main checked out, the long branch ahead of it.
FixtureRepository onMain() {
    auto fixture = longNamed();
    // The working tree now holds main's "schedule();" at the long path, while the long branch
    // keeps "schedule(region);".
    fixture.checkout("main");
    return fixture;
}

// The long branch and main change the same line of the file at the long path.
FixtureRepository conflicting() {
    auto fixture = onMain();
    // Both sides now changed the same line away from "schedule();": main to
    // "schedule(everywhere);" and the branch to "schedule(region);". A merge in either direction
    // stops on that line.
    fixture.write(longPath, "schedule(everywhere);\n");
    commitAs(fixture, "Schedule everywhere at once");
    return fixture;
}

// The full reference name that the branch menu and branch row helpers take, rather than the short
// branch name.
const std::string longBranchRef = "refs/heads/" + longBranch;

// A change to the file at the long path, stashed with a long message.
void stashHolidays(const FixtureRepository& fixture) {
    // The stash's line differs from the branch's "schedule(region);". The push leaves the working
    // tree at the committed version, so a later commit to the same line makes popping it conflict,
    // as stashResolver relies on.
    fixture.write(longPath, "schedule(region, holidays);\n");
    fixture.git({"stash", "push", "-q", "-m", "Holidays of every region before the scheduler learns of them"});
}

// Declared ahead of Screen because Screen holds a pointer to one of its members, and the class
// itself needs PrintTo and Screen first.
class ScreenLayout;

// One screen of the application: how a person gets there over fixture
// repositories, and the window it shows.
struct Screen {
    // Used both in the generated test names and in the picture's file name, so it must stay a
    // valid test name: letters, digits and underscores.
    const char* name;
    // A member that takes nothing and returns the widget to check, called through the fixture as
    // (this->*open)().
    QWidget* (ScreenLayout::*open)();
};

// gtest prints a test parameter with PrintTo when one is found, so failure messages show the
// screen's name rather than the struct's bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class ScreenLayout : public Journey, public testing::WithParamInterface<std::tuple<Screen, QSize>> {
public:
    // The second half of the parameter. It sizes the visible area in SetUp, the main and help
    // windows, and the composed picture.
    QSize screen() const { return std::get<1>(GetParam()); }

    // Every shown window composed as the screen would show it, window over
    // window, saved when pictures are asked for.
    void composedPicture(const QString& name) const {
        // Pictures are made only when this variable is set; its value is also the folder they go
        // in.
        if (!std::getenv("TARNWICK_SCREENSHOTS")) return;
        // Lets pending layout and paint events run, so each grab shows the windows as they now
        // are.
        QCoreApplication::processEvents();
        QPixmap picture(screen());
        // Dark grey marks whatever part of the screen no window covers.
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        QList<QWidget*> windows;
        // The main window is drawn first so that every other window lands over it. The loop skips
        // it so it is not drawn twice, and skips any top-level widget that is hidden.
        if (window()) windows << window();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window() && top->isVisible()) windows << top;
        for (QWidget* each : windows) {
            // Qt centres a dialog over its window, as far as the screen
            // allows: the offscreen screen is smaller than these.
            QPoint at = each->geometry().topLeft();
            // A dialog with a parent is drawn centred on its parent's window rather than at its
            // own geometry. For a main window at (0,0) of 1440×900, whose centre is (719,449), a
            // 600×400 dialog, whose rect centre is (299,199), lands at (420,250).
            if (qobject_cast<QDialog*>(each) && each->parentWidget())
                at = each->parentWidget()->window()->geometry().center() - each->rect().center();
            // grab renders the widget into a pixmap of its own, so it can be placed anywhere on
            // the picture whatever its real position.
            painter.drawPixmap(at, each->grab());
        }
        painter.end();
        const QString folder = QString::fromLocal8Bit(std::getenv("TARNWICK_SCREENSHOTS"));
        // mkpath makes the folder and any missing parents, and leaves an existing folder as it is.
        QDir().mkpath(folder);
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // ----- the screens

    QWidget* emptyWindow() { return launchFilled(); }
    // The long branch checked out with nothing changed: the plainest window over the long names.
    QWidget* cleanWindow() { return mainOver(longNamed()); }
    QWidget* windowWithChanges() {
        const auto fixture = longNamed();
        // Three kinds of change at once. The long path is edited and left unstaged, a new file
        // sits deep in a long folder untracked, and README.md is edited and staged, so both change
        // lists hold rows.
        fixture.write(longPath, "schedule(region, calendar);\n");
        fixture.write("docs/regional-settlement-calendars/asia-pacific-and-oceania-holiday-rules.md", "# Holidays\n");
        fixture.write("README.md", "# Settlement scheduling\n");
        fixture.git({"add", "README.md"});
        mainOver(fixture);
        // Choosing the long path's row opens its diff, so the diff pane is laid out with the long
        // name in view.
        EXPECT_TRUE(clickRow(unstaged(), rowWithText(unstaged(), QString::fromStdString(longPath))));
        EXPECT_TRUE(waitUntil("the file's diff", [&] { return diffPane() && diffPane()->diffView(); }));
        return window();
    }
    // The preferences are set before windowWithChanges launches, so the window opens with its
    // columns already at their least. The loop covers the three columns that preferenceKeys and
    // minimum describe.
    QWidget* narrowColumns() {
        // Every divider dragged as far as it goes: the outer columns at their least.
        for (std::size_t column = 0; column < 3; ++column)
            preferences->setValue(QString::fromUtf8(WorkspaceColumns::preferenceKeys[column]),
                                  WorkspaceColumns::minimum[column]);
        return windowWithChanges();
    }
    // The inspector's divider dragged as far as it goes, over changes none of
    // which is staged, in a history of one branch: the graph is one lane wide.
    QWidget* narrowInspector() {
        // As in narrowColumns, the preference must be set before the launch that reads it.
        narrowestInspector();
        const auto fixture = longNamed();
        // With main gone only the long branch is left, which is what keeps the graph to one lane.
        fixture.git({"branch", "-q", "-D", "main"});
        // Written and never added, so none of the changes is staged.
        fixture.write(longPath, "schedule(region, calendar);\n");
        return mainOver(fixture);
    }
    // The same over a merge stopped on its conflict.
    QWidget* narrowInspectorMerging() {
        // The preference goes in before conflictedWindow launches.
        narrowestInspector();
        return conflictedWindow();
    }
    // The browser column as wide as it goes, so that the history column keeps
    // only its least. Two tags on the commit where main and a line that only
    // a tag names part: no branch tells how they parted, so the row holds
    // "Fork point" beside the tag chip and the subject.
    QWidget* narrowHistory() {
        // Index 1 is the browser column; largestStoredWidth is the widest value the preference
        // keeps.
        preferences->setValue(QString::fromUtf8(WorkspaceColumns::preferenceKeys[1]),
                              WorkspaceColumns::largestStoredWidth);
        const auto fixture = onMain();
        // The two tags on main's head go on the commit where the long branch parted; one is
        // lightweight and one annotated. The long branch's tip gets a third tag before the branch
        // is deleted, so only a tag names that line.
        fixture.git({"tag", "release/settlement-scheduler-for-every-region-and-time-zone"});
        fixture.git({"tag", "-a", "-m", "As the regional teams tried it", "settlement-scheduler-trial"});
        fixture.git({"tag", "settlement-scheduler-preview", longBranch});
        fixture.git({"branch", "-q", "-D", longBranch});
        fixture.write("README.md", "# Settlement, region by region\n");
        // A new commit on main, so the tagged fork point is no longer the head but a commit that
        // two lines grow from.
        commitAs(fixture, "Describe the regional settlement calendars");
        return mainOver(fixture);
    }
    QWidget* sideBySideWindow() {
        const auto fixture = longNamed();
        // Nineteen changes, one line in every five of a hundred.
        std::string before, after;
        // Every line whose number leaves 3 when divided by 5 changes, but only below 96. That
        // gives 3, 8, … 93 and leaves 98 alone: (93 − 3) / 5 + 1 = 19 changes.
        for (int line = 1; line <= 100; ++line) {
            before += "step(" + std::to_string(line) + ");\n";
            after += line % 5 == 3 && line < 96 ? "step(" + std::to_string(line) + ", region);\n"
                                                 : "step(" + std::to_string(line) + ");\n";
        }
        // The hundred plain lines are committed first, so the nineteen changes show as one
        // unstaged edit of the long path.
        fixture.write(longPath, before);
        commitAs(fixture, "Schedule in a hundred steps");
        fixture.write(longPath, after);
        mainOver(fixture);
        EXPECT_TRUE(clickRow(unstaged(), rowWithText(unstaged(), QString::fromStdString(longPath))));
        auto* picker = shown<SegmentedPicker>("fileView");
        // The picker's second segment switches the file view from the diff to the side-by-side
        // comparison.
        EXPECT_TRUE(picker && click(picker->segment(1)));
        FileComparisonView* view = nullptr;
        EXPECT_TRUE(waitUntil("the side-by-side comparison", [&] {
            view = shown<FileComparisonView>();
            // The view, its tables and at least one row must all be there before any line is
            // looked for.
            return view && view->tables() && view->tables()->model().rowCount() > 0;
        }));
        // If the wait failed the view is still null. The main window is then checked as it stands,
        // and the failed expectation above reports the fault.
        if (!view) return window();
        // The last change's new line chosen for staging.
        QAbstractItemView* pane = view->tables()->pane(ComparisonModel::after);
        const QAbstractItemModel* lines = pane->model();
        // Searches the after column for the row with the last change's new text, "step(93,
        // region);", and clicks it to choose that line.
        for (int row = 0; row < lines->rowCount(); ++row) {
            const QModelIndex line = lines->index(row, ComparisonModel::after);
            if (line.data().toString() == QStringLiteral("step(93, region);")) {
                EXPECT_TRUE(clickRow(pane, line));
            }
        }
        // Exactly one chosen row shows the selection took, neither missed nor doubled.
        EXPECT_TRUE(waitUntil("the line chosen", [&] { return view->selectedRows().size() == 1; }));
        return window();
    }
    QWidget* conflictedWindow() {
        const auto fixture = conflicting();
        // A non-zero exit means git stopped the merge on the long path's conflict rather than
        // completing it.
        EXPECT_NE(fixture.gitStatus({"merge", "-q", longBranch}), 0) << "the merge stops on its conflict";
        return mainOver(fixture);
    }
    QWidget* mergeUnderWay() {
        const auto fixture = onMain();
        // Merged without conflicts, stopped before its commit.
        fixture.git({"merge", "-q", "--no-ff", "--no-commit", longBranch});
        mainOver(fixture);
        EXPECT_TRUE(waitUntil("the merge under way", [&] {
            auto* finish = shown<QPushButton>("resolvePendingMerge");
            // The button shows only once the window has read the merge under way, so waiting for
            // it means the window is ready.
            return finish && finish->isVisible();
        }));
        return window();
    }
    QWidget* finishMerge() {
        // Reuses the merge under way and then opens the resolver from its button, checking the
        // resolver rather than the main window.
        mergeUnderWay();
        EXPECT_TRUE(click(shown<QPushButton>("resolvePendingMerge")));
        MergeResolutionView* resolver = nullptr;
        EXPECT_TRUE(waitUntil("the resolver", [&] { return (resolver = shownWindow<MergeResolutionView>()); }));
        EXPECT_TRUE(settled());
        return resolver;
    }
    QWidget* failingWindow() {
        const auto fixture = longNamed();
        // An index git cannot read, and a branch whose commit is gone.
        fixture.write(".git/index", "not an index at all\n");
        // Forty 'e' characters have the shape of an object id but name no object in this
        // repository.
        fixture.write(".git/refs/heads/" + longBranch, std::string(40, 'e') + "\n");
        // launchFilled is used rather than mainOver because mainOver waits for history rows, which
        // this broken repository may never give.
        launchFilled({fixture.repository()}, fixture.repository());
        EXPECT_TRUE(settled());
        return window();
    }
    QWidget* loadMoreFailed() {
        const auto fixture = generatedHistory();
        mainOver(fixture);
        // The objects of the older pages gone since the first page was read.
        std::filesystem::rename(fixture.path() / ".git/objects", fixture.path() / ".git/objects-moved");
        // Scrolling to the end first brings the load-more button into view, so the click reaches
        // it.
        graph()->verticalScrollBar()->setValue(graph()->verticalScrollBar()->maximum());
        EXPECT_TRUE(click(graph()->loadMoreButton()));
        EXPECT_TRUE(waitUntil("git's refusal", [&] {
            // The footer's label carries git's error, so the screen is checked with the failure in
            // it.
            auto* error = graph() ? graph()->footer()->findChild<QLabel*>() : nullptr;
            return error && error->isVisible();
        }));
        EXPECT_TRUE(settled());
        return window();
    }
    QWidget* commitDetailsWindow() {
        mainOver(longNamed());
        // The long branch's commit, whose files include the long path.
        EXPECT_TRUE(clickGraphRow(QStringLiteral("Schedule each region")));
        EXPECT_TRUE(waitUntil("the commit's files", [&] {
            auto* details = shown<CommitDetailView>("commitDetails");
            return details && !rowTexts(details->fileList()).isEmpty();
        }));
        return window();
    }

    QWidget* renameSheet() {
        mainOver(longNamed());
        EXPECT_TRUE(chooseFromBranchMenu(longBranchRef, QStringLiteral("Rename Branch…")));
        auto* sheet = shownWindow<BranchRenameSheet>();
        if (!sheet) return nullptr;
        // Longer than a file name may be: git's refusal names the whole path.
        EXPECT_TRUE(type(sheet->findChild<QLineEdit*>("newName"),
                         QString::fromStdString(longBranch + "-" + std::string(240, 'x'))));
        EXPECT_TRUE(click(sheet->findChild<QPushButton*>("rename")));
        return errorShown(sheet);
    }
    QWidget* deleteSheet() {
        mainOver(onMain());
        // Not merged into main: refused until allowed.
        return deletionRefused(longBranchRef);
    }
    QWidget* deleteRemoteSheet() {
        const auto fixture = longNamed();
        const auto origin = FixtureRepository::createBare("main", longParent + "/settlement-origin.git");
        fixture.addRemote("origin", origin.url());
        // The push makes origin's remote-tracking branch for the long branch, so the branch menu
        // can offer to delete it on the remote.
        fixture.git({"push", "-q", "origin", longBranch});
        // The remote moved away since: git's answer runs over several lines.
        fixture.git({"remote", "set-url", "origin", "/srv/git/moved/" + longRepository + ".git"});
        mainOver(fixture);
        return deletionRefused("refs/remotes/origin/" + longBranch);
    }
    QWidget* commitFailed() {
        const auto fixture = longNamed();
        // A hook that refuses the commit the way linters do: at length.
        fixture.write(".git/hooks/pre-commit",
                      "#!/bin/sh\necho \"lint: " + longPath + ":1:1: error: the call schedule(region, calendar) "
                      "takes the region's SettlementCalendarForEveryRegionAndEveryTimeZone first\" >&2\n"
                      "echo \"lint: 1 error, 0 warnings in 1 file\" >&2\nexit 1\n");
        // git runs a hook only when it is executable; owner_all gives the owner read, write and
        // execute.
        std::filesystem::permissions(fixture.path() / ".git/hooks/pre-commit", std::filesystem::perms::owner_all);
        fixture.write(longPath, "schedule(region, calendar);\n");
        // The edit is staged, so the commit gets as far as running the hook that refuses it.
        fixture.git({"add", "-A"});
        mainOver(fixture);
        EXPECT_TRUE(type(shown<QLineEdit>("commitMessage"),
                         QStringLiteral("Give each region's settlement batch its own holiday calendar")));
        EXPECT_TRUE(click(shown<QPushButton>("commitButton")));
        EXPECT_TRUE(waitUntil("the hook's refusal", [&] {
            auto* error = shown<QWidget>("commitError");
            return error && error->isVisible();
        }));
        EXPECT_TRUE(settled());
        return window();
    }
    QWidget* historySearchFailed() {
        // The broken repository of failingWindow, so the history search fails too.
        failingWindow();
        HistorySearchView* search = searchHistory();
        if (!search) return nullptr;
        EXPECT_TRUE(waitUntil("git's refusal", [&] { return search->errorLabel()->isVisible(); }));
        return search;
    }
    QWidget* stashesPage() {
        const auto fixture = longNamed();
        // One stash with a long message, so the stashes page has one crowded row.
        stashHolidays(fixture);
        return browserPage(fixture, BrowserTab::stashes);
    }
    QWidget* tagsPage() {
        const auto fixture = longNamed();
        fixture.git({"tag", "-a", "-m", "Every region", "release/settlement-scheduler-for-every-region-and-time-zone"});
        const auto origin = FixtureRepository::createBare("main", longParent + "/settlement-origin.git");
        // An origin remote stands beside the annotated tag before the launch, so the tags page is
        // laid out over a repository that has a remote.
        fixture.addRemote("origin", origin.url());
        return browserPage(fixture, BrowserTab::tags);
    }
    QWidget* createRepositoryPanel() {
        launchFilled();
        // Kept in `panel` so the dialog outlives this method; TearDown resets it before Journey's
        // own teardown.
        panel = RepositoryFolderDialog::make(true, QString::fromStdString(longBranch), window());
        panel->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel.get();
    }
    QWidget* tagSheet() {
        mainOver(longNamed());
        const int row = graphRow(QStringLiteral("Schedule each region"));
        // The context menu is opened at the middle of the long branch commit's row, as a right
        // click there would be.
        EXPECT_TRUE(chooseFromContextMenu(graph()->viewport(), graph()->rowRect(row).center(),
                                          QStringLiteral("Create Tag…")));
        auto* sheet = shownWindow<CreateTagSheet>();
        if (!sheet) return nullptr;
        // Invalid for its "..", and without a place to break a line.
        EXPECT_TRUE(type(sheet->nameField(),
                         QStringLiteral("release_candidate_of_the_settlement_scheduler..for_every_region_and_time_zone")));
        EXPECT_TRUE(type(sheet->annotationField(), QStringLiteral("The scheduler as the regional teams tried it")));
        EXPECT_TRUE(click(sheet->createButton()));
        return errorShown(sheet);
    }
    QWidget* branchSheet() {
        mainOver(longNamed());
        EXPECT_TRUE(useTool(GraphToolbar::Tool::branch));
        auto* sheet = shownWindow<CreateBranchSheet>();
        if (!sheet) return nullptr;
        // Only typed, never created, so the sheet is checked with the long name in its field.
        EXPECT_TRUE(type(sheet->nameField(), QString::fromStdString(longBranch + "-follow-up")));
        return sheet;
    }
    // The sheet that Push opens over `fixture`, which has no upstream to push to.
    QWidget* firstPushOver(const FixtureRepository& fixture) {
        mainOver(fixture);
        EXPECT_TRUE(useTool(GraphToolbar::Tool::push));
        QWidget* sheet = nullptr;
        // The wait also fills `sheet`, so the sheet is returned as soon as it shows.
        EXPECT_TRUE(waitUntil("the first push sheet", [&] { return (sheet = shownWindow<FirstPushSheet>()); }));
        return sheet;
    }
    QWidget* firstPushToRemote() {
        const auto fixture = longNamed();
        const auto one = FixtureRepository::createBare("main", longParent + "/one.git");
        const auto other = FixtureRepository::createBare("main", longParent + "/other.git");
        // Neither is the branch's upstream: the sheet asks which to push to,
        // the long one first.
        fixture.addRemote("upstream-remote-with-a-very-long-name-for-the-settlement-platform-team", one.url());
        fixture.addRemote("vendor", other.url());
        return firstPushOver(fixture);
    }
    // longNamed has no remote at all, so Push opens the sheet with nothing to choose from.
    QWidget* firstPushSheet() { return firstPushOver(longNamed()); }
    QWidget* failedPushAlert() {
        firstPushSheet();
        auto* sheet = shownWindow<FirstPushSheet>();
        if (!sheet) return nullptr;
        // Picks the remote URL destination so that a URL can be typed in place of a remote.
        EXPECT_TRUE(click(sheet->destinationButton(FirstPushFields::Destination::remoteURL)));
        // The address names a folder that does not exist, so the push fails and raises an alert.
        EXPECT_TRUE(type(sheet->urlField(),
                         QString::fromStdString("/srv/git/" + longRepository + "/missing/" + longRepository + ".git")));
        EXPECT_TRUE(click(sheet->pushButton()));
        return alertShown();
    }
    QWidget* cloneSheet() {
        CloneRepositorySheet* sheet = openCloneSheet();
        if (!sheet) return nullptr;
        // The button with this text switches the sheet to a typed address.
        EXPECT_TRUE(click(button(sheet, QStringLiteral("Remote URL"))));
        EXPECT_TRUE(type(sheet->findChild<QLineEdit*>("remoteAddress"),
                         QString::fromStdString("file:///srv/git/" + longRepository + "/" + longRepository + ".git")));
        EXPECT_TRUE(click(button(sheet, QStringLiteral("Clone"))));
        return errorShown(sheet);
    }
    QWidget* clonePickerList() {
        // The signed-in account's repositories, with long names.
        gitHub.emplace([](const LoopbackServer::Request&) {
            // Builds a JSON array of two owners times three names, six entries. The size test puts
            // a comma before every entry but the first: the array holds only "[" (size 1) until
            // the first entry is added.
            std::string names = "[";
            for (const char* owner : {"settlement-engineering", "settlement-platform-operations"})
                for (const char* name : {"quarterly-settlement-reconciliation-service-with-legacy-adapters",
                                         "regional-settlement-batch-scheduler", "docs"})
                    names += std::string(names.size() > 1 ? "," : "") + R"({"full_name":")" + owner + "/" + name + "\"}";
            return LoopbackServer::Reply{.body = names + "]"};
        });
        return clonePicker();
    }
    QWidget* clonePickerFailed() {
        // A server error, so the picker shows its failure instead of a list.
        gitHub.emplace([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = 500}; });
        return clonePicker();
    }
    QWidget* comparisonSheet() {
        const auto fixture = onMain();
        // Local changes the merge would overwrite: git refuses it.
        fixture.write(longPath, "schedule(nowhere);\n");
        mainOver(fixture);
        QPushButton* merge = compareWithMain();
        if (!merge || !click(merge)) return nullptr;
        // The error is looked for on the sheet's window, the one the merge button sits in.
        return errorShown(merge->window());
    }
    QWidget* mergeResolver() {
        // main and the long branch conflict on the long path, so merging from the comparison opens
        // the resolver.
        mainOver(conflicting());
        QPushButton* merge = compareWithMain();
        if (!merge || !click(merge)) return nullptr;
        return resolverOn(QString::fromStdString(longPath));
    }
    QWidget* stashResolver() {
        const auto fixture = longNamed();
        stashHolidays(fixture);
        // Committing a different change to the stashed line makes popping the stash conflict, so
        // the resolver opens for the stash.
        fixture.write(longPath, "schedule(region, weekends);\n");
        commitAs(fixture, "Skip the weekends");
        mainOver(fixture);
        EXPECT_TRUE(useTool(GraphToolbar::Tool::pop));
        return resolverOn(QString::fromStdString(longPath));
    }
    QWidget* revertSheet() {
        const auto fixture = longNamed();
        // An uncommitted change to the file the reverted commit touched, so the revert cannot go
        // ahead.
        fixture.write(longPath, "schedule(nowhere);\n");
        mainOver(fixture);
        const int row = graphRow(QStringLiteral("Schedule each region"));
        EXPECT_TRUE(chooseFromContextMenu(graph()->viewport(), graph()->rowRect(row).center(),
                                          QStringLiteral("Revert Commit…")));
        RevertCommitSheet* sheet = nullptr;
        EXPECT_TRUE(waitUntil("the revert's preview", [&] {
            sheet = shownWindow<RevertCommitSheet>();
            // The sheet may show git's refusal already in its preview, or may first enable its
            // button. Both end the wait, and the click below is made only when no error showed
            // yet.
            return sheet && (sheet->error() || sheet->revertButton()->isEnabled());
        }));
        if (!sheet) return nullptr;
        if (!sheet->error()) {
            EXPECT_TRUE(click(sheet->revertButton()));
        }
        EXPECT_TRUE(waitUntil("git's refusal", [&] { return sheet->error().has_value(); }));
        return sheet;
    }
    QWidget* stashChoices() {
        const auto fixture = longNamed();
        stashHolidays(fixture);
        fixture.write(longPath, "schedule(region, weekends);\n");
        // A second stash, so pop has more than one stash to choose from.
        fixture.git({"stash", "push", "-q", "-m", "Weekends of every region, to be checked with the regional teams"});
        mainOver(fixture);
        EXPECT_TRUE(useTool(GraphToolbar::Tool::pop));
        QWidget* choices = nullptr;
        EXPECT_TRUE(waitUntil("the stash choices", [&] {
            // The wait also fills `choices` from the toolbar each time it checks.
            choices = toolbar()->stashChoices();
            return choices && choices->isVisible();
        }));
        return choices;
    }
    QWidget* tagPushChoice() {
        const auto fixture = longNamed();
        fixture.git({"tag", "-a", "-m", "Every region", "release/settlement-scheduler-for-every-region"});
        const auto one = FixtureRepository::createBare("main", longParent + "/one.git");
        const auto other = FixtureRepository::createBare("main", longParent + "/other.git");
        // Two remotes whose names both run long, so the tag's push offers a choice between them.
        fixture.addRemote("origin-settlement-engineering-" + longRepository, one.url());
        fixture.addRemote("upstream-settlement-platform-" + longRepository, other.url());
        mainOver(fixture);
        TagList* tags = clickTagButton(QStringLiteral("release/settlement-scheduler-for-every-region"), "pushTag");
        QWidget* choice = nullptr;
        EXPECT_TRUE(waitUntil("the remotes offered", [&] {
            choice = tags->remoteChoice();
            return choice && choice->isVisible();
        }));
        return choice;
    }
    QWidget* historySearch() {
        mainOver(longNamed());
        HistorySearchView* search = searchHistory();
        if (!search) return nullptr;
        // Waits both for loading to end and for at least one match, so the first row exists before
        // it is clicked.
        EXPECT_TRUE(waitUntil("the matches", [&] { return !search->loading() && !rowTexts(search->list()).isEmpty(); }));
        EXPECT_TRUE(clickRow(search->list(), search->list()->model()->index(0, 0)));
        return search;
    }
    QWidget* fileHistory() {
        const auto fixture = longNamed();
        fixture.write(longPath, "schedule(region, calendar);\n");
        mainOver(fixture);
        const QModelIndex row = rowWithText(unstaged(), QString::fromStdString(longPath));
        EXPECT_TRUE(chooseFromContextMenu(unstaged()->viewport(), unstaged()->visualRect(row).center(),
                                          QStringLiteral("Show File History…")));
        HistorySearchView* history = nullptr;
        EXPECT_TRUE(waitUntil("the file's history", [&] {
            history = shownWindow<HistorySearchView>();
            // The long path changed in two commits of longNamed, the first and the third, so its
            // history holds two rows.
            return history && rowTexts(history->list()).size() == 2;
        }));
        if (!history) return nullptr;
        // The first row is chosen so the window shows a commit's details beside the list.
        EXPECT_TRUE(clickRow(history->list(), history->list()->model()->index(0, 0)));
        return history;
    }
    QWidget* helpWindow() {
        TarnwickHelpView* guide = openHelp();
        if (!guide) return nullptr;
        const QString topic = QStringLiteral("Browse, create and rename branches");
        // Choosing a topic fills the guide's page, so the window is checked with text in it.
        EXPECT_TRUE(clickRow(guide->topicList(), rowWithText(guide->topicList(), topic)));
        return guide->window();
    }
    QWidget* helpWithoutResults() {
        TarnwickHelpView* guide = openHelp();
        if (!guide) return nullptr;
        EXPECT_TRUE(type(guide->searchField(),
                         QString::fromStdString("how do I rename " + longBranch + " in " + longRepository)));
        // A question about names the guide cannot know, so the no-results view must show.
        EXPECT_TRUE(waitUntil("no results", [&] { return guide->noResults() && guide->noResults()->isVisible(); }));
        return guide->window();
    }
    QWidget* aboutSheet() {
        // The bundle must exist before the launch, so the application reads its contact page and
        // release notes.
        makeBundle();
        launchFilled();
        EXPECT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("About Tarnwick…")));
        AboutSheet* about = nullptr;
        EXPECT_TRUE(waitUntil("the about sheet", [&] { return (about = shownWindow<AboutSheet>()); }));
        return about;
    }
    QWidget* aboutUngroupedRelease() {
        QWidget* about = aboutSheet();
        auto* releases = about ? about->findChild<QListWidget*>("releases") : nullptr;
        if (!releases) return about;
        // The "0.9" release comes from makeBundle's 0.9-3 notes, a release without groups.
        const auto found = releases->findItems(QStringLiteral("0.9"), Qt::MatchStartsWith);
        EXPECT_FALSE(found.isEmpty());
        if (!found.isEmpty()) {
            // Clicking its row brings that release's notes into view.
            EXPECT_TRUE(clickRow(releases, releases->indexFromItem(found.front())));
        }
        return about;
    }
    QWidget* contactSheet() {
        makeBundle();
        launchFilled();
        EXPECT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("Contact Us…")));
        ContactSheet* contact = nullptr;
        EXPECT_TRUE(waitUntil("the contact sheet", [&] { return (contact = shownWindow<ContactSheet>()); }));
        if (contact) {
            // The contact form is a web page, so the sheet is checked only once it has loaded.
            EXPECT_TRUE(waitUntil("the page", [&] { return !contact->form()->page()->isLoading(); }));
        }
        // For the picture only: the page's first frame reaches the view a little later.
        if (std::getenv("TARNWICK_SCREENSHOTS")) QTest::qWait(1000);
        return contact;
    }
    QWidget* switchFailedAlert() {
        const auto fixture = onMain();
        // Local changes that the long branch's version would overwrite.
        fixture.write(longPath, "schedule(nowhere);\n");
        mainOver(fixture);
        // Waits for the long branch's row before double-clicking it, which switches to that
        // branch.
        EXPECT_TRUE(waitUntil("the branch row", [&] { return branchRow(longBranchRef).isValid(); }));
        // The uncommitted change to the long path stands in the way of the switch, so an alert
        // shows.
        EXPECT_TRUE(doubleClickRow(branchTree(), branchRow(longBranchRef)));
        return alertShown();
    }
    QWidget* addFailedAlert() {
        launchFilled();
        // A plain folder deep in the long parent, which is not a repository.
        const auto folder = TestEnvironment::makeFolder("plain") / longParent / longRepository;
        std::filesystem::create_directories(folder);
        // The next folder choice the window's chooser hands back, so "Open Repository…" opens this
        // folder without a dialog.
        chooser->choices.push_back(FolderChoice{folder.string(), {}});
        EXPECT_TRUE(chooseCommand(QStringLiteral("&File"), QStringLiteral("Open Repository…")));
        return alertShown();
    }
    QWidget* deleteTagAlert() {
        const auto fixture = longNamed();
        fixture.git({"tag", "release/settlement-scheduler-for-every-region-and-every-time-zone"});
        mainOver(fixture);
        // The tag row's delete button, which raises an alert over the main window.
        clickTagButton(QStringLiteral("release/settlement-scheduler-for-every-region-and-every-time-zone"),
                       "deleteTag");
        return alertShown();
    }

    // Set by makeBundle, so TearDown resets the bundle only in tests that made one.
    bool madeBundle = false;
    std::unique_ptr<QFileDialog> panel;

protected:
    // Limits the visible area to this test's screen size before any window opens.
    void SetUp() override { visible.emplace(screen()); }
    void TearDown() override {
        // The panel is reset first, so the folder dialog is gone before Journey's own teardown
        // runs.
        panel.reset();
        Journey::TearDown();
        if (madeBundle) TestBundle::reset();
        // The GitHub API host is changed only by clonePicker, which always fills `gitHub`, so the
        // default is restored exactly when it was changed.
        if (gitHub) GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost));
    }

private:
    // Launches over `listed` with `active` shown, the main window filling the screen.
    QWidget* launchFilled(const std::vector<Repository>& listed = {},
                          const std::optional<Repository>& active = std::nullopt) {
        // Launches and then sizes the main window from (0,0) to the screen's size, which is how a
        // window fills the screen here.
        launch(listed, active);
        window()->setGeometry(QRect(QPoint(0, 0), screen()));
        return window();
    }

    // The main window over `fixture`, once its reading has settled.
    QWidget* mainOver(const FixtureRepository& fixture) {
        launchFilled({fixture.repository()}, fixture.repository());
        // Waits for graph rows and then for the window to settle, so the walks that follow start
        // from a window that has read its repository.
        EXPECT_TRUE(waitUntil("the repository's history", [&] { return !graphRows().isEmpty(); }));
        EXPECT_TRUE(settled());
        return window();
    }

    void narrowestInspector() {
        // Index 2 is the inspector's divider, set to its least.
        preferences->setValue(QString::fromUtf8(WorkspaceColumns::preferenceKeys[2]),
                              WorkspaceColumns::minimum[2]);
    }

    QListView* unstaged() const {
        auto* pane = shown<ChangesPane>("changesPane");
        // The unstaged list's view, or null while no changes pane shows.
        return pane ? pane->unstagedList().view() : nullptr;
    }
    DiffPane* diffPane() const { return shown<DiffPane>("diffPane"); }

    // Opens the branch's "Delete Branch…" and deletes: `sheet` once it shows git's refusal.
    QWidget* deletionRefused(const std::string& reference) {
        EXPECT_TRUE(chooseFromBranchMenu(reference, QStringLiteral("Delete Branch…")));
        auto* sheet = shownWindow<BranchDeleteSheet>();
        // Returns null when the sheet does not show or the click fails, and the test then fails on
        // the null.
        if (!sheet || !click(sheet->findChild<QPushButton*>("deleteBranch"))) return nullptr;
        return errorShown(sheet);
    }

    // Compares the long branch with main: the comparison sheet's merge button once it may be clicked.
    QPushButton* compareWithMain() {
        EXPECT_TRUE(chooseFromBranchMenu(longBranchRef, QStringLiteral("Compare with main…")));
        QPushButton* merge = nullptr;
        EXPECT_TRUE(waitUntil("the comparison", [&] {
            auto* sheet = shownWindow<BranchComparisonSheet>();
            merge = sheet ? sheet->findChild<QPushButton*>("merge") : nullptr;
            // Waits until the merge button is enabled, so a click on it can take effect.
            return merge && merge->isEnabled();
        }));
        return merge;
    }

    // Clicks the button `name` on the row of `tag` of the browser's Tags page.
    TagList* clickTagButton(const QString& tag, const char* name) {
        auto* browser = shown<RepositoryBrowser>("branchesPane");
        EXPECT_TRUE(click(browser->tabBar()->button(BrowserTab::tags)));
        TagList* tags = browser->tagList();
        // Waits for the tag's row and then settles before clicking, so that the row's button
        // exists when clicked.
        EXPECT_TRUE(waitUntil("the tag row", [&] { return rowWithText(tags->view(), tag).isValid(); }));
        EXPECT_TRUE(settled());
        EXPECT_TRUE(clickRowButton(tags->view(), rowWithText(tags->view(), tag), tags->rowActions(),
                                   tags->findChild<QAbstractButton*>(QString::fromLatin1(name))));
        return tags;
    }

    // The history window from the header's search button, searching for "settlement".
    HistorySearchView* searchHistory() {
        EXPECT_TRUE(click(shown<PlainButton>("searchHistory")));
        HistorySearchView* search = nullptr;
        EXPECT_TRUE(waitUntil("the history window", [&] { return (search = shownWindow<HistorySearchView>()); }));
        // Types the query only when the window showed; the failed wait already reports otherwise.
        if (search) {
            EXPECT_TRUE(type(search->searchField(), QStringLiteral("settlement")));
        }
        return search;
    }

    // `sheet` once it shows the failure of what it ran.
    static QWidget* errorShown(QWidget* sheet) {
        // Held in a QPointer, so the wait sees null rather than a dangling pointer if the sheet is
        // deleted. In that case null is also what gets returned.
        QPointer<QWidget> guarded = sheet;
        EXPECT_TRUE(waitUntil("git's refusal", [&] {
            auto* error = guarded ? guarded->findChild<QWidget*>("error") : nullptr;
            return error && error->isVisible();
        }));
        return guarded;
    }

    // The error alert over the main window once it shows.
    static QWidget* alertShown() {
        QMessageBox* alert = nullptr;
        // The wait also fills `alert`, which stays null if no message box shows.
        EXPECT_TRUE(waitUntil("the alert", [&] { return (alert = shownWindow<QMessageBox>()); }));
        return alert;
    }

    // The conflict resolver once it shows the file at `path`.
    QWidget* resolverOn(const QString& path) {
        MergeResolutionView* resolver = nullptr;
        EXPECT_TRUE(waitUntil("the resolver", [&] {
            resolver = shownWindow<MergeResolutionView>();
            // The resolver must list the file before its row can be chosen.
            return resolver && rowWithText(resolver->fileList(), path).isValid();
        }));
        if (!resolver) return nullptr;
        EXPECT_TRUE(clickRow(resolver->fileList(), rowWithText(resolver->fileList(), path)));
        // The resolver is checked while it is working on that file, not just open.
        EXPECT_TRUE(shows([&] { return resolving(resolver); }, path));
        return resolver;
    }

    // The clone sheet from the File menu, over the long-named repository.
    CloneRepositorySheet* openCloneSheet() {
        const auto fixture = longNamed();
        // Launched over the long-named repository, so the sheet's "Clone into" shows a long parent
        // folder.
        launchFilled({fixture.repository()}, fixture.repository());
        EXPECT_TRUE(chooseCommand(QStringLiteral("&File"), QStringLiteral("Clone Repository…")));
        CloneRepositorySheet* sheet = nullptr;
        EXPECT_TRUE(waitUntil("the clone sheet", [&] { return (sheet = shownWindow<CloneRepositorySheet>()); }));
        return sheet;
    }

    // The clone sheet's GitHub picker opened, its list read from `gitHub`
    // with the token a credential helper hands out.
    QWidget* clonePicker() {
        GitHubHosts::setApiHost(gitHub->host());
        // The two lines follow git's credential helper format, key=value, which git passes on as
        // the token.
        credentials.emplace("username=octo\npassword=tok-123\n");
        // Points credential.helper at the helper's command, so git asks it for the account's
        // credentials.
        config.emplace(std::vector<std::pair<std::string, std::string>>{{"credential.helper", credentials->command()}});
        CloneRepositorySheet* sheet = openCloneSheet();
        if (!sheet) return nullptr;
        // Opening the disclosure starts the list's read from `gitHub`.
        EXPECT_TRUE(click(sheet->findChild<QAbstractButton*>("disclosure")));
        EXPECT_TRUE(waitUntil("the list read", [&] {
            auto* loading = sheet->findChild<QWidget*>("listLoading");
            // The loading view hidden again marks the end of the read, whether it succeeded or
            // failed.
            return loading && !loading->isVisible();
        }));
        EXPECT_TRUE(settled());
        return sheet;
    }

    // The main window over `fixture` with the browser's page `tab`, its first
    // row under the pointer so that its buttons show.
    QWidget* browserPage(const FixtureRepository& fixture, BrowserTab tab) {
        mainOver(fixture);
        auto* browser = shown<RepositoryBrowser>("branchesPane");
        EXPECT_TRUE(click(browser->tabBar()->button(tab)));
        // Both lists are taken through BrowserListPage, so the rest of the walk reads the page the
        // same way for either tab.
        BrowserListPage* page = tab == BrowserTab::tags ? static_cast<BrowserListPage*>(browser->tagList())
                                                        : static_cast<BrowserListPage*>(browser->stashList());
        EXPECT_TRUE(waitUntil("the page's rows", [&] { return page->view()->model()->rowCount() > 0; }));
        EXPECT_TRUE(settled());
        // Moves the pointer over the first row's middle, which is what makes that row's buttons
        // show.
        movePointer(page->view()->viewport(), page->view()->visualRect(page->view()->model()->index(0, 0)).center());
        // Checked once they have slid in.
        EXPECT_TRUE(waitUntil("the row's buttons", [&] { return page->rowActions().shown() == 1; }));
        return window();
    }

    // A bundle like the built one, with its contact page and release notes,
    // and notes that crowd the about sheet: an item with long unbroken
    // tokens, and a release without groups.
    void makeBundle() {
        // Entries of the bundle's information list: version, build and release date.
        const auto bundle = TestBundle::make(TestBundle::textEntry("CFBundleShortVersionString", "1.4") +
                                             TestBundle::textEntry("CFBundleVersion", "212") +
                                             TestBundle::textEntry("TarnwickReleaseDate", "2026-01-01"));
        const auto resources = bundle / "Contents" / "Resources";
        // Copies the whole folder holding the contact page into the bundle's resources.
        std::filesystem::copy(std::filesystem::path(TARNWICK_TEST_CONTACT_PAGE).parent_path(), resources,
                              std::filesystem::copy_options::recursive);
        // Release notes are named version-build. The notes of 1.4-212 hold long path, address and
        // unbroken-name tokens.
        std::ofstream(resources / "ReleaseNotes" / "1.4-212.txt", std::ios::binary)
            << "# Long names\nPaths such as " << longPath << " and addresses such as https://git.example.com/"
            << longRepository << ".git show whole.\n"
            << "Names such as RegionalSettlementBatchSchedulerAdapterFactoryForEveryRegionAndTimeZone too.\n";
        std::ofstream(resources / "ReleaseNotes" / "0.9-3.txt", std::ios::binary)
            << "A preview for the settlement teams.\n";
        madeBundle = true;
    }

    // The help window over the main window, filling the screen too.
    TarnwickHelpView* openHelp() {
        launchFilled();
        EXPECT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("Help")));
        TarnwickHelpView* guide = nullptr;
        EXPECT_TRUE(waitUntil("the help window", [&] {
            // The guide is looked for inside the help window, which may not exist yet.
            guide = app->helpWindow() ? app->helpWindow()->findChild<TarnwickHelpView*>() : nullptr;
            return guide && guide->isVisible();
        }));
        // Sized like the main window, so it too is checked at the full screen size.
        if (guide) guide->window()->setGeometry(QRect(QPoint(0, 0), screen()));
        return guide;
    }

    // The visible area stays in force until the fixture is destroyed, because it lives in an
    // optional filled in SetUp.
    std::optional<Sheet::ScopedVisibleArea> visible;
    // Filled only by the clone picker screens, and TearDown tests it to know whether the API host
    // was changed.
    std::optional<LoopbackServer> gitHub;
    std::optional<TestCredentialHelper> credentials;
    std::optional<ScopedGitConfig> config;
};

// Each entry runs at every size below. Its name becomes part of the test name and of the picture's
// file name.
const Screen screens[] = {
    {"MainWindowEmpty", &ScreenLayout::emptyWindow},
    {"MainWindowClean", &ScreenLayout::cleanWindow},
    {"MainWindowWithChanges", &ScreenLayout::windowWithChanges},
    {"MainWindowSideBySide", &ScreenLayout::sideBySideWindow},
    {"MainWindowNarrowColumns", &ScreenLayout::narrowColumns},
    {"MainWindowNarrowInspector", &ScreenLayout::narrowInspector},
    {"MainWindowNarrowInspectorMerging", &ScreenLayout::narrowInspectorMerging},
    {"MainWindowNarrowHistory", &ScreenLayout::narrowHistory},
    {"MainWindowConflicted", &ScreenLayout::conflictedWindow},
    {"MainWindowMergeUnderWay", &ScreenLayout::mergeUnderWay},
    {"MainWindowFailing", &ScreenLayout::failingWindow},
    {"MainWindowCommitDetails", &ScreenLayout::commitDetailsWindow},
    {"MainWindowLoadMoreFailed", &ScreenLayout::loadMoreFailed},
    {"MainWindowCommitFailed", &ScreenLayout::commitFailed},
    {"MainWindowStashesPage", &ScreenLayout::stashesPage},
    {"MainWindowTagsPage", &ScreenLayout::tagsPage},
    {"RenameBranchSheet", &ScreenLayout::renameSheet},
    {"DeleteBranchSheet", &ScreenLayout::deleteSheet},
    {"DeleteRemoteBranchSheet", &ScreenLayout::deleteRemoteSheet},
    {"CreateTagSheet", &ScreenLayout::tagSheet},
    {"CreateBranchSheet", &ScreenLayout::branchSheet},
    {"FirstPushSheet", &ScreenLayout::firstPushSheet},
    {"FirstPushToRemote", &ScreenLayout::firstPushToRemote},
    {"FailedPushAlert", &ScreenLayout::failedPushAlert},
    {"CloneSheet", &ScreenLayout::cloneSheet},
    {"ClonePickerList", &ScreenLayout::clonePickerList},
    {"ClonePickerFailed", &ScreenLayout::clonePickerFailed},
    {"ComparisonSheet", &ScreenLayout::comparisonSheet},
    {"MergeResolver", &ScreenLayout::mergeResolver},
    {"StashResolver", &ScreenLayout::stashResolver},
    {"FinishMergeResolver", &ScreenLayout::finishMerge},
    {"RevertSheet", &ScreenLayout::revertSheet},
    {"StashChoices", &ScreenLayout::stashChoices},
    {"TagPushChoice", &ScreenLayout::tagPushChoice},
    {"HistorySearchWindow", &ScreenLayout::historySearch},
    {"HistorySearchFailed", &ScreenLayout::historySearchFailed},
    {"FileHistoryWindow", &ScreenLayout::fileHistory},
    {"HelpWindow", &ScreenLayout::helpWindow},
    {"HelpWithoutResults", &ScreenLayout::helpWithoutResults},
    {"AboutSheetUngroupedRelease", &ScreenLayout::aboutUngroupedRelease},
    {"ContactSheet", &ScreenLayout::contactSheet},
    {"SwitchFailedAlert", &ScreenLayout::switchFailedAlert},
    {"AddFailedAlert", &ScreenLayout::addFailedAlert},
    {"DeleteTagAlert", &ScreenLayout::deleteTagAlert},
    {"CreateRepositoryPanel", &ScreenLayout::createRepositoryPanel},
};

// Every screen at the everyday window sizes, with long names and git's
// longest answers: it fits the screen and is whole. Its picture at 1440×900
// is saved for a look.
TEST_P(ScreenLayout, IsWholeAtEverySize) {
    // The first half of the parameter: which walk to run.
    const Screen& screen = std::get<0>(GetParam());
    QWidget* subject = (this->*screen.open)();
    ASSERT_NE(subject, nullptr);
    // Walks may return before the widget is shown, so visibility is awaited first.
    ASSERT_TRUE(waitUntil("the window shown", [&] { return subject->isVisible(); }));
    // Layouts settle over several passes of the event loop, more of them on a
    // busy machine; a fault that lasts is still reported below.
    QTest::qWaitFor([&] { return bool(LayoutCheck::isWhole(subject)); }, 3000);
    EXPECT_LE(subject->width(), this->screen().width()) << "wider than the screen";
    EXPECT_LE(subject->height(), this->screen().height()) << "higher than the screen";
    EXPECT_TRUE(LayoutCheck::isWhole(subject));
    // One picture per screen, at the middle size only.
    if (this->screen() == QSize(1440, 900)) composedPicture(QStringLiteral("layout-") + screen.name);
}

// Each of the 45 screens runs at each of three sizes, 135 tests in all. The name generator joins
// the screen's name and size, "MainWindowEmpty_1280x800" for the first.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout,
                         testing::Combine(testing::ValuesIn(screens),
                                          testing::Values(QSize(1280, 800), QSize(1440, 900), QSize(1920, 1080))),
                         [](const testing::TestParamInfo<std::tuple<Screen, QSize>>& info) {
                             const QSize size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(size.width()) + "x" + std::to_string(size.height());
                         });

}  // namespace
