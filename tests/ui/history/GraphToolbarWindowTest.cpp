/*
 * Tests GraphToolbar inside the real window over repositories on disk. FixtureRepository builds
 * the repositories and remotes, and the results are checked with git's own commands. `click` waits
 * until a tool is enabled, presses its button or picks it under "»" when the button is hidden,
 * then waits for the action to settle. Later tests cover undo and redo, push, pull and fetch,
 * stashes, the branch sheet, and the first-push sheet for a URL, a new GitHub repository or a
 * choice of remotes. Others check how long the sheet's fields last and where the controls sit at
 * common window sizes and with long names.
 */
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "github/GitHubHosts.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/history/GraphToolbar.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Sheet.h"
#include "ui/workspace/RepositoryHeader.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

using Tool = GraphToolbar::Tool;
using Destination = FirstPushFields::Destination;

// Drops only trailing newlines, so "main\n" becomes "main". Leading or inner spaces are kept.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The toolbar in the window's header, over repositories that git reads.
class GraphToolbarWindowTest : public WorkspaceViewTest {
protected:
    GraphToolbar* toolbar() const { return visible<GraphToolbar>(); }

    // Clicks `tool` once the bar allows it, through "»" when the button does
    // not fit, and waits for the action and the reading after it.
    void click(Tool tool) {
        PlainButton* button = toolbar()->button(tool);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000));
        // Falls back to the menu by the button's text, so each button's text must match its "»"
        // action title.
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            chooseMore(button->text());
        ASSERT_TRUE(settle());
    }

    // Opens "»" and chooses the action of that title.
    void chooseMore(const QString& title) {
        PlainButton* more = toolbar()->moreButton();
        ASSERT_TRUE(more->isVisible()) << title.toStdString();
        QTest::mouseClick(more, Qt::LeftButton);
        QMenu* menu = toolbar()->moreMenu();
        // The menu opens asynchronously after the click. The wait allows up to 5 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
        QAction* chosen = offered(title);
        ASSERT_NE(chosen, nullptr) << title.toStdString();
        // Clicks at the action's centre inside the menu rather than calling `trigger()`, so the
        // choice goes through the menu as a user's would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }

    // The first "»" action with exactly this title, or null. Callers assert on null.
    QAction* offered(const QString& title) const {
        for (QAction* action : toolbar()->moreMenu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    // One stash subject per line, newest first, as git lists them.
    static std::string stashList(const FixtureRepository& fixture) {
        return fixture.git({"stash", "list", "--format=%s"});
    }

    // `rev-parse` fails when the branch has no upstream, which gives "(none)". Otherwise the
    // result is like "origin/main".
    static std::string upstreamOf(const FixtureRepository& fixture) {
        std::string output;
        if (fixture.gitStatus({"rev-parse", "--abbrev-ref", "@{upstream}"}, &output) != 0)
            return "(none)";
        return trimmed(output);
    }

    QMessageBox* alert() const {
        for (auto* box : view->findChildren<QMessageBox*>(QStringLiteral("Git operation failed")))
            if (box->isVisible()) return box;
        return nullptr;
    }

    Sheet::ScopedVisibleArea area{{1400, 900}};
};

// Undo keeps the undone commit's changes staged; Redo brings the commit back.
TEST_F(GraphToolbarWindowTest, UndoThenRedoRestoresTheTip) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commitFile("notes.txt", "1\n", "First");
    const auto second = fixture.commitFile("notes.txt", "2\n", "Second");
    open({fixture.repository()}, fixture.repository());
    // Redo needs an undo made in this window first.
    EXPECT_FALSE(toolbar()->button(Tool::redo)->isEnabled());

    // Undo moves HEAD back to the first commit and leaves the second commit's change to notes.txt
    // staged.
    click(Tool::undo);
    EXPECT_EQ(fixture.head(), first);
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "notes.txt\n");
    // The first commit is a root commit, so there is nothing below it to undo to.
    EXPECT_FALSE(toolbar()->button(Tool::undo)->isEnabled()) << "a root commit stays";

    click(Tool::redo);
    EXPECT_EQ(fixture.head(), second);
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "");
    EXPECT_FALSE(toolbar()->button(Tool::redo)->isEnabled());
}

// Push, Pull and "Fetch all remotes" against bare remotes, each checked with
// git's own view of both sides.
TEST_F(GraphToolbarWindowTest, PushPullAndFetchAll) {
    // Origin and a mirror. `work` is a published clone, and `other` plays a second user of origin.
    // The mirror is given main so `work` has a mirror/main to fetch into.
    const auto remote = FixtureRepository::createBare();
    const auto mirror = FixtureRepository::createBare("main", "mirror.git");
    const auto work = FixtureRepository::publishedClone(remote);
    const auto other = FixtureRepository::cloneOf(remote, "other");
    work.addRemote("mirror", mirror.url());
    work.git({"push", "-q", "mirror", "main"});
    const auto mine = work.commitFile("mine.txt", "mine\n", "Mine");
    open({work.repository()}, work.repository());

    click(Tool::push);
    EXPECT_EQ(remote.revParse("refs/heads/main"), mine);

    // `other` first catches up with the pushed "Mine", so its own commit fast-forwards on origin.
    other.git({"pull", "-q", "--ff-only"});
    const auto theirs = other.commitFile("theirs.txt", "theirs\n", "Theirs");
    other.git({"push", "-q", "origin", "main"});
    click(Tool::pull);
    EXPECT_EQ(work.head(), theirs);
    EXPECT_EQ(work.read("theirs.txt"), "theirs\n");

    // New commits on origin and on the mirror from `other`. Fetch all must update both
    // remote-tracking refs in `work`.
    const auto onOrigin = other.commitFile("origin.txt", "o\n", "On origin");
    other.git({"push", "-q", "origin", "main"});
    other.addRemote("mirror", mirror.url());
    const auto onMirror = other.commitFile("mirror.txt", "m\n", "On mirror");
    other.git({"push", "-q", "mirror", "main"});
    // With an upstream set, the fetch menu holds a single action.
    QMenu* menu = toolbar()->fetchMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Fetch all remotes");
    ASSERT_TRUE(toolbar()->fetchButton()->isEnabled());
    menu->actions()[0]->trigger();
    ASSERT_TRUE(settle());
    EXPECT_EQ(work.revParse("refs/remotes/origin/main"), onOrigin);
    EXPECT_EQ(work.revParse("refs/remotes/mirror/main"), onMirror);
    EXPECT_EQ(work.head(), theirs) << "fetching moves no branch";
}

// Stash saves tracked and untracked changes; Pop with one stash restores it
// at once; with two it offers both in list order and pops the one clicked.
TEST_F(GraphToolbarWindowTest, StashAndPop) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("notes.txt", "1\n", "First");
    fixture.write("notes.txt", "changed\n");
    fixture.write("new.txt", "new\n");
    open({fixture.repository()}, fixture.repository());
    EXPECT_FALSE(toolbar()->button(Tool::pop)->isEnabled());

    click(Tool::stash);
    // The stash takes git's default "WIP on main: <short id> <subject>" message. A clean porcelain
    // status shows the untracked new.txt went with it.
    EXPECT_EQ(stashList(fixture), "WIP on main: " + fixture.head().substr(0, 7) + " First\n");
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");

    // With a single stash, Pop applies it directly with no choice shown.
    click(Tool::pop);
    EXPECT_EQ(stashList(fixture), "");
    EXPECT_EQ(fixture.read("notes.txt"), "changed\n");
    EXPECT_EQ(fixture.read("new.txt"), "new\n");

    // "Older" is made with -u, so it holds the untracked new.txt. "Newer" holds only the notes.txt
    // edit. The refresh lets the toolbar see both.
    fixture.git({"stash", "push", "-q", "-u", "-m", "Older"});
    fixture.write("notes.txt", "newer\n");
    fixture.git({"stash", "push", "-q", "-m", "Newer"});
    workspace->refresh();
    ASSERT_TRUE(settle());
    click(Tool::pop);
    StashChoices* choices = toolbar()->stashChoices();
    ASSERT_NE(choices, nullptr);
    saveScreenScreenshot(QStringLiteral("stash-choices"));
    QListView* list = choices->list();
    ASSERT_EQ(list->model()->rowCount(), 2);
    // The list runs newest first. Row 1's user data starts with its selector and branch.
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Newer");
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "Older");
    EXPECT_THAT(list->model()->index(1, 0).data(Qt::UserRole).toString().toStdString(),
                testing::StartsWith("stash@{1} · main · "));
    // Clicking row 1 pops "Older". Only "Newer" remains, and new.txt is back.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(settle());
    EXPECT_EQ(toolbar()->stashChoices(), nullptr);
    EXPECT_EQ(stashList(fixture), "On main: Newer\n");
    EXPECT_EQ(fixture.read("new.txt"), "new\n");
}

// The branch sheet sends the name as typed once it holds more than spaces;
// the operations' refusal of a name reaches the alert.
TEST_F(GraphToolbarWindowTest, BranchSheetCreatesAndSwitches) {
    const auto fixture = FixtureRepository::create();
    const auto tip = fixture.commitFile("notes.txt", "1\n", "First");
    open({fixture.repository()}, fixture.repository());

    // Each call opens the branch sheet and checks that it starts empty. It then checks that spaces
    // alone leave Create disabled, types the name, and submits with Return, which closes the
    // sheet.
    const auto name = [&](const QString& typed) {
        QTest::mouseClick(toolbar()->button(Tool::branch), Qt::LeftButton);
        CreateBranchSheet* sheet = toolbar()->createBranchSheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return;
        EXPECT_EQ(sheet->nameField()->text(), "") << "each opening starts empty";
        QTest::keyClicks(sheet->nameField(), QStringLiteral("   "));
        EXPECT_FALSE(sheet->createButton()->isEnabled());
        sheet->nameField()->clear();
        QTest::keyClicks(sheet->nameField(), typed);
        EXPECT_TRUE(sheet->createButton()->isEnabled());
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        EXPECT_EQ(toolbar()->createBranchSheet(), nullptr);
        EXPECT_TRUE(settle());
    };

    // The new branch is switched to at the same tip.
    name(QStringLiteral("feature/login"));
    EXPECT_EQ(trimmed(fixture.git({"symbolic-ref", "--short", "HEAD"})), "feature/login");
    EXPECT_EQ(fixture.head(), tip);

    // The leading space is sent as typed, so git's refusal reaches the alert, and HEAD stays on
    // feature/login.
    name(QStringLiteral(" spaced"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() != nullptr; }));
    // git's name check refuses it without a word.
    EXPECT_EQ(alert()->informativeText(), "Git exited with status 1.");
    QTest::keyClick(alert(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !workspace->toolbarError(); }));
    EXPECT_EQ(trimmed(fixture.git({"symbolic-ref", "--short", "HEAD"})), "feature/login");
}

// The first push to a remote URL, under a main branch name other than the
// local branch's: the branch is renamed and published there, tracked.
TEST_F(GraphToolbarWindowTest, FirstPushToAURL) {
    // The local branch is "master" in a folder named "project". The sheet's defaults come from
    // both.
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create("master", "project");
    const auto tip = fixture.commitFile("notes.txt", "1\n", "First");
    open({fixture.repository()}, fixture.repository());
    // No remote exists, so Push opens the first-push sheet instead of pushing.
    click(Tool::push);
    FirstPushSheet* sheet = toolbar()->firstPushSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

    // The first opening: GitHub, a new private repository named after the folder.
    EXPECT_TRUE(sheet->destinationButton(Destination::gitHub)->isChecked());
    EXPECT_FALSE(sheet->destinationButton(Destination::remoteURL)->isChecked());
    EXPECT_EQ(sheet->repositoryChoice()->currentText(), "New repository");
    EXPECT_TRUE(sheet->privateBox()->isVisible());
    EXPECT_TRUE(sheet->privateBox()->isChecked());
    EXPECT_EQ(sheet->nameField()->text(), "project");
    EXPECT_EQ(sheet->mainBranchField()->text(), "master");
    EXPECT_FALSE(sheet->renameNote()->isVisible());
    EXPECT_FALSE(sheet->urlField()->isVisible());
    EXPECT_TRUE(sheet->pushButton()->isEnabled());

    // A main branch name different from the local branch's shows the rename note.
    sheet->mainBranchField()->selectAll();
    QTest::keyClicks(sheet->mainBranchField(), QStringLiteral("main"));
    EXPECT_TRUE(sheet->renameNote()->isVisible());
    // Down picks "Existing repository", which hides the private checkbox.
    QTest::keyClick(sheet->repositoryChoice(), Qt::Key_Down);
    EXPECT_EQ(sheet->repositoryChoice()->currentText(), "Existing repository");
    EXPECT_FALSE(sheet->privateBox()->isVisible());

    // The URL destination shows the URL field and hides the GitHub name and repository fields.
    QTest::mouseClick(sheet->destinationButton(Destination::remoteURL), Qt::LeftButton);
    EXPECT_TRUE(sheet->urlField()->isVisible());
    EXPECT_FALSE(sheet->nameField()->isVisible());
    EXPECT_FALSE(sheet->repositoryChoice()->isVisible());
    // Spaces alone leave Push disabled. The URL followed by spaces enables it, and the configured
    // origin URL at the end has no trailing spaces.
    QTest::keyClicks(sheet->urlField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->pushButton()->isEnabled());
    QTest::keyClicks(sheet->urlField(), QString::fromStdString(remote.url()) + "  ");
    EXPECT_TRUE(sheet->pushButton()->isEnabled());

    QTest::mouseClick(sheet->pushButton(), Qt::LeftButton);
    EXPECT_EQ(toolbar()->firstPushSheet(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    EXPECT_EQ(remote.revParse("refs/heads/main"), tip);
    EXPECT_EQ(fixture.git({"config", "remote.origin.url"}), remote.url() + "\n");
    EXPECT_EQ(trimmed(fixture.git({"symbolic-ref", "--short", "HEAD"})), "main");
    EXPECT_EQ(upstreamOf(fixture), "origin/main");
}

// The first push to a new GitHub repository: the repository is created
// through the GitHub client (here a loopback server), then the branch is
// published there.
TEST_F(GraphToolbarWindowTest, FirstPushToANewGitHubRepository) {
    const auto remote = FixtureRepository::createBare("main", "tools.git");
    const auto fixture = FixtureRepository::create("master", "project");
    const auto tip = fixture.commitFile("notes.txt", "1\n", "First");
    // The helper answers git's credential requests. The insteadOf rule sends the GitHub URL to the
    // bare repository on disk.
    TestCredentialHelper helper{"username=octo\npassword=s3cret\n"};
    // The address GitHub names leads to the bare repository on disk.
    ScopedGitConfig config{{{"credential.helper", helper.command()},
                            {"url." + remote.url() + ".insteadOf",
                             "https://github.com/octo/tools.git"}}};
    // Answers every request with 201 and the full name octo/tools.
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.status = 201, .body = R"({"full_name":"octo/tools"})"};
    });
    // GitHub API calls go to the loopback server until the default host is restored after the
    // push.
    GitHubHosts::setApiHost(server.host());
    open({fixture.repository()}, fixture.repository());

    click(Tool::push);
    FirstPushSheet* sheet = toolbar()->firstPushSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->selectAll();
    // The name is typed with surrounding spaces. The request body carries "tools", so the spaces
    // are not sent.
    QTest::keyClicks(sheet->nameField(), QStringLiteral(" tools "));
    sheet->mainBranchField()->selectAll();
    QTest::keyClicks(sheet->mainBranchField(), QStringLiteral("main"));
    // A click near the checkbox's left edge unchecks it, and `firstPushFields` then reports a
    // public repository.
    QTest::mouseClick(sheet->privateBox(), Qt::LeftButton, {}, QPoint(8, sheet->privateBox()->height() / 2));
    EXPECT_FALSE(toolbar()->firstPushFields().privateRepository);
    QTest::mouseClick(sheet->pushButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());
    GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost));

    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    const auto requests = server.requests();
    // Exactly one call: the POST creating the repository. The push then goes through git to the
    // bare repository.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/user/repos");
    EXPECT_THAT(requests[0].body, testing::HasSubstr(R"("name":"tools")"));
    EXPECT_THAT(requests[0].body, testing::HasSubstr(R"("private":false)"));
    EXPECT_EQ(remote.revParse("refs/heads/main"), tip);
    EXPECT_EQ(trimmed(fixture.git({"symbolic-ref", "--short", "HEAD"})), "main");
    EXPECT_EQ(upstreamOf(fixture), "origin/main");
}

// Two remotes and no upstream: the sheet only asks which remote, starting
// on the first; the push goes to the one chosen and tracks it.
TEST_F(GraphToolbarWindowTest, ChoosingARemote) {
    const auto one = FixtureRepository::createBare("main", "one.git");
    const auto two = FixtureRepository::createBare("main", "two.git");
    const auto fixture = FixtureRepository::create();
    const auto tip = fixture.commitFile("notes.txt", "1\n", "First");
    fixture.addRemote("one", one.url());
    fixture.addRemote("two", two.url());
    open({fixture.repository()}, fixture.repository());

    click(Tool::push);
    FirstPushSheet* sheet = toolbar()->firstPushSheet();
    ASSERT_NE(sheet, nullptr);
    // With remotes already present, the setup form is hidden and only the remote choice shows.
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("setupForm"))->isVisibleTo(sheet));
    EXPECT_EQ(sheet->remoteChoice()->currentText(), "one");
    EXPECT_TRUE(sheet->pushButton()->isEnabled());
    QTest::keyClick(sheet->remoteChoice(), Qt::Key_Down);
    EXPECT_EQ(toolbar()->firstPushFields().remote, "two");
    QTest::mouseClick(sheet->pushButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    EXPECT_EQ(two.revParse("refs/heads/main"), tip);
    // Remote "one" received nothing.
    EXPECT_EQ(one.git({"for-each-ref"}), "");
    EXPECT_EQ(upstreamOf(fixture), "two/main");
}

// Cancel sends nothing and keeps what was chosen for the next opening; a
// toolbar made for another repository starts afresh.
TEST_F(GraphToolbarWindowTest, FieldsLastAsLongAsTheRepositoryStaysActive) {
    const auto first = FixtureRepository::create("main", "first");
    first.commitFile("notes.txt", "1\n", "First");
    const auto second = FixtureRepository::create("main", "second");
    second.commitFile("notes.txt", "1\n", "First");
    open({first.repository(), second.repository()}, first.repository());
    QPointer<GraphToolbar> shown = toolbar();

    // Both Cancel and Escape close the sheet without sending anything. The URL typed before Cancel
    // is still there on the next opening.
    click(Tool::push);
    QTest::mouseClick(shown->firstPushSheet()->destinationButton(Destination::remoteURL),
                      Qt::LeftButton);
    QTest::keyClicks(shown->firstPushSheet()->urlField(), QStringLiteral("https://example.com/x.git"));
    QTest::mouseClick(shown->firstPushSheet()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(shown->firstPushSheet(), nullptr);
    click(Tool::push);
    EXPECT_TRUE(shown->firstPushSheet()->urlField()->isVisible());
    EXPECT_EQ(shown->firstPushSheet()->urlField()->text(), "https://example.com/x.git");
    QTest::keyClick(shown->firstPushSheet(), Qt::Key_Escape);
    EXPECT_EQ(shown->firstPushSheet(), nullptr);
    // No remote was added by either closing.
    EXPECT_EQ(first.git({"remote"}), "");

    // Switching away and back destroys the old toolbar, as the QPointer shows. The new one starts
    // at GitHub with an empty URL.
    workspace->select(second.repository());
    ASSERT_TRUE(settle());
    workspace->select(first.repository());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown.isNull()) << "a toolbar of its own for each repository";
    EXPECT_EQ(toolbar()->firstPushFields().destination, Destination::gitHub);
    EXPECT_EQ(toolbar()->firstPushFields().remoteURL, "");
}

// At everyday window sizes with the default column widths each action is on
// the bar whole, or offered under "»" (itself whole on the bar) with its
// button's enabled state; a short name leaves the toolbar the rest of its block.
TEST_F(GraphToolbarWindowTest, EveryActionIsWholeOnTheBarOrUnderMore) {
    // A stash and an untracked draft, so Stash and Pop are both enabled.
    const auto fixture = FixtureRepository::create("main", "web");
    fixture.commitFile("notes.txt", "1\n", "First");
    fixture.write("notes.txt", "2\n");
    fixture.git({"stash", "push", "-q"});
    fixture.write("draft.txt", "3\n");
    open({fixture.repository()}, fixture.repository());
    // Whole means visible and not clipped: the visible region's bounding box equals the full
    // widget rectangle.
    const auto whole = [](QWidget* widget) {
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    };
    const std::pair<PlainButton*, QString> actions[] = {
        {toolbar()->button(Tool::undo), "Undo"},     {toolbar()->button(Tool::redo), "Redo"},
        {toolbar()->button(Tool::pull), "Pull"},     {toolbar()->fetchButton(), "Fetch all remotes"},
        {toolbar()->button(Tool::push), "Push"},     {toolbar()->button(Tool::branch), "Branch"},
        {toolbar()->button(Tool::stash), "Stash"},   {toolbar()->button(Tool::pop), "Pop"},
    };
    for (const QSize size : {QSize(1280, 800), QSize(1440, 900), QSize(1920, 1080)}) {
        view->resize(size);
        QCoreApplication::processEvents();
        const std::string at = std::to_string(size.width());
        int offeredCount = 0;
        // Each button not whole on the bar must have a matching "»" action with the same enabled
        // state. The "»" button must itself be whole.
        for (const auto& [button, title] : actions) {
            if (whole(button)) continue;
            ++offeredCount;
            EXPECT_TRUE(whole(toolbar()->moreButton())) << at << " " << title.toStdString();
            QAction* action = offered(title);
            ASSERT_NE(action, nullptr) << at << " " << title.toStdString();
            EXPECT_EQ(action->isEnabled(), button->isEnabled()) << at << " " << title.toStdString();
        }
        // At 1920 wide every action fits on the bar.
        if (size.width() == 1920) {
            EXPECT_EQ(offeredCount, 0);
        }
        if (size.width() == 1440) {
            saveScreenshot(view.get(), QStringLiteral("toolbar-1440"));
            // At 1440, choosing Pop through "»" applies the only stash.
            chooseMore(QStringLiteral("Pop"));
            ASSERT_TRUE(settle());
            EXPECT_EQ(fixture.git({"stash", "list"}), "");
        }
    }
}

// Where the bar's controls stand in the window: each one's name and left
// edge, or "off the bar" for one it hides (offering it under "»").
std::vector<std::string> controlPlaces(GraphToolbar& bar, PlainButton& search, QWidget& window) {
    // Includes the header's search button, so the check covers the controls around the bar too.
    // Positions are x coordinates in the window.
    std::vector<QWidget*> controls{bar.fetchButton(), bar.moreButton(), &search};
    for (const Tool tool : {Tool::undo, Tool::redo, Tool::pull, Tool::push, Tool::branch,
                            Tool::stash, Tool::pop})
        controls.push_back(bar.button(tool));
    std::vector<std::string> places;
    for (QWidget* control : controls) {
        const std::string name = control->objectName().toStdString();
        places.push_back(control->isVisibleTo(&window)
                             ? name + " at " + std::to_string(control->mapTo(&window, QPoint()).x())
                             : name + " off the bar");
    }
    return places;
}

// Another repository or branch leaves every control of the bar where it
// was: the pointer that rested on Push still rests on Push.
TEST_F(GraphToolbarWindowTest, ControlsKeepTheirPlaceWhateverTheNames) {
    // A one-letter branch and a two-letter folder against a 60-character folder and a long branch
    // name.
    const auto shortName = FixtureRepository::create("x", "ab");
    const auto longName = FixtureRepository::create(
        "feature/quarterly-billing-reconciliation-with-ledger-export",
        "customer-billing-service-backend-for-the-european-region-v20");
    ASSERT_EQ(longName.repository().name().size(), 60u);
    for (const auto* fixture : {&shortName, &longName}) {
        fixture->commitFile("notes.txt", "1\n", "First");
        fixture->write("notes.txt", "2\n");
    }
    open({shortName.repository(), longName.repository()}, shortName.repository());
    // Selects and refreshes `active` and checks that the visible header is its header and that
    // label 1 shows `branch`. It then returns the control places. An empty vector after a failure
    // makes the comparison fail too.
    const auto places = [&](const FixtureRepository& active, const char* branch) {
        workspace->select(active.repository());
        workspace->refresh();
        EXPECT_TRUE(settle());
        QCoreApplication::processEvents();
        auto* header = visible<RepositoryHeader>();
        if (!header || header->repository() != active.repository()) {
            ADD_FAILURE() << "not the header of " << active.repository().name();
            return std::vector<std::string>{};
        }
        EXPECT_EQ(labels("repositoryHeader").value(1).toStdString(), branch);
        return controlPlaces(*toolbar(), *header->searchButton(), *view);
    };
    for (const int width : {1180, 1280, 1440, 1920}) {
        SCOPED_TRACE(width);
        view->resize(width, 860);
        const auto shortPlaces = places(shortName, "x");
        EXPECT_EQ(places(longName, "feature/quarterly-billing-reconciliation-with-ledger-export"),
                  shortPlaces);
        saveScreenshot(view.get(), QStringLiteral("toolbar-places-") + QString::number(width));
        // The branch changes while the repository stays.
        shortName.git({"switch", "-q", "-c", "feature/quarterly-billing-reconciliation-with-ledger-export"});
        EXPECT_EQ(places(shortName, "feature/quarterly-billing-reconciliation-with-ledger-export"),
                  shortPlaces);
        shortName.git({"switch", "-q", "x"});
        shortName.git({"branch", "-q", "-D", "feature/quarterly-billing-reconciliation-with-ledger-export"});
    }
}

// With room in the history column the whole row shows, centred, at its own
// width; the first-push sheet opens over the window.
TEST_F(GraphToolbarWindowTest, TheRowAtItsOwnWidth) {
    // Column widths are set before the window opens, leaving the history column room for the whole
    // row at 1440.
    preferences->setValue(QStringLiteral("columns.branches"), 200);
    preferences->setValue(QStringLiteral("columns.inspector"), 380);
    const auto fixture = FixtureRepository::create("main", "project");
    fixture.commitFile("notes.txt", "1\n", "First");
    fixture.commitFile("notes.txt", "2\n", "Second");
    fixture.write("notes.txt", "3\n");
    fixture.git({"stash", "push", "-q"});
    fixture.write("notes.txt", "4\n");
    open({fixture.repository()}, fixture.repository());
    view->resize(1440, 860);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

    QWidget* row = toolbar()->findChild<QWidget*>(QStringLiteral("toolbarRow"));
    ASSERT_NE(row, nullptr);
    const QRect shown(row->mapTo(toolbar(), QPoint(0, 0)), row->size());
    EXPECT_TRUE(toolbar()->rect().contains(shown)) << shown.x() << " " << shown.width();
    // The row is centred within 1 px of the toolbar's centre.
    EXPECT_LE(std::abs(shown.center().x() - toolbar()->rect().center().x()), 1);

    click(Tool::push);
    FirstPushSheet* sheet = toolbar()->firstPushSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet is window-modal, so it blocks only this window.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    saveScreenshot(view.get(), QStringLiteral("toolbar"));
    saveScreenScreenshot(QStringLiteral("toolbar-first-push-sheet"));
}

}  // namespace
