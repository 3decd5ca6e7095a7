#include "WorkspaceTesting.h"
#include "support/FixtureRepository.h"
#include "support/Process.h"
#include "support/TestEnvironment.h"

namespace {

std::vector<std::string> paths(const std::vector<Repository>& repositories) {
    std::vector<std::string> result;
    for (const auto& repository : repositories) result.push_back(repository.path);
    return result;
}

using WorkspaceList = GitWorkspaceTest;

TEST_F(WorkspaceList, OpeningASubfolderAddsTheTopLevelFolderAndSelectsIt) {
    const auto listed = FixtureRepository::create("main", "listed");
    const auto fixture = FixtureRepository::create("main", "opened");
    fixture.write("sub/dir/file.txt", "x\n");
    makeWorkspace({listed.repository()}, listed.repository());

    chooser->choices.push_back(FolderChoice{.folder = (fixture.path() / "sub/dir").string()});
    workspace->openRepository();
    ASSERT_TRUE(settle());

    EXPECT_EQ(paths(workspace->repositories()),
              (std::vector<std::string>{listed.repository().path, fixture.repository().path}));
    EXPECT_EQ(workspace->activeRepository(), fixture.repository());
    EXPECT_EQ(preferences->stringList("repositories"), paths(workspace->repositories()));
    EXPECT_EQ(preferences->string("activeRepository"), fixture.repository().path);
    EXPECT_TRUE(workspace->workingChanges());
    ASSERT_EQ(chooser->openings.size(), 1u);
    EXPECT_FALSE(chooser->openings[0].create);
    EXPECT_FALSE(preferences->value("initialBranch").isValid());
}

TEST_F(WorkspaceList, AFolderNameThatIsNotUtf8OutlivesARestart) {
    const auto fixture = FixtureRepository::create("main", "caf\xe9");
    fixture.commitFile("a.txt", "a\n", "first");
    const auto file = QString::fromStdString(
        (TestEnvironment::makeFolder("settings") / "preferences.ini").string());
    {
        Workspace opened(std::make_shared<SettingsPreferences>(file), backend, chooser);
        chooser->choices.push_back(FolderChoice{.folder = fixture.path().string()});
        opened.openRepository();
        ASSERT_TRUE(settle());
        ASSERT_EQ(opened.activeRepository(), fixture.repository());
    }

    Workspace restarted(std::make_shared<SettingsPreferences>(file), backend, chooser);
    EXPECT_EQ(paths(restarted.repositories()), std::vector<std::string>{fixture.path().string()});
    EXPECT_EQ(restarted.activeRepository(), fixture.repository());
    restarted.refresh();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(restarted.graph());
    EXPECT_TRUE(restarted.graph()->hasValue());
}

TEST_F(WorkspaceList, OpeningAListedFolderOnlySelectsIt) {
    const auto first = FixtureRepository::create("main", "first");
    const auto second = FixtureRepository::create("main", "second");
    second.write("sub/file.txt", "x\n");
    makeWorkspace({first.repository(), second.repository()}, first.repository());
    preferences->setStringList("repositories", {"stale"});  // shows whether the list is stored

    chooser->choices.push_back(FolderChoice{.folder = (second.path() / "sub").string()});
    workspace->openRepository();
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->repositories().size(), 2u);
    EXPECT_EQ(workspace->activeRepository(), second.repository());
    EXPECT_EQ(preferences->stringList("repositories"), std::vector<std::string>{"stale"});
    EXPECT_EQ(preferences->string("activeRepository"), second.repository().path);
    EXPECT_TRUE(workspace->workingChanges());  // it was read again
}

TEST_F(WorkspaceList, CreatingUsesAndStoresTheTrimmedBranchName) {
    const auto folder = TestEnvironment::makeFolder("created");
    makeWorkspace({}, std::nullopt);

    chooser->choices.push_back(
        FolderChoice{.folder = folder.string(), .initialBranch = "  dev \n"});
    workspace->createRepository();
    ASSERT_TRUE(settle());

    const Repository created{folder.string()};
    EXPECT_EQ(workspace->repositories(), std::vector<Repository>{created});
    EXPECT_EQ(workspace->activeRepository(), created);
    EXPECT_EQ(preferences->string("initialBranch"), "dev");
    EXPECT_EQ(runProcess({"/usr/bin/git", "symbolic-ref", "HEAD"}, folder).output,
              "refs/heads/dev\n");

    // The next panel proposes what was used last; the first one proposed "main".
    workspace->createRepository();
    ASSERT_EQ(chooser->openings.size(), 2u);
    EXPECT_TRUE(chooser->openings[0].create);
    EXPECT_EQ(chooser->openings[0].initialBranch, "main");
    EXPECT_EQ(chooser->openings[1].initialBranch, "dev");
}

TEST_F(WorkspaceList, AFailedOpeningOrCreationShowsItsMessageAndAddsNothing) {
    struct Case {
        const char* name;
        bool create;
        std::string folder;
        std::string branch;
        std::string message;  // empty: any message
    };
    const auto plain = TestEnvironment::makeFolder("plain");
    const auto repository = FixtureRepository::create("main", "metadata");
    const Case cases[] = {
        {"open outside any repository", false, plain.string(), "", ""},
        {"blank branch", true, TestEnvironment::makeFolder("blank").string(), " \t ",
         "Choose a valid initial branch name, such as main or master."},
        {"metadata folder", true, (repository.path() / ".git").string(), "main",
         "Choose a working folder outside Git’s metadata directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->setString("initialBranch", "before");
        makeWorkspace({}, std::nullopt);
        chooser->choices.push_back(FolderChoice{.folder = c.folder, .initialBranch = c.branch});
        if (c.create)
            workspace->createRepository();
        else
            workspace->openRepository();
        ASSERT_TRUE(settle());

        ASSERT_TRUE(workspace->openError());
        if (!c.message.empty()) {
            EXPECT_EQ(*workspace->openError(), c.message);
        }
        EXPECT_TRUE(workspace->repositories().empty());
        EXPECT_FALSE(workspace->activeRepository());
        EXPECT_EQ(preferences->string("initialBranch"), "before");
        EXPECT_EQ(preferences->stringList("repositories"), std::vector<std::string>{});
    }
}

TEST_F(WorkspaceList, ACancelledPanelRunsNothing) {
    makeWorkspace({}, std::nullopt);
    workspace->openRepository();
    workspace->createRepository();
    EXPECT_EQ(chooser->openings.size(), 2u);
    EXPECT_EQ(Background::jobsInFlight(), 0);
    EXPECT_EQ(backend->callCount(), 0);
}

// Over the fake alone: no git may ever run at the root of this machine. It
// creates where it is asked and finds every opened folder inside a repository
// at the root, as git would were there one.
using WorkspaceRootRepository = WorkspaceTest;

TEST_F(WorkspaceRootRepository, IsAskedForBeforeItIsCreatedOrAdded) {
    answerBadgesAtOnce();
    answerReadingsAtOnce("read");
    backend->respond("create", [](const Repository& folder) -> std::any { return folder; });
    backend->respond("open", [](const Repository&) -> std::any { return Repository{"/"}; });
    const auto plain = TestEnvironment::makeFolder("plain");
    struct Case {
        const char* name;
        bool create;
        std::string folder;
        std::optional<bool> answer;  // none: not asked
    };
    const Case cases[] = {
        {"create at the root, declined", true, "/", false},
        {"create at a path that leads to the root, declined", true,
         plain.string() + "/../../../../../../../../..", false},
        {"create at the root, confirmed", true, "/", true},
        {"create elsewhere", true, plain.string(), std::nullopt},
        {"open inside the root's repository, declined", false, plain.string(), false},
        {"open inside the root's repository, confirmed", false, plain.string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeWorkspace({}, std::nullopt);
        chooser->choices.push_back(FolderChoice{.folder = c.folder, .initialBranch = "main"});
        chooser->rootQuestions.clear();
        if (c.answer) chooser->rootAnswers = {*c.answer};
        const auto createdBefore = callsOf({"create"}).size();
        if (c.create)
            workspace->createRepository();
        else
            workspace->openRepository();
        ASSERT_TRUE(settle());

        EXPECT_EQ(chooser->rootQuestions,
                  c.answer ? std::vector<bool>{c.create} : std::vector<bool>{});
        const bool goesOn = c.answer.value_or(true);
        EXPECT_EQ(callsOf({"create"}).size() - createdBefore, c.create && goesOn ? 1u : 0u);
        EXPECT_EQ(workspace->repositories().size(), goesOn ? 1u : 0u);
        EXPECT_EQ(workspace->activeRepository().has_value(), goesOn);
        EXPECT_FALSE(workspace->openError());
    }
}

TEST_F(WorkspaceList, RemovingTheLastRepositoryLeavesNothingActive) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "one\n", "one");
    fixture.write("a.txt", "two\n");
    loaded({fixture.repository()}, fixture.repository());
    workspace->showDiff(workspace->workingChanges()->changes.at(0));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(workspace->diff());

    workspace->remove(fixture.repository());

    EXPECT_TRUE(workspace->repositories().empty());
    EXPECT_FALSE(workspace->activeRepository());
    EXPECT_FALSE(preferences->value("activeRepository").isValid());
    EXPECT_EQ(preferences->stringList("repositories"), std::vector<std::string>{});
    EXPECT_FALSE(workspace->workingChanges() || workspace->branches() || workspace->graph() ||
                 workspace->stashes() || workspace->tags() || workspace->diff() ||
                 workspace->selectedChange());
    EXPECT_TRUE(workspace->changedFileCounts().empty());
    EXPECT_TRUE(workspace->outgoingCounts().empty());
}

TEST_F(WorkspaceList, RemovingAnotherRepositoryDropsOnlyItsEntriesAndBadges) {
    const auto first = FixtureRepository::create("main", "first");
    const auto second = FixtureRepository::create("main", "second");
    first.commitFile("a.txt", "one\n", "one");
    second.commitFile("a.txt", "one\n", "one");
    loaded({first.repository(), second.repository(), first.repository()}, second.repository());
    ASSERT_TRUE(workspace->outgoingCounts().count(first.repository()));
    const auto graphBefore = workspace->graph();

    workspace->remove(first.repository());

    EXPECT_EQ(workspace->repositories(), std::vector<Repository>{second.repository()});
    EXPECT_EQ(preferences->stringList("repositories"),
              std::vector<std::string>{second.repository().path});
    EXPECT_EQ(workspace->activeRepository(), second.repository());
    EXPECT_EQ(workspace->graph(), graphBefore);
    EXPECT_FALSE(workspace->outgoingCounts().count(first.repository()));
    EXPECT_TRUE(workspace->outgoingCounts().count(second.repository()));
    EXPECT_EQ(Background::jobsInFlight(), 0);  // nothing is read again
}

TEST_F(WorkspaceList, RemovingTheActiveRepositorySelectsTheFirstListed) {
    const auto first = FixtureRepository::create("main", "first");
    const auto second = FixtureRepository::create("main", "second");
    loaded({first.repository(), second.repository()}, second.repository());

    workspace->remove(second.repository());
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->activeRepository(), first.repository());
    EXPECT_EQ(preferences->string("activeRepository"), first.repository().path);
    EXPECT_TRUE(workspace->workingChanges());
}

TEST_F(WorkspaceList, ARemovedRepositoryAddedBackFindsItsDraftAgain) {
    const auto fixture = FixtureRepository::create();
    loaded({fixture.repository()}, fixture.repository());
    workspace->setDraft(fixture.repository(), {.message = "Half done", .description = "more"});

    workspace->remove(fixture.repository());
    chooser->choices.push_back(FolderChoice{.folder = fixture.path().string()});
    workspace->openRepository();
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->activeRepository(), fixture.repository());
    EXPECT_EQ(workspace->draft(fixture.repository()).message, "Half done");
    EXPECT_EQ(workspace->draft(fixture.repository()).description, "more");
}

}  // namespace
