/*
 * Runs each test at three screen sizes, with one sheet at a time opened over a window a little
 * smaller than the screen. Fake operations or failing repository actions give the sheet long
 * branch names and long, multi-line git errors. expectWhole then checks that the error area is
 * visible and taller than two lines, that LayoutCheck finds nothing cut off, and saves a
 * screenshot for each width. SetUp shows the window. show() opens the sheet and waits for it to be
 * exposed, for an optional readiness predicate and for background jobs to finish. TearDown deletes
 * whatever sheet the QPointer still holds and waits for background work again.
 */
#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/FakeFolderChooser.h"
#include "app/FakeWorkspaceBackend.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "support/BranchFixtures.h"
#include "support/Commits.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "support/RevertFixtures.h"
#include "support/TestEnvironment.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/ShownText.h"
#include "support/qt/Screenshot.h"
#include "support/ui/LayoutCheck.h"
#include "ui/browser/BranchSheets.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/comparison/BranchComparisonSheet.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/RevertCommitSheet.h"
#include "ui/history/FirstPushSheet.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/WrappedText.h"

namespace {

// 300 characters in segments a file system takes.
const std::string longName = "feature/" + std::string(150, 'n') + "/" + std::string(141, 'm');
// The same 300 characters as longName (8 + 150 + 1 + 141), for the fields that take a QString.
const QString longText = QString::fromStdString(longName);

// The rename's failure as git writes it for a name too long for a file.
std::string renameFailure(const std::string& to) {
    // `to` is spliced in with no space, so with the rename test's 300-letter name the path after
    // "to " is 21 + 300 = 321 characters with nowhere to wrap.
    return "error: unable to move logfile .git/logs/refs/.tmp-renamed-log to "
           ".git/logs/refs/heads/" +
           to + ": File name too long\nfatal: Branch rename failed";
}

// Git's reply to a clone from nowhere, with a long address.
std::string cloneFailure() {
    // The clone test checks that the shown error contains this whole text as a substring, blank
    // line and advice included.
    return "fatal: '/nonexistent/" + std::string(300, 'p') +
           "' does not appear to be a git repository\nfatal: Could not read from remote "
           "repository.\n\nPlease make sure you have the correct access rights\nand the "
           "repository exists.";
}

bool settle() {
    // Polls for up to 20 seconds and returns false on timeout, so callers can assert that
    // background work drained before measuring or tearing down.
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

// One sheet over a window on a screen of each everyday size, with long
// names and, where it has one, a long multi-line error of git.
class SheetLayoutTest : public testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        parkPointer();
        // The window is 40 by 80 pixels smaller than the screen under test, e.g. 1280x800 gives
        // 1240x720.
        window.resize(GetParam() - QSize(40, 80));
        window.show();
    }

    void TearDown() override {
        // sheet is a QPointer, so it is null here if the test already deleted the sheet, and the
        // delete does nothing; settle then lets jobs the sheet started finish before the next
        // case.
        delete sheet;
        EXPECT_TRUE(settle());
    }

    // Shows the sheet and waits until `ready` holds.
    void show(
        Sheet* shown, const std::function<bool()>& ready = [] { return true; }) {
        // Stored before any wait so TearDown deletes the sheet even when a later wait fails; the
        // last processEvents lets posted layout work run before anything is measured.
        sheet = shown;
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        ASSERT_TRUE(QTest::qWaitFor(ready, 20000));
        ASSERT_TRUE(settle());
        QCoreApplication::processEvents();
    }

    WrappedText* error() const {
        // Null both when the sheet has no "error" child and when it is hidden, so tests poll this
        // to learn that a failure has been shown.
        auto* area = sheet->findChild<WrappedText*>(QStringLiteral("error"));
        return area && area->isVisible() ? area : nullptr;
    }

    // The error shows, nothing of the sheet is cut, and a picture is saved.
    void expectWhole(const QString& picture, bool hasError = true) {
        if (hasError) {
            ASSERT_NE(error(), nullptr);
            // More than two lines of the area's own font, e.g. with a 16-pixel line the area must
            // be over 32 pixels tall.
            EXPECT_GT(error()->height(), 2 * error()->fontMetrics().height());
        }
        EXPECT_TRUE(LayoutCheck::isWhole(sheet));
        // The width suffix keeps the three sizes apart, e.g. layout-rename-1440.
        saveScreenshot(sheet, QStringLiteral("%1-%2").arg(picture).arg(GetParam().width()));
    }

    // Declared first, so it is built before the window and sheet and destroyed after them; it
    // hands Sheet the screen size under test.
    Sheet::ScopedVisibleArea area{GetParam()};
    // Qt parent of every sheet, so a sheet still alive when the fixture ends goes with it.
    QWidget window;
    QPointer<Sheet> sheet;
};

TEST_P(SheetLayoutTest, RenameWithAGitErrorAboutALongName) {
    auto* rename = new BranchRenameSheet(
        longName,
        [](const std::string& to, OperationCompletion done) {
            // singleShot(0) reports the failure on a later turn of the event loop rather than
            // inside the click, the way an asynchronous git call would.
            QTimer::singleShot(
                0, [to, done] { done(Result<std::monostate>::failure(renameFailure(to))); });
        },
        &window);
    show(rename);
    auto* field = rename->findChild<QLineEdit*>(QStringLiteral("newName"));
    // Typing 300 letters makes renameFailure produce the 321-character path.
    field->setText(QString(300, QLatin1Char('n')));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return error() != nullptr; }));
    QCoreApplication::processEvents();
    expectWhole(QStringLiteral("layout-rename"));
    // Too long for a few lines: it scrolls.
    EXPECT_TRUE(error()->verticalScrollBar()->isVisible());
}

// The busy line beside the buttons fits the narrowest of the sheets.
TEST_P(SheetLayoutTest, RenameWhileItRuns) {
    // The fake keeps the completion instead of calling it, so the sheet stays in its running state
    // while the layout is checked.
    OperationCompletion finish;
    auto* rename = new BranchRenameSheet(
        "feature/login",
        [&](const std::string&, OperationCompletion done) { finish = std::move(done); }, &window);
    show(rename);
    rename->findChild<QLineEdit*>(QStringLiteral("newName"))
        ->setText(QStringLiteral("feature/signin"));
    QTest::keyClick(rename->findChild<QLineEdit*>(QStringLiteral("newName")), Qt::Key_Return);
    // An empty completion here would mean Return never reached the rename operation.
    ASSERT_TRUE(finish);
    EXPECT_TRUE(rename->findChild<QWidget*>(QStringLiteral("busy"))->isVisible());
    expectWhole(QStringLiteral("layout-rename-running"), false);
    // Ending the run before the test returns; the fake captured finish by reference, and finish is
    // a local.
    finish(Result<std::monostate>::failure("fatal: Branch rename failed"));
}

TEST_P(SheetLayoutTest, RemoteDeletionWithALongError) {
    const Git::BranchDeletion deletion{
        .name = longName, .remote = "origin", .tip = std::string(40, 'a')};
    auto* remove = new BranchDeleteSheet(
        deletion,
        [](bool, OperationCompletion done) {
            QTimer::singleShot(0, [done] {
                done(Result<std::monostate>::failure(
                    "error: unable to delete '" + longName +
                    "': remote ref does not exist\nerror: failed to push some refs to "
                    "'ssh://git@unreachable.example.com/team/project.git'"));
            });
        },
        &window);
    show(remove);
    remove->findChild<QPushButton*>(QStringLiteral("deleteBranch"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return error() != nullptr; }));
    QCoreApplication::processEvents();
    expectWhole(QStringLiteral("layout-delete"));
}

TEST_P(SheetLayoutTest, TagRefusedForALongName) {
    const auto fixture = FixtureRepository::create();
    const std::string tip = fixture.commitFile("a", "1\n", "First");
    CommitGraph::Commit commit = commitAt(fixture, tip);
    // The first seven characters of the real commit id, as a short id.
    commit.shortID = tip.substr(0, 7);
    commit.subject = "Move " + longName + " under src/";
    auto* tag = new CreateTagSheet({fixture.repository(), commit}, {}, &window);
    show(tag);
    // 150 + 2 + 148 = 300 characters, and git ref names may not contain "..", so the name is
    // refused.
    tag->nameField()->setText(QString(150, QLatin1Char('v')) + ".." +
                              QString(148, QLatin1Char('w')));
    QTest::keyClick(tag->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return error() != nullptr; }));
    QCoreApplication::processEvents();
    expectWhole(QStringLiteral("layout-tag"));
}

TEST_P(SheetLayoutTest, CloneWithGitsLongestError) {
    const auto parent = TestEnvironment::makeFolder("parent");
    auto* clone = new CloneRepositorySheet(parent.string(), {},
                                           std::make_shared<FakeFolderChooser>(), &window);
    show(clone);
    // Clicks every PlainButton labelled "Remote URL" to switch the sheet to an address source.
    for (auto* button : clone->findChildren<PlainButton*>())
        if (button->text() == QStringLiteral("Remote URL"))
            QTest::mouseClick(button, Qt::LeftButton);
    auto* address = clone->findChild<QLineEdit*>(QStringLiteral("remoteAddress"));
    QTest::keyClicks(address,
                     QStringLiteral("file:///nonexistent/") + QString(300, QLatin1Char('p')));
    auto* folder = clone->findChild<QLineEdit*>(QStringLiteral("folderName"));
    // Selecting first makes the typed name replace the folder name the sheet filled in rather than
    // append to it.
    folder->selectAll();
    QTest::keyClicks(folder, QStringLiteral("project"));
    QTest::keyClick(folder, Qt::Key_Return);
    // Allows 20 seconds, four times qWaitFor's default, for the failed clone to come back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return error() != nullptr; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_THAT(error()->text().toStdString(), testing::HasSubstr(cloneFailure()));
    expectWhole(QStringLiteral("layout-clone"));
}

TEST_P(SheetLayoutTest, FirstPushWithLongNames) {
    auto preferences = std::make_shared<MemoryPreferences>();
    Workspace workspace(preferences, std::make_shared<FakeWorkspaceBackend>());
    FirstPushFields fields{.publicationName = longText, .mainBranch = longText};
    show(new FirstPushSheet(workspace, fields, {}, {}, &window));
    expectWhole(QStringLiteral("layout-first-push"), false);
    // Deleted here while workspace, a local passed to the sheet, still exists; TearDown then finds
    // a null QPointer.
    delete sheet;
}

// Asked which remote to push to, a remote's name longer than the sheet is
// wide shows with an ellipsis, whole in its tooltip and in the opened list.
TEST_P(SheetLayoutTest, FirstPushToALongRemote) {
    auto preferences = std::make_shared<MemoryPreferences>();
    Workspace workspace(preferences, std::make_shared<FakeWorkspaceBackend>());
    const std::string remote = "upstream-remote-with-a-very-long-name-for-the-settlement-platform-team";
    FirstPushFields fields{.remote = remote};
    show(new FirstPushSheet(workspace, fields, {remote, "vendor"}, {}, &window));
    expectWhole(QStringLiteral("layout-first-push-remote"), false);

    auto* choice = static_cast<FirstPushSheet*>(sheet.data())->remoteChoice();
    ASSERT_EQ(choice->currentText(), QString::fromStdString(remote));
    const auto tooltip = declaredTooltip(choice);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->text, QString::fromStdString(remote));

    choice->showPopup();
    QAbstractItemView* list = choice->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    // The opened list must be at least as wide as the full name in pixels, so no entry is elided
    // there.
    EXPECT_GE(list->width(), choice->fontMetrics().horizontalAdvance(QString::fromStdString(remote)));
    choice->hidePopup();
    // Deleted before the local workspace goes out of scope, as in FirstPushWithLongNames.
    delete sheet;
}

TEST_P(SheetLayoutTest, ComparisonOfALongBranchThatFailed) {
    const auto fixture = BranchFixtures::cleanlyMergeable();
    auto request = BranchFixtures::request(fixture, "topic");
    request.source = longName;
    request.destination = longName + "-stable";
    BranchComparisonSheet::Operations failing;
    failing.compareBranches = [](const Git::BranchComparisonRequest&) -> Git::BranchComparison {
        // The sheet runs this comparison itself; throwing Git::Failure is how the failure reaches
        // its error area.
        throw Git::Failure{
            "fatal: ambiguous argument '" + longName +
            "': unknown revision or path not in the working tree.\nUse '--' to "
            "separate paths from revisions, like this:\n'git <command> [<revision>...] "
            "-- [<file>...]'"};
    };
    // No readiness predicate: expectWhole asserts an error, so the failed comparison must be shown
    // by the time settle() returns.
    show(new BranchComparisonSheet(request, {}, &window, failing));
    expectWhole(QStringLiteral("layout-comparison"));
}

TEST_P(SheetLayoutTest, RevertOnALongBranchWithAFailedPatch) {
    const RevertFixtures::History history;
    history.fixture.switchToNewBranch(longName);
    // The preview names the long branch; the patch fails with a long path.
    RevertCommitSheet::Operations failing;
    // The preview itself succeeds against the real history; only fetching a file's patch throws.
    failing.revertPatch = [](const Git::RevertPreview&,
                             const Git::CommitDetails::File&) -> std::string {
        throw Git::Failure{"fatal: unable to read " + longName + "/a: File name too long"};
    };
    CommitGraph::Commit commit = commitAt(history.fixture, history.change);
    commit.subject = std::string(120, 'S') + " with a subject longer than the sheet is wide";
    show(new RevertCommitSheet(history.fixture.repository(), commit, {}, &window, failing),
         [&] { return error() != nullptr; });
    EXPECT_THAT(shownText(sheet, "branchLine").toStdString(), testing::HasSubstr(longName));
    expectWhole(QStringLiteral("layout-revert"));
}

TEST_P(SheetLayoutTest, ResolverOfALongBranchWithAnError) {
    auto conflicts = pendingMerge();
    // std::get throws bad_variant_access unless the pending merge's context holds a
    // BranchComparison.
    std::get<Git::BranchComparison>(conflicts.context).request.source = longName;
    MergeResolutionView::Operations operations;
    operations.resolve = [](const Git::MergeConflict&, const Git::Resolution&,
                            const Git::ConflictContext&) {
        throw Git::Failure{"error: unable to write new index file\nfatal: '" + longName +
                           "/shared' is beyond a symbolic link"};
    };
    auto* resolver = new MergeResolutionView(
        conflicts.context, std::make_shared<MemoryPreferences>(), {}, &window, operations);
    // Waits until the resolver has built its file view; sideButton is called on it next.
    show(resolver, [&] { return resolver->fileView() != nullptr; });
    // Choosing a side calls operations.resolve, which throws, so the sheet shows the error.
    resolver->fileView()->sideButton(1)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return error() != nullptr; }));
    QCoreApplication::processEvents();
    expectWhole(QStringLiteral("layout-resolver"));
}

// Test names end in the screen size, e.g. Screens/SheetLayoutTest.RenameWhileItRuns/1440x900.
INSTANTIATE_TEST_SUITE_P(Screens, SheetLayoutTest,
                         testing::Values(QSize(1280, 800), QSize(1440, 900), QSize(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

}  // namespace
