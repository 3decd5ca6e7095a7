/*
 * Checks Git::open and Git::create on fixture and freshly made folders. open resolves a folder to
 * its repository's top level, accepts a linked worktree whose .git is a file, keeps folder names
 * that are not UTF-8 and passes git's own error text through. create sets up an unborn initial
 * branch and returns an existing repository without judging the name. It refuses a folder inside
 * the metadata directory before the name is looked at, and rejects invalid branch names without
 * leaving a .git behind. It allows a repository nested in another working tree.
 */
#include "git/command/OpenRepository.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"
#include "support/Process.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

// The one message create gives for every refused branch name below.
const std::string invalidBranch = "Choose a valid initial branch name, such as main or master.";

}  // namespace

TEST(OpenRepository, ASubfolderOpensItsTopLevelFolder) {
    const auto fixture = FixtureRepository::create();
    fixture.write("deep/er/file", "x");
    // A nested subfolder and the top level yield the same Repository.
    EXPECT_EQ(Git::open((fixture.path() / "deep/er").string()), fixture.repository());
    EXPECT_EQ(Git::open(fixture.path().string()), fixture.repository());
}

TEST(OpenRepository, AFolderWithAGitFileOpens) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f", "x", "first");
    const auto worktree = TestEnvironment::makeFolder("linked") / "wt";
    fixture.git({"worktree", "add", "-q", worktree.string()});
    // Guards the premise: a linked worktree's .git is a file, not a folder.
    ASSERT_TRUE(std::filesystem::is_regular_file(worktree / ".git"));
    EXPECT_EQ(Git::open(worktree.string()), Repository{worktree.string()});
}

TEST(OpenRepository, AFolderNameThatIsNotUtf8IsKept) {
    // "\xe9" alone is not valid UTF-8; the path returned must be the folder's bytes unchanged.
    const auto folder = TestEnvironment::makeFolder("names") / "caf\xe9";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(runProcess({"/usr/bin/git", "init", "-q"}, folder).status, 0);
    EXPECT_EQ(Git::open(folder.string()).path, folder.string());
}

TEST(OpenRepository, AFolderOutsideAnyRepositoryFailsWithGitsText) {
    const auto folder = TestEnvironment::makeFolder("loose");
    // Matched as a substring of git's own message, not as text of this program's.
    EXPECT_THAT(failureOf([&] { Git::open(folder.string()); }),
                ::testing::HasSubstr("not a git repository"));
}

TEST(CreateRepository, MakesTheInitialBranchUnborn) {
    for (const std::string name : {"main", "trunk", "feature/one", "v1.0-rc"}) {
        const auto folder = TestEnvironment::makeFolder("new");
        const auto repository = Git::create(folder.string(), name);
        EXPECT_EQ(repository.path, folder.string()) << name;
        // HEAD names refs/heads/<name> while rev-parse --verify fails. The branch exists only as
        // HEAD's target, with no commit.
        EXPECT_EQ(runProcess({"/usr/bin/git", "symbolic-ref", "HEAD"}, folder).output,
                  "refs/heads/" + name + "\n")
            << name;
        EXPECT_NE(runProcess({"/usr/bin/git", "rev-parse", "--verify", "-q", "HEAD"}, folder).status,
                  0)
            << name;
    }
}

TEST(CreateRepository, AnExistingRepositoryIsOpenedWhateverTheBranchName) {
    const auto fixture = FixtureRepository::create();
    const auto worktree = TestEnvironment::makeFolder("linked") / "wt";
    fixture.commitFile("f", "x", "first");
    fixture.git({"worktree", "add", "-q", worktree.string()});  // holds a ".git" file

    // "-bad name" and "" are both refused for a new repository, yet existing ones open regardless.
    EXPECT_EQ(Git::create(fixture.path().string(), "-bad name"), fixture.repository());
    EXPECT_EQ(Git::create(worktree.string(), ""), Repository{worktree.string()});
}

TEST(CreateRepository, RefusesTheMetadataFolderBeforeLookingAtTheName) {
    const auto fixture = FixtureRepository::create();
    // The empty name would itself be refused, so getting the metadata message shows the folder is
    // checked first.
    EXPECT_EQ(failureOf([&] { Git::create((fixture.path() / ".git/refs").string(), ""); }),
              "Choose a working folder outside Git’s metadata directory.");
}

TEST(CreateRepository, InvalidInitialBranchNames) {
    // An empty name, a leading dash, HEAD, "..", outer and inner spaces and a .lock ending.
    for (const std::string name : {"", "-x", "HEAD", "a..b", " main", "main ", "has space", "x.lock"}) {
        const auto folder = TestEnvironment::makeFolder("invalid");
        EXPECT_EQ(failureOf([&] { Git::create(folder.string(), name); }), invalidBranch)
            << "'" << name << "'";
        // A refused name leaves no .git in the folder.
        EXPECT_FALSE(std::filesystem::exists(folder / ".git")) << "'" << name << "'";
    }
}

TEST(CreateRepository, ANestedRepositoryMayBeCreatedInsideAWorkingTree) {
    const auto outer = FixtureRepository::create();
    outer.write("inner/readme", "x");
    const auto inner = (outer.path() / "inner").string();
    EXPECT_EQ(Git::create(inner, "feature/one").path, inner);
}
