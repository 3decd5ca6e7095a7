/*
 * Drives the clone sheet through its widgets, as a person would. CloneSheetTest opens a
 * CloneRepositorySheet over a plain window, finds its children by object name, types and clicks
 * into them, and records every repository the sheet reports cloned. FakeFolderChooser answers
 * folder panels from a queue and records where each panel started. Some tests clone for real from
 * bare fixtures or from a loopback server and check the folder on disk. GitHubPickerTest points
 * the GitHub API host at a loopback server that serves a fixed list, and adds a credential helper
 * and an insteadOf rewrite, so picking team/web clones a local fixture.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "github/GitHubHosts.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"
#include "support/Process.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/TestEnvironment.h"
#include "support/qt/Screenshot.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/clone/RepositoryPicker.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"
#include "ui/workspace/WorkspaceView.h"

using ::testing::HasSubstr;

namespace {

bool settle() {
    // Polls for up to 20 s until no background job is running, and returns false if one is still
    // running then.
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

// A bare repository whose main holds one commit, to clone from.
FixtureRepository publishedRemote() {
    auto remote = FixtureRepository::createBare();
    // The clone is made only for what it publishes; the returned remote is what tests clone from.
    FixtureRepository::publishedClone(remote);
    return remote;
}

// The clone sheet over a window, with a folder panel that answers from a queue.
class CloneSheetTest : public testing::Test {
protected:
    void TearDown() override {
        // data() is null once the sheet is gone, and deleting null does nothing. Waiting
        // afterwards lets a cancelled clone's job end before the next test.
        delete sheet.data();
        EXPECT_TRUE(settle());
    }

    CloneRepositorySheet& make(std::optional<std::string> initialParent = std::nullopt) {
        // The window is shown first, so the sheet opens over a visible parent.
        window.resize(900, 700);
        window.show();
        sheet = new CloneRepositorySheet(
            std::move(initialParent), [this](const Repository& repository) { cloned.push_back(repository); },
            chooser, &window);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // Makes the sheet the active window, so the focus checks below see it active.
        QApplication::setActiveWindow(sheet);
        return *sheet;
    }

    template <typename T>
    T* child(const char* name) const {
        return sheet->findChild<T*>(QString::fromUtf8(name));
    }
    QLineEdit* remoteAddress() const { return child<QLineEdit>("remoteAddress"); }
    QLineEdit* repository() const { return child<QLineEdit>("repository"); }
    QLineEdit* folderName() const { return child<QLineEdit>("folderName"); }
    WrappedText* error() const { return child<WrappedText>("error"); }
    // Returns the first push button whose text matches exactly, or nullptr if there is none.
    QPushButton* button(const QString& text) const {
        for (auto* button : sheet->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    QPushButton* cloneButton() const { return button(QStringLiteral("Clone")); }
    // The same lookup over PlainButton, the kind of button the source toggles are.
    PlainButton* source(const QString& text) const {
        for (auto* button : sheet->findChildren<PlainButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    // Switches the sheet to the Remote URL source, whose remoteAddress field the tests type into.
    void useRemoteAddress() const { QTest::mouseClick(source(QStringLiteral("Remote URL")), Qt::LeftButton); }

    // Replaces the field's text the way a person does, key by key.
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        // Select-all then Backspace empties the field in one edit, so the text passes through
        // empty before the new keys arrive.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The rows the picker's list shows.
    QStringList listedRows() const {
        QStringList rows;
        auto* list = child<QListView>("repositories");
        // A hidden list gives no rows, so a closed list can be told from an open one.
        if (!list || !list->isVisible()) return rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            rows << list->model()->index(row, 0).data().toString();
        return rows;
    }
    QString listMessage() const {
        // A shown message wins over the loading indicator; "(loading)" stands for the indicator,
        // and an empty string means neither is shown.
        auto* message = child<QLabel>("listMessage");
        if (message && message->isVisible()) return message->text();
        auto* loading = child<QWidget>("listLoading");
        if (loading && loading->isVisible()) return QStringLiteral("(loading)");
        return {};
    }

    QWidget window;
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    // Turns null when the sheet is deleted, which lets tests wait for it to go.
    QPointer<CloneRepositorySheet> sheet;
    std::vector<Repository> cloned;
};

TEST_F(CloneSheetTest, TheFolderNameFollowsTheAddress) {
    struct Case {
        QString address;
        QString folderName;
    };
    // Scheme, host, a trailing slash, a query and spaces around the address are dropped, and %20
    // is decoded. Only a lowercase ".git" is cut, so "TOOL.GIT" stays.
    const std::vector<Case> cases{
        {"https://example.com/team/tool.git", "tool"},
        {"git@example.com:team/tool.git", "tool"},
        {"example.com:tool.git", "tool"},
        {"team/tool", "tool"},
        {"https://example.com/team/tool/", "tool"},
        {"https://example.com/team/TOOL.GIT", "TOOL.GIT"},
        {"  https://example.com/team/my%20tool.git?tab=1  ", "my tool"},
        {"ssh://git@example.com:22/team/tool.git", "tool"},
        {"file:///srv/git/tool.git", "tool"},
        // Nothing left to name the folder after.
        {"/", ""},
        {"https://example.com", ""},
    };
    make();
    useRemoteAddress();
    for (const auto& c : cases) {
        // Each case starts from the name "before", so every case must change the suggestion for
        // its expectation to hold.
        retype(remoteAddress(), QStringLiteral("https://example.com/start/before.git"));
        ASSERT_EQ(folderName()->text(), "before");
        retype(remoteAddress(), c.address);
        EXPECT_EQ(folderName()->text(), c.folderName) << c.address.toStdString();
    }
}

TEST_F(CloneSheetTest, TheUsersOwnFolderNameStaysUntilTheyClearItAndTheAddressChanges) {
    make("/tmp");
    useRemoteAddress();
    // The typed address ends in "tool", so the suggestion is "tool".
    QTest::keyClicks(remoteAddress(), "https://example.com/team/tool");
    EXPECT_EQ(folderName()->text(), "tool");

    retype(folderName(), "mine");
    // The address becomes ".../tools", but a name the user typed is not replaced.
    QTest::keyClicks(remoteAddress(), "s");
    EXPECT_EQ(folderName()->text(), "mine");

    // Clearing alone suggests nothing; the next change of the suggestion does.
    retype(folderName(), "");
    EXPECT_EQ(folderName()->text(), "");
    EXPECT_FALSE(cloneButton()->isEnabled());
    // The address becomes ".../tools2", and that change of the suggestion fills the empty field.
    QTest::keyClicks(remoteAddress(), "2");
    EXPECT_EQ(folderName()->text(), "tools2");
    EXPECT_TRUE(cloneButton()->isEnabled());
}

TEST_F(CloneSheetTest, CloneIsEnabledOnlyWithEverythingItNeeds) {
    struct Case {
        const char* what;
        bool parent;
        QString address;
        std::optional<QString> folderName;  // none: the suggestion
        bool enabled;
    };
    const std::vector<Case> cases{
        {"all there", true, "https://example.com/tool.git", std::nullopt, true},
        {"no parent folder", false, "https://example.com/tool.git", std::nullopt, false},
        {"an address of spaces only", true, "   ", QString("tool"), false},
        {"an empty folder name", true, "https://example.com/tool.git", QString(""), false},
        // Git::clone refuses it; the button does not.
        {"a folder name of spaces", true, "https://example.com/tool.git", QString("  "), true},
    };
    for (const auto& c : cases) {
        // A new sheet per case, deleted at the end of the loop, so no state carries over between
        // cases.
        make(c.parent ? std::optional<std::string>("/tmp") : std::nullopt);
        useRemoteAddress();
        QTest::keyClicks(remoteAddress(), c.address);
        if (c.folderName) retype(folderName(), *c.folderName);
        EXPECT_EQ(cloneButton()->isEnabled(), c.enabled) << c.what;
        delete sheet.data();
    }

    // The GitHub list open keeps Clone off; closing it gives Clone back.
    make("/tmp");
    // Typing into the GitHub repository field opens its list.
    QTest::keyClicks(repository(), "team/tool");
    EXPECT_TRUE(sheet->form().listOpen);
    EXPECT_FALSE(cloneButton()->isEnabled());
    // Escape closes only the list; the sheet stays, and the folder is named after "team/tool".
    QTest::keyClick(repository(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(folderName()->text(), "tool");
    EXPECT_TRUE(cloneButton()->isEnabled());
}

TEST_F(CloneSheetTest, WithoutAParentTheFolderPanelChoosesOne) {
    make();
    EXPECT_EQ(child<TruncatingLabel>("parentPath")->text(), "Choose a parent folder");
    useRemoteAddress();
    QTest::keyClicks(remoteAddress(), "https://example.com/tool.git");
    EXPECT_FALSE(cloneButton()->isEnabled());

    // An empty answer means the panel was cancelled, so the parent stays unset.
    chooser->choices.push_back(std::nullopt);
    QTest::mouseClick(button(QStringLiteral("Choose…")), Qt::LeftButton);
    EXPECT_FALSE(cloneButton()->isEnabled());
    chooser->choices.push_back(FolderChoice{.folder = "/srv/projects"});
    QTest::mouseClick(button(QStringLiteral("Choose…")), Qt::LeftButton);
    EXPECT_EQ(child<TruncatingLabel>("parentPath")->text(), "/srv/projects");
    EXPECT_TRUE(cloneButton()->isEnabled());
    // The panel starts where the parent folder is.
    QTest::mouseClick(button(QStringLiteral("Choose…")), Qt::LeftButton);
    // One start for each of the three panel openings: none until a folder is chosen, then that
    // folder.
    EXPECT_EQ(chooser->cloneParentStarts,
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "/srv/projects"}));
}

TEST(CloneFromTheWindow, TheCloneIsAddedToTheListAndSelected) {
    const auto origin = publishedRemote();
    const auto current = FixtureRepository::create();
    const auto parent = TestEnvironment::makeFolder("parent");
    auto preferences = std::make_shared<MemoryPreferences>();
    preferences->setStringList("repositories", {current.path().string()});
    auto chooser = std::make_shared<FakeFolderChooser>();
    // A real workspace whose preferences already list one repository.
    Workspace workspace(preferences, std::make_shared<GitWorkspaceBackend>(), chooser);
    WorkspaceView view(workspace, preferences);
    view.resize(1200, 700);
    view.show();

    // Setting the flag makes the view open the sheet as one of its children.
    workspace.setShowCloneSheet(true);
    auto* sheet = view.findChild<CloneRepositorySheet*>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The folder holding the active repository is proposed; another is chosen.
    EXPECT_EQ(sheet->form().parent, current.path().parent_path().string());
    chooser->choices.push_back(FolderChoice{.folder = parent.string()});
    // Takes the queued parent in place of the proposed one.
    sheet->chooseParent();
    for (auto* button : sheet->findChildren<PlainButton*>())
        if (button->text() == "Remote URL") QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(sheet->findChild<QLineEdit*>("remoteAddress"), QString::fromStdString(origin.url()));
    auto* folder = sheet->findChild<QLineEdit*>("folderName");
    folder->selectAll();
    QTest::keyClicks(folder, "tool");
    // Return in the folder-name field starts the clone.
    QTest::keyClick(folder, Qt::Key_Return);

    const QPointer<CloneRepositorySheet> shown(sheet);
    // A successful clone closes the sheet, and the QPointer turns null once the sheet is deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown; }, 20000));
    const Repository clone{(parent / "tool").string()};
    EXPECT_EQ(workspace.activeRepository(), clone);
    // The clone is added after the repository already listed.
    EXPECT_EQ(workspace.repositories(), (std::vector<Repository>{Repository{current.path().string()}, clone}));
    EXPECT_FALSE(workspace.showCloneSheet());
    // The clone's HEAD is origin's main, and its only remote is named origin.
    EXPECT_EQ(runProcess({"/usr/bin/git", "rev-parse", "HEAD"}, parent / "tool").output, origin.revParse("main") + "\n");
    EXPECT_EQ(runProcess({"/usr/bin/git", "remote"}, parent / "tool").output, "origin\n");
    EXPECT_TRUE(settle());
}

TEST_F(CloneSheetTest, RefusedAndFailedClonesShowTheirMessageAndLeaveNoFolder) {
    struct Case {
        QString address;
        testing::Matcher<std::string> message;
    };
    const std::vector<Case> cases{
        // Never reaches git, where ssh would take it as an option.
        {"-oProxyCommand=touch%20pwned@host:repo",
         testing::Eq("Enter a Git remote URL or an SSH clone address.")},
        {"file:///nonexistent/repo.git", HasSubstr("does not appear to be a git repository")},
    };
    for (const auto& c : cases) {
        const auto parent = TestEnvironment::makeFolder("parent");
        make(parent.string());
        useRemoteAddress();
        QTest::keyClicks(remoteAddress(), c.address);
        retype(folderName(), "tool");

        // Clicking twice shows that each new attempt hides the old message at once and shows the
        // new one when it ends.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(cloneButton(), Qt::LeftButton);
            // A second attempt takes the old message away first.
            EXPECT_FALSE(error()->isVisible());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->form().cloning; }, 20000));
            EXPECT_TRUE(error()->isVisible());
            EXPECT_THAT(error()->text().toStdString(), c.message);
        }
        // The message is drawn in the style's red.
        EXPECT_EQ(error()->palette().color(QPalette::Text), Style::red(error()->palette()));
        QApplication::processEvents();
        saveScreenshot(sheet, QStringLiteral("clone-failed"));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(remoteAddress()->text(), c.address);
        EXPECT_EQ(folderName()->text(), "tool");
        EXPECT_TRUE(child<QWidget>("inputs")->isEnabled());
        // Neither failure leaves anything in the parent folder, and no repository is reported.
        EXPECT_TRUE(std::filesystem::is_empty(parent));
        EXPECT_TRUE(cloned.empty());

        // Choosing a source, also the current one, clears the message.
        useRemoteAddress();
        EXPECT_FALSE(error()->isVisible());
        EXPECT_TRUE(source("Remote URL")->isChecked());
        EXPECT_FALSE(source("GitHub")->isChecked());
        delete sheet.data();
    }
}

// git's message shows as git's messages do: "bidi" U+202E "evil" in the
// folder it names would reorder the rest of the line.
TEST_F(CloneSheetTest, GitsMessageShowsItsControlsAsEscapes) {
    const auto remote = publishedRemote();
    // The parent folder's name holds U+202E.
    const auto parent = TestEnvironment::makeFolder("parent") / "bidi\u202Eevil";
    std::filesystem::create_directories(parent / "tool");
    // A file in tool makes git refuse the target as not empty.
    std::ofstream(parent / "tool" / "taken") << "taken\n";
    make(parent.string());
    useRemoteAddress();
    QTest::keyClicks(remoteAddress(), QString::fromStdString(remote.url()));
    retype(folderName(), "tool");
    QTest::mouseClick(cloneButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->form().cloning; }, 20000));
    // git's path comes back with the control written as an escape.
    EXPECT_THAT(error()->text().toStdString(),
                HasSubstr("/bidi\\u202Eevil/tool' already exists and is not an empty directory"));
}

TEST_F(CloneSheetTest, CancellingMidCloneStopsGitAndLeavesNoFolder) {
    // A remote that keeps git waiting once it has made the folder.
    const LoopbackServer server([](const LoopbackServer::Request&) {
        // Each request is answered only after 60 s, with 404, which is far longer than the test
        // waits, so git stays busy.
        return LoopbackServer::Reply{.status = 404, .delay = std::chrono::seconds(60)};
    });
    const auto parent = TestEnvironment::makeFolder("parent");
    make(parent.string());
    useRemoteAddress();
    QTest::keyClicks(remoteAddress(), QString::fromStdString(server.url("/team/tool.git")));
    // No folder name is typed, so the suggestion "tool" from the URL is used.
    QTest::mouseClick(cloneButton(), Qt::LeftButton);

    EXPECT_FALSE(child<QWidget>("inputs")->isEnabled());
    EXPECT_FALSE(cloneButton()->isEnabled());
    EXPECT_TRUE(child<QWidget>("cloning")->isVisible());
    // The test waits until git has made the folder, so the empty parent at the end shows that
    // cancelling removed it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(parent / "tool" / ".git"); }, 20000));
    QApplication::processEvents();
    saveScreenshot(sheet, QStringLiteral("clone-cloning"));
    // Escape does not take the sheet away from a running clone.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());

    QSignalSpy finished(sheet, &QDialog::finished);
    QTest::mouseClick(button(QStringLiteral("Cancel")), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    // finished's first argument is the dialog result, and cancelling rejects.
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Rejected);
    EXPECT_TRUE(std::filesystem::is_empty(parent));
    EXPECT_TRUE(cloned.empty());
}

// The picker with GitHub played on 127.0.0.1 and a credential helper that
// hands out a token.
class GitHubPickerTest : public CloneSheetTest {
protected:
    // Routes the sheet's GitHub API requests to the loopback server. TearDown sets the default
    // host back after the base teardown.
    void SetUp() override { GitHubHosts::setApiHost(server.host()); }
    void TearDown() override {
        CloneSheetTest::TearDown();
        GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost));
    }

    QListView* list() const { return child<QListView>("repositories"); }
    void clickRow(const QString& label) const {
        const auto rows = listedRows();
        const QModelIndex index = list()->model()->index(static_cast<int>(rows.indexOf(label)), 0);
        // Clicks the centre of the labelled row in the list's viewport.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
    }
    bool rowShown(const QString& label) const {
        const QModelIndex index = list()->model()->index(static_cast<int>(listedRows().indexOf(label)), 0);
        // True only when the row's whole rect lies inside the viewport, that is, scrolled fully
        // into view.
        return list()->viewport()->rect().contains(list()->visualRect(index));
    }
    // Each request the server has received counts as one read of the list.
    std::size_t listReads() const { return server.requests().size(); }

    FixtureRepository origin = publishedRemote();
    // Sorted by short name: api, cli, docs, site, tools, then the two webs.
    std::string answer = R"([{"full_name":"octo/web"},{"full_name":"octo/api"},{"full_name":"team/web"},
        {"full_name":"octo/cli"},{"full_name":"octo/docs"},{"full_name":"octo/site"},{"full_name":"team/tools"}])";
    // Read on every request through this, so a test can change the reply between reads.
    int status = 200;
    LoopbackServer server{[this](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.status = status, .body = answer};
    }};
    // Answers every credential request with user octo and a token.
    TestCredentialHelper helper{"username=octo\npassword=tok-123\n"};
    ScopedGitConfig config{{{"credential.helper", helper.command()},
                            {"url." + origin.url() + ".insteadOf", "https://github.com/team/web.git"}}};
};

TEST_F(GitHubPickerTest, ListsFiltersAndPicksWithTheKeyboardThenClones) {
    const auto parent = TestEnvironment::makeFolder("parent");
    make(parent.string());
    repository()->setFocus();

    // Before the names are in, Down opens the list and highlights nothing.
    QTest::keyClick(repository(), Qt::Key_Down);
    EXPECT_EQ(listMessage(), "(loading)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listedRows().isEmpty(); }, 20000));
    EXPECT_EQ(listedRows(), (QStringList{"api", "cli", "docs", "site", "tools", "octo/web", "team/web"}));
    EXPECT_EQ(sheet->form().highlighted, std::nullopt);
    // Seven rows are listed, but the list is at most five rows tall.
    EXPECT_EQ(list()->height(), 5 * RepositoryPicker::rowHeight);

    QTest::keyClick(repository(), Qt::Key_Down);
    EXPECT_EQ(sheet->form().highlighted, "octo/api");
    QTest::keyClick(repository(), Qt::Key_Up);
    EXPECT_EQ(sheet->form().highlighted, "octo/api");
    // The highlight scrolls into view.
    for (int i = 0; i < 6; ++i) QTest::keyClick(repository(), Qt::Key_Down);
    EXPECT_EQ(sheet->form().highlighted, "team/web");
    EXPECT_TRUE(rowShown("team/web"));
    EXPECT_FALSE(rowShown("api"));
    QApplication::processEvents();
    saveScreenshot(sheet, QStringLiteral("clone-picker-open"));

    // Typing narrows by full name in any letter case and clears the highlight.
    retype(repository(), "WEB");
    EXPECT_EQ(listedRows(), (QStringList{"octo/web", "team/web"}));
    // The list shrinks to the two matches.
    EXPECT_EQ(list()->height(), 2 * RepositoryPicker::rowHeight);
    EXPECT_EQ(sheet->form().highlighted, std::nullopt);
    // Clone stays off while the list is open.
    EXPECT_FALSE(cloneButton()->isEnabled());
    retype(repository(), "nothing");
    EXPECT_EQ(listMessage(), "No matching repositories");
    retype(repository(), "web");

    QTest::keyClick(repository(), Qt::Key_Down);
    QTest::keyClick(repository(), Qt::Key_Down);
    // The two Downs highlight octo/web, then team/web, which Return picks. Its folder is named
    // "web".
    QTest::keyClick(repository(), Qt::Key_Return);
    EXPECT_EQ(repository()->text(), "team/web");
    EXPECT_FALSE(sheet->form().listOpen);
    EXPECT_EQ(folderName()->text(), "web");
    EXPECT_TRUE(cloneButton()->isEnabled());

    // Down with the address listed opens the whole list from that entry; the
    // last one stays highlighted.
    repository()->setFocus();
    QTest::keyClick(repository(), Qt::Key_Down);
    EXPECT_EQ(listedRows().size(), 7);
    EXPECT_EQ(sheet->form().highlighted, "team/web");
    QTest::keyClick(repository(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->form().listOpen);
    EXPECT_TRUE(sheet->isVisible());
    // The names were read once for the whole presentation.
    EXPECT_EQ(listReads(), 1u);

    // With the list closed, Return is the sheet's: Clone.
    QTest::keyClick(repository(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cloned.empty(); }, 20000));
    EXPECT_EQ(cloned.front().path, (parent / "web").string());
    EXPECT_EQ(runProcess({"/usr/bin/git", "rev-parse", "HEAD"}, parent / "web").output, origin.revParse("main") + "\n");
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(GitHubPickerTest, TheDisclosureButtonAndAClickPick) {
    make("/tmp");
    auto* disclosure = child<QAbstractButton>("disclosure");
    EXPECT_EQ(disclosure->accessibleName(), "Choose GitHub repository");
    // With no focus of its own, a click on the button leaves focus in the repository field.
    EXPECT_EQ(disclosure->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(disclosure, Qt::LeftButton);
    EXPECT_TRUE(sheet->form().listOpen);
    EXPECT_TRUE(repository()->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listedRows().isEmpty(); }, 20000));
    QTest::mouseClick(disclosure, Qt::LeftButton);
    EXPECT_FALSE(sheet->form().listOpen);
    QTest::mouseClick(disclosure, Qt::LeftButton);
    // A click on a row picks it, as Return does.
    clickRow("docs");
    EXPECT_EQ(repository()->text(), "octo/docs");
    EXPECT_EQ(folderName()->text(), "docs");
    EXPECT_FALSE(sheet->form().listOpen);

    // Another window coming up keeps the list; leaving the field closes it.
    QTest::mouseClick(disclosure, Qt::LeftButton);
    // Focus lost because the window changed keeps the list open, but focus moved to another field
    // closes it.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(repository(), &deactivated);
    EXPECT_TRUE(sheet->form().listOpen);
    folderName()->setFocus();
    EXPECT_FALSE(sheet->form().listOpen);
    EXPECT_EQ(listReads(), 1u);

    // Escape with the list open closes only the list, the next one the sheet.
    QTest::mouseClick(disclosure, Qt::LeftButton);
    QTest::keyClick(repository(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(repository(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(GitHubPickerTest, AFailedReadShowsItsMessageUntilTheListOpensAgain) {
    // The server answers the first read with an error.
    status = 500;
    make("/tmp");
    const QString failure = "Couldn’t load repositories. Check your GitHub sign-in and repository access.";

    QTest::mouseClick(child<QAbstractButton>("disclosure"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listMessage() == failure; }, 20000));
    QApplication::processEvents();
    saveScreenshot(sheet, QStringLiteral("clone-picker-failed"));
    // Typing keeps the open list, and its message.
    QTest::keyClicks(repository(), "oc");
    EXPECT_EQ(listMessage(), failure);
    EXPECT_EQ(listReads(), 1u);

    status = 200;
    QTest::keyClick(repository(), Qt::Key_Escape);
    QTest::keyClick(repository(), Qt::Key_Down);
    // Opening the list again reads it again, and this time the read succeeds.
    EXPECT_EQ(listMessage(), "(loading)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listedRows().isEmpty(); }, 20000));
    EXPECT_EQ(listReads(), 2u);
}

// A sign-in that nothing answers, or that the person cancels, reads as what
// to do. Opened again by keys or by typing, the list says so without asking
// again; the disclosure button asks.
TEST_F(CloneSheetTest, ADeclinedSignInIsNotAskedForAgainUnasked) {
    const QString required = "GitHub sign-in is required.";
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "prompt cancelled" : "no prompt");
        // An empty answer from the helper, so no token is given.
        const TestCredentialHelper helper("");
        const ScopedGitConfig config{{{"credential.helper", helper.command()}}};
        std::optional<CancelledPrompt> cancelled;
        // In the second round a prompt is shown and cancelled; its shown prompts are counted.
        if (prompt) cancelled.emplace();
        // The helper's requests and the prompts shown so far.
        const auto asked = [&] {
            return std::pair(helper.requests().size(), cancelled ? cancelled->prompts().size() : 0u);
        };
        // One prompt for each asking, but only in the round that shows prompts.
        const std::size_t perAsking = prompt ? 1 : 0;
        make("/tmp");
        auto* disclosure = child<QAbstractButton>("disclosure");

        QTest::mouseClick(disclosure, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listMessage() == required; }, 20000));
        // The first opening asks once.
        EXPECT_EQ(asked(), std::pair(std::size_t{1}, perAsking));
        if (prompt) {
            QApplication::processEvents();
            saveScreenshot(sheet, QStringLiteral("clone-picker-sign-in-cancelled"));
        }

        QTest::keyClick(repository(), Qt::Key_Escape);
        QTest::keyClick(repository(), Qt::Key_Down);
        EXPECT_EQ(listMessage(), required);
        QTest::keyClick(repository(), Qt::Key_Escape);
        QTest::keyClicks(repository(), "octo/");
        EXPECT_EQ(listMessage(), required);
        EXPECT_TRUE(settle());
        // Opening with Down or by typing showed the message without asking again, so both counts
        // are unchanged.
        EXPECT_EQ(asked(), std::pair(std::size_t{1}, perAsking));

        // The list is open, so this click closes it and the next one opens it.
        QTest::mouseClick(disclosure, Qt::LeftButton);
        EXPECT_FALSE(sheet->form().listOpen);
        QTest::mouseClick(disclosure, Qt::LeftButton);
        EXPECT_EQ(listMessage(), "(loading)");
        ASSERT_TRUE(QTest::qWaitFor([&] { return listMessage() == required; }, 20000));
        // The disclosure button asked again, so both counts doubled.
        EXPECT_EQ(asked(), std::pair(std::size_t{2}, 2 * perAsking));
        delete sheet.data();
    }
}

}  // namespace
