#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/Background.h"
#include "app/ReleaseStatus.h"
#include "app/WorkspaceTesting.h"
#include "git/command/IndexUpdate.h"
#include "git/command/RunFolders.h"
#include "git/command/Runner.h"
#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"
#include "support/FixtureRepository.h"
#include "support/ScopeExit.h"
#include "support/TestEnvironment.h"
#include "support/qt/TestBundle.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/kit/Sheet.h"
#include "ui/shell/TarnwickApp.h"
#include "ui/support/AboutSheet.h"
#include "ui/workspace/WorkspaceView.h"

namespace {

// Notes every update-check request: true for a manual one.
class RecordingReleaseStatus final : public ReleaseStatus {
public:
    explicit RecordingReleaseStatus(std::shared_ptr<std::vector<bool>> requests)
        : requests_(std::move(requests)) {}
    void check(bool manual) override { requests_->push_back(manual); }

private:
    std::shared_ptr<std::vector<bool>> requests_;
};

struct MenuEntry {
    std::string text;  // empty for a separator
    QKeySequence shortcut;

    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

void PrintTo(const MenuEntry& entry, std::ostream* out) {
    *out << '"' << entry.text << "\" " << entry.shortcut.toString().toStdString();
}

class TarnwickAppTest : public WorkspaceTest {
protected:
    void SetUp() override {
        answerBadgesAtOnce();
        answerReadingsAtOnce("x");
    }

    void TearDown() override {
        app.reset();
        WorkspaceTest::TearDown();
    }

    TarnwickApp& makeApp(const std::vector<Repository>& list, const std::optional<Repository>& active,
                         TarnwickApp::Options options = {.updateCheckPause = std::chrono::hours(1)}) {
        // Windows showing and closing would make the application active at
        // moments of their own; the tests activate it themselves.
        options.followsActivation = false;
        std::vector<std::string> paths;
        for (const auto& repository : list) paths.push_back(repository.path);
        preferences->setStringList("repositories", paths);
        if (active) preferences->setString("activeRepository", active->path);
        app = std::make_unique<TarnwickApp>(preferences,
                                            std::make_unique<Workspace>(preferences, backend, chooser),
                                            std::make_unique<RecordingReleaseStatus>(checks),
                                            options);
        return *app;
    }

    // Readings of the active repository made so far: one set per refresh.
    int refreshCount() {
        const auto log = backend->log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& call) {
            return call.rfind("toolbarState ", 0) == 0;
        }));
    }

    // The command of the main window's menus with this text; fails the test when missing.
    QAction* menuAction(const QString& text) const {
        for (QAction* top : app->mainWindow()->menuBar()->actions())
            for (QAction* action : top->menu()->actions())
                if (action->text() == text) return action;
        ADD_FAILURE() << "no command " << text.toStdString();
        static QAction missing;
        return &missing;
    }

    std::vector<MenuEntry> menu(const QString& title) const {
        std::vector<MenuEntry> entries;
        for (QAction* top : app->mainWindow()->menuBar()->actions()) {
            if (top->text() != title) continue;
            for (QAction* action : top->menu()->actions())
                entries.push_back({action->isSeparator() ? "" : action->text().toStdString(),
                                   action->shortcut()});
        }
        return entries;
    }

    // Command and the key, typed into the main window once it has the focus.
    void pressCommand(Qt::Key key) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
        QTest::keyClick(app->mainWindow(), key, Qt::ControlModifier);
    }

    static int helpWindowCount() {
        const auto windows = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
            return w->isVisible() && w->windowTitle() == QStringLiteral("Tarnwick Help");
        }));
    }

    std::shared_ptr<std::vector<bool>> checks = std::make_shared<std::vector<bool>>();
    std::unique_ptr<TarnwickApp> app;
};

TEST_F(TarnwickAppTest, MenusListTheirCommandsInOrderWithTheirShortcuts) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);

    EXPECT_EQ(menu("&File"), (std::vector<MenuEntry>{
                                 {"Open Repository…", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                 {"Create Repository…", {}},
                                 {"Clone Repository…", {}},
                                 {"Refresh Repository", QKeySequence(Qt::CTRL | Qt::Key_R)},
                                 {"", {}},
                                 {"Quit", QKeySequence(QKeySequence::Quit)},
                             }));
    EXPECT_EQ(menu("&Help"), (std::vector<MenuEntry>{
                                 {"Contact Us…", {}},
                                 {"", {}},
                                 {"Check for Updates…", {}},
                                 {"Help", QKeySequence(Qt::CTRL | Qt::Key_Question)},
                                 {"", {}},
                                 {"About Tarnwick…", {}},
                             }));
    for (const char* text : {"Open Repository…", "Create Repository…", "Clone Repository…",
                             "Refresh Repository", "Contact Us…", "Check for Updates…", "Help",
                             "About Tarnwick…"})
        EXPECT_TRUE(menuAction(QString::fromUtf8(text))->isEnabled()) << text;
}

TEST_F(TarnwickAppTest, RefreshIsDisabledWithoutAnActiveRepository) {
    makeApp({}, std::nullopt).openWindow(TarnwickApp::WindowID::workspace);
    QAction* refresh = menuAction(QStringLiteral("Refresh Repository"));
    ASSERT_TRUE(settle());
    const int callsBefore = backend->callCount();

    EXPECT_FALSE(refresh->isEnabled());
    pressCommand(Qt::Key_R);
    refresh->trigger();
    ASSERT_TRUE(settle());
    EXPECT_EQ(backend->callCount(), callsBefore);

    app->model().select(b);
    EXPECT_TRUE(refresh->isEnabled());
}

TEST_F(TarnwickAppTest, CommandRefreshesTheActiveRepository) {
    makeApp({a, b}, b).openWindow(TarnwickApp::WindowID::workspace);
    ASSERT_TRUE(settle());
    ASSERT_EQ(refreshCount(), 1);

    pressCommand(Qt::Key_R);
    ASSERT_TRUE(settle());
    EXPECT_EQ(refreshCount(), 2);
    EXPECT_EQ(backend->log().back().find("/repositories/a"), std::string::npos);
}

TEST_F(TarnwickAppTest, HelpTwiceLeavesOneHelpWindowInFront) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    QAction* help = menuAction(QStringLiteral("Help"));

    help->trigger();
    QWidget* first = app->helpWindow();
    ASSERT_NE(first, nullptr);
    help->trigger();

    EXPECT_EQ(app->helpWindow(), first);
    EXPECT_EQ(helpWindowCount(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
}

TEST_F(TarnwickAppTest, MainWindowHasItsTitleAndContent) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    QMainWindow* window = app->mainWindow();

    EXPECT_EQ(window->windowTitle(), TarnwickApp::windowTitle());
    ASSERT_NE(qobject_cast<WorkspaceView*>(window->centralWidget()), nullptr);
    EXPECT_EQ(window->centralWidget()->minimumSize(), QSize(900, 480));

    app->openWindow(TarnwickApp::WindowID::workspace);
    EXPECT_EQ(app->mainWindow(), window);
}

TEST_F(TarnwickAppTest, LaunchRefreshesOnceThenRequestsChecksUntilTheWindowCloses) {
    makeApp({a, b}, a, {.updateCheckPause = std::chrono::milliseconds(20)});
    app->openWindow(TarnwickApp::WindowID::workspace);

    // The first request follows the refresh at once, before any pause.
    EXPECT_EQ(*checks, std::vector<bool>{false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks->size() >= 4; }, 10000));
    ASSERT_TRUE(settle());
    EXPECT_EQ(refreshCount(), 1);
    EXPECT_TRUE(std::none_of(checks->begin(), checks->end(), [](bool manual) { return manual; }));

    QPointer<QMainWindow> window = app->mainWindow();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    const auto afterClose = checks->size();
    QTest::qWait(100);
    EXPECT_EQ(checks->size(), afterClose);
}

// The platform makes the application active as the window first shows, while
// the launch's readings run: each runs once.
TEST_F(TarnwickAppTest, OpeningTheWindowRunsEachReadingOnce) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    app->applicationBecameActive();
    ASSERT_TRUE(settle());

    auto calls = backend->log();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "badge.outgoingCommitCount /repositories/a",
                         "branches /repositories/a",
                         "commitGraph /repositories/a 300",
                         "stashes /repositories/a",
                         "tags /repositories/a",
                         "toolbarState /repositories/a",
                         "workingChanges /repositories/a",
                     }));
    EXPECT_EQ(app->model().changedFileCounts().size(), 1u);
    EXPECT_EQ(app->model().outgoingCounts().size(), 1u);
}

TEST_F(TarnwickAppTest, ChecksWaitAMinuteBetweenRequests) {
    makeApp({a}, a, {}).openWindow(TarnwickApp::WindowID::workspace);
    auto* timer = app->mainWindow()->findChild<QTimer*>(QStringLiteral("updateCheckTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
}

TEST_F(TarnwickAppTest, AboutReopensTheClosedMainWindowWithANewLaunch) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    ASSERT_TRUE(settle());
    QAction* about = menuAction(QStringLiteral("About Tarnwick…"));
    QAction* contact = menuAction(QStringLiteral("Contact Us…"));
    QPointer<QMainWindow> first = app->mainWindow();
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    EXPECT_FALSE(app->showAbout());

    about->trigger();
    ASSERT_TRUE(settle());
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_TRUE(app->showAbout());
    EXPECT_EQ(refreshCount(), 2);
    EXPECT_EQ(*checks, (std::vector<bool>{false, false}));

    // The sheet hangs on the reopened window; its button asks for a manual check.
    AboutSheet* sheet = app->aboutSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), app->mainWindow());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    for (auto* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Check for Updates…")) button->click();
    EXPECT_EQ(*checks, (std::vector<bool>{false, false, true}));
    // A second request while it is shown keeps the one sheet.
    about->trigger();
    EXPECT_EQ(app->aboutSheet(), sheet);
    QPointer<AboutSheet> closing = sheet;
    for (auto* button : sheet->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Close")) button->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    EXPECT_FALSE(app->showAbout());

    // With the window open, Contact Us only shows its sheet there.
    app->setContactSheetMaker([](QWidget* window, std::shared_ptr<Preferences>) { return new Sheet(window); });
    contact->trigger();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(app->showContact());
    EXPECT_EQ(refreshCount(), 2);
    app->setShowContact(false);

    // Closing the window takes an open about sheet with it.
    about->trigger();
    ASSERT_NE(app->aboutSheet(), nullptr);
    QPointer<QMainWindow> second = app->mainWindow();
    second->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }));
    EXPECT_FALSE(app->showAbout());
    EXPECT_EQ(app->aboutSheet(), nullptr);
}

TEST_F(TarnwickAppTest, ContactUsShowsTheMadeSheetOnTheMainWindowOnce) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    QAction* contact = menuAction(QStringLiteral("Contact Us…"));
    // Without a maker there is no sheet to show.
    contact->trigger();
    EXPECT_FALSE(app->showContact());
    EXPECT_EQ(app->contactSheet(), nullptr);

    std::vector<std::pair<QWidget*, std::shared_ptr<Preferences>>> made;
    app->setContactSheetMaker([&](QWidget* window, std::shared_ptr<Preferences> given) {
        made.emplace_back(window, given);
        return new Sheet(window);
    });
    contact->trigger();
    contact->trigger();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, app->mainWindow());
    EXPECT_EQ(made[0].second, preferences);
    QPointer<Sheet> sheet = app->contactSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(app->showContact());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // Dismissed, the sheet goes and the request with it; the next one is new.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
    EXPECT_FALSE(app->showContact());
    contact->trigger();
    EXPECT_EQ(made.size(), 2u);
    EXPECT_TRUE(app->showContact());
}

TEST_F(TarnwickAppTest, FileCommandsOpenTheFolderPanelOrTheCloneSheet) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);

    pressCommand(Qt::Key_O);
    menuAction(QStringLiteral("Create Repository…"))->trigger();
    ASSERT_EQ(chooser->openings.size(), 2u);
    EXPECT_FALSE(chooser->openings[0].create);
    EXPECT_TRUE(chooser->openings[1].create);

    EXPECT_FALSE(app->model().showCloneSheet());
    menuAction(QStringLiteral("Clone Repository…"))->trigger();
    EXPECT_TRUE(app->model().showCloneSheet());
    // The window shows the sheet, proposing the folder of the active repository.
    auto* sheet = app->mainWindow()->findChild<CloneRepositorySheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->form().parent, "/repositories");
    sheet->reject();
    EXPECT_FALSE(app->model().showCloneSheet());
}

TEST_F(TarnwickAppTest, CheckForUpdatesRequestsAManualCheck) {
    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    checks->clear();

    menuAction(QStringLiteral("Check for Updates…"))->trigger();
    EXPECT_EQ(*checks, std::vector<bool>{true});
}

TEST_F(TarnwickAppTest, ActivationRecountsEveryBadgeAndRequestsACheckOnly) {
    makeApp({a, b}, a).openWindow(TarnwickApp::WindowID::workspace);
    ASSERT_TRUE(settle());
    const auto before = backend->log().size();
    checks->clear();

    app->applicationBecameActive();
    ASSERT_TRUE(settle());

    const auto log = backend->log();
    std::vector<std::string> calls(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "badge.outgoingCommitCount /repositories/a",
                         "badge.outgoingCommitCount /repositories/b",
                         "badge.workingChanges /repositories/a",
                         "badge.workingChanges /repositories/b",
                     }));
    EXPECT_EQ(*checks, std::vector<bool>{false});

    // With the main window closed, becoming active does nothing.
    QPointer<QMainWindow> window = app->mainWindow();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    const auto closedBefore = backend->log().size();
    checks->clear();
    app->applicationBecameActive();
    ASSERT_TRUE(settle());
    EXPECT_EQ(backend->log().size(), closedBefore);
    EXPECT_TRUE(checks->empty());
}

TEST_F(TarnwickAppTest, LaunchRemovesTheRunFoldersOfProcessesThatHaveEnded) {
    const auto abandoned =
        std::filesystem::temp_directory_path() / (Git::runFolderPrefix + makeUuidString());
    std::filesystem::create_directory(abandoned);
    const TemporaryFolder live(Git::runFolderPrefix);

    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(live.path()));
}

TEST_F(TarnwickAppTest, QuittingClosesTheWindowsAndLetsARunningCommitFinish) {
    // A commit held by its hook until the test's word.
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "one\n", "First");
    fixture.write("file", "two\n");
    fixture.git({"add", "file"});
    const auto hold = TestEnvironment::makeFolder("hold");
    const auto hook = fixture.path() / ".git" / "hooks" / "pre-commit";
    std::ofstream(hook) << "#!/bin/sh\ntouch '" << (hold / "started").string() << "'\n"
                        << "while [ ! -e '" << (hold / "release").string()
                        << "' ]; do sleep 0.05; done\n";
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);

    makeApp({a}, a).openWindow(TarnwickApp::WindowID::workspace);
    app->openWindow(TarnwickApp::WindowID::help);
    // However the test ends, the hook lets the commit go.
    const ScopeExit letGo([&] { std::ofstream(hold / "release") << ""; });
    bool applied = false;
    Background::run(
        app.get(),
        [repository = fixture.repository()] {
            Git::commitStaged("Second", "", repository);
            return 0;
        },
        [&](const Result<int>&) { applied = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(hold / "started"); }, 10000));

    // Released well after a stop would have ended the commit.
    std::thread release([&] {
        std::this_thread::sleep_for(Git::stopGrace + std::chrono::milliseconds(500));
        std::ofstream(hold / "release") << "";
    });
    app->prepareToQuit();
    release.join();

    EXPECT_TRUE(!app->mainWindow() || !app->mainWindow()->isVisible());
    EXPECT_TRUE(!app->helpWindow() || !app->helpWindow()->isVisible());
    EXPECT_EQ(fixture.git({"log", "--format=%s"}), "Second\nFirst\n");
    EXPECT_FALSE(std::filesystem::exists(fixture.path() / ".git" / "index.lock"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(applied);  // nothing is handed to a window that has gone
}

// Quitting while Pull runs: the fetch, which waits on a remote that may never
// answer, is stopped; the fast-forward that follows writes the working tree
// and is waited for. Either way the branch stands at one tip with nothing
// half written.
TEST_F(TarnwickAppTest, QuittingStopsAPullsFetchButWaitsForItsFastForward) {
    struct Case {
        const char* what;
        const char* setting;  // makes git run the holding script
        const char* then;     // what the script does once let go
        bool pulled;
    };
    makeApp({a}, a);
    for (const Case& c : {Case{"held while it fetches", "remote.origin.uploadpack",
                               "exec git upload-pack \"$@\"", false},
                          Case{"held while it fast-forwards", "filter.hold.smudge", "exec cat",
                               true}}) {
        const auto remote = FixtureRepository::createBare();
        // "a" is written before "slow", which the filter holds.
        const auto clone =
            FixtureRepository::publishedClone(remote, [](const FixtureRepository& work) {
                work.write(".gitattributes", "slow filter=hold\n");
                work.write("a", "old\n");
                work.write("slow", "old\n");
                work.commit("Files");
            });
        const auto other = FixtureRepository::cloneOf(remote, "other");
        other.write("a", "new\n");
        other.write("slow", "new\n");
        const auto ahead = other.commit("Changed");
        other.git({"push", "-q", "origin", "main"});
        const auto before = clone.head();

        const auto hold = TestEnvironment::makeFolder("hold");
        const auto script = hold / "hold";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << (hold / "started").string() << "'\n"
                              << "while [ ! -e '" << (hold / "release").string()
                              << "' ]; do sleep 0.05; done\n"
                              << c.then << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        clone.git({"config", c.setting, script.string()});
        const auto state = Git::toolbarState(clone.repository());

        // However the case ends, the script lets git go.
        const ScopeExit letGo([&] { std::ofstream(hold / "release") << ""; });
        bool applied = false;
        Background::run(
            app.get(),
            [state, repository = clone.repository()] {
                Git::perform(Git::Pull{}, state, repository, std::nullopt);
                return 0;
            },
            [&](const Result<int>&) { applied = true; });
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return std::filesystem::exists(hold / "started"); }, 10000))
            << c.what;

        // Let go well after a stop would have ended git.
        std::thread release([&] {
            std::this_thread::sleep_for(Git::stopGrace + std::chrono::milliseconds(500));
            std::ofstream(hold / "release") << "";
        });
        app->prepareToQuit();
        release.join();

        EXPECT_EQ(clone.head(), c.pulled ? ahead : before) << c.what;
        EXPECT_EQ(clone.git({"status", "--porcelain", "--untracked-files=all"}), "") << c.what;
        EXPECT_EQ(clone.read("a"), c.pulled ? "new\n" : "old\n") << c.what;
        EXPECT_FALSE(std::filesystem::exists(clone.path() / ".git" / "index.lock")) << c.what;
        ASSERT_TRUE(settle()) << c.what;
        EXPECT_FALSE(applied) << c.what;
    }
}

struct TitleCase {
    const char* name;
    std::string entries;  // of the bundle's list; "-" for no list at all
    const char* expected;
};

class WindowTitle : public testing::TestWithParam<TitleCase> {
protected:
    void TearDown() override { TestBundle::reset(); }
};

TEST_P(WindowTitle, ComesFromTheBundleKeys) {
    TestBundle::make(GetParam().entries == "-" ? std::nullopt
                                               : std::optional<std::string>(GetParam().entries));

    EXPECT_EQ(TarnwickApp::windowTitle().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowTitle,
    testing::Values(
        TitleCase{"NameAndVersion",
                  "<key>CFBundleDisplayName</key><string>Tarnwick Beta</string>"
                  "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick Beta v1.2"},
        TitleCase{"NoName", "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick v1.2"},
        TitleCase{"NameNotText",
                  "<key>CFBundleDisplayName</key><integer>3</integer>"
                  "<key>CFBundleShortVersionString</key><string>1.2</string>",
                  "Tarnwick v1.2"},
        TitleCase{"VersionNotText",
                  "<key>CFBundleDisplayName</key><string>Tarnwick</string>"
                  "<key>CFBundleShortVersionString</key><real>1.2</real>",
                  "Tarnwick"},
        TitleCase{"NeitherKey", "<key>CFBundleVersion</key><string>7</string>", "Tarnwick"},
        TitleCase{"NoList", "-", "Tarnwick"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
